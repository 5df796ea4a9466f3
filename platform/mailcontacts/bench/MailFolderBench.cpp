#include "TCardMailApplication.h"
#include "TSystemAddressBook.h"
#include "TTestAddressBook.h"
#include "TVCardFolder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The two walks of the contacts interchange over both stores, item by item
// as the walks go: the export adds and saves one item at a time, asking the
// folder for its items each time; the import asks for the items once per
// item and reads every property. The contacts are alike: names, company,
// two numbers, an e-mail address, an address and a birthday. Time per item
// (the items_per_second counter, by the clock) should not fall as the folder grows.
//   build/bin/mail_folder_bench
//   foundation/testing/with-private-bus.sh build/bin/mail_folder_bench  (the system book too)
namespace
{
std::unique_ptr<TMailFolder> ContactsFolder(TMailApplication& aApplication)
{
    return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
}

void FillItem(TMailItem& aItem, int aNumber)
{
    const QString n = QString::number(aNumber);
    aItem.SetProperty("FirstName", "First" + n);
    aItem.SetProperty("LastName", "Last" + n);
    aItem.SetProperty("CompanyName", "Company " + QString::number(aNumber % 97));
    aItem.SetProperty("BusinessTelephoneNumber", "+49 (30) 555 " + n);
    aItem.SetProperty("MobileTelephoneNumber", "0170 " + n);
    aItem.SetProperty("Email1Address", "person" + n + "@example.org");
    aItem.SetProperty("HomeAddressStreet", "Main Street " + n);
    aItem.SetProperty("HomeAddressCity", "Springfield");
    aItem.SetProperty("HomeAddressPostalCode", "12345");
    aItem.SetProperty("HomeAddressCountry", "Germany");
    aItem.SetProperty("Birthday", QDate(1950 + aNumber % 50, 1 + aNumber % 12, 1 + aNumber % 28));
}

// The export's adding stage into an empty folder.
void Export(TMailApplication& aApplication, int aCount)
{
    const auto folder = ContactsFolder(aApplication);
    for (int i = 0; i < aCount; ++i)
    {
        auto item = folder->Items()->Add();
        FillItem(*item, i);
        item->Save();
    }
    folder->Flush();
}

// The import's reading walk.
void Import(TMailApplication& aApplication)
{
    const auto folder = ContactsFolder(aApplication);
    const int count = folder->Items()->Count();
    for (int i = 1; i <= count; ++i)
    {
        const auto item = folder->Items()->Item(i);
        for (const QString& name : ContactItemTextProperties())
            benchmark::DoNotOptimize(item->GetProperty(name));
        benchmark::DoNotOptimize(item->GetProperty("Birthday"));
    }
}

void BM_FolderExport(benchmark::State& aState)
{
    const int count = int(aState.range(0));
    for (auto _ : aState)
    {
        aState.PauseTiming();
        QTemporaryDir dir;
        aState.ResumeTiming();
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/c"));
        Export(application, count);
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_FolderExport)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_FolderImport(benchmark::State& aState)
{
    const int count = int(aState.range(0));
    QTemporaryDir dir;
    {
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/c"));
        Export(application, count);
    }
    for (auto _ : aState)
    {
        TCardMailApplication application(std::make_shared<TVCardFolder>(dir.path() + "/c"));
        Import(application);
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_FolderImport)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

bool PrivateBus(benchmark::State& aState)
{
    if (TTestAddressBook::PrivateBus())
        return true;
    aState.SkipWithError("needs the private bus of with-private-bus.sh");
    return false;
}

void BM_SystemBookExport(benchmark::State& aState)
{
    if (!PrivateBus(aState))
        return;
    const int count = int(aState.range(0));
    for (auto _ : aState)
    {
        aState.PauseTiming();
        TTestAddressBook().RemoveAll();
        aState.ResumeTiming();
        TCardMailApplication application(std::make_shared<TSystemAddressBook>());
        Export(application, count);
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_SystemBookExport)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void BM_SystemBookImport(benchmark::State& aState)
{
    if (!PrivateBus(aState))
        return;
    const int count = int(aState.range(0));
    {
        TTestAddressBook().RemoveAll();
        TCardMailApplication application(std::make_shared<TSystemAddressBook>());
        Export(application, count);
    }
    for (auto _ : aState)
    {
        TCardMailApplication application(std::make_shared<TSystemAddressBook>());
        Import(application);
    }
    aState.SetItemsProcessed(aState.iterations() * count);
}
BENCHMARK(BM_SystemBookImport)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
