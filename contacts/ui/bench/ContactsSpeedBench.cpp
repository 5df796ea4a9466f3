// The contacts program on an address book of 100,000 people and 200,000
// numbers (QOR_BENCH_PEOPLE: another number of people, in the same
// proportions), run for real (offscreen, in a throwaway home):
//
// - start-up: from process start to the end of the start-up table (and of the
//   main window's opening of the database: while the table has no main
//   window, the bench runs that sequence itself, as the window will), next
//   to a process that only opens the database;
// - the first search, typed right after the start (the search rows still
//   being built in the background): until the typed letter paints, until
//   the answer replaces "Searching...", a second letter typed meanwhile and
//   a third right after the answer, and the longest the window did not
//   answer from its showing to the key, and from the key through the
//   seconds after (target 100 ms);
// - search: key strokes into the search bar (once the search cache, built in
//   the background, is ready; the main window shown, as when a user types;
//   QOR_BENCH_MAIN_HIDDEN hides it), each timed until the results list has
//   painted its rows with its counts and title; and, like with like, the
//   choice of the rows with their counts and the reading of the rows a list
//   shows first, beside the same from SQLite's FTS5 indexes and SQLite's
//   LIKE scan (TSearchAnchors), which must find the same rows and the same
//   first rows in the same order.
//
//   build/bin/contacts_speed_bench [runs] [startup|keys|first|memory]
// ("startup": the start-up alone, without the key strokes; "keys": without
// SQLite's anchors; "first": the first search alone, [runs] times, the
// first on the book never opened, the others on the book as the run before
// left it; "memory": the resident memory 15 s after the start)
// QOR_BENCH_BOOK names a file that keeps the generated address book between
// runs (it is written once, then copied).

#include "SpecialFolders.h"
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TContactViewCards.h"
#include "TContactsStartup.h"
#include "TQorApplication.h"
#include "TPaintWatch.h"
#include "TSampleContacts.h"
#include "TSearchAnchors.h"
#include "TSearchCache.h"
#include "TStallWatch.h"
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
#include <QListView>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>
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

volatile qsizetype ShownSink = 0;

// What passes at least between the search bar taking the focus and the
// first key of a word.
constexpr int SettleMs = 50;

// Milliseconds of the cache's own work for aText, median of three: the
// choice of the rows with both counts, and the reading of the rows a list
// shows first.
double ChoiceAndShown(TSearchCache& aCache, const QString& aText, TSearchIndex::TFound& aFound)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        aFound = aCache.Find(aText);
        for (size_t i = 0; i < aFound.Rows.size() && i < size_t(TSearchAnchors::Shown); ++i)
            ShownSink = ShownSink + aCache.Index().Row(aFound.Rows[i]).Name.size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

void TypeEveryText(TdmABSData* aData, TfrmSearch* aBar, TfrmContactView* aWindow)
{
    TSearchCache* cache = aData ? aData->qrySearch.SearchCache() : nullptr;
    if (!aBar || !cache)
        return;
    // The main window shows when a user types (it prepares its cards step
    // by step while the program is idle, and a key stroke may wait for one
    // such step); QOR_BENCH_MAIN_HIDDEN hides it.
    if (qEnvironmentVariableIsSet("QOR_BENCH_MAIN_HIDDEN") && aWindow)
        aWindow->hide();
    aBar->show();
    aBar->ActivateSearch();
    TfrmSearchResults* results = aBar->SearchResults();
    TPaintWatch watch;
    results->Grid()->viewport()->installEventFilter(&watch);
    for (const char* utf8 : Typed)
    {
        aBar->EndSearch();
        aBar->ActivateSearch();
        // A person's first key comes well after the bar took the focus: the
        // main window has repainted as inactive by then (offscreen, that
        // paint waits for the next frame, some milliseconds on).
        QTest::qWait(SettleMs);
        const QString text = QString::fromUtf8(utf8);
        for (qsizetype length = 1; length <= text.size(); ++length)
        {
            watch.Painted = false;
            QElapsedTimer timer;
            timer.start();
            QTest::sendKeyEvent(QTest::Click, aBar->beSearch, Qt::Key_unknown,
                                QString(text[length - 1]), Qt::NoModifier);
            // Until the list has painted its rows (or hides: nothing found).
            while (!watch.Painted && results->isVisible() && timer.elapsed() < 2000)
                QCoreApplication::processEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            TSearchIndex::TFound found;
            const double choice = ChoiceAndShown(*cache, text.left(length), found);
            std::printf("key\t%s\t%zu\t%d\t%s\t%.3f\t%.3f\n",
                        text.left(length).toUtf8().constData(), found.Rows.size(), found.NameCount,
                        results->isVisible() ? results->windowTitle().toUtf8().constData()
                                             : "(nothing found)",
                        ms, choice);
        }
    }
    aBar->EndSearch();
}

// Until aWatch notes a paint or aLimitMs pass since aTimer began.
void WaitForPaint(const TPaintWatch& aWatch, const QElapsedTimer& aTimer, qint64 aLimitMs)
{
    while (!aWatch.Painted && aTimer.elapsed() < aLimitMs)
        QCoreApplication::processEvents();
}

void PrintStalls(const TStallWatch& aStalls, const char* aFrom)
{
    for (const TStallWatch::TGap& gap : aStalls.Long)
        std::printf("first\tstall at %.0f ms from %s\t%.1f\n", gap.At, aFrom, gap.Ms);
}

// The first search, typed right after the start while the search rows are
// still being built: the typed letter paints at once, the list says it is
// searching, and the answer follows; a second letter typed meanwhile and a
// third right after the answer (while the table is written) paint at once
// as well; the window never stalls meanwhile. aSinceShown has watched the
// window since it showed.
void FirstSearch(TdmABSData* aData, TfrmSearch* aBar, TStallWatch& aSinceShown)
{
    TSearchCache* cache = aData ? aData->qrySearch.SearchCache() : nullptr;
    if (!aBar || !cache)
        return;
    std::printf("first\trows ready at the key\t%d\n", cache->RowsReady() ? 1 : 0);
    aBar->show();
    aBar->ActivateSearch();
    TfrmSearchResults* results = aBar->SearchResults();
    TPaintWatch edit;
    aBar->beSearch->installEventFilter(&edit);
    TPaintWatch list;
    results->Grid()->viewport()->installEventFilter(&list);
    QCoreApplication::processEvents();
    std::printf("first\tlongest stall from the window shown to the key\t%.1f\n",
                aSinceShown.Longest);
    PrintStalls(aSinceShown, "the window shown");
    TStallWatch stalls;
    QElapsedTimer timer;
    timer.start();
    const auto type = [&](const char* aLetter)
    {
        edit.Painted = false;
        QTest::sendKeyEvent(QTest::Click, aBar->beSearch, Qt::Key_unknown,
                            QString::fromLatin1(aLetter), Qt::NoModifier);
    };
    type("a");
    WaitForPaint(edit, timer, 20000);
    std::printf("first\tkey to the letter painted\t%.1f\n", double(timer.nsecsElapsed()) / 1e6);
    const bool searching = results->windowTitle() == QStringLiteral("Searching...");
    std::printf("first\tlist said searching\t%d\n", searching ? 1 : 0);
    double arrived = 0;
    const QMetaObject::Connection told = QObject::connect(
        &aData->qrySearch, &TSearchDataset::RowsArrived,
        [&] { arrived = double(timer.nsecsElapsed()) / 1e6; });
    // A second letter while the rows are built.
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (aData->qrySearch.Waiting())
    {
        QElapsedTimer second;
        second.start();
        type("n");
        WaitForPaint(edit, second, 20000);
        std::printf("first\tsecond key (\"an\", still building) to the letter painted\t%.1f\n",
                    double(second.nsecsElapsed()) / 1e6);
    }
    list.Painted = false;
    while ((aData->qrySearch.Waiting() || !list.Painted) && timer.elapsed() < 60000)
        QCoreApplication::processEvents();
    std::printf("first\tkey to the answer painted\t%.1f\n", double(timer.nsecsElapsed()) / 1e6);
    std::printf("first\trows came at\t%.1f\n", arrived);
    QObject::disconnect(told);
    std::printf("first\tanswer\t%s\n", results->windowTitle().toUtf8().constData());
    // A third letter at once, while the table is written.
    {
        QElapsedTimer third;
        third.start();
        list.Painted = false;
        type("n");
        WaitForPaint(edit, third, 20000);
        std::printf("first\tthird key (writing the table) to the letter painted\t%.1f\n",
                    double(third.nsecsElapsed()) / 1e6);
        while (!list.Painted && results->isVisible() && third.elapsed() < 20000)
            QCoreApplication::processEvents();
        std::printf("first\tthird key to its answer painted\t%.1f\n",
                    double(third.nsecsElapsed()) / 1e6);
        std::printf("first\tthird answer\t%s\n", results->windowTitle().toUtf8().constData());
    }
    // The table is written and its old pages given back meanwhile.
    while (timer.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("first\tlongest stall (8 s from the key)\t%.1f\n", stalls.Longest);
    PrintStalls(stalls, "the key");
    aBar->beSearch->removeEventFilter(&edit);
    results->Grid()->viewport()->removeEventFilter(&list);
    aBar->EndSearch();
}

// Notes when the main window's cards first paint.
class TFirstCards : public QObject
{
public:
    double At = 0;
    // Set once the start-up exists.
    const TContactsStartup* Startup = nullptr;

protected:
    bool eventFilter(QObject* aObject, QEvent* aEvent) override
    {
        const TfrmContactView* window = Startup ? Startup->Objects().ContactView : nullptr;
        if (At == 0 && aEvent->type() == QEvent::Paint && window &&
            aObject == window->Cards().tvContactCards->viewport())
            At = SinceSpawn();
        return false;
    }
};

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* aField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(aField))
            return line.mid(qsizetype(std::strlen(aField)) + 1)
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toDouble() /
                   1024;
    return 0;
}

enum class TChildWork
{
    StartUp,
    Search,
    Memory, // start-up, then the resident memory 15 s after the start
    FirstSearch // start-up, then a search typed at once
};

int StartupChild(int argc, char** argv, TChildWork aWork)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TQorApplication app(argc, argv);
    std::printf("mark\tapplication\t%.1f\n", SinceSpawn());
    TFirstCards cards;
    app.installEventFilter(&cards);
    TContactsStartup startup(GetProgramDir());
    cards.Startup = &startup;
    if (!startup.Start())
    {
        std::printf("error\tthe start-up failed\n");
        return 1;
    }
    std::printf("mark\tstart-up table\t%.1f\n", SinceSpawn());
    // The window shows at the end of the start-up: it answers from then on.
    TStallWatch sinceShown;
    TdmABSData* data = startup.Objects().Data;
    if (data && !data->dbZubAbsolute.Connected())
    {
        // No main window in the table yet: its opening of the database.
        const bool open = data->OpenDatabase();
        std::printf("mark\tOpenDatabase\t%.1f\n", SinceSpawn());
        if (!open || !data->OpenTables())
        {
            std::printf("error\tcannot open the database\n");
            return 1;
        }
        std::printf("mark\tOpenTables\t%.1f\n", SinceSpawn());
        data->InitData();
        std::printf("mark\tInitData\t%.1f\n", SinceSpawn());
        data->OpenSearchTable();
        std::printf("mark\tOpenSearchTable\t%.1f\n", SinceSpawn());
    }
    // What is waiting when the message loop would start.
    QCoreApplication::processEvents();
    std::printf("mark\tready\t%.1f\n", SinceSpawn());
    const TfrmContactView* window = startup.Objects().ContactView;
    for (int wait = 0; cards.At == 0 && window && window->isVisible() && wait < 500; ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (cards.At > 0)
        std::printf("mark\tfirst cards drawn\t%.1f\n", cards.At);
    app.removeEventFilter(&cards);
    std::fflush(stdout);
    if (aWork == TChildWork::FirstSearch)
    {
        FirstSearch(data, startup.Objects().SearchBar, sinceShown);
        std::fflush(stdout);
        return 0;
    }
    // The search cache builds in the background: when its rows are in
    // memory (a search before then waits for them) and when its table is
    // written. The key strokes start after that.
    if (TSearchCache* cache = data ? data->qrySearch.SearchCache() : nullptr)
    {
        while (!cache->RowsReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("mark\tsearch rows in memory\t%.1f\n", SinceSpawn());
        cache->FinishRebuild();
        std::printf("mark\tsearch table written\t%.1f\n", SinceSpawn());
        QCoreApplication::processEvents();
    }
    if (aWork == TChildWork::Search)
        TypeEveryText(startup.Objects().Data, startup.Objects().SearchBar,
                      startup.Objects().ContactView);
    if (aWork == TChildWork::Memory)
    {
        while (SinceSpawn() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("mark\tMiB resident at 15 s\t%.1f\n", StatusMiB("VmRSS:"));
        std::printf("mark\tMiB resident at most\t%.1f\n", StatusMiB("VmHWM:"));
    }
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
    std::vector<std::pair<QString, QString>> First; // the first search's figures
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
        else if (parts.value(0) == "key" && parts.size() == 7)
            run.Keys.push_back(parts.mid(1));
        else if (parts.value(0) == "first" && parts.size() == 3)
            run.First.emplace_back(parts[1], parts[2]);
        else if (parts.value(0) == "error")
        {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            run.Failed = true;
        }
    }
    return run;
}

// Milliseconds of aAnswer for aText, median of three.
template <class TAsk> double TimeAnswer(const TAsk& aAsk, TSearchAnchors::TAnswer& aAnswer)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        aAnswer = aAsk();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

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
        TSampleContacts::Create(templateFile, book, TSampleContacts::BenchBook());
    }
    if (book != database)
        QFile::copy(book, database);
    // On the disk, as a user's book is when the program starts: the first
    // commit of the program would otherwise wait for the whole copy to be
    // written out.
    QFile written(database);
    if (written.open(QIODevice::ReadWrite))
        ::fsync(written.handle());
}

int Memory()
{
    TTempHome home;
    PrepareFiles();
    const TChildRun run = RunChild({QStringLiteral("--memory-child")});
    if (run.Failed)
        return 1;
    std::printf("\nResident memory of the program 15 s after its start: %.0f MiB; at most %.0f "
                "MiB\n",
                run.Marks.at("MiB resident at 15 s"), run.Marks.at("MiB resident at most"));
    return 0;
}

int Parent(int aRuns, bool aSearch, bool aAnchors, bool aFirstOnly = false)
{
    TTempHome home;
    PrepareFiles();
    const QString database = GetDataDir() + "qor.ABS";

    std::vector<double> opens;
    std::map<QString, std::vector<double>> marks;
    std::vector<QStringList> keys;
    for (int run = 0; run < aRuns && !aFirstOnly; ++run)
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

    if (!marks.empty())
    {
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
        const double cards = Median(marks["first cards drawn"]);
        const double open = Median(opens);
        const int people = TSampleContacts::BenchBook().Contacts;
        std::printf("start-up of the program: %.0f ms, first cards drawn at %.0f ms (target %d ms "
                    "for %d people); a process that only opens the database: %.0f ms\n",
                    ready, cards, people > 100000 ? 2000 : 1200, people, open);
    }

    // Alone, the first search is timed aRuns times: on a book never opened
    // (its search cache empty), then on the book as the run before left it,
    // as a user starts the program (the build replaces a full cache table).
    for (int run = 0; (aSearch || aFirstOnly) && run < (aFirstOnly ? aRuns : 1); ++run)
    {
        const TChildRun first = RunChild({QStringLiteral("--first-search-child")});
        std::printf("\nFirst search, \"a\" typed right after the start (the main window shown; "
                    "target: the letter at once, no stall over 100 ms); %s\n",
                    aFirstOnly && run == 0 ? "the book never opened before"
                                           : "the book opened before");
        for (const auto& [name, value] : first.First)
            std::printf("  %-36s %s\n", name.toUtf8().constData(), value.toUtf8().constData());
        if (first.Failed)
            std::fprintf(stderr, "The first search failed.\n");
    }

    if (keys.empty())
        return 0;
    std::printf("\nSearch per key stroke, the main window %s: ms until the list has painted "
                "(target 10 ms); the choice of the rows with both counts and the reading of "
                "the %d rows a list shows first (median of 3), beside the same from SQLite's "
                "FTS5 indexes and SQLite's LIKE scan of the same keys (which must give the same "
                "first rows in the same order: * where not); ratio = SQLite / ours\n",
                qEnvironmentVariableIsSet("QOR_BENCH_MAIN_HIDDEN") ? "hidden" : "shown",
                TSearchAnchors::Shown);
    std::printf("%-10s %8s %7s %10s %10s %10s %7s %10s %7s\n", "typed", "rows", "names", "key ms",
                "ours ms", "fts5 ms", "ratio", "scan ms", "ratio");
    std::unique_ptr<TSearchAnchors> anchors;
    // The program's rows, read back from the table its build wrote: the
    // first rows a list shows, which SQLite's must equal.
    TABSDatabase book;
    book.SetFileName(database);
    book.Open();
    TSearchCache program(book);
    if (aAnchors)
    {
        QElapsedTimer made;
        made.start();
        anchors = std::make_unique<TSearchAnchors>(database);
        std::printf("(SQLite's indexes made in %.1f s)\n", double(made.elapsed()) / 1000);
    }
    std::vector<double> painted;
    std::vector<double> ours;
    std::vector<double> fullText;
    std::vector<double> plain;
    bool differ = false;
    for (const QStringList& key : keys)
    {
        const QString text = key[0];
        const int rows = key[1].toInt();
        const int names = key[2].toInt();
        const double ms = key[4].toDouble();
        const double own = key[5].toDouble();
        painted.push_back(ms);
        ours.push_back(own);
        TSearchAnchors::TAnswer fts;
        TSearchAnchors::TAnswer scan;
        const double ftsMs = anchors ? TimeAnswer([&] { return anchors->FullText(text); }, fts) : 0;
        const double scanMs = anchors ? TimeAnswer([&] { return anchors->Scan(text); }, scan) : 0;
        std::vector<qint64> shown;
        if (anchors)
        {
            const TSearchIndex::TFound found = program.Find(text);
            for (size_t i = 0; i < found.Rows.size() && i < size_t(TSearchAnchors::Shown); ++i)
                shown.push_back(program.Index().Row(found.Rows[i]).ID);
        }
        QString mark;
        for (const TSearchAnchors::TAnswer* answer : {&fts, &scan})
            if (anchors && (answer->Rows != rows || answer->Names != names ||
                            answer->ShownIDs != shown))
            {
                mark = QStringLiteral("  DIFFERS: fts5 %1/%2%3, scan %4/%5%6")
                           .arg(fts.Rows)
                           .arg(fts.Names)
                           .arg(fts.ShownIDs == shown ? "" : "*")
                           .arg(scan.Rows)
                           .arg(scan.Names)
                           .arg(scan.ShownIDs == shown ? "" : "*");
                differ = true;
            }
        fullText.push_back(ftsMs);
        plain.push_back(scanMs);
        std::printf("%-10s %8d %7d %10.3f %10.3f %10.3f %7.1f %10.3f %7.1f%s\n",
                    text.toUtf8().constData(), rows, names, ms, own, ftsMs, ftsMs / own, scanMs,
                    scanMs / own, mark.toUtf8().constData());
    }
    const auto worst = [](const std::vector<double>& aValues)
    { return *std::max_element(aValues.begin(), aValues.end()); };
    std::printf("key stroke to the list painted: median %.3f ms, worst %.3f ms (target 10 ms)\n"
                "ours: median %.3f ms, worst %.3f ms\n",
                Median(painted), worst(painted), Median(ours), worst(ours));
    if (anchors)
        std::printf("SQLite FTS5: median %.3f ms, worst %.3f ms; ratio of medians %.1f\n"
                    "SQLite scan: median %.3f ms, worst %.3f ms; ratio of medians %.1f\n",
                    Median(fullText), worst(fullText), Median(fullText) / Median(ours),
                    Median(plain), worst(plain), Median(plain) / Median(ours));
    if (differ)
    {
        std::fprintf(stderr, "SQLite's answers differ from the program's.\n");
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "--open-child" && argc > 2)
        return OpenChild(QString::fromLocal8Bit(argv[2]));
    if (mode == "--start-child")
        return StartupChild(argc, argv, TChildWork::StartUp);
    if (mode == "--search-child")
        return StartupChild(argc, argv, TChildWork::Search);
    if (mode == "--memory-child")
        return StartupChild(argc, argv, TChildWork::Memory);
    if (mode == "--first-search-child")
        return StartupChild(argc, argv, TChildWork::FirstSearch);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only == "memory")
        return Memory();
    if (only == "first")
        return Parent(runs, false, false, true);
    return Parent(runs, only != "startup", only != "keys");
}
