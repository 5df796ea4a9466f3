// The search cache on an address book of 100,000 people and 200,000 numbers
// (QOR_BENCH_PEOPLE: another number of people, in the same proportions):
// searches as the user types them (the choice of the rows with both counts,
// and the reading of the rows a list shows first), the same from SQLite's
// FTS5 indexes and SQLite's LIKE scan of the same keys (TSearchAnchors, which
// must find the same rows, the first rows a list shows in the same order),
// opening the search dataset on every row, reading
// the cache table into memory (after a build by another connection), a full
// rebuild and the same build in the background. A summary with medians and
// the ratios to SQLite follows the benchmark table. QOR_BENCH_PRAGMA names a
// statement run on the connection first, to try connection settings.

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TSampleContacts.h"
#include "TSearchAnchors.h"
#include "TSearchCache.h"
#include "TSearchDataset.h"

#include <QCoreApplication>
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
#include <vector>

namespace
{
// Texts as users type them: single letters and pairs (which no trigram
// narrows), parts of first and last names, companies, numbers.
const char* const SearchTexts[] = {
    "a",    "e",     "an",     "er",     "5",    "08",      "anna", "Müller", "smith",
    "schr", "petr",  "gmbh",   "jürgen", "ivan", "Иван",    "Øde",  "josé",   "4711",
    "0815", "555",   "12345",  "kowa",   "nová", "consult", "lind", "weber",  "bergm",
    "Σοφ",  "ortiz", "dvořák", "ber",    "mar",  "hof",     "zel",  "rossi",  "acme"};

// Texts with LIKE's wildcards ("%" and "_" keep their meaning): timed, with no
// FTS5 side to set beside them.
const char* const WildcardTexts[] = {"_", "%", "5_", "an_a", "mü%er", "a%b", "0%0", "data_"};

struct TBook
{
    QTemporaryDir Dir;
    TABSDatabase Database;
    std::unique_ptr<TSearchCache> Cache;
    std::unique_ptr<TSearchAnchors> Anchors;
};

TBook& Book()
{
    static TBook* book = []
    {
        auto* made = new TBook;
        // QOR_BENCH_BOOK keeps the address book in that file between runs.
        const QString kept = qEnvironmentVariable("QOR_BENCH_BOOK");
        const QString file = kept.isEmpty() ? made->Dir.path() + "/qor.ABS" : kept;
        if (kept.isEmpty() || !QFile::exists(kept))
        {
            std::fprintf(stderr, "Writing the address book...\n");
            TSampleContacts::Create(QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS"), file,
                                    TSampleContacts::BenchBook());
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
        made->Anchors = std::make_unique<TSearchAnchors>(file);
        return made;
    }();
    return *book;
}

struct TFigure
{
    double Milliseconds = 0;
    int Rows = 0;
    int Names = 0;
    std::vector<qint64> ShownIDs; // the ids of the rows a list shows first
};
std::map<std::string, TFigure> IndexedFigures;
std::map<std::string, TFigure> FullTextFigures;
std::map<std::string, TFigure> ScanFigures;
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

// The choice of the rows with both counts, and the rows a list shows first
// read.
void Search(benchmark::State& aState, const char* aText)
{
    TBook& book = Book();
    const QString text = QString::fromUtf8(aText);
    TSearchIndex::TFound found;
    const auto start = TClock::now();
    for (auto _ : aState)
    {
        found = book.Cache->Find(text);
        for (size_t i = 0; i < found.Rows.size() && i < size_t(TSearchAnchors::Shown); ++i)
            benchmark::DoNotOptimize(book.Cache->Index().Row(found.Rows[i]));
    }
    std::vector<qint64> shown;
    for (size_t i = 0; i < found.Rows.size() && i < size_t(TSearchAnchors::Shown); ++i)
        shown.push_back(book.Cache->Index().Row(found.Rows[i]).ID);
    IndexedFigures[aText] = {Since(start) / double(aState.iterations()), int(found.Rows.size()),
                             found.NameCount, shown};
    aState.counters["rows"] = double(found.Rows.size());
}

// The same from one of SQLite's anchors.
template <TSearchAnchors::TAnswer (TSearchAnchors::*Ask)(const QString&)>
void Anchor(benchmark::State& aState, const char* aText, std::map<std::string, TFigure>* aFigures)
{
    TBook& book = Book();
    const QString text = QString::fromUtf8(aText);
    TSearchAnchors::TAnswer answer;
    const auto start = TClock::now();
    for (auto _ : aState)
        answer = (book.Anchors.get()->*Ask)(text);
    (*aFigures)[aText] = {Since(start) / double(aState.iterations()), answer.Rows, answer.Names,
                          answer.ShownIDs};
    aState.counters["rows"] = answer.Rows;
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
        // The build begins when the event loop has run, as in the program.
        while (!book.Cache->RowsReady())
        {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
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

// Prints the table; false when an anchor found other rows than the cache.
bool PrintSummary()
{
    std::vector<double> indexed;
    std::vector<double> fullText;
    std::vector<double> scan;
    bool same = true;
    std::printf("\nChoice of the rows with both counts and the %d rows a list shows first "
                "(SQLite's must be the same rows, in the same order: * where not); "
                "ratio = SQLite / ours\n",
                TSearchAnchors::Shown);
    std::printf("%-10s %8s %7s %10s %10s %7s %10s %7s\n", "text", "rows", "names", "ours ms",
                "fts5 ms", "ratio", "scan ms", "ratio");
    for (const auto& [text, figure] : IndexedFigures)
    {
        const TFigure fts = FullTextFigures.count(text) ? FullTextFigures[text] : TFigure();
        const TFigure plain = ScanFigures.count(text) ? ScanFigures[text] : TFigure();
        indexed.push_back(figure.Milliseconds);
        if (fts.Milliseconds > 0)
            fullText.push_back(fts.Milliseconds);
        if (plain.Milliseconds > 0)
            scan.push_back(plain.Milliseconds);
        std::string differs;
        for (const TFigure& other : {fts, plain})
            if (other.Milliseconds > 0 &&
                (other.Rows != figure.Rows || other.Names != figure.Names ||
                 other.ShownIDs != figure.ShownIDs))
            {
                differs = "  DIFFERS: fts5 " + std::to_string(fts.Rows) + "/" +
                          std::to_string(fts.Names) + (fts.ShownIDs == figure.ShownIDs ? "" : "*") +
                          ", scan " + std::to_string(plain.Rows) + "/" +
                          std::to_string(plain.Names) +
                          (plain.ShownIDs == figure.ShownIDs ? "" : "*");
                same = false;
            }
        std::printf("%-10s %8d %7d %10.3f %10.3f %7.1f %10.3f %7.1f%s\n", text.c_str(), figure.Rows,
                    figure.Names, figure.Milliseconds, fts.Milliseconds,
                    fts.Milliseconds / figure.Milliseconds, plain.Milliseconds,
                    plain.Milliseconds / figure.Milliseconds, differs.c_str());
    }
    const auto worst = [](const std::vector<double>& aValues)
    { return aValues.empty() ? 0 : *std::max_element(aValues.begin(), aValues.end()); };
    if (!indexed.empty())
        std::printf("\nours: median %.3f ms, worst %.3f ms (target 10 ms)", Median(indexed),
                    worst(indexed));
    if (!fullText.empty())
        std::printf("\nSQLite FTS5: median %.3f ms, worst %.3f ms; ratio of medians %.1f",
                    Median(fullText), worst(fullText), Median(fullText) / Median(indexed));
    if (!scan.empty())
        std::printf("\nSQLite LIKE scan: median %.3f ms, worst %.3f ms; ratio of medians %.1f",
                    Median(scan), worst(scan), Median(scan) / Median(indexed));
    if (LoadMilliseconds > 0)
        std::printf(
            "\nreading the cache into memory: %.0f ms, holding it: about %.0f MiB (target 50 MiB)",
            LoadMilliseconds, IndexMiB);
    if (AllRowsMilliseconds > 0)
        std::printf("\nsearch dataset opened on every row: %.1f ms", AllRowsMilliseconds);
    if (RebuildMilliseconds > 0)
        std::printf("\nfull rebuild: %.0f ms (target 1000 ms at 100,000 people)",
                    RebuildMilliseconds);
    if (BackgroundMilliseconds > 0)
        std::printf("\nbuild in the background: rows in memory after %.0f ms, table written after "
                    "%.0f ms",
                    BackgroundRowsMilliseconds, BackgroundMilliseconds);
    std::printf("\n");
    return same;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const char* text : SearchTexts)
    {
        benchmark::RegisterBenchmark(("Search/" + std::string(text)).c_str(), Search, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FTS5/" + std::string(text)).c_str(),
                                     Anchor<&TSearchAnchors::FullText>, text, &FullTextFigures)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Scan/" + std::string(text)).c_str(),
                                     Anchor<&TSearchAnchors::Scan>, text, &ScanFigures)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    for (const char* text : WildcardTexts)
        benchmark::RegisterBenchmark(("Search/" + std::string(text)).c_str(), Search, text)
            ->Unit(benchmark::kMillisecond);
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
    if (!PrintSummary())
    {
        std::fprintf(stderr, "SQLite's answers differ from the cache's.\n");
        return 1;
    }
    return 0;
}
