// The reports export of an address book of 3,000 people and 6,000 numbers
// into an empty reports database (first run) and again into the filled one
// (every row found and updated).

#include "TABSQuery.h"
#include "TReportsExport.h"
#include "TReportsTestDatabase.h"
#include "TSampleContacts.h"
#include "uPhoneText.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
struct TBook
{
    QTemporaryDir Dir;
    TABSDatabase Contacts;
};

// The first call builds the address book and later calls return the same one, so both benchmarks
// export identical contacts. Each reaches it through ReportsFile() before its timing runs, which
// keeps the building out of the figures.
TBook& Book()
{
    static TBook* book = []
    {
        auto* made = new TBook;
        TSampleContacts::TCounts counts;
        counts.Contacts = 3000;
        counts.Numbers = 6000;
        counts.Companies = 300;
        TSampleContacts::Create(QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS"),
                                made->Dir.path() + "/qor.ABS", counts);
        made->Contacts.SetFileName(made->Dir.path() + "/qor.ABS");
        made->Contacts.Open();
        return made;
    }();
    return *book;
}

void RunExport()
{
    TABSQuery contacts(&Book().Contacts);
    TABSQuery companies(&Book().Contacts);
    TABSQuery numbers(&Book().Contacts);
    // The source holds pointers to the three local queries, so they must outlive the exporter.
    TReportsExport::TSource source{&contacts, &companies, &numbers,
                                   [](const QString& aNumber, int, int)
                                   { return FormatFullPhoneNumber(aNumber, "49", "30"); }};
    TReportsExport exporter(source, Book().Dir.path());
    exporter.OpenReportsDatabase();
    exporter.OpenTables();
    // Throwing stops a failed export from being counted as a fast one.
    if (!exporter.ExportContacts(nullptr))
        throw std::runtime_error("export failed");
}

QString ReportsFile() { return Book().Dir.path() + "/QORCDR.ABS"; }

void BM_FirstExport(benchmark::State& aState)
{
    for (auto _ : aState)
    {
        aState.PauseTiming();
        QFile::remove(ReportsFile());
        // The temporary is destroyed at the end of this statement, before RunExport opens the
        // file.
        TReportsTestDatabase{ReportsFile()};
        aState.ResumeTiming();
        RunExport();
    }
}
BENCHMARK(BM_FirstExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportAgain(benchmark::State& aState)
{
    QFile::remove(ReportsFile());
    TReportsTestDatabase{ReportsFile()};
    // This untimed export fills the fresh database, so the timed ones meet existing rows whether
    // or not BM_FirstExport ran before.
    RunExport();
    for (auto _ : aState)
        RunExport();
}
BENCHMARK(BM_ExportAgain)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace

BENCHMARK_MAIN();
