#pragma once

// Internal to the dataset layer: the quick way of a restore (see
// TDatabaseMaintenance::Restore).

#include <QString>
#include <QStringList>
#include <functional>

class TMaintenanceWorkFile;
struct sqlite3;
struct sqlite3_file;

// Writes the pages of one database file over another, with every page
// written twice and synced twice, where the engine's own write transaction
// reads, journals and writes each page several times over.
//
// The new pages first go into a work file in the engine's rollback journal
// format ("<database>.restore.XXXXXX", with the database file's mode, as the
// engine gives its journals). Once it is on the disk and the
// caller's check has passed, it is renamed to "<database>-journal": from that
// moment the engine takes it for the journal of a transaction that died, and
// whoever opens the file next "rolls back" to the new content. Then the pages
// go into the file, which is synced before the journal is deleted. A crash
// before the rename leaves the old content and a work file that
// TMaintenanceWorkFile::RemoveStale deletes; a crash after it, the new
// content. All of it happens under the engine's exclusive lock, taken through
// a connection of the engine, so no connection of any program reads a page
// meanwhile, and the change counter and schema cookie move on as a commit of
// the engine's would have them, so that every connection drops what it cached.
class TJournalledRestore
{
public:
    using TCheck = std::function<QStringList()>;
    using TCopyProgress = std::function<void(qint64 aDone, qint64 aTotal)>;

    // aTarget is a connection to the database file, outside any transaction;
    // aSource one to the file to restore, inside a read transaction that
    // holds it at one state.
    TJournalledRestore(sqlite3* aTarget, sqlite3* aSource);
    ~TJournalledRestore();
    TJournalledRestore(const TJournalledRestore&) = delete;
    TJournalledRestore& operator=(const TJournalledRestore&) = delete;

    // Takes the exclusive lock and tells whether the quick way applies: both
    // files in rollback journal mode with the same page size, the target not
    // empty. When false, the lock is given back and nothing was written.
    // Raises EDatabaseError (EngineCode SQLITE_BUSY when another connection
    // kept a lock for the whole busy timeout).
    bool Begin();
    // Writes the journal, then calls aCheck: what it returns non-empty is
    // returned and nothing was changed. Otherwise commits and writes the
    // pages into the file; returns an empty list. aProgress gets the bytes
    // done of the source's size, through both writes. Raises EDatabaseError:
    // ERestorePending when it failed after the commit, so that only the
    // next open can finish it; before, nothing was changed.
    QStringList Run(const TCheck& aCheck, const TCopyProgress& aProgress);

private:
    // Hands the source's pages to aBatch a megabyte at a time, as ReadPages reads them.
    using TBatch = std::function<void(quint32 aFirst, int aCount, const char* aPages)>;
    void ForEachBatch(const TBatch& aBatch) const;
    void WriteJournal(const TMaintenanceWorkFile& aFile, const TCopyProgress& aProgress);
    void WritePages(const TCopyProgress& aProgress);
    // Reads aCount pages from aFirst (counting from 1) of the source, page 1
    // carrying the target's next change counter and schema cookie.
    void ReadPages(quint32 aFirst, int aCount, char* aBuffer) const;
    // Out of the engine's way once the file is written and synced.
    void DropJournal();
    // After a failure past the commit, the engine plays the journal back;
    // when it cannot either, raises ERestorePending with aFailure.
    void FinishThroughTheEngine(const QString& aFailure);
    void EndTransaction();

    sqlite3* FTarget;
    QString FDatabaseFile;
    QString FJournalFile;
    sqlite3* FSource;
    sqlite3_file* FTargetHandle = nullptr;
    sqlite3_file* FSourceHandle = nullptr;
    bool FInTransaction = false;
    int FPageSize = 0;
    quint32 FPageCount = 0;
    quint32 FChangeCounter = 0;
    quint32 FSchemaCookie = 0;
};
