// The search cache on an address book of 100,000 people and 200,000 numbers:
// searches as the user types them (reading every row the results list shows
// and counting the names), the same searches as one plain LIKE scan of the
// cache table, the choice of rows alone, opening the search dataset on every
// row, reading the cache table into memory (after a build by another
// connection), a full rebuild and the same build in the background. A
// summary with medians and the ratio to the plain scan follows the benchmark
// table. QOR_BENCH_PRAGMA names a statement run on the connection first, to
// try connection settings.

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"
#include "TSearchDataset.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <thread>

namespace
{
// Texts as users type them: single letters and pairs (which no trigram
// narrows), parts of first and last names, companies, numbers.
const char* const SearchTexts[] = {
    "a",    "e",     "an",     "er",     "5",    "08",      "anna", "Müller", "smith",
    "schr", "petr",  "gmbh",   "jürgen", "ivan", "Иван",    "Øde",  "josé",   "4711",
    "0815", "555",   "12345",  "kowa",   "nová", "consult", "lind", "weber",  "bergm",
    "Σοφ",  "ortiz", "dvořák", "ber",    "mar",  "hof",     "zel",  "rossi",  "acme"};

struct TBook
{
    QTemporaryDir Dir;
    TABSDatabase Database;
    std::unique_ptr<TSearchCache> Cache;
};

TBook& Book()
{
    static TBook* book = []
    {
        auto* made = new TBook;
        // QOR_BENCH_BOOK keeps the address book in that file between runs.
        const QString kept = qEnvironmentVariable("QOR_BENCH_BOOK");
        const QString file = kept.isEmpty() ? made->Dir.path() + "/qor.ABS" : kept;
        const TSampleContacts::TCounts counts = TSampleContacts::LargeBook();
        if (kept.isEmpty() || !QFile::exists(kept))
        {
            std::fprintf(stderr, "Writing the address book...\n");
            TSampleContacts::Create(QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS"), file,
                                    counts);
        }
        made->Database.SetFileName(file);
        made->Database.Open();
        // A connection setting to try, e.g. "PRAGMA mmap_size=268435456".
        if (qEnvironmentVariableIsSet("QOR_BENCH_PRAGMA"))
        {
            TABSQuery pragma(&made->Database);
            pragma.SetSQL(qEnvironmentVariable("QOR_BENCH_PRAGMA"));
            pragma.ExecSQL();
        }
        made->Cache = std::make_unique<TSearchCache>(made->Database);
        made->Cache->Rebuild();
        return made;
    }();
    return *book;
}

struct TFigure
{
    double Milliseconds = 0;
    int Rows = 0;
};
std::map<std::string, TFigure> IndexedFigures;
std::map<std::string, TFigure> PlainFigures;
std::map<std::string, TFigure> SelectFigures;
double RebuildMilliseconds = 0;
double BackgroundRowsMilliseconds = 0;
double BackgroundMilliseconds = 0;
double AllRowsMilliseconds = 0;
double LoadMilliseconds = 0;
double IndexMiB = 0;

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point aStart)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - aStart).count();
}

void Search(benchmark::State& aState, const char* aText)
{
    TBook& book = Book();
    const QString text = QString::fromUtf8(aText);
    int rows = 0;
    const auto start = TClock::now();
    for (auto _ : aState)
    {
        const TSearchResult result = book.Cache->Search(text);
        rows = result.ItemCount;
        benchmark::DoNotOptimize(result.NameCount);
    }
    IndexedFigures[aText] = {Since(start) / double(aState.iterations()), rows};
    aState.counters["rows"] = rows;
}

// Only the choice of rows and their order, without reading them.
void Select(benchmark::State& aState, const char* aText)
{
    TBook& book = Book();
    const QString text = QString::fromUtf8(aText);
    const auto start = TClock::now();
    for (auto _ : aState)
        benchmark::DoNotOptimize(book.Cache->Find(text));
    SelectFigures[aText] = {Since(start) / double(aState.iterations()), 0};
}

// What the module does after each build: the search dataset on every row.
void AllRows(benchmark::State& aState)
{
    TBook& book = Book();
    TSearchDataset rows;
    rows.SetSearchCache(book.Cache.get());
    const auto start = TClock::now();
    for (auto _ : aState)
    {
        rows.Close();
        rows.Open();
        benchmark::DoNotOptimize(rows.RecordCount());
    }
    AllRowsMilliseconds = Since(start) / double(aState.iterations());
}

// Heap in use, in MiB.
double HeapMiB()
{
    return double(mallinfo2().uordblks) / (1024 * 1024);
}

// Reading the cache into memory, as after a build by another program, and
// the memory that holding it takes.
void LoadIndex(benchmark::State& aState)
{
    TBook& book = Book();
    const auto start = TClock::now();
    for (auto _ : aState)
        benchmark::DoNotOptimize(TSearchCache(book.Database).Find("xyz"));
    LoadMilliseconds = Since(start) / double(aState.iterations());
    const double before = HeapMiB();
    TSearchCache held(book.Database);
    held.Find("xyz");
    IndexMiB = HeapMiB() - before;
}

// The plain scan: the same statement without the index, every row read, and
// the distinct names counted by a second scan, as the search does.
void PlainScan(benchmark::State& aState, const char* aText)
{
    TBook& book = Book();
    const TSearchStatement statement = TSearchCache::PlainSearchStatement(QString::fromUtf8(aText));
    const QString names = "SELECT count(*) FROM (SELECT DISTINCT name FROM fulltextsearch WHERE "
                          "number LIKE :pattern OR lower(name) LIKE lower(:pattern))";
    int rows = 0;
    const auto start = TClock::now();
    for (auto _ : aState)
    {
        TABSQuery query(&book.Database);
        query.SetSQL(statement.SQL);
        query.SetParam("pattern", statement.Params.value("pattern"));
        query.Open();
        rows = query.RecordCount();
        TABSQuery count(&book.Database);
        count.SetSQL(names);
        count.SetParam("pattern", statement.Params.value("pattern"));
        count.Open();
        benchmark::DoNotOptimize(count.Fields(0).AsInteger());
    }
    PlainFigures[aText] = {Since(start) / double(aState.iterations()), rows};
    aState.counters["rows"] = rows;
}

void Rebuild(benchmark::State& aState)
{
    TBook& book = Book();
    const auto start = TClock::now();
    for (auto _ : aState)
        book.Cache->Rebuild();
    RebuildMilliseconds = Since(start) / double(aState.iterations());
}

// The build in the background: until its rows are in memory (what a search
// waits for) and until its table is written.
void BackgroundRebuild(benchmark::State& aState)
{
    TBook& book = Book();
    double rows = 0;
    const auto start = TClock::now();
    for (auto _ : aState)
    {
        const auto begun = TClock::now();
        book.Cache->StartRebuild();
        while (!book.Cache->RowsReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rows += Since(begun);
        book.Cache->FinishRebuild();
    }
    BackgroundRowsMilliseconds = rows / double(aState.iterations());
    BackgroundMilliseconds = Since(start) / double(aState.iterations());
}

double Median(std::vector<double> aValues)
{
    if (aValues.empty())
        return 0;
    std::sort(aValues.begin(), aValues.end());
    const size_t middle = aValues.size() / 2;
    return aValues.size() % 2 ? aValues[middle] : (aValues[middle - 1] + aValues[middle]) / 2;
}

void PrintSummary()
{
    std::vector<double> indexed;
    std::vector<double> plain;
    std::vector<double> selected;
    std::printf("\n%-10s %8s %12s %12s %12s %8s\n", "text", "rows", "search ms", "choice ms",
                "plain ms", "ratio");
    for (const auto& [text, figure] : IndexedFigures)
    {
        indexed.push_back(figure.Milliseconds);
        const auto choice = SelectFigures.find(text);
        const double choiceMs = choice == SelectFigures.end() ? 0 : choice->second.Milliseconds;
        if (choice != SelectFigures.end())
            selected.push_back(choiceMs);
        const auto scan = PlainFigures.find(text);
        if (scan == PlainFigures.end())
        {
            std::printf("%-10s %8d %12.3f %12.3f\n", text.c_str(), figure.Rows, figure.Milliseconds,
                        choiceMs);
            continue;
        }
        plain.push_back(scan->second.Milliseconds);
        std::printf("%-10s %8d %12.3f %12.3f %12.3f %8.1f\n", text.c_str(), figure.Rows,
                    figure.Milliseconds, choiceMs, scan->second.Milliseconds,
                    scan->second.Milliseconds / figure.Milliseconds);
    }
    if (!indexed.empty())
        std::printf("\nmedian search: %.3f ms (target 10 ms)", Median(indexed));
    if (!plain.empty())
        std::printf("; median plain LIKE scan: %.3f ms; ratio %.1f", Median(plain),
                    Median(plain) / Median(indexed));
    if (!selected.empty())
        std::printf("\nmedian choice of rows and order (index only): %.3f ms", Median(selected));
    if (LoadMilliseconds > 0)
        std::printf(
            "\nreading the cache into memory: %.0f ms, holding it: about %.0f MiB (target 50 MiB)",
            LoadMilliseconds, IndexMiB);
    if (AllRowsMilliseconds > 0)
        std::printf("\nsearch dataset opened on every row: %.1f ms", AllRowsMilliseconds);
    if (RebuildMilliseconds > 0)
        std::printf("\nfull rebuild: %.0f ms (target 1000 ms)", RebuildMilliseconds);
    if (BackgroundMilliseconds > 0)
        std::printf("\nbuild in the background: rows in memory after %.0f ms, table written after "
                    "%.0f ms",
                    BackgroundRowsMilliseconds, BackgroundMilliseconds);
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    for (const char* text : SearchTexts)
    {
        benchmark::RegisterBenchmark(("Search/" + std::string(text)).c_str(), Search, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Find/" + std::string(text)).c_str(), Select, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PlainScan/" + std::string(text)).c_str(), PlainScan, text)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("AllRows", AllRows)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadIndex", LoadIndex)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Rebuild", Rebuild)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BackgroundRebuild", BackgroundRebuild)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
