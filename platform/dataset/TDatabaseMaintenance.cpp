#include "TDatabaseMaintenance.h"

#include "EDatabaseError.h"
#include "TDatabaseSnapshot.h"
#include "TJournalledRestore.h"
#include "TMaintenanceWorkFile.h"
#include "uBatchedWriteVfs.h"
#include "uSqliteHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <future>
#include <limits>

namespace
{
struct TBackupDeleter
{
    void operator()(sqlite3_backup* aBackup) const { sqlite3_backup_finish(aBackup); }
};
using TBackupPtr = std::unique_ptr<sqlite3_backup, TBackupDeleter>;

// The engine counts every commit in the file header; a different count means
// another program wrote to the file.
quint32 FileChangeCounter(sqlite3* aConnection)
{
    sqlite3_file* file = MainFileHandle(aConnection);
    unsigned char bytes[4] = {};
    if (!file || file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK)
        return 0;
    return qFromBigEndian<quint32>(bytes);
}

qint64 PragmaInteger(sqlite3* aConnection, const QString& aPragma)
{
    TStatementPtr statement = PrepareStatement(aConnection, "PRAGMA " + aPragma);
    const int result = sqlite3_step(statement.get());
    CheckSqlite(aConnection, result);
    return result == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

QString ColumnText(sqlite3_stmt* aStatement, int aColumn)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(aStatement, aColumn));
    return QString::fromUtf8(text, sqlite3_column_bytes(aStatement, aColumn));
}

struct TProgressContext
{
    std::function<bool()> Tick;
};

int ProgressCallback(void* aContext)
{
    auto* context = static_cast<TProgressContext*>(aContext);
    return context->Tick() ? 0 : 1;
}

// Installs a progress handler for the lifetime of the guard.
class TProgressGuard
{
public:
    TProgressGuard(sqlite3* aConnection, TProgressContext& aContext) : FConnection(aConnection)
    {
        sqlite3_progress_handler(aConnection, 5000, ProgressCallback, &aContext);
    }
    ~TProgressGuard() { sqlite3_progress_handler(FConnection, 0, nullptr, nullptr); }

private:
    sqlite3* FConnection;
};
} // namespace

TDatabaseMaintenance::TDatabaseMaintenance(const QString& aFileName, int aBusyTimeoutMs,
                                           TProgress aProgress)
    : FFileName(aFileName), FBusyTimeoutMs(aBusyTimeoutMs), FProgress(std::move(aProgress))
{
}

void TDatabaseMaintenance::Report(int aPercent)
{
    FPercent = std::max(FPercent, std::min(aPercent, 100));
    if (FProgress && !FProgress(FPercent))
        throw TCancelled();
}

bool TDatabaseMaintenance::TryReport(int aPercent)
{
    try
    {
        Report(aPercent);
        return true;
    }
    catch (const TCancelled&)
    {
        return false;
    }
}

void TDatabaseMaintenance::ReportDone()
{
    // The work is done: a late cancel can no longer stop it.
    FPercent = 100;
    if (FProgress)
        FProgress(100);
}

void TDatabaseMaintenance::KeepCopy(const QString& aCopy) const
{
    // Read under the engine's read lock and through its handle, like a backup.
    try
    {
        TDatabaseSnapshot snapshot(FFileName, FBusyTimeoutMs);
        QSaveFile copy(aCopy);
        // A copy of the book is the user's alone.
        if (!copy.open(QIODevice::WriteOnly) ||
            !copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 offset = 0; offset < snapshot.Size();)
        {
            const qint64 read = snapshot.Read(offset, block.data(), block.size());
            if (read <= 0 || copy.write(block.constData(), read) != read)
            {
                copy.cancelWriting();
                break;
            }
            offset += read;
        }
        copy.commit();
    }
    catch (const EDatabaseError&)
    {
        // The copy is a courtesy; the repair goes on without it.
    }
}

void TDatabaseMaintenance::CheckFileExists() const
{
    // What a killed repair or compaction left beside the file goes first.
    TMaintenanceWorkFile::RemoveStale(FFileName);
    if (!QFileInfo(FFileName).isFile())
        throw EDatabaseError(QStringLiteral("Database file %1 does not exist").arg(FFileName));
}

namespace
{
// Whether a compaction of the file of aConnection needs no rewrite: the file
// gives its free pages back by itself (incremental auto-vacuum) and its pages
// are well filled (under a tenth of their room unused), as after a packing
// and any number of search cache rebuilds. A file whose pages cannot be
// weighed is rewritten.
bool PacksWithoutRewrite(sqlite3* aConnection)
{
    constexpr qint64 MostUnusedTenths = 1;
    if (PragmaInteger(aConnection, "auto_vacuum") != 2)
        return false;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(aConnection, "SELECT sum(unused), sum(pgsize) FROM dbstat", -1, &raw,
                           nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(raw);
        return false;
    }
    const TStatementPtr pages(raw);
    if (sqlite3_step(pages.get()) != SQLITE_ROW)
        return false;
    const qint64 unused = sqlite3_column_int64(pages.get(), 0);
    const qint64 room = sqlite3_column_int64(pages.get(), 1);
    return room > 0 && unused * 10 < room * MostUnusedTenths;
}

// Copies the pages of aSource over the file of aTarget inside one write
// transaction of the engine, so that the file is never half-written and other
// programs that hold it open read the new contents. aExpectedCounter is the
// target's change counter when the source was made; when another program has
// written since, the copy is dropped and false returned (the caller starts
// again). aReport gets 0..100 and may stop the copy by returning false.
bool CopyPagesOver(sqlite3* aSource, sqlite3* aTarget, quint32 aExpectedCounter,
                   const std::function<bool(int)>& aReport, bool* aCancelled)
{
    *aCancelled = false;
    TBackupPtr backup(sqlite3_backup_init(aTarget, "main", aSource, "main"));
    if (!backup)
        RaiseSqlite(aTarget, sqlite3_errcode(aTarget), QStringLiteral("Cannot replace the file"));
    // The first step takes the target's write lock and copies nothing yet.
    int result = sqlite3_backup_step(backup.get(), 0);
    if (result != SQLITE_OK && result != SQLITE_DONE)
        RaiseSqlite(aTarget, result, QStringLiteral("Cannot replace the file"));
    if (FileChangeCounter(aTarget) != aExpectedCounter)
        return false;
    do
    {
        result = sqlite3_backup_step(backup.get(), 8);
        if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_BUSY &&
            result != SQLITE_LOCKED)
            RaiseSqlite(aTarget, result, QStringLiteral("Cannot replace the file"));
        const int total = sqlite3_backup_pagecount(backup.get());
        const int remaining = sqlite3_backup_remaining(backup.get());
        if (result != SQLITE_DONE && !aReport(total > 0 ? 100 * (total - remaining) / total : 0))
        {
            *aCancelled = true; // finishing early rolls the target back
            return true;
        }
    } while (result != SQLITE_DONE);
    result = sqlite3_backup_finish(backup.release());
    CheckSqlite(aTarget, result, QStringLiteral("Cannot replace the file"));
    return true;
}
} // namespace

bool TDatabaseMaintenance::Compact()
{
    CheckFileExists();
    try
    {
        Report(0);
        // Another program writing between the two steps sends us round again;
        // after a few rounds its writes win and the file stays as it is.
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            std::unique_ptr<SQLite::Database> original =
                OpenConnection(FFileName, false, FBusyTimeoutMs);
            sqlite3* handle = original->getHandle();
            bool wellFilled = false;
            {
                // Weighing the pages reads the whole file: the window goes on
                // painting meanwhile, and a Cancel stops it.
                bool stopped = false;
                TProgressContext weighing{[&] { return !(stopped = !TryReport(0)); }};
                TProgressGuard guard(handle, weighing);
                wellFilled = PacksWithoutRewrite(handle);
                if (stopped)
                    throw TCancelled();
            }
            if (wellFilled)
            {
                // Its free pages go back to the file system: nothing more
                // to gain from writing the whole file anew. The window goes
                // on painting; the pages are given back whole or not at all.
                TProgressContext giving{[&]
                                        {
                                            TryReport(0);
                                            return true;
                                        }};
                TProgressGuard guard(handle, giving);
                ExecuteSql(handle, QStringLiteral("PRAGMA incremental_vacuum"));
                ReportDone();
                return true;
            }
            const qint64 pageSize = PragmaInteger(handle, "page_size");
            const qint64 usedBytes = std::max<qint64>(
                1, (PragmaInteger(handle, "page_count") - PragmaInteger(handle, "freelist_count")) *
                       pageSize);
            TMaintenanceWorkFile work(FFileName, QStringLiteral("compact"));
            // The packed file can give free pages back to the file system
            // (PRAGMA incremental_vacuum) without packing it all again: work
            // tables and rewritten caches then leave none. Asked only of a
            // file that cannot yet: in one that can, the pragma writes.
            if (PragmaInteger(handle, "auto_vacuum") == 0)
                ExecuteSql(handle, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
            const quint32 counter = FileChangeCounter(handle);

            // Step 1 (0..70 %): a packed copy; its growing size tells the progress.
            bool cancelled = false;
            TProgressContext context{
                [&]
                {
                    const qint64 written = QFileInfo(work.FileName()).size();
                    cancelled = !TryReport(int(70 * std::min(written, usedBytes) / usedBytes));
                    return !cancelled;
                }};
            {
                // The packed copy is a work file: its pages reach the disk
                // when they are copied over the file, under the journal;
                // waiting for them to reach it here as well holds the
                // program up for nothing.
                const qint64 synchronous = PragmaInteger(handle, "synchronous");
                ExecuteSql(handle, QStringLiteral("PRAGMA synchronous = OFF"));
                TProgressGuard guard(handle, context);
                TStatementPtr vacuum = PrepareStatement(handle, QStringLiteral("VACUUM INTO ?"));
                BindValue(vacuum.get(), 1, work.FileName());
                const int result = sqlite3_step(vacuum.get());
                if (cancelled)
                    throw TCancelled();
                CheckSqlite(handle, result, QStringLiteral("Cannot compact the database"));
                vacuum.reset();
                ExecuteSql(handle, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
            }
            Report(70);

            // Step 2 (70..100 %): the packed pages replace the file's.
            std::unique_ptr<SQLite::Database> packed =
                OpenConnection(work.FileName(), false, FBusyTimeoutMs);
            const bool done = CopyPagesOver(
                packed->getHandle(), handle, counter,
                [&](int aPercent) { return TryReport(70 + aPercent * 30 / 100); }, &cancelled);
            if (cancelled)
                throw TCancelled();
            if (done)
            {
                ReportDone();
                return true;
            }
        }
        throw EDatabaseError(
            QStringLiteral("Cannot compact the database: another program keeps writing to it"),
            SQLITE_BUSY);
    }
    catch (const TCancelled&)
    {
        return false;
    }
}

QStringList TDatabaseMaintenance::Repair()
{
    CheckFileExists();
    QStringList log;
    try
    {
        Report(0);
        // Opening rolls back a half-done transaction of a program that died.
        std::unique_ptr<SQLite::Database> original =
            OpenConnection(FFileName, false, FBusyTimeoutMs);
        sqlite3* source = original->getHandle();
        const quint32 counter = FileChangeCounter(source);

        // Step 1 (0..20 %): check.
        bool cancelled = false;
        TProgressContext context{[&]
                                 {
                                     cancelled = !TryReport(FPercent);
                                     return !cancelled;
                                 }};
        QStringList problems;
        {
            TProgressGuard guard(source, context);
            TStatementPtr check =
                PrepareStatement(source, QStringLiteral("PRAGMA integrity_check"));
            int result;
            while ((result = sqlite3_step(check.get())) == SQLITE_ROW)
                problems << ColumnText(check.get(), 0);
            if (cancelled)
                throw TCancelled();
            if (result != SQLITE_DONE)
                problems << QString::fromUtf8(sqlite3_errmsg(source));
        }
        Report(20);
        if (problems == QStringList{QStringLiteral("ok")})
        {
            ReportDone();
            return log;
        }

        // Step 2 (20..80 %): every readable row into a fresh file.
        TMaintenanceWorkFile work(FFileName, QStringLiteral("repair"));
        std::unique_ptr<SQLite::Database> fresh =
            OpenConnection(work.FileName(), true, FBusyTimeoutMs);
        sqlite3* target = fresh->getHandle();
        ExecuteSql(target,
                   QStringLiteral("PRAGMA page_size = %1").arg(PragmaInteger(source, "page_size")));
        ExecuteSql(target, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
        ExecuteSql(
            target,
            QStringLiteral("PRAGMA user_version = %1").arg(PragmaInteger(source, "user_version")));
        ExecuteSql(target, QStringLiteral("PRAGMA application_id = %1")
                               .arg(PragmaInteger(source, "application_id")));

        struct TSchemaItem
        {
            QString Type, Name, Sql;
        };
        std::vector<TSchemaItem> schema;
        {
            TStatementPtr list = PrepareStatement(
                source, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                       "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                                       "ESCAPE '\\' ORDER BY type <> 'table', rowid"));
            int result;
            while ((result = sqlite3_step(list.get())) == SQLITE_ROW)
                schema.push_back({ColumnText(list.get(), 0), ColumnText(list.get(), 1),
                                  ColumnText(list.get(), 2)});
            CheckSqlite(source, result, QStringLiteral("Cannot read the database's tables"));
        }
        ExecuteSql(target, QStringLiteral("BEGIN"));
        int tableCount = 0;
        for (const TSchemaItem& item : schema)
            tableCount += item.Type == "table";
        int tablesDone = 0;
        for (const TSchemaItem& item : schema)
        {
            if (item.Type != "table")
                continue;
            ExecuteSql(target, item.Sql);
            // Columns of the new table, read back by name from the old one.
            QStringList columns;
            {
                TStatementPtr info = PrepareStatement(
                    target,
                    QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(item.Name)));
                while (sqlite3_step(info.get()) == SQLITE_ROW)
                    columns << QuoteIdentifier(ColumnText(info.get(), 1));
            }
            const QString columnList = columns.join(", ");
            QStringList marks;
            for (int i = 0; i <= columns.size(); ++i)
                marks << "?";
            TStatementPtr insert = PrepareStatement(
                target, QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (%3)")
                            .arg(QuoteIdentifier(item.Name), columnList, marks.join(", ")));
            const QString select =
                QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                    .arg(columnList, QuoteIdentifier(item.Name));
            qint64 lastRowId = std::numeric_limits<qint64>::min();
            qint64 jump = 1;
            for (int round = 0; round < 64; ++round)
            {
                int result;
                try
                {
                    TStatementPtr read = PrepareStatement(source, select);
                    sqlite3_bind_int64(read.get(), 1, lastRowId);
                    while ((result = sqlite3_step(read.get())) == SQLITE_ROW)
                    {
                        lastRowId = sqlite3_column_int64(read.get(), 0);
                        for (int column = 0; column <= columns.size(); ++column)
                            sqlite3_bind_value(insert.get(), column + 1,
                                               sqlite3_column_value(read.get(), column));
                        const int written = sqlite3_step(insert.get());
                        if (written != SQLITE_DONE)
                            log << QStringLiteral("Table %1: row %2 could not be written: %3")
                                       .arg(item.Name)
                                       .arg(lastRowId)
                                       .arg(QString::fromUtf8(sqlite3_errmsg(target)));
                        sqlite3_reset(insert.get());
                        jump = 1;
                    }
                }
                catch (const EDatabaseError&)
                {
                    result = SQLITE_CORRUPT;
                }
                if (result == SQLITE_DONE)
                    break;
                // A damaged page: skip ahead past it, further each time.
                log << QStringLiteral("Table %1: rows after %2 could not be read")
                           .arg(item.Name)
                           .arg(lastRowId == std::numeric_limits<qint64>::min() ? 0 : lastRowId);
                if (lastRowId == std::numeric_limits<qint64>::min())
                    lastRowId = 0;
                lastRowId += jump;
                jump *= 4;
            }
            Report(20 + 60 * ++tablesDone / std::max(1, tableCount));
        }
        for (const TSchemaItem& item : schema)
        {
            if (item.Type == "table")
                continue;
            try
            {
                ExecuteSql(target, item.Sql);
            }
            catch (const EDatabaseError& error)
            {
                log << QStringLiteral("%1 %2 could not be rebuilt: %3")
                           .arg(item.Type, item.Name, error.Message());
            }
        }
        // Auto numbers go on from where they were, also past deleted rows.
        try
        {
            TStatementPtr sequences =
                PrepareStatement(source, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
            while (sqlite3_step(sequences.get()) == SQLITE_ROW)
            {
                // A table that lost all its rows has no record yet.
                for (const char* sql :
                     {"UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2",
                      "INSERT INTO sqlite_sequence (name, seq) SELECT ?2, ?1 WHERE NOT EXISTS "
                      "(SELECT 1 FROM sqlite_sequence WHERE name = ?2)"})
                {
                    TStatementPtr write = PrepareStatement(target, QString::fromLatin1(sql));
                    sqlite3_bind_value(write.get(), 1, sqlite3_column_value(sequences.get(), 1));
                    sqlite3_bind_value(write.get(), 2, sqlite3_column_value(sequences.get(), 0));
                    StepToEnd(target, write.get());
                }
            }
        }
        catch (const EDatabaseError&)
        {
            // No auto numbers, or their record is unreadable: the rows' ids rule.
        }
        ExecuteSql(target, QStringLiteral("COMMIT"));
        Report(80);

        // The damaged file stays beside the mended one when rows were lost.
        if (!log.isEmpty())
        {
            const QString keep = FFileName + ".damaged";
            KeepCopy(keep);
        }

        // Step 3 (80..100 %): the rebuilt pages replace the damaged ones.
        const bool done = CopyPagesOver(
            target, source, counter,
            [&](int aPercent) { return TryReport(80 + aPercent * 20 / 100); }, &cancelled);
        if (cancelled)
            throw TCancelled();
        if (!done)
            throw EDatabaseError(
                QStringLiteral("Cannot repair the database: another program wrote to it"),
                SQLITE_BUSY);
        ReportDone();
    }
    catch (const TCancelled&)
    {
        // Nothing was changed, so nothing else found matters.
        log = QStringList{QStringLiteral("Repair cancelled")};
    }
    return log;
}

QStringList TDatabaseMaintenance::Check(const QString& aFileName)
{
    if (!QFileInfo(aFileName).isFile())
        return {QStringLiteral("The file %1 does not exist").arg(aFileName)};
    QStringList problems;
    try
    {
        SQLite::Database connection(aFileName.toStdString(), SQLite::OPEN_READONLY);
        sqlite3* handle = connection.getHandle();
        TStatementPtr check = PrepareStatement(handle, QStringLiteral("PRAGMA quick_check"));
        int result;
        while ((result = sqlite3_step(check.get())) == SQLITE_ROW)
            problems << ColumnText(check.get(), 0);
        if (result != SQLITE_DONE)
            problems << QString::fromUtf8(sqlite3_errmsg(handle));
    }
    catch (const std::exception& error)
    {
        problems << QString::fromUtf8(error.what());
    }
    if (problems == QStringList{QStringLiteral("ok")})
        problems.clear();
    return problems;
}

namespace
{
[[noreturn]] void RaiseInUse(const QString& aFileName)
{
    throw EDatabaseError(
        QStringLiteral("The database %1 is in use by another program").arg(aFileName), SQLITE_BUSY);
}
} // namespace

QStringList TDatabaseMaintenance::Restore(const QString& aSource, const TCopyProgress& aProgress)
{
    if (!QFileInfo(aSource).isFile())
        throw EDatabaseError(QStringLiteral("The file %1 does not exist").arg(aSource));
    // The check reads the source beside the copy, which takes longer; the
    // copy is committed only once the check has passed.
    std::shared_future<QStringList> check = std::async(std::launch::async, &Check, aSource).share();
    std::unique_ptr<SQLite::Database> source;
    try
    {
        // The source is held at one state for the whole copy.
        source = OpenConnection(aSource, false, FBusyTimeoutMs);
        ExecuteSql(source->getHandle(), QStringLiteral("BEGIN"));
        if (const int result = ProbeDatabase(source->getHandle()); result != SQLITE_OK)
            RaiseSqlite(source->getHandle(), result,
                        QStringLiteral("Cannot read the database %1").arg(aSource));
    }
    catch (const EDatabaseError&)
    {
        if (QStringList problems = check.get(); !problems.isEmpty())
            return problems;
        throw;
    }

    // Opening creates a missing file, which must not come from a bad source.
    if (!QFileInfo::exists(FFileName))
    {
        if (QStringList problems = check.get(); !problems.isEmpty())
            return problems;
    }
    std::unique_ptr<SQLite::Database> target;
    try
    {
        // Pages and journal records go to the disk 64 KB at a time.
        target = std::make_unique<SQLite::Database>(FFileName.toStdString(),
                                                    SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                    FBusyTimeoutMs, BatchedWriteVfs());
    }
    catch (const std::exception& error)
    {
        RaiseWrapped(error, QStringLiteral("Cannot open database %1").arg(FFileName));
    }
    sqlite3* handle = target->getHandle();
    int probe = ProbeDatabase(handle);
    if (probe == SQLITE_BUSY || probe == SQLITE_LOCKED)
        RaiseInUse(FFileName);
    if (probe == SQLITE_NOTADB || probe == SQLITE_CORRUPT)
    {
        if (QStringList problems = check.get(); !problems.isEmpty())
            return problems;
        // What is there is no database that anyone could use; the engine
        // empties it under its own locks, journal and all, and the content
        // goes in below.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_RESET_DATABASE, 1, nullptr);
        const int result = sqlite3_exec(handle, "VACUUM", nullptr, nullptr, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_RESET_DATABASE, 0, nullptr);
        if ((result & 0xff) == SQLITE_BUSY)
            RaiseInUse(FFileName);
        CheckSqlite(handle, result, QStringLiteral("Cannot restore the database"));
    }
    else if (probe != SQLITE_OK)
    {
        RaiseSqlite(handle, probe, QStringLiteral("Cannot open database %1").arg(FFileName));
    }
    else
    {
        // The quick way writes each page twice, where the engine's
        // transaction below reads, journals and writes it over and over.
        TJournalledRestore quick(handle, source->getHandle());
        bool applies = false;
        try
        {
            applies = quick.Begin();
        }
        catch (const EDatabaseError& error)
        {
            if (error.InUse())
                RaiseInUse(FFileName);
            throw;
        }
        if (applies)
            return quick.Run([&] { return check.get(); }, aProgress);
    }
    // Each time the page cache fills, the journal is synced before pages
    // go to the file: the engine's default of 2 MB synced some 250 times for
    // a 200 MB book.
    ExecuteSql(handle, QStringLiteral("PRAGMA cache_size = -16384"));

    // One write transaction of the engine: the file is never half-written,
    // and every connection to it, in any program, reads the new content next.
    TBackupPtr backup(sqlite3_backup_init(handle, "main", source->getHandle(), "main"));
    if (!backup)
        RaiseSqlite(handle, sqlite3_errcode(handle), QStringLiteral("Cannot restore the database"));
    const qint64 pageSize = PragmaInteger(source->getHandle(), "page_size");
    // About a megabyte a step, so that the progress moves.
    const int pagesPerStep = int(std::max<qint64>(1, (1 << 20) / std::max<qint64>(1, pageSize)));
    auto step = [&](int aPages)
    {
        const int result = sqlite3_backup_step(backup.get(), aPages);
        if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED)
            RaiseInUse(FFileName); // finishing the backup rolls the file back
        if (result != SQLITE_OK && result != SQLITE_DONE)
            RaiseSqlite(handle, result, QStringLiteral("Cannot restore the database"));
        if (aProgress)
        {
            const qint64 total = sqlite3_backup_pagecount(backup.get());
            aProgress((total - sqlite3_backup_remaining(backup.get())) * pageSize,
                      total * pageSize);
        }
        return result;
    };
    // The first step takes the locks and counts the pages; the one that
    // copies the last pages commits, so it waits for the check.
    int result = step(0);
    while (result != SQLITE_DONE)
    {
        int pages = pagesPerStep;
        if (sqlite3_backup_remaining(backup.get()) <= pagesPerStep)
        {
            if (QStringList problems = check.get(); !problems.isEmpty())
                return problems; // finishing the backup early rolls the file back
            pages = -1;
        }
        result = step(pages);
    }
    result = sqlite3_backup_finish(backup.release());
    CheckSqlite(handle, result, QStringLiteral("Cannot restore the database"));
    return {};
}
