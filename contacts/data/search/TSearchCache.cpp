#include "TSearchCache.h"

#include "EDatabaseError.h"
#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSStatement.h"
#include "TABSTransaction.h"
#include "TSearchCacheSource.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringEncoder>
#include <QStringList>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Tables that builds of earlier versions made and dropped again; one that an
// interrupted build left behind goes with the next build.
const char* const OldWorkTables[] = {"NewTable",  "NewTable11", "NewTable12",
                                     "NewTable1", "NewTable2",  "NewTable3"};

const char CacheTable[] = "fulltextsearch";
// The new rows go into a table of their own, which then takes the cache
// table's place. Its pages are pages that were free when the build began (or
// new ones at the end of the file), which the rollback journal need not save:
// emptying the cache table and filling it again would copy every old page
// into the journal first. The old table's pages are free for the next build.
const char BuildTable[] = "fulltextsearch_build";

// The type pictures are not written: a row names its types, whose pictures
// the cache takes from the type tables (a copy in each row made the file
// many times the size of its data).
const char InsertSQL[] =
    "INSERT INTO \"%1\" (name, number, fullnumber, country_code, area_code, "
    "contact_id, company_id, number_id, item_type_id, phone_type_id, id) VALUES ";
constexpr int InsertColumns = 11;
// Rows written by one statement: the engine's work for each statement
// (among it the table's id sequence) is then done once for many rows.
constexpr size_t InsertBatch = 256;

// The condition of a search, for the pattern "%text%", as a plain scan.
const char PlainSQL[] = "SELECT * FROM fulltextsearch\n"
                        "WHERE number LIKE :pattern OR lower(name) LIKE lower(:pattern)\n"
                        "ORDER BY name, item_type_id, number, phone_type_id, id";

// An id as the search reads it: -1 for none.
int ReadID(const TABSStatement& aStatement, int aColumn)
{
    return aStatement.IsNull(aColumn) ? -1 : int(aStatement.Int(aColumn));
}

void BindID(TABSStatement& aStatement, int aIndex, int aID)
{
    if (aID < 0)
        aStatement.BindNull(aIndex);
    else
        aStatement.BindInt(aIndex, aID);
}

// The texts of a run of rows in UTF-8, as the engine stores them: made on
// another thread while the rows before them are written, so that the writing
// connection only binds them.
class TRowTexts
{
public:
    static constexpr int PerRow = 5;

    TRowTexts(const TComposedRows& aRows, size_t aFirst, size_t aEnd) : FFirst(aFirst)
    {
        QStringEncoder utf8(QStringEncoder::Utf8);
        qsizetype space = 0;
        for (size_t i = aFirst; i < aEnd; ++i)
            for (const QString* text : Texts(aRows[i]))
                space += utf8.requiredSpace(text->size());
        FBytes.resize(space);
        FTexts.reserve((aEnd - aFirst) * PerRow);
        char* const begin = FBytes.data();
        char* out = begin;
        for (size_t i = aFirst; i < aEnd; ++i)
            for (const QString* text : Texts(aRows[i]))
            {
                char* const start = out;
                if (!text->isNull())
                    out = utf8.appendToBuffer(out, *text);
                FTexts.push_back(
                    {qint32(start - begin), text->isNull() ? -1 : qint32(out - start)});
            }
    }

    // Text aText (0 to PerRow - 1) of row aRow; null for a null text, empty
    // for an empty one.
    QByteArrayView Text(size_t aRow, int aText) const
    {
        const TText& text = FTexts[(aRow - FFirst) * PerRow + size_t(aText)];
        if (text.Length < 0)
            return {};
        return QByteArrayView(FBytes.constData() + text.Start, text.Length);
    }

private:
    struct TText
    {
        qint32 Start = 0;
        qint32 Length = -1; // -1: null
    };

    static std::array<const QString*, PerRow> Texts(const TSearchRow& aRow)
    {
        return {&aRow.Name, &aRow.Number, &aRow.FullNumber, &aRow.CountryCode, &aRow.AreaCode};
    }

    size_t FFirst;
    QByteArray FBytes; // every text, one after the other
    std::vector<TText> FTexts;
};

// Rows whose texts are made in UTF-8 at once, ahead of the writing.
constexpr size_t TextsAhead = 8192;

// Writes the rows [aFirst, aEnd), with their ids, in their order into aTable.
void InsertRows(TABSDatabase& aDatabase, const QString& aTable, const TComposedRows& aRows,
                size_t aFirst, size_t aEnd)
{
    const auto statementFor = [&](size_t aCount)
    {
        QString sql = QString::fromLatin1(InsertSQL).arg(aTable);
        for (size_t row = 0; row < aCount; ++row)
            sql += row == 0 ? QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?)")
                            : QStringLiteral(",(?,?,?,?,?,?,?,?,?,?,?)");
        return std::make_unique<TABSStatement>(aDatabase, sql);
    };
    const auto textsOf = [&aRows](size_t aFrom, size_t aTo)
    { return std::make_unique<TRowTexts>(aRows, aFrom, aTo); };
    std::unique_ptr<TABSStatement> full;
    // A future waits for its thread when it goes.
    std::future<std::unique_ptr<TRowTexts>> next;
    for (size_t ahead = aFirst; ahead < aEnd; ahead += TextsAhead)
    {
        const size_t aheadEnd = std::min(aEnd, ahead + TextsAhead);
        const std::unique_ptr<TRowTexts> texts =
            next.valid() ? next.get() : textsOf(ahead, aheadEnd);
        if (aheadEnd < aEnd)
            next = std::async(std::launch::async, textsOf, aheadEnd,
                              std::min(aEnd, aheadEnd + TextsAhead));
        for (size_t first = ahead; first < aheadEnd; first += InsertBatch)
        {
            const size_t count = std::min(InsertBatch, aheadEnd - first);
            if (count == InsertBatch && !full)
                full = statementFor(InsertBatch);
            const std::unique_ptr<TABSStatement> tail =
                count == InsertBatch ? nullptr : statementFor(count);
            TABSStatement& insert = count == InsertBatch ? *full : *tail;
            for (size_t i = 0; i < count; ++i)
            {
                const TSearchRow& row = aRows[first + i];
                const int base = int(i) * InsertColumns;
                for (int text = 0; text < TRowTexts::PerRow; ++text)
                    insert.BindUtf8(base + 1 + text, texts->Text(first + i, text));
                BindID(insert, base + 6, row.ContactID);
                BindID(insert, base + 7, row.CompanyID);
                BindID(insert, base + 8, row.NumberID);
                BindID(insert, base + 9, row.ItemTypeID);
                BindID(insert, base + 10, row.PhoneTypeID);
                insert.BindInt(base + 11, row.ID);
            }
            insert.Step();
            insert.Reset();
        }
    }
}

void Execute(TABSDatabase& aDatabase, const QString& aSQL)
{
    TABSStatement statement(aDatabase, aSQL);
    statement.Step();
}

// What the cache table is besides its rows: the statements that made it and
// its indexes and triggers.
struct TCacheTableSwap
{
    QString BuildTable;
    QString Definition;
    QStringList Dependents;
};

// Makes the empty build table aBuildTable, with the cache table's columns and
// its next id, after dropping what interrupted builds left (their build
// tables, the work tables of older versions).
TCacheTableSwap PrepareSwap(TABSDatabase& aDatabase, const QString& aBuildTable)
{
    QStringList leftOver;
    for (const char* table : OldWorkTables)
        leftOver << QString::fromLatin1(table);
    {
        TABSStatement builds(aDatabase, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                        "substr(name, 1, length(?1)) = ?1");
        builds.BindText(1, QString::fromLatin1(BuildTable));
        while (builds.Step())
            leftOver << builds.Text(0);
    }
    for (const QString& table : leftOver)
        Execute(aDatabase, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));

    TCacheTableSwap swap;
    swap.BuildTable = aBuildTable;
    const QString cacheTable = QString::fromLatin1(CacheTable);
    {
        TABSStatement schema(aDatabase, "SELECT type, sql FROM sqlite_master WHERE tbl_name = ?1 "
                                        "AND sql IS NOT NULL ORDER BY rowid");
        schema.BindText(1, cacheTable);
        while (schema.Step())
        {
            if (schema.Text(0) == QLatin1String("table"))
                swap.Definition = schema.Text(1);
            else
                swap.Dependents << schema.Text(1);
        }
    }
    // The definition names the table first (quoted or not).
    const qsizetype name = swap.Definition.indexOf(cacheTable, 0, Qt::CaseInsensitive);
    if (name < 0)
        throw EDatabaseError(QStringLiteral("no such table: %1").arg(cacheTable));
    QString definition = swap.Definition;
    definition.replace(name, cacheTable.size(), aBuildTable);
    Execute(aDatabase, definition);

    // The engine numbers the new rows on from the old ones, as it would in the
    // cache table itself: new rows never take ids that rows found before had.
    TABSStatement sequence(aDatabase, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'");
    if (sequence.Step())
    {
        TABSStatement carry(aDatabase, "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, seq "
                                       "FROM sqlite_sequence WHERE name = ?2");
        carry.BindText(1, aBuildTable);
        carry.BindText(2, cacheTable);
        carry.Step();
    }
    return swap;
}

// Pages given back to the file system per transaction: the program's own
// edits wait at most for one step.
constexpr int ReleaseStep = 256;

// Gives the pages a build freed (the old rows) back to the file system, when
// the file lets free pages go without packing it all (incremental
// auto-vacuum): the pages of the new rows at the end of the file move into
// the gaps and the file shrinks, so neither the file nor its backups carry a
// second, dead copy of the cache. A file of another kind keeps its free
// pages for the next build to reuse. Stops early when aStop is set.
void ReleaseFreePages(TABSDatabase& aDatabase, const std::atomic<bool>* aStop = nullptr)
{
    {
        TABSStatement mode(aDatabase, "PRAGMA auto_vacuum");
        if (!mode.Step() || mode.Int(0) != 2)
            return;
    }
    for (;;)
    {
        if (aStop && *aStop)
            return;
        {
            TABSStatement free(aDatabase, "PRAGMA freelist_count");
            if (!free.Step() || free.Int(0) == 0)
                return;
        }
        TABSStatement release(aDatabase,
                              QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(ReleaseStep));
        while (release.Step())
        {
        }
    }
}

// Puts the filled build table in the cache table's place, with the cache
// table's indexes and triggers.
void FinishSwap(TABSDatabase& aDatabase, const TCacheTableSwap& aSwap)
{
    Execute(aDatabase, QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(CacheTable)));
    Execute(aDatabase, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"")
                           .arg(aSwap.BuildTable, QLatin1String(CacheTable)));
    for (const QString& dependent : aSwap.Dependents)
        Execute(aDatabase, dependent);
}

// A setting of the connection for the time of a build; the old value
// returns afterwards.
class TBuildSetting
{
public:
    TBuildSetting(TABSDatabase& aDatabase, const char* aPragma, const char* aValue)
        : FQuery(&aDatabase), FPragma(QLatin1String(aPragma))
    {
        FQuery.SetSQL("PRAGMA " + FPragma);
        FQuery.Open();
        FOldValue = FQuery.Fields(0).AsLargeInt();
        FQuery.SetSQL(QStringLiteral("PRAGMA %1 = %2").arg(FPragma, QLatin1String(aValue)));
        FQuery.ExecSQL();
    }
    ~TBuildSetting()
    {
        try
        {
            // secure_delete reads 2 for "FAST", but would take 2 for on.
            const QString old = FPragma == QLatin1String("secure_delete") && FOldValue == 2
                                    ? QStringLiteral("FAST")
                                    : QString::number(FOldValue);
            FQuery.SetSQL(QStringLiteral("PRAGMA %1 = %2").arg(FPragma, old));
            FQuery.ExecSQL();
        }
        catch (...)
        {
            // Never throw from a destructor; the settings here only cost
            // memory or time.
        }
    }
    TBuildSetting(const TBuildSetting&) = delete;
    TBuildSetting& operator=(const TBuildSetting&) = delete;

private:
    TABSQuery FQuery;
    QString FPragma;
    qint64 FOldValue = 0;
};
} // namespace

namespace
{
// Rows written in one transaction of a build in the background: short enough
// that the program's own edits and reads, which wait for its commit, are not
// held up for long (20,000 rows held a reader up to 30 ms on a busy machine;
// 10,000 mostly a few, and the build takes hardly longer).
constexpr size_t BackgroundChunk = 10000;

// A build in the background commits its table before it is complete: a name
// of its own keeps another build from writing into it meanwhile.
QString BackgroundTableName()
{
    static std::atomic<int> count = 0;
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(BuildTable))
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

// The highest id the cache table has given so far.
qint64 LastCacheID(TABSDatabase& aDatabase)
{
    qint64 last = 0;
    {
        TABSStatement rows(
            aDatabase, QStringLiteral("SELECT max(id) FROM \"%1\"").arg(QLatin1String(CacheTable)));
        if (rows.Step())
            last = rows.Int(0);
    }
    TABSStatement sequence(aDatabase, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'");
    if (sequence.Step())
    {
        TABSStatement seq(aDatabase, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
        seq.BindText(1, QString::fromLatin1(CacheTable));
        if (seq.Step())
            last = std::max(last, seq.Int(0));
    }
    return last;
}

// Composing the rows keeps every core busy for a second or more: its
// threads give way to the window's thread, which on a busy machine waited
// 10-20 ms at a time for a core while they ran. Only threads that end with
// the work may be lowered: the priority of a thread cannot be raised again
// (without privileges), and the threads it starts inherit it, so a thread
// pool started from one would search for the user at the lower priority.
void GiveWayToTheWindow()
{
    // Linux: the priority of the calling thread alone.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
}
} // namespace

// Once a build has ended, the memory of its rows, texts and work (several
// hundred megabytes for a large book, spread over the arenas of the threads
// that made it) goes back to the system: the allocator keeps freed memory
// for later otherwise, and nothing later needs that much again.
struct TGiveBackFreed
{
    ~TGiveBackFreed() { malloc_trim(0); }
};

// A build in the background: its thread, its rows once indexed, and whether
// it should stop.
struct TSearchCache::TBackground
{
    struct TRows
    {
        TSearchIndex Index;
        TIndexStamp Stamp; // of the table once written
        // Memory for the searches, as large as the largest answer: made
        // here, and in use, before the build gives its freed memory back, so
        // the first search after the build need not fetch its memory from
        // the system page by page (a page fault for every 4 KB of the answer
        // took several times as long as the search itself).
        TSearchIndex::TWorkspace Workspace;
    };

    // The build begins once the program's event loop has done what was
    // waiting and IdleDelay more (at start-up: the window shown and drawn,
    // whose first drawing arrives from the window system a little later, and
    // which the build's threads slowed down by half), at once when someone
    // waits for it, and after StartDelay at the latest.
    struct TStart
    {
        std::mutex Mutex;
        std::condition_variable Told;
        bool Go = false;
    };
    static constexpr std::chrono::milliseconds IdleDelay{250};
    static constexpr std::chrono::milliseconds StartDelay{1000};
    static void Go(TStart& aStart)
    {
        {
            const std::lock_guard lock(aStart.Mutex);
            aStart.Go = true;
        }
        aStart.Told.notify_all();
    }
    void WaitToStart()
    {
        std::unique_lock lock(Start->Mutex);
        Start->Told.wait_for(lock, StartDelay, [this] { return Start->Go; });
    }

    std::shared_ptr<TStart> Start = std::make_shared<TStart>();
    std::atomic<bool> Stop = false;
    std::promise<TRows> RowsPromise;
    std::future<TRows> Rows = RowsPromise.get_future();
    bool RowsTaken = false;
    quint64 Number = 0; // among the builds of the cache
    std::future<void> Done;

    // On the build's thread.
    void Run(const QString& aFileName, int aBusyTimeoutMs, QObject* aNotifier, TSearchCache* aCache)
    {
        bool rowsGiven = false;
        WaitToStart();
        try
        {
            if (Stop)
                throw EDatabaseError(QStringLiteral("The search cache build was stopped"));
            TABSDatabase database;
            database.SetFileName(aFileName);
            database.SetBusyTimeout(aBusyTimeoutMs);
            // The program's own connection checked the file when it opened it.
            database.SetCheckOnOpen(false);
            database.Open();
            Execute(database, QStringLiteral("PRAGMA secure_delete = FAST"));

            TComposedRows rows;
            qint64 lastID = 0;
            {
                // The write lock, though nothing is written: other connections
                // may then read parts of the file and see the same rows, and
                // writers wait before they begin instead of at their commit.
                TABSTransaction read(database);
                const TSearchCacheSource source(database);
                rows = std::async(std::launch::async,
                                  [&]
                                  {
                                      GiveWayToTheWindow();
                                      return source.ComposeApart(aFileName, aBusyTimeoutMs,
                                                                 &Stop);
                                  })
                           .get();
                lastID = LastCacheID(database);
                read.Commit();
            }
            if (Stop)
                throw EDatabaseError(QStringLiteral("The search cache build was stopped"));
            // The ids the engine would give, so that the rows in memory have
            // them before they are written.
            TRows built;
            built.Index.Reserve(rows.Count());
            for (size_t i = 0; i < rows.Count(); ++i)
            {
                rows[i].ID = lastID + 1 + qint64(i);
                built.Index.AddRow(rows[i]);
            }
            built.Index.Finish();
            built.Workspace.NameStarts.resize(rows.Count());
            built.Workspace.NextAnswer.Rows.resize(rows.Count());
            built.Workspace.NextAnswer.NameStarts.resize(size_t(built.Index.NameCount()));
            built.Stamp = {aFileName, rows.Count() == 0 ? 0 : lastID + 1,
                           rows.Count() == 0 ? 0 : lastID + qint64(rows.Count())};
            RowsPromise.set_value(std::move(built));
            rowsGiven = true;
            QMetaObject::invokeMethod(
                aNotifier, [aCache] { aCache->TakeBackgroundRowsAndTell(); }, Qt::QueuedConnection);

            Write(database, rows);
        }
        catch (...)
        {
            if (rowsGiven)
                throw;
            RowsPromise.set_exception(std::current_exception());
        }
    }

    void Write(TABSDatabase& aDatabase, const TComposedRows& aRows)
    {
        TCacheTableSwap swap;
        size_t first = 0;
        do
        {
            if (Stop)
                return DropBuildTable(aDatabase, swap);
            TABSTransaction transaction(aDatabase);
            if (first == 0)
                swap = PrepareSwap(aDatabase, BackgroundTableName());
            const size_t end = std::min(aRows.Count(), first + BackgroundChunk);
            InsertRows(aDatabase, swap.BuildTable, aRows, first, end);
            transaction.Commit();
            first = end;
        } while (first < aRows.Count());
        if (Stop)
            return DropBuildTable(aDatabase, swap);
        TABSTransaction transaction(aDatabase);
        FinishSwap(aDatabase, swap);
        transaction.Commit();
        try
        {
            ReleaseFreePages(aDatabase, &Stop);
        }
        catch (const EDatabaseError&)
        {
            // The new rows stand; the next build reuses the pages.
        }
    }

    // A stopped build leaves no table behind (one that a dead program left
    // goes with the next build).
    static void DropBuildTable(TABSDatabase& aDatabase, const TCacheTableSwap& aSwap)
    {
        if (!aSwap.BuildTable.isEmpty())
            Execute(aDatabase, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(aSwap.BuildTable));
    }
};

TSearchCache::TSearchCache(TABSDatabase& aDatabase)
    : FDatabase(aDatabase), FNotifier(std::make_unique<QObject>())
{
}

TSearchCache::~TSearchCache()
{
    try
    {
        EndBackground(true);
    }
    catch (...)
    {
        // Never throw from a destructor; the next build starts afresh.
    }
}

void TSearchCache::StartRebuild()
{
    EndBackground(true);
    auto background = std::make_unique<TBackground>();
    background->Number = ++FBuildsBegun;
    TBackground* running = background.get();
    background->Done =
        std::async(std::launch::async,
                   [running, file = FDatabase.FileName(), timeout = FDatabase.BusyTimeout(),
                    notifier = FNotifier.get(), this]
                   {
                       const TGiveBackFreed giveBack;
                       running->Run(file, timeout, notifier, this);
                   });
    QTimer::singleShot(TBackground::IdleDelay, FNotifier.get(),
                       [start = background->Start] { TBackground::Go(*start); });
    FBackground = std::move(background);
}

bool TSearchCache::RowsReady(bool aHurry)
{
    // A stopping build gives no rows: those in memory stay the ones searched.
    if (!FBackground || FBackground->RowsTaken || FBackground->Stop)
        return true;
    if (FBackground->Rows.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    {
        if (aHurry)
            TBackground::Go(*FBackground->Start);
        return false;
    }
    TakeBackgroundRows();
    return true;
}

bool TSearchCache::WritingInBackground() const
{
    if (!Building())
        return false;
    return FBackground->RowsTaken ||
           FBackground->Rows.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TSearchCache::TakeBackgroundRows()
{
    if (!FBackground || FBackground->RowsTaken || FBackground->Stop)
        return;
    FBackground->RowsTaken = true;
    TBackground::Go(*FBackground->Start);
    // The build's error, when it failed before its rows were ready, goes to
    // the caller; the rows in memory stay as they were.
    TBackground::TRows rows = FBackground->Rows.get();
    FIndex = std::move(rows.Index);
    FWorkspace = std::move(rows.Workspace);
    ++FGeneration;
    FStamp = rows.Stamp;
    FIndexed = true;
    ForgetDroppedBefore(FBackground->Number);
}

void TSearchCache::TakeBackgroundRowsAndTell()
{
    try
    {
        if (!RowsReady())
            return;
    }
    catch (...)
    {
        // The build failed: whoever waits searches again, and the rows are
        // read from the table then.
    }
    if (FOnRowsReady)
        FOnRowsReady();
}

void TSearchCache::EndBackground(bool aStop)
{
    if (!FBackground)
        return;
    // A build asked to stop before gives nothing.
    aStop = aStop || FBackground->Stop;
    std::unique_ptr<TBackground> background = std::move(FBackground);
    if (aStop)
        background->Stop = true;
    TBackground::Go(*background->Start);
    background->Done.wait();
    if (aStop)
        return; // its rows go with it; it dropped what it had written
    FBackground = std::move(background);
    std::exception_ptr error;
    try
    {
        TakeBackgroundRows();
    }
    catch (...)
    {
        error = std::current_exception();
    }
    try
    {
        FBackground->Done.get();
    }
    catch (...)
    {
        // The table keeps its old rows: the rows in memory, composed from the
        // live tables, stay the ones searched.
        if (!error)
            error = std::current_exception();
        if (FIndexed)
            try
            {
                FStamp = CurrentStamp();
            }
            catch (...)
            {
                FIndexed = false; // read from the table when next searched
            }
    }
    FBackground.reset();
    if (error)
        std::rethrow_exception(error);
}

void TSearchCache::FinishRebuild()
{
    EndBackground(false);
}

void TSearchCache::StopRebuild()
{
    if (!FBackground)
        return;
    FBackground->Stop = true;
    TBackground::Go(*FBackground->Start);
}

bool TSearchCache::Building() const
{
    return FBackground &&
           FBackground->Done.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void TSearchCache::Rebuild()
{
    EndBackground(true);
    const quint64 build = ++FBuildsBegun;
    // The connection writes; other threads read and compose the rows and
    // index them. A future waits for its thread when it goes, so on an error
    // no thread outlives what it works on.
    TSearchIndex index;
    {
        // The engine may zero every page it frees ("secure delete"), and so
        // save each one in the journal first: the whole old table, written
        // twice more. Its pages hold a copy of what the live tables hold and
        // are written over by the next build.
        TBuildSetting noZeroing(FDatabase, "secure_delete", "FAST");
        // Other connections see what this one sees while it holds the write
        // lock and has written nothing: the people are then read and composed
        // on connections of their own while this one prepares the new table.
        // Within a transaction of the caller's they are read here.
        const bool readApart = !FDatabase.InTransaction();
        TABSTransaction transaction(FDatabase);
        const TSearchCacheSource source(FDatabase);
        std::future<TComposedRows> composing;
        TComposedRows rows;
        if (readApart)
            composing = std::async(
                std::launch::async,
                [&] { return source.ComposeApart(FDatabase.FileName(), FDatabase.BusyTimeout()); });
        else
            rows = source.Compose(FDatabase);
        // The rows get the ids the engine would give them (it numbers on from
        // the old rows), so they are indexed and ordered while they are
        // written.
        const qint64 lastID = LastCacheID(FDatabase);
        const TCacheTableSwap swap = PrepareSwap(FDatabase, QString::fromLatin1(BuildTable));

        if (readApart)
            rows = composing.get();
        for (size_t i = 0; i < rows.Count(); ++i)
            rows[i].ID = lastID + 1 + qint64(i);
        std::promise<void> addedPromise;
        std::future<void> added = addedPromise.get_future();
        auto indexing = std::async(std::launch::async,
                                   [&rows, &index, &addedPromise]
                                   {
                                       try
                                       {
                                           index.Reserve(rows.Count());
                                           for (size_t i = 0; i < rows.Count(); ++i)
                                               index.AddRow(rows[i]);
                                       }
                                       catch (...)
                                       {
                                           addedPromise.set_exception(std::current_exception());
                                           return;
                                       }
                                       addedPromise.set_value();
                                       index.Finish();
                                   });
        InsertRows(FDatabase, swap.BuildTable, rows, 0, rows.Count());
        added.get();
        // The rows are freed on a thread of their own meanwhile: freeing a
        // million texts takes a while.
        auto freeing =
            std::async(std::launch::async, [spent = std::move(rows)]() mutable { spent = {}; });
        FinishSwap(FDatabase, swap);
        transaction.Commit();
        indexing.get();
    }
    try
    {
        ReleaseFreePages(FDatabase);
    }
    catch (const EDatabaseError&)
    {
        // The new rows stand; the next build reuses the pages.
    }
    FIndex = std::move(index);
    ++FGeneration;
    FStamp = CurrentStamp();
    FIndexed = true;
    ForgetDroppedBefore(build);
}

TSearchCache::TIndexStamp TSearchCache::CurrentStamp()
{
    // Each bound is one step down the id order; min() and max() in one select
    // would scan the table.
    TABSStatement query(FDatabase, "SELECT (SELECT min(id) FROM fulltextsearch), "
                                   "(SELECT max(id) FROM fulltextsearch)");
    query.Step();
    return {FDatabase.FileName(), query.Int(0), query.Int(1)};
}

void TSearchCache::LoadIndex()
{
    FIndexed = false;
    TSearchIndex index;
    // The pictures come from the types the rows name, whatever a row holds.
    const QHash<qint64, QByteArray> itemPictures =
        TSearchCacheSource::TypePictures(FDatabase, QStringLiteral("item_types"));
    const QHash<qint64, QByteArray> phonePictures =
        TSearchCacheSource::TypePictures(FDatabase, QStringLiteral("phone_types"));
    TABSStatement rows(FDatabase, "SELECT id, name, number, fullnumber, country_code, area_code, "
                                  "NULL, NULL, contact_id, company_id, "
                                  "number_id, item_type_id, phone_type_id FROM fulltextsearch");
    TSearchRow row;
    while (rows.Step())
    {
        row.ID = rows.Int(TSearchIndex::colID);
        row.Name = rows.Text(TSearchIndex::colName);
        row.Number = rows.Text(TSearchIndex::colNumber);
        row.FullNumber = rows.Text(TSearchIndex::colFullNumber);
        row.CountryCode = rows.Text(TSearchIndex::colCountryCode);
        row.AreaCode = rows.Text(TSearchIndex::colAreaCode);
        row.ContactID = ReadID(rows, TSearchIndex::colContactID);
        row.CompanyID = ReadID(rows, TSearchIndex::colCompanyID);
        row.NumberID = ReadID(rows, TSearchIndex::colNumberID);
        row.ItemTypeID = ReadID(rows, TSearchIndex::colItemTypeID);
        row.PhoneTypeID = ReadID(rows, TSearchIndex::colPhoneTypeID);
        row.ItemTypePicture =
            row.ItemTypeID < 0 ? QByteArray() : itemPictures.value(row.ItemTypeID);
        row.PhoneTypePicture =
            row.PhoneTypeID < 0 ? QByteArray() : phonePictures.value(row.PhoneTypeID);
        index.AddRow(row);
    }
    index.Finish();
    FIndex = std::move(index);
    ++FGeneration;
    FStamp = CurrentStamp();
    FIndexed = true;
}

const TSearchIndex& TSearchCache::CheckedIndex()
{
    if (FBackground)
    {
        TakeBackgroundRows();
        // While the table is written, the rows in memory are the build's.
        if (FBackground->Done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return FIndex;
        try
        {
            EndBackground(false);
        }
        catch (...)
        {
            // The rows in memory stand (EndBackground kept them).
        }
    }
    if (!FIndexed || !(CurrentStamp() == FStamp))
        LoadIndex();
    return FIndex;
}

TSearchStatement TSearchCache::PlainSearchStatement(const QString& aText)
{
    return {QString::fromLatin1(PlainSQL), {{"pattern", '%' + aText + '%'}}};
}

TSearchIndex::TFound TSearchCache::Find(const QString& aText)
{
    if (aText.isEmpty())
        return {};
    return WithoutDropped(CheckedIndex().Find(aText, FWorkspace));
}

TSearchIndex::TFound TSearchCache::AllRows()
{
    return WithoutDropped(CheckedIndex().AllRows());
}

void TSearchCache::DropContact(int aContactID)
{
    FDropped.insert(aContactID, FBuildsBegun);
    try
    {
        // The rows in memory are the table's: they tell the ids of the
        // person's rows, which the table finds without a scan.
        const bool current = FIndexed && !FBackground && CurrentStamp() == FStamp;
        const auto [first, last] =
            current ? FIndex.ContactRowIDs(aContactID) : std::pair<qint64, qint64>{0, -1};
        if (current && last < first)
            return;
        TABSStatement drop(FDatabase, current ? QStringLiteral("DELETE FROM fulltextsearch WHERE "
                                                               "id BETWEEN ?2 AND ?3 AND "
                                                               "contact_id = ?1")
                                              : QStringLiteral("DELETE FROM fulltextsearch "
                                                               "WHERE contact_id = ?1"));
        drop.BindInt(1, aContactID);
        if (current)
        {
            drop.BindInt(2, first);
            drop.BindInt(3, last);
        }
        drop.Step();
        if (current)
            FStamp = CurrentStamp();
    }
    catch (const std::exception&)
    {
        // The person is deleted already; the rows in memory are left out.
    }
}

TSearchIndex::TFound TSearchCache::WithoutDropped(TSearchIndex::TFound aFound) const
{
    if (FDropped.isEmpty())
        return aFound;
    // Kept in place: the rows that stay move forward, a name whose rows all
    // go loses its run.
    std::vector<quint32>& rows = aFound.Rows;
    std::vector<quint32>& starts = aFound.NameStarts;
    size_t kept = 0;
    size_t keptRuns = 0;
    for (size_t run = 0; run < starts.size(); ++run)
    {
        const size_t end = run + 1 < starts.size() ? starts[run + 1] : rows.size();
        const size_t runStart = kept;
        for (size_t i = starts[run]; i < end; ++i)
            if (!FDropped.contains(FIndex.ContactID(rows[i])))
                rows[kept++] = rows[i];
        if (kept > runStart)
            starts[keptRuns++] = quint32(runStart);
    }
    rows.resize(kept);
    starts.resize(keptRuns);
    aFound.NameCount = int(keptRuns);
    return aFound;
}

void TSearchCache::ForgetDroppedBefore(quint64 aBuild)
{
    for (auto dropped = FDropped.begin(); dropped != FDropped.end();)
        dropped = dropped.value() < aBuild ? FDropped.erase(dropped) : std::next(dropped);
}
