#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TDataset;

namespace SQLite
{
class Database;
}

// One database file and the connection to it. Several programs may open the
// same file at once: each write is one short transaction of the engine and a
// connection waits up to BusyTimeout for another's lock instead of failing.
//
// Repair and compaction work on the closed file and report progress through
// the events below; a progress handler that sets aContinue to false stops the
// operation and leaves the file as it was.
class TABSDatabase
{
public:
    using TNotifyEvent = std::function<void()>;
    using TProgressEvent = std::function<void(int aPercentDone, bool& aContinue)>;

    TABSDatabase();
    ~TABSDatabase();
    TABSDatabase(const TABSDatabase&) = delete;
    TABSDatabase& operator=(const TABSDatabase&) = delete;

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& aFileName);
    // The name the module's datasets refer to; informational here.
    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& aName) { FDatabaseName = aName; }
    int BusyTimeout() const { return FBusyTimeoutMs; }
    void SetBusyTimeout(int aMilliseconds) { FBusyTimeoutMs = aMilliseconds; }
    // Off by default: a missing file is an open error, not a new empty database.
    bool CreateIfMissing() const { return FCreateIfMissing; }
    void SetCreateIfMissing(bool aCreate) { FCreateIfMissing = aCreate; }

    // Checks the file's structure on open (the engine's quick check, a few
    // milliseconds for an address book); on by default.
    bool CheckOnOpen() const { return FCheckOnOpen; }
    void SetCheckOnOpen(bool aCheck) { FCheckOnOpen = aCheck; }
    // The file's content has just passed that check (a copy of it taken
    // under the engine's lock, or the file restored into it): the next open
    // does not read the whole file again for it. A repair, a compaction, a
    // failed restore and another file name forget it.
    void MarkChecked() { FCheckedBeforeOpen = true; }

    // Raises EDatabaseError when the file is missing or no database. A damaged
    // file calls OnNeedRepair first; when the handler asks for it, the file is
    // repaired and opened again, else the open fails (EngineCode SQLITE_CORRUPT).
    void Open();
    // Closes every dataset on this database, then the connection.
    void Close();
    bool Connected() const { return FConnection != nullptr; }
    void SetConnected(bool aConnected);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Auto number assigned by the last insert on this connection.
    qint64 LastInsertId() const;

    // Changes the file has seen: rows changed through this connection and
    // commits of other connections. Equal stamps mean nothing changed between.
    struct TChangeStamp
    {
        qint64 Own = -1;
        qint64 Others = -1;
        bool operator==(const TChangeStamp&) const = default;
    };
    // An invalid stamp (never equal to a real one) while closed.
    TChangeStamp ChangeStamp() const;

    // Checks the closed file and rebuilds it when damaged; returns the log of
    // what could not be mended (rows that could not be read, a cancelled
    // repair). An empty log means the file is sound now. Raises when the file
    // is missing, is no database at all, or the connection is open.
    QStringList RepairDatabase();
    // Rebuilds the closed file without unused space. False when cancelled.
    // Raises on failure (the file is then left as it was) or when open.
    bool CompactDatabase();
    // Repair and compaction refuse while another program holds the file open
    // (EDatabaseError with EngineCode SQLITE_BUSY): they would rebuild a file
    // that someone else is writing.
    bool UsedByOtherPrograms() const;

    // Writes the content of the database file aSource into the closed file
    // under the engine's locks, never by replacing the file: every connection
    // of every program reads the new content next, and a crash at any moment
    // leaves the old content or the new, never a mix (the new content goes
    // first into a journal that the engine plays back after a crash, see
    // TJournalledRestore). A missing file is created; one
    // that is no database is emptied by the engine first. Raises
    // EDatabaseError; EngineCode SQLITE_BUSY (nothing changed) when another
    // program keeps a write lock past the busy timeout; ERestorePending when
    // the file could not take the new content after the old was given up:
    // the next open that can write it completes the restore. aSource gets the
    // engine's quick check (CheckFile) meanwhile: when that finds anything,
    // the file keeps its content and the result lists what was found; empty
    // when restored.
    using TCopyProgress = std::function<void(qint64 aDone, qint64 aTotal)>;
    [[nodiscard]] QStringList RestoreFrom(const QString& aSource,
                                          const TCopyProgress& aProgress = {});
    // The engine's quick check of a file nobody writes (a backup, a
    // template): empty when sound, else what is wrong, also when the file is
    // missing or no database.
    static QStringList CheckFile(const QString& aFileName);

    TNotifyEvent OnBeforeRepair;
    TProgressEvent OnRepairProgress;
    TNotifyEvent OnAfterRepair;
    TNotifyEvent OnBeforeCompact;
    TProgressEvent OnCompactProgress;
    TNotifyEvent OnAfterCompact;
    // The file needs repair; set aDoRepair to repair it before it opens.
    std::function<void(bool& aDoRepair)> OnNeedRepair;

    // The connection, for the datasets of this layer; null while closed.
    sqlite3* Handle() const;
    // Raises EDatabaseError when closed.
    sqlite3* CheckedHandle() const;
    // The statement aSql, prepared once for this connection and kept until it
    // closes: for statements run one row after another (reading rows on
    // demand), which then cost no parsing each. The caller resets it after
    // use, so that it holds no lock. Raises EDatabaseError.
    sqlite3_stmt* KeptStatement(const QString& aSql);

private:
    friend class TDataset;
    void RegisterDataset(TDataset* aDataset);
    void UnregisterDataset(TDataset* aDataset);
    void CheckClosed(const char* aOperation) const;
    void CheckNotShared() const;

    QString FFileName;
    QString FDatabaseName;
    int FBusyTimeoutMs = 15000;
    bool FCreateIfMissing = false;
    bool FCheckOnOpen = true;
    bool FCheckedBeforeOpen = false;
    std::unique_ptr<SQLite::Database> FConnection;
    std::vector<TDataset*> FDatasets;
    // Finalized before the connection closes: it does not close otherwise.
    struct TKeptStatements;
    std::unique_ptr<TKeptStatements> FKept;
};
