// The contacts program on an address book of 100,000 people and 200,000
// numbers, run for real (offscreen, in a throwaway home):
//
// - start-up: from process start to the end of the start-up table (and of the
//   main window's opening of the database: while the table has no main
//   window, the bench runs that sequence itself, as the window will), next
//   to a process that only opens the database;
// - search: key strokes into the search bar (once the search cache, built in
//   the background, is ready; the main window hidden), each timed until the
//   results list has painted its rows with its counts and title; beside each text,
//   the same search as SQLite's own full-text index (FTS5 trigram) with the
//   rows joined and ordered, and as the plain LIKE scan of the cache table.
//
//   build/bin/contacts_speed_bench [runs] [startup|keys]
// ("startup": the start-up alone, without the key strokes; "keys": without
// SQLite's anchors)
// QOR_BENCH_BOOK names a file that keeps the generated address book between
// runs (it is written once, then copied).

#include "SpecialFolders.h"
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TContactsStartup.h"
#include "TQorApplication.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"
#include "TTempHome.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "TfrmSearch.h"
#include "TfrmSearchResults.h"
#include "uQorOptionsUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace
{
const char SpawnedVariable[] = "QOR_BENCH_SPAWNED_NS";

// What users type, each timed key stroke by key stroke: single letters, the
// commonest pairs and triples of the generated names, names and numbers.
const char* const Typed[] = {"a",    "e",      "n",    "er",   "an",   "ber", "mar", "hof",
                             "schr", "Müller", "anna", "Иван", "0815", "555", "4711"};

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds since the parent started this process.
double SinceSpawn()
{
    return double(NowNs() - qEnvironmentVariable(SpawnedVariable).toLongLong()) / 1e6;
}

double Median(std::vector<double> aValues)
{
    if (aValues.empty())
        return 0;
    std::sort(aValues.begin(), aValues.end());
    const size_t middle = aValues.size() / 2;
    return aValues.size() % 2 ? aValues[middle] : (aValues[middle - 1] + aValues[middle]) / 2;
}

// ---- the child processes ------------------------------------------------

// Notes when the results list paints.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

void TypeEveryText()
{
    TfrmSearch* bar = frmSearch;
    if (!bar)
        return;
    // The bar finds people while the rest of the program is hidden. A main
    // window that shows prepares its cards step by step while the program is
    // idle, and every key stroke then waits for one such step:
    // QOR_BENCH_MAIN_SHOWN keeps it showing.
    if (!qEnvironmentVariableIsSet("QOR_BENCH_MAIN_SHOWN") && frmContactView)
        frmContactView->hide();
    bar->show();
    bar->ActivateSearch();
    TfrmSearchResults* results = bar->SearchResults();
    TPaintWatch watch;
    results->Grid()->viewport()->installEventFilter(&watch);
    for (const char* utf8 : Typed)
    {
        bar->EndSearch();
        bar->ActivateSearch();
        QCoreApplication::processEvents();
        const QString text = QString::fromUtf8(utf8);
        for (qsizetype length = 1; length <= text.size(); ++length)
        {
            watch.Painted = false;
            QElapsedTimer timer;
            timer.start();
            QTest::sendKeyEvent(QTest::Click, bar->beSearch, Qt::Key_unknown,
                                QString(text[length - 1]), Qt::NoModifier);
            // Until the list has painted its rows (or hides: nothing found).
            while (!watch.Painted && results->isVisible() && timer.elapsed() < 2000)
                QCoreApplication::processEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            std::printf("key\t%s\t%d\t%s\t%.3f\n", text.left(length).toUtf8().constData(),
                        results->isVisible() ? bar->NoOfRows() : 0,
                        results->isVisible() ? results->windowTitle().toUtf8().constData()
                                             : "(nothing found)",
                        ms);
        }
    }
    bar->EndSearch();
}

int StartupChild(int argc, char** argv, bool aSearch)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TQorApplication app(argc, argv);
    std::printf("mark\tapplication\t%.1f\n", SinceSpawn());
    TContactsStartup startup(GetProgramDir());
    if (!startup.Start())
    {
        std::printf("error\tthe start-up failed\n");
        return 1;
    }
    std::printf("mark\tstart-up table\t%.1f\n", SinceSpawn());
    if (dmABSData && !dmABSData->dbZubAbsolute.Connected())
    {
        // No main window in the table yet: its opening of the database.
        const bool open = dmABSData->OpenDatabase();
        std::printf("mark\tOpenDatabase\t%.1f\n", SinceSpawn());
        if (!open || !dmABSData->OpenTables())
        {
            std::printf("error\tcannot open the database\n");
            return 1;
        }
        std::printf("mark\tOpenTables\t%.1f\n", SinceSpawn());
        dmABSData->InitData();
        std::printf("mark\tInitData\t%.1f\n", SinceSpawn());
        dmABSData->OpenSearchTable();
        std::printf("mark\tOpenSearchTable\t%.1f\n", SinceSpawn());
    }
    // What is waiting when the message loop would start.
    QCoreApplication::processEvents();
    std::printf("mark\tready\t%.1f\n", SinceSpawn());
    std::fflush(stdout);
    // The search cache builds in the background: when its rows are in
    // memory (a search before then waits for them) and when its table is
    // written. The key strokes start after that.
    if (TSearchCache* cache = dmABSData ? dmABSData->qrySearch.SearchCache() : nullptr)
    {
        while (!cache->RowsReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("mark\tsearch rows in memory\t%.1f\n", SinceSpawn());
        cache->FinishRebuild();
        std::printf("mark\tsearch table written\t%.1f\n", SinceSpawn());
        QCoreApplication::processEvents();
    }
    if (aSearch)
        TypeEveryText();
    std::fflush(stdout);
    return 0;
}

int OpenChild(const QString& aFile)
{
    TABSDatabase database;
    database.SetFileName(aFile);
    database.Open();
    std::printf("mark\topen\t%.1f\n", SinceSpawn());
    return 0;
}

// ---- the parent -----------------------------------------------------------

struct TChildRun
{
    std::map<QString, double> Marks;
    std::vector<QStringList> Keys;
    bool Failed = false;
};

TChildRun RunChild(const QStringList& aArguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(SpawnedVariable), QString::number(NowNs()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), aArguments);
    TChildRun run;
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        run.Failed = true;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n'))
    {
        const QStringList parts = line.split('\t');
        if (parts.value(0) == "mark" && parts.size() == 3)
            run.Marks[parts[1]] = parts[2].toDouble();
        else if (parts.value(0) == "key" && parts.size() == 5)
            run.Keys.push_back(parts.mid(1));
        else if (parts.value(0) == "error")
        {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            run.Failed = true;
        }
    }
    return run;
}

// SQLite's own answers on the same file, on a connection of its own (its
// own LIKE: letter case ignored for ASCII only).
class TAnchors
{
public:
    // None without a file.
    explicit TAnchors(const QString& aFile)
    {
        if (aFile.isEmpty())
            return;
        sqlite3_open_v2(aFile.toUtf8().constData(), &FHandle, SQLITE_OPEN_READONLY, nullptr);
        Exec("PRAGMA cache_size = -65536");
        // The full-text index holds the searched columns with the cache's ids.
        Exec("CREATE VIRTUAL TABLE temp.anchor USING fts5(name, number, tokenize = 'trigram')");
        Exec("INSERT INTO temp.anchor (rowid, name, number) "
             "SELECT id, name, number FROM fulltextsearch");
    }
    ~TAnchors() { sqlite3_close(FHandle); }

    // The full-text index: the rows found, joined with the cache and ordered
    // as the results list shows them, every column read; then the names.
    double FullText(const QString& aText, int& aRows)
    {
        // Fewer than three characters: the index cannot narrow, it scans.
        const bool indexed = aText.size() >= 3;
        const QString found =
            indexed ? QStringLiteral("SELECT rowid FROM temp.anchor WHERE anchor MATCH ?1")
                    : QStringLiteral("SELECT rowid FROM temp.anchor WHERE name LIKE ?1 "
                                     "OR number LIKE ?1");
        const QString match =
            indexed ? '"' + QString(aText).replace('"', "\"\"") + '"' : '%' + aText + '%';
        return Time(QStringLiteral("SELECT f.* FROM fulltextsearch f WHERE f.id IN (%1) ORDER "
                                   "BY f.name, f.item_type_id, f.number, f.phone_type_id, f.id")
                        .arg(found),
                    QStringLiteral("SELECT count(DISTINCT name) FROM fulltextsearch WHERE id IN "
                                   "(%1)")
                        .arg(found),
                    match, aRows);
    }

    // The plain LIKE scan of the cache table, every row read; then the names.
    double Plain(const QString& aText, int& aRows)
    {
        const QString condition = QStringLiteral("number LIKE ?1 OR lower(name) LIKE lower(?1)");
        return Time(QStringLiteral("SELECT * FROM fulltextsearch WHERE %1 ORDER BY name, "
                                   "item_type_id, number, phone_type_id, id")
                        .arg(condition),
                    QStringLiteral("SELECT count(DISTINCT name) FROM fulltextsearch WHERE %1")
                        .arg(condition),
                    '%' + aText + '%', aRows);
    }

private:
    void Exec(const char* aSQL)
    {
        char* error = nullptr;
        if (sqlite3_exec(FHandle, aSQL, nullptr, nullptr, &error) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", aSQL, error ? error : "");
            sqlite3_free(error);
        }
    }
    // Median of three runs, in milliseconds.
    double Time(const QString& aRows, const QString& aNames, const QString& aParameter,
                int& aRowCount)
    {
        std::vector<double> times;
        const QByteArray parameter = aParameter.toUtf8();
        for (int run = 0; run < 3; ++run)
        {
            QElapsedTimer timer;
            timer.start();
            aRowCount = 0;
            for (const QString& sql : {aRows, aNames})
            {
                sqlite3_stmt* statement = nullptr;
                sqlite3_prepare_v2(FHandle, sql.toUtf8().constData(), -1, &statement, nullptr);
                sqlite3_bind_text(statement, 1, parameter.constData(), int(parameter.size()),
                                  SQLITE_TRANSIENT);
                int rows = 0;
                while (sqlite3_step(statement) == SQLITE_ROW)
                {
                    for (int column = 0; column < sqlite3_column_count(statement); ++column)
                        sqlite3_column_value(statement, column);
                    ++rows;
                }
                sqlite3_finalize(statement);
                if (sql == aRows)
                    aRowCount = rows;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return Median(times);
    }

    sqlite3* FHandle = nullptr;
};

void PrepareFiles()
{
    const QString database = GetDataDir() + "qor.ABS";
    const QString empty = GetEmptyDatabaseDir() + "qor_empty.ABS";
    const QString templateFile = QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
    QDir().mkpath(GetDataDir());
    QDir().mkpath(GetEmptyDatabaseDir());
    QFile::copy(templateFile, empty);
    const QString kept = qEnvironmentVariable("QOR_BENCH_BOOK");
    const QString book = kept.isEmpty() ? database : kept;
    if (kept.isEmpty() || !QFile::exists(kept))
    {
        std::fprintf(stderr, "Writing the address book...\n");
        const TSampleContacts::TCounts counts = TSampleContacts::LargeBook();
        TSampleContacts::Create(templateFile, book, counts);
    }
    if (book != database)
        QFile::copy(book, database);
}

int Parent(int aRuns, bool aSearch, bool aAnchors)
{
    TTempHome home;
    PrepareFiles();
    const QString database = GetDataDir() + "qor.ABS";

    std::vector<double> opens;
    std::map<QString, std::vector<double>> marks;
    std::vector<QStringList> keys;
    for (int run = 0; run < aRuns; ++run)
    {
        const TChildRun open = RunChild({"--open-child", database});
        if (!open.Failed)
            opens.push_back(open.Marks.at("open"));
        const bool search = aSearch && run == aRuns - 1;
        const TChildRun started =
            RunChild({search ? QStringLiteral("--search-child") : QStringLiteral("--start-child")});
        if (started.Failed)
        {
            std::fprintf(stderr, "The start-up failed.\n");
            return 1;
        }
        for (const auto& [name, ms] : started.Marks)
            marks[name].push_back(ms);
        if (search)
            keys = started.Keys;
    }

    std::printf("\nStart-up, ms from process start (median of %d runs)\n", aRuns);
    // The marks in the order they came.
    std::vector<std::pair<double, QString>> order;
    for (const auto& [name, times] : marks)
        order.emplace_back(Median(times), name);
    std::sort(order.begin(), order.end());
    double previous = 0;
    for (const auto& [at, name] : order)
    {
        std::printf("  %-22s %8.1f  (+%.1f)\n", name.toUtf8().constData(), at, at - previous);
        previous = at;
    }
    const double ready = Median(marks["ready"]);
    const double open = Median(opens);
    std::printf("start-up of the program: %.0f ms (target 1500 ms); a process that only opens "
                "the database: %.0f ms; ratio %.1f\n",
                ready, open, open > 0 ? ready / open : 0);

    if (keys.empty())
        return 0;
    std::printf("\nSearch per key stroke, ms until the list has painted (target 10 ms), "
                "beside SQLite's full-text index and the plain LIKE scan\n");
    std::printf("%-12s %8s %-32s %10s %10s %8s %10s %8s\n", "typed", "rows", "title", "key ms",
                "fts5 ms", "ratio", "like ms", "ratio");
    TAnchors anchors(aAnchors ? database : QString());
    std::vector<double> ours;
    std::vector<double> fullText;
    std::vector<double> plain;
    for (const QStringList& key : keys)
    {
        const QString text = key[0];
        const double ms = key[3].toDouble();
        int ftsRows = 0;
        int plainRows = 0;
        const double fts = aAnchors ? anchors.FullText(text, ftsRows) : 0;
        const double like = aAnchors ? anchors.Plain(text, plainRows) : 0;
        ours.push_back(ms);
        fullText.push_back(fts);
        plain.push_back(like);
        std::printf("%-12s %8s %-32s %10.3f %10.3f %8.1f %10.3f %8.1f\n", text.toUtf8().constData(),
                    key[1].toUtf8().constData(), key[2].toUtf8().constData(), ms, fts, fts / ms,
                    like, like / ms);
    }
    if (!ours.empty())
    {
        std::printf("key stroke: median %.3f ms, worst %.3f ms; full-text index: median %.3f "
                    "ms, worst %.3f ms; plain scan: median %.3f ms, worst %.3f ms\n",
                    Median(ours), *std::max_element(ours.begin(), ours.end()), Median(fullText),
                    *std::max_element(fullText.begin(), fullText.end()), Median(plain),
                    *std::max_element(plain.begin(), plain.end()));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "--open-child" && argc > 2)
        return OpenChild(QString::fromLocal8Bit(argv[2]));
    if (mode == "--start-child" || mode == "--search-child")
        return StartupChild(argc, argv, mode == "--search-child");
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    return Parent(runs, only != "startup", only != "keys");
}
