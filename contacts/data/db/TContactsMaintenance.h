#pragma once

#include "uZubConsts.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

class TABSDatabase;
class TDatabaseErrorSink;
class TDatabaseLocations;
class TDatabaseSnapshot;
class TJexFileCopy;
class TMaintenanceProgress;

// Backup, restore, repair and compaction of the contacts database, over the
// engine's maintenance: each shows its progress and reports its failures
// through the interfaces it was given, and does nothing while the connection
// is open.
//
// Other programs may keep the file open: a backup copies one committed state
// under the engine's read lock and is checked before it is listed; a restore
// writes the checked content into the file through the engine, so their
// connections see it; repair and compaction refuse while another program has
// the file open. A lock held past the busy timeout is reported as the
// database being in use, and nothing changes.
//
// The copies, checks and engine work run on a worker thread while the
// caller's thread goes on painting; the progress and the error reports come
// on the caller's thread, and each operation returns once it has ended.
class TContactsMaintenance
{
public:
    TContactsMaintenance(TABSDatabase& aDatabase, const TDatabaseLocations& aLocations,
                         TMaintenanceProgress& aProgress, TDatabaseErrorSink& aErrors);
    ~TContactsMaintenance();

    bool BackupDatabase();
    bool RestoreDatabase(bool aToEmpty);
    // Restores the database from aSource (a backup, or the empty template
    // with dboRestoreEmpty). True when the file now holds aSource's content;
    // false when nothing was restored (no source, a failure, which is
    // reported) and when a restore that failed past its commit waits for
    // the next open to complete it (reported as such).
    bool RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation);
    bool RepairDatabase();
    bool CompactDatabase();
    bool CompactAndBackup();
    // Backups of the backup folder, oldest first (full paths).
    QStringList GetBackupFilesList() const;
    // "<database base name>_yyyyMMdd-HHmmss<extension>", from the clock now.
    QString DBBackupName() const;
    // The newest backup; empty when there is none.
    QString LastBackupDBPath() const;

    // Points the connection at the file the options name.
    void AssignDatabaseFile();
    // Closes and forgets a progress still shown.
    void CloseProgressWindow();

    // Engine and copier events.
    void NeedRepair(bool& DoRepair);
    void BeforeRepair();
    void RepairProgress(int PercentDone, bool& Continue);
    void AfterRepair();
    void BeforeCompact();
    void CompactProgress(int PercentDone, bool& Continue);
    void AfterCompact();
    void FileCopyStart(int Current, int Total);
    void FileCopyProgress(int Current, int Total);
    void FileCopyError();
    void FileCopyEnd();

private:
    void ShowProgressWindow(const QString& aMessage, TDBOperation aOperation, bool aShowCancel);
    // Whether the progress is due to move again (about once a frame).
    bool ProgressDue();
    void ProgressStep(int aPercentDone, bool& aContinue);
    void FinishProgressWindow(const QString& aMessage);
    // Copies in 1 KB blocks under the progress; true when the destination now
    // holds a complete copy. With a snapshot the bytes come from it, read
    // under its lock.
    bool RunFileCopy(const QString& aSource, const QString& aDest,
                     const TDatabaseSnapshot* aSnapshot = nullptr);
    // Writes the content of aSource into the database file, raising the
    // copier's events for the progress. False when nothing changed; the
    // failure was reported.
    bool RunRestore(const QString& aSource);
    // The work of BackupDatabase, which reads the names from the options.
    bool CopyToBackup(const QString& aSource, const QString& aBackupDir, const QString& aDest);
    static QStringList BackupFilesIn(const QString& aBackupDir);
    void DeleteOldBackups(const QString& aBackupDir, const QString& aNewBackup);
    // Removes the work files of backups whose process died midway.
    static void RemoveStaleBackupWork(const QString& aBackupDir);
    // A restore that only the next open can complete.
    void ReportRestorePending(qint64 aRoomNeeded) const;
    // The error of an operation that found the file in use.
    void ReportInUse(const QString& aHeadline) const;
    void ReportError(const QString& aHeadline, const QString& aText) const;
    // aText followed by the database's folder and name.
    void ReportDatabaseError(const QString& aHeadline, const QString& aText) const;

    TABSDatabase& FDatabase;
    const TDatabaseLocations& FLocations;
    TMaintenanceProgress& FProgress;
    TDatabaseErrorSink& FErrors;
    std::unique_ptr<TJexFileCopy> FFileCopy;
    // Whether the running copy started and lost no block.
    bool FCopyStarted = false;
    bool FCopyFailed = false;
    // When the progress moved last; invalid until the window's first step.
    QElapsedTimer FProgressMoved;
};
