/*
 * Holds one SQLite connection for the datasets registered on it, and runs repair, compaction and
 * restore while that connection is closed. Open builds the connection in a local variable, checks
 * it and only then moves it to FConnection, whose presence counts as being open. Close lets go of
 * datasets, kept statements and an unfinished transaction before the connection, in that order.
 * FCheckedBeforeOpen carries the result of an earlier check to the next Open, which uses it up.
 */
#include "TABSDatabase.h"

#include "EDatabaseError.h"
#include "TDatabaseMaintenance.h"
#include "TDataset.h"
#include "TMaintenanceWorkFile.h"
#include "uFileUsers.h"
#include "uSqliteHelpers.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace
{
// Runs aAfter on every way out, so a progress window opened by the
// before-event is always closed.
class TAfterGuard
{
public:
    explicit TAfterGuard(const std::function<void()>& aAfter) : FAfter(aAfter) {}
    ~TAfterGuard()
    {
        // The handler must not throw: an exception that leaves a destructor ends the program.
        if (FAfter)
            FAfter();
    }

private:
    // A reference, not a copy, so the event must outlive the guard; the database's own members do.
    const std::function<void()>& FAfter;
};
// Progress for the maintenance: the event's handler decides whether to go on.
std::function<bool(int)> AskToGoOn(const TABSDatabase::TProgressEvent& aEvent)
{
    // The returned function refers to the event and must not outlive it.
    return [&aEvent](int aPercent)
    {
        // Without a handler, or with one that leaves the flag alone, the work goes on.
        bool go = true;
        if (aEvent)
            aEvent(aPercent, go);
        return go;
    };
}
} // namespace

struct TABSDatabase::TKeptStatements
{
    std::unordered_map<QString, TStatementPtr> Statements;
};

TABSDatabase::TABSDatabase() : FKept(std::make_unique<TKeptStatements>()) {}

TABSDatabase::~TABSDatabase()
{
    // A dataset may outlive the database; clearing its pointer keeps it from reaching a destroyed
    // object.
    for (TDataset* dataset : FDatasets)
        dataset->FDatabase = nullptr;
    FKept->Statements.clear();
    FConnection.reset();
}

void TABSDatabase::SetFileName(const QString& aFileName)
{
    // Setting the same name again keeps the connection open and the check mark in place.
    if (aFileName == FFileName)
        return;
    Close();
    FFileName = aFileName;
    FCheckedBeforeOpen = false;
}

void TABSDatabase::Open()
{
    if (Connected())
        return;
    if (FFileName.isEmpty())
        throw EDatabaseError(QStringLiteral("No database file name given"));
    // Work files of a repair or compaction that was killed take the disk's
    // space until somebody removes them.
    TMaintenanceWorkFile::RemoveStale(FFileName);
    // The mark serves one attempt: even if this open fails, the next one checks the file again.
    const bool checkedBefore = std::exchange(FCheckedBeforeOpen, false);
    try
    {
        // While the connection is local, a failed check closes it on the way to the handler below,
        // and FConnection stays null, which RepairDatabase requires.
        std::unique_ptr<SQLite::Database> connection =
            OpenConnection(FFileName, FCreateIfMissing, FBusyTimeoutMs);
        if (FCheckOnOpen && !checkedBefore)
        {
            // The argument 1 stops the check at the first problem; a sound file gives the single
            // row "ok".
            TStatementPtr check =
                PrepareStatement(connection->getHandle(), QStringLiteral("PRAGMA quick_check(1)"));
            const int result = sqlite3_step(check.get());
            CheckSqlite(connection->getHandle(), result);
            const QString verdict = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
            if (verdict != QLatin1String("ok"))
                throw EDatabaseError(
                    QStringLiteral("The database %1 is damaged: %2").arg(FFileName, verdict),
                    SQLITE_CORRUPT);
        }
        FConnection = std::move(connection);
    }
    catch (const EDatabaseError& error)
    {
        // Only damage leads to the repair question; a locked or missing file goes straight to the
        // caller.
        if (error.EngineCode() != SQLITE_CORRUPT)
            throw;
        bool repair = false;
        if (OnNeedRepair)
            OnNeedRepair(repair);
        if (!repair)
            throw;
        // This can raise too, for example with SQLITE_BUSY when another program has the file open.
        const QStringList log = RepairDatabase();
        if (!log.isEmpty())
            throw EDatabaseError(
                QStringLiteral("Cannot repair database %1: %2").arg(FFileName, log.join("; ")),
                SQLITE_CORRUPT);
        // No second check, as an empty log means the file is sound; the file must exist by now, so
        // creating it is ruled out.
        FConnection = OpenConnection(FFileName, false, FBusyTimeoutMs);
    }
}

void TABSDatabase::Close()
{
    if (!Connected())
        return;
    // Walks a copy, so the loop stays valid even if closing a dataset changes FDatasets.
    for (TDataset* dataset : std::vector<TDataset*>(FDatasets))
        dataset->Close();
    FKept->Statements.clear();
    // Never leave a transaction half-done on the shared file.
    if (InTransaction())
        sqlite3_exec(Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    FConnection.reset();
}

void TABSDatabase::SetConnected(bool aConnected)
{
    if (aConnected)
        Open();
    else
        Close();
}

sqlite3* TABSDatabase::Handle() const
{
    return FConnection ? FConnection->getHandle() : nullptr;
}

sqlite3* TABSDatabase::CheckedHandle() const
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("The database %1 is not open").arg(FFileName));
    return FConnection->getHandle();
}

sqlite3_stmt* TABSDatabase::KeptStatement(const QString& aSql)
{
    sqlite3* handle = CheckedHandle();
    // The exact text is the key. If preparing raises, the empty entry stays and the next call
    // tries again. The map remains the owner, so callers must not finalize the statement.
    TStatementPtr& kept = FKept->Statements[aSql];
    if (!kept)
        kept = PrepareStatement(handle, aSql);
    return kept.get();
}

void TABSDatabase::StartTransaction()
{
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows here and not
    // halfway through the changes. SQLite does not nest transactions: a second BEGIN fails.
    ExecuteSql(CheckedHandle(), QStringLiteral("BEGIN IMMEDIATE"));
}

void TABSDatabase::Commit()
{
    ExecuteSql(CheckedHandle(), QStringLiteral("COMMIT"));
}

void TABSDatabase::Rollback()
{
    ExecuteSql(CheckedHandle(), QStringLiteral("ROLLBACK"));
}

bool TABSDatabase::InTransaction() const
{
    // Asks the engine instead of keeping a flag, because SQLite can roll back by itself after some
    // errors.
    return FConnection && sqlite3_get_autocommit(Handle()) == 0;
}

qint64 TABSDatabase::LastInsertId() const
{
    return sqlite3_last_insert_rowid(CheckedHandle());
}

TABSDatabase::TChangeStamp TABSDatabase::ChangeStamp() const
{
    sqlite3* handle = Handle();
    if (!handle)
        return TChangeStamp();
    // data_version moves only when another connection commits, so it is paired with this
    // connection's own running count. Updating three rows here takes Own from 10 to 13 and leaves
    // Others alone.
    TStatementPtr version = PrepareStatement(handle, QStringLiteral("PRAGMA data_version"));
    const int result = sqlite3_step(version.get());
    CheckSqlite(handle, result);
    return TChangeStamp{sqlite3_total_changes64(handle), sqlite3_column_int64(version.get(), 0)};
}

void TABSDatabase::CheckClosed(const char* aOperation) const
{
    // aOperation is a verb set into the message, such as "repair".
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot %1 the database %2 while it is open")
                                 .arg(QString::fromLatin1(aOperation), FFileName));
}

void TABSDatabase::CheckNotShared() const
{
    // The BUSY code makes InUse() true for this error, as for a lock met by the engine.
    if (UsedByOtherPrograms())
        throw EDatabaseError(
            QStringLiteral("The database %1 is in use by another program").arg(FFileName),
            SQLITE_BUSY);
}

bool TABSDatabase::UsedByOtherPrograms() const
{
    return !OtherProcessesUsingFile(FFileName).isEmpty();
}

QStringList TABSDatabase::RepairDatabase()
{
    CheckClosed("repair");
    FCheckedBeforeOpen = false;
    CheckNotShared();
    if (OnBeforeRepair)
        OnBeforeRepair();
    // Made after both checks and the before-event, so the after-event does not run when one of
    // those raises.
    TAfterGuard after(OnAfterRepair);
    return TDatabaseMaintenance(FFileName, FBusyTimeoutMs, AskToGoOn(OnRepairProgress)).Repair();
}

bool TABSDatabase::CompactDatabase()
{
    CheckClosed("compact");
    FCheckedBeforeOpen = false;
    CheckNotShared();
    if (OnBeforeCompact)
        OnBeforeCompact();
    TAfterGuard after(OnAfterCompact);
    return TDatabaseMaintenance(FFileName, FBusyTimeoutMs, AskToGoOn(OnCompactProgress)).Compact();
}

QStringList TABSDatabase::RestoreFrom(const QString& aSource, const TCopyProgress& aProgress)
{
    CheckClosed("restore");
    // A restore leaves the source's content, which it checked, or the file
    // as it was after the source failed the check; after an error the file
    // is doubted.
    const bool checkedBefore = std::exchange(FCheckedBeforeOpen, false);
    const QStringList problems =
        TDatabaseMaintenance(FFileName, FBusyTimeoutMs, {}).Restore(aSource, aProgress);
    // Not reached when Restore raises, which leaves the mark false. When the source has problems
    // the file kept its content, so its earlier mark comes back.
    FCheckedBeforeOpen = problems.isEmpty() || checkedBefore;
    return problems;
}

QStringList TABSDatabase::CheckFile(const QString& aFileName)
{
    return TDatabaseMaintenance::Check(aFileName);
}

void TABSDatabase::RegisterDataset(TDataset* aDataset)
{
    FDatasets.push_back(aDataset);
}

void TABSDatabase::UnregisterDataset(TDataset* aDataset)
{
    // Removing a dataset that is not in the list does nothing.
    std::erase(FDatasets, aDataset);
}
