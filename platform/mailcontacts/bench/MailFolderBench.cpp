#include "TCardMailApplication.h"
#include "TSystemAddressBook.h"
#include "TVCardFolder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace
{
std::unique_ptr<TMailFolder> ContactsFolder(TMailApplication& aApplication)
{
    return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
}

void FillItem(TMailItem& aItem, int aNumber)
{
    for (const QString& name : ContactItemTextProperties())
        aItem.SetProperty(name, QString("%1 %2").arg(name).arg(aNumber));
}

// Adding items as an export does: one Save each, the folder re-read between.
void BM_SaveNewItems(benchmark::State& aState)
{
    const int count = int(aState.range(0));
    for (auto _ : aState)
    {
        aState.PauseTiming();
        QTemporaryDir dir;
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/contacts"));
        const auto folder = ContactsFolder(application);
        aState.ResumeTiming();
        for (int i = 0; i < count; ++i)
        {
            auto item = folder->Items()->Add();
            FillItem(*item, i);
            item->Save();
        }
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_SaveNewItems)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Reading every item as the reading walk does. Argument 2: the folder was
// written just before (its time not yet trusted, so every Items() call looks
// at the file names) or a while ago.
void BM_ReadAllItems(benchmark::State& aState)
{
    const int count = int(aState.range(0));
    const bool settled = aState.range(1) != 0;
    QTemporaryDir dir;
    {
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/contacts"));
        const auto folder = ContactsFolder(application);
        for (int i = 0; i < count; ++i)
        {
            auto item = folder->Items()->Add();
            FillItem(*item, i);
            item->Save();
        }
    }
    if (settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    for (auto _ : aState)
    {
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/contacts"));
        const auto folder = ContactsFolder(application);
        for (int i = 1; i <= count; ++i)
        {
            const auto item = folder->Items()->Item(i);
            for (const QString& name : ContactItemTextProperties())
                benchmark::DoNotOptimize(item->GetProperty(name));
        }
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_ReadAllItems)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->ArgNames({"items", "settled"})
    ->Unit(benchmark::kMillisecond);

// The same walks over the system address book. Only on a private bus:
// foundation/testing/with-private-bus.sh build/bin/mail_folder_bench
void BM_SystemBookSaveThenReadAll(benchmark::State& aState)
{
    if (qEnvironmentVariable("QOR_PRIVATE_BUS") != "1")
    {
        aState.SkipWithError("needs the private bus of with-private-bus.sh");
        return;
    }
    const int count = int(aState.range(0));
    for (auto _ : aState)
    {
        TCardMailApplication application(std::make_shared<TSystemAddressBook>());
        const auto folder = ContactsFolder(application);
        for (int i = 0; i < count; ++i)
        {
            auto item = folder->Items()->Add();
            FillItem(*item, i);
            item->Save();
        }
        TCardMailApplication reader(std::make_shared<TSystemAddressBook>());
        const auto readFolder = ContactsFolder(reader);
        for (int i = 1; i <= readFolder->Items()->Count(); ++i)
        {
            const auto item = readFolder->Items()->Item(i);
            for (const QString& name : ContactItemTextProperties())
                benchmark::DoNotOptimize(item->GetProperty(name));
        }
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_SystemBookSaveThenReadAll)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
