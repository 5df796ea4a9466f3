/*
 * Backs up, restores, repairs and compacts the contacts database file while a progress window
 * follows the work. The operations refuse to run while the database is connected, do their heavy
 * work through TWorkerCall::Run, and send window and error calls back through
 * TWorkerCall::OnCaller. Failures cascade one way: a compaction that throws leads to a repair, and
 * a repair that throws leads to a restore from the newest backup or, without one, from the empty
 * database. The copy flags, the copier and the progress timer are shared by the operations, so
 * only one may run at a time.
 */
#include "TContactsMaintenance.h"

#include "EDatabaseError.h"
#include "ERestorePending.h"
#include "TABSDatabase.h"
#include "TDatabaseErrorSink.h"
#include "TDatabaseLocations.h"
#include "TDatabaseSnapshot.h"
#include "TJexFileCopy.h"
#include "TMaintenanceProgress.h"
#include "TWorkerCall.h"
#include "uPrivateFiles.h"
#include "uZubUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>

namespace
{
// The mask has to fit the names DBBackupName builds: a database named qor.abs gives
// qor_yyyyMMdd-HHmmss.abs, which fits. A backup that does not fit is neither found for a restore
// nor deleted as old.
const char kBackupMask[] = "qor_*-*.abs";
constexpr int kCopyBlockKB = 1;
// Counts the new backup too, so DeleteOldBackups leaves at most four others beside it.
constexpr int kBackupsKept = 5;
} // namespace

TContactsMaintenance::TContactsMaintenance(TABSDatabase& aDatabase,
                                           const TDatabaseLocations& aLocations,
                                           TMaintenanceProgress& aProgress,
                                           TDatabaseErrorSink& aErrors)
    : FDatabase(aDatabase), FLocations(aLocations), FProgress(aProgress), FErrors(aErrors)
{
}

TContactsMaintenance::~TContactsMaintenance() = default;

// Takes the names from the locations again before a restore, repair or compaction, so that a
// location changed since the last operation is the one worked on.
void TContactsMaintenance::AssignDatabaseFile()
{
    FDatabase.SetFileName(FLocations.DatabaseFileName());
    FDatabase.SetDatabaseName(FLocations.DatabaseName());
}

// The lambda holds the arguments by reference, so this relies on OnCaller not returning before the
// lambda has run. The same holds for the other OnCaller calls here.
void TContactsMaintenance::ReportError(const QString& aHeadline, const QString& aText) const
{
    TWorkerCall::OnCaller([&] { FErrors.ShowError(QStringLiteral("Error"), aHeadline, aText); });
}

void TContactsMaintenance::ReportDatabaseError(const QString& aHeadline,
                                               const QString& aText) const
{
    // The options name the database; they change on the caller's thread.
    TWorkerCall::OnCaller(
        [&]
        {
            FErrors.ShowError(QStringLiteral("Error"), aHeadline,
                              aText + FLocations.DatabaseText());
        });
}

// ---- progress -------------------------------------------------------------
// The operations' work runs on a worker thread (TWorkerCall) while the
// window's thread goes on painting; the progress is moved on that thread.

bool TContactsMaintenance::ProgressDue()
{
    // The engine and the copier report thousands of times a second: the
    // window is moved about once a frame.
    if (FProgressMoved.isValid() && FProgressMoved.elapsed() < 15)
        return false;
    // Restarts the 15 ms wait only when a step is let through; restarting it on refused steps
    // would let a steady stream of reports hold the window still.
    FProgressMoved.start();
    return true;
}

// Operations call this before TWorkerCall::Run as well as from inside it, and often with no window
// open, so both OnCaller and End have to cope with that.
void TContactsMaintenance::CloseProgressWindow()
{
    TWorkerCall::OnCaller([this] { FProgress.End(); });
}

void TContactsMaintenance::ShowProgressWindow(const QString& aMessage, TDBOperation aOperation,
                                              bool aShowCancel)
{
    // The first step of the new window shows, and finds a Cancel pressed at once.
    FProgressMoved.invalidate();
    TWorkerCall::OnCaller(
        [&]
        {
            // A window left by an earlier step is ended first, as when a compaction turns into a
            // repair.
            FProgress.End();
            FProgress.Begin(aMessage, aOperation, aShowCancel);
        });
}

// aContinue is written only to stop the work; otherwise the value passed in stands. A step refused
// by ProgressDue does not look at Cancel, so a press is noticed at the next step let through.
void TContactsMaintenance::ProgressStep(int aPercentDone, bool& aContinue)
{
    if (!ProgressDue())
        return;
    TWorkerCall::OnCaller(
        [&]
        {
            if (FProgress.Showing())
            {
                FProgress.StepTo(aPercentDone);
                if (FProgress.Cancelled())
                {
                    aContinue = false;
                    FProgress.End();
                }
            }
            // Runs even with no window showing, so the caller's thread stays responsive after a
            // Cancel has closed it.
            FProgress.KeepResponsive();
        });
}

void TContactsMaintenance::FinishProgressWindow(const QString& aMessage)
{
    TWorkerCall::OnCaller(
        [&]
        {
            // After a Cancel the window is already gone, and no finishing message is shown.
            if (!FProgress.Showing())
                return;
            FProgress.Finish(aMessage);
            FProgress.KeepResponsive();
            FProgress.End();
        });
}

// Agrees to the repair without asking. The open window is closed first because BeforeRepair begins
// one of its own.
void TContactsMaintenance::NeedRepair(bool& DoRepair)
{
    CloseProgressWindow();
    DoRepair = true;
}

void TContactsMaintenance::BeforeRepair()
{
    ShowProgressWindow(FDatabase.DatabaseName(), dboRepair, true);
}

void TContactsMaintenance::RepairProgress(int PercentDone, bool& Continue)
{
    ProgressStep(PercentDone, Continue);
}

void TContactsMaintenance::AfterRepair()
{
    FinishProgressWindow(QStringLiteral("Repair Finished!"));
}

void TContactsMaintenance::BeforeCompact()
{
    ShowProgressWindow(FDatabase.DatabaseName(), dboCompact, true);
}

void TContactsMaintenance::CompactProgress(int PercentDone, bool& Continue)
{
    ProgressStep(PercentDone, Continue);
}

void TContactsMaintenance::AfterCompact()
{
    FinishProgressWindow(QStringLiteral("Compacting Finished!"));
}

void TContactsMaintenance::FileCopyStart(int Current, int Total)
{
    // Lets RunFileCopy tell a copy that began from one that never did.
    FCopyStarted = true;
    TWorkerCall::OnCaller(
        [&]
        {
            if (FProgress.Showing())
                FProgress.SetLimits(Current, Total);
            FProgress.KeepResponsive();
        });
}

void TContactsMaintenance::FileCopyProgress(int Current, int /*Total*/)
{
    // A Cancel takes only the window away: a half-made copy would be worth nothing.
    bool goOn = true;
    ProgressStep(Current, goOn);
}

void TContactsMaintenance::FileCopyError()
{
    // The copier keeps the destination as it was; only remember the failure.
    FCopyFailed = true;
}

void TContactsMaintenance::FileCopyEnd()
{
    FinishProgressWindow(QStringLiteral("Database Operation Finished!"));
    FFileCopy.reset();
}

// Copies aSource to aDest and blocks until the copier is done. With a snapshot, the bytes and the
// size come from it instead of from the file, so the snapshot must outlive this call. Both flags
// are cleared first because they still hold the previous copy's outcome.
bool TContactsMaintenance::RunFileCopy(const QString& aSource, const QString& aDest,
                                       const TDatabaseSnapshot* aSnapshot)
{
    FCopyStarted = false;
    FCopyFailed = false;
    FFileCopy = std::make_unique<TJexFileCopy>(aSource, aDest, kCopyBlockKB);
    TJexFileCopy* copier = FFileCopy.get();
    if (aSnapshot)
    {
        copier->SetSourceReader([aSnapshot](qint64 aOffset, char* aBuffer, qint64 aLength)
                                { return aSnapshot->Read(aOffset, aBuffer, aLength); },
                                aSnapshot->Size());
    }
    copier->OnFileCopyStart = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                     int aTotal) { FileCopyStart(aCurrent, aTotal); };
    copier->OnFileCopy = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                int aTotal) { FileCopyProgress(aCurrent, aTotal); };
    copier->OnFileError = [this](TJexFileCopy*, const QString&, const QString&)
    { FileCopyError(); };
    copier->OnCopyEnd = [this](TJexFileCopy*) { FileCopyEnd(); };
    // The end event releases the copier.
    copier->Copy();
    // Covers a copier that returns without raising its end event; after that event the pointer is
    // already empty.
    FFileCopy.reset();
    // The outcome is read from the flags because the copier no longer exists here. A copy that
    // never started counts as failed even if no error was raised.
    return FCopyStarted && !FCopyFailed;
}

// Has the engine replace the database's content with that of aSource and turns its byte counts
// into the same progress calls a file copy makes. Returns true only if the restore completed and
// the check found no problems; the other outcomes are reported here, so callers need not explain
// them.
bool TContactsMaintenance::RunRestore(const QString& aSource)
{
    // The progress counts 1 KB blocks, as for a file copy.
    constexpr qint64 block = kCopyBlockKB * 1024;
    // A source of 10,240 bytes gives 10 blocks; a trailing part of a block is not counted. The cap
    // keeps a huge file's count within int.
    const int blocks = int(std::min<qint64>(QFileInfo(aSource).size() / block, INT_MAX - 2));
    bool started = false;
    QStringList problems;
    try
    {
        problems = FDatabase.RestoreFrom(
            aSource,
            [&](qint64 aDone, qint64)
            {
                // The limits are set at the first report, before any position is passed on.
                if (!started)
                {
                    started = true;
                    FileCopyStart(1, blocks);
                }
                // Positions begin at 1: with 4,096 bytes done the step is 1 + 4 = 5.
                FileCopyProgress(int(std::min<qint64>(1 + aDone / block, INT_MAX)), blocks);
            });
    }
    catch (const ERestorePending& pending)
    {
        CloseProgressWindow();
        ReportRestorePending(pending.RoomNeeded());
        return false;
    }
    catch (const EDatabaseError& error)
    {
        CloseProgressWindow();
        if (error.InUse())
            ReportInUse(QStringLiteral("Restore Error"));
        else
            ReportDatabaseError(QStringLiteral("Restore Error"),
                                QStringLiteral("Cannot Restore Database"));
        return false;
    }
    if (!problems.isEmpty())
    {
        // Checked while it was copied; the copy was rolled back.
        CloseProgressWindow();
        ReportError(QStringLiteral("Restore Error"),
                    QStringLiteral("The file to restore from failed its check: ") + aSource +
                        QStringLiteral("!"));
        return false;
    }
    // A restore that made no progress report still gets its limits set before the window is
    // finished.
    if (!started)
        FileCopyStart(1, blocks);
    FileCopyEnd();
    return true;
}

// A room of zero or less leaves the size clause out, so the sentence runs straight on from "can be
// written". The text ends without a full stop because ReportDatabaseError appends the database's
// own text.
void TContactsMaintenance::ReportRestorePending(qint64 aRoomNeeded) const
{
    // The old content is gone already: saying the restore failed would be untrue.
    const QString room = aRoomNeeded > 0
                             ? QStringLiteral("; it needs %1 more free space")
                                   .arg(QLocale::system().formattedDataSize(aRoomNeeded))
                             : QString();
    ReportDatabaseError(QStringLiteral("Restore Not Finished"),
                        QStringLiteral("The restore will complete as soon as the database file "
                                       "can be written%1. The database opens with the restored "
                                       "contents once it can")
                            .arg(room));
}

void TContactsMaintenance::ReportInUse(const QString& aHeadline) const
{
    ReportDatabaseError(aHeadline, QStringLiteral("The database is in use by another program"));
}

// ---- backup, restore, repair, compaction --------------------------------

QString TContactsMaintenance::DBBackupName() const
{
    // The time goes between base name and extension: my.data.abs becomes
    // my.data_yyyyMMdd-HHmmss.abs. With year first and fixed widths, sorting the names of one
    // database also sorts them by age.
    const QFileInfo name(FLocations.DatabaseName());
    const QString suffix = name.suffix();
    const QString base = suffix.isEmpty() ? name.fileName() : name.completeBaseName();
    return base + QStringLiteral("_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

QStringList TContactsMaintenance::GetBackupFilesList() const
{
    return BackupFilesIn(FLocations.BackupPath());
}

QStringList TContactsMaintenance::BackupFilesIn(const QString& aBackupDir)
{
    // No options, no backup folder: not the working folder.
    if (aBackupDir.isEmpty())
        return {};
    QStringList files = FindFiles(aBackupDir, QString::fromLatin1(kBackupMask), false);
    // LastBackupDBPath takes the last entry as the newest and DeleteOldBackups removes from the
    // front, so both depend on this order.
    files.sort();
    return files;
}

// Newest means latest by the time in the name, not by the file's own time. Empty when there is no
// backup.
QString TContactsMaintenance::LastBackupDBPath() const
{
    const QStringList files = GetBackupFilesList();
    return files.isEmpty() ? QString() : files.last();
}

// aNewBackup is matched as a whole string, so it must be spelled as the listing spells it.
void TContactsMaintenance::DeleteOldBackups(const QString& aBackupDir, const QString& aNewBackup)
{
    QStringList files = BackupFilesIn(aBackupDir);
    // The new copy stays whatever its name sorts like.
    files.removeAll(aNewBackup);
    // With seven backups including the new one, six are left in the list and 6 - 4 = 2 are
    // deleted, the oldest first. With four or fewer the bound is not positive and nothing goes.
    for (int i = 0; i < files.size() - (kBackupsKept - 1); ++i)
        QFile::remove(files.at(i));
}

// Deletes the work files of backups whose process has ended, so interrupted copies do not pile up.
// A file of a running process is kept, since that backup may still be writing it.
void TContactsMaintenance::RemoveStaleBackupWork(const QString& aBackupDir)
{
    // "<backup name>.<process id>.part", and the copier's own work file of it.
    static const QRegularExpression workName(
        QStringLiteral("^.+\\.(\\d+)\\.part(\\.[A-Za-z0-9]{6})?$"));
    const QDir dir(aBackupDir);
    for (const QString& name : dir.entryList({QStringLiteral("*.part*")}, QDir::Files))
    {
        const QRegularExpressionMatch match = workName.match(name);
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        // Signal 0 only asks whether the process exists. ESRCH alone means it does not; a refusal
        // for lack of permission means it is alive. A number too long to convert reads as 0 and is
        // skipped, because kill would take 0 as the caller's own process group.
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

// Returns false without a message when the database is connected. The paths are read before the
// worker starts, because the options behind them change on this thread.
bool TContactsMaintenance::BackupDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    const QString source = FLocations.DatabaseFileName();
    const QString backupDir = FLocations.BackupPath();
    // No separator is added, so the backup path has to end with one.
    const QString dest = backupDir + DBBackupName();
    bool result = false;
    TWorkerCall::Run([&] { result = CopyToBackup(source, backupDir, dest); });
    // The copy was checked: so was the file's content.
    if (result)
        FDatabase.MarkChecked();
    return result;
}

// Runs on the worker: takes a snapshot, copies it to a work name, checks the copy, renames it and
// only then thins out the old backups. On each failure after the copy began the work file is
// removed and the earlier backups stay untouched.
bool TContactsMaintenance::CopyToBackup(const QString& aSource, const QString& aBackupDir,
                                        const QString& aDest)
{
    if (!MakePrivatePath(aBackupDir))
        return false;
    RemoveStaleBackupWork(aBackupDir);
    if (!QFileInfo(aSource).isFile())
        return false;
    // Other programs may have the file open: the copy is taken while the
    // engine's read lock keeps them from committing, so it is one committed
    // state.
    std::unique_ptr<TDatabaseSnapshot> snapshot;
    try
    {
        snapshot = std::make_unique<TDatabaseSnapshot>(aSource, FDatabase.BusyTimeout());
    }
    catch (const EDatabaseError& error)
    {
        if (error.InUse())
            ReportInUse(QStringLiteral("Backup Error"));
        else
            ReportDatabaseError(QStringLiteral("Backup Error"),
                                QStringLiteral("Cannot Backup Database"));
        return false;
    }
    ShowProgressWindow(QFileInfo(aSource).fileName() + QStringLiteral(" -> ") +
                           QFileInfo(aDest).fileName(),
                       dboBackup, false);
    // The copy is listed only once it is whole and sound: until then it has
    // a name outside the backup mask, which tells the process that made it.
    const QString work = aDest + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const bool copied = RunFileCopy(aSource, work, snapshot.get());
    // Ends the read lock before the check, so other programs can commit again while the copy is
    // examined.
    snapshot.reset();
    if (!copied)
    {
        QFile::remove(work);
        return false;
    }
    if (!TABSDatabase::CheckFile(work).isEmpty())
    {
        QFile::remove(work);
        ReportError(QStringLiteral("Backup Error"),
                    QStringLiteral("The backup copy failed its check and was deleted: ") + aDest +
                        QStringLiteral("!"));
        return false;
    }
    // Work file and backup share a folder, so the rename is a single step: the backup name never
    // shows a partly written file.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(aDest).constData()) != 0)
    {
        QFile::remove(work);
        return false;
    }
    // The old backups go only once the new one is complete.
    DeleteOldBackups(aBackupDir, aDest);
    return true;
}

// Picks the source and leaves the work to RestoreDatabaseFrom. When a backup is asked for but none
// exists, the empty database is used instead, so a true result does not mean that contacts came
// back; the operation passed on tells the window which it was.
bool TContactsMaintenance::RestoreDatabase(bool aToEmpty)
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    QString source = FLocations.EmptyDBFullName();
    TDBOperation operation = dboRestoreEmpty;
    if (!aToEmpty)
    {
        const QString newest = LastBackupDBPath();
        if (!newest.isEmpty() && QFileInfo::exists(newest))
        {
            source = newest;
            operation = dboRestore;
        }
    }
    if (source.isEmpty())
        return false;
    return RestoreDatabaseFrom(source, operation);
}

// Replaces the content with that of any given file. A missing source or a backup folder that
// cannot be made gives false without a message; RunRestore reports its own failures.
bool TContactsMaintenance::RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation)
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    const QString dest = FLocations.DatabaseFileName();
    const QString backupDir = FLocations.BackupPath();
    bool result = false;
    TWorkerCall::Run(
        [&]
        {
            if (QFileInfo::exists(aSource) && MakePrivatePath(backupDir))
            {
                ShowProgressWindow(QFileInfo(aSource).fileName() + QStringLiteral(" -> ") +
                                       QFileInfo(dest).fileName(),
                                   aOperation, false);
                result = RunRestore(aSource);
            }
        });
    return result;
}

// Returns true if the engine's repair leaves an empty log or if the restore that stands in for a
// failed repair succeeds. The catches rely on Run passing the worker's exception on to this
// thread.
bool TContactsMaintenance::RepairDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        QStringList log;
        TWorkerCall::Run([&] { log = FDatabase.RepairDatabase(); });
        // A log with entries gives false but starts no restore; only an exception leads there.
        return log.isEmpty();
    }
    catch (const EDatabaseError& error)
    {
        CloseProgressWindow();
        // Somebody else's file is neither rebuilt nor replaced.
        if (error.InUse())
        {
            ReportInUse(QStringLiteral("Repair Error"));
            return false;
        }
    }
    catch (const std::exception&)
    {
        CloseProgressWindow();
    }
    // Reached only when the repair threw for a reason other than the file being in use. This
    // replaces the content with the newest backup, or with the empty database if there is none.
    const bool restored = RestoreDatabase(false);
    if (!restored)
    {
        ReportDatabaseError(QStringLiteral("Repair Error"), QStringLiteral("Cannot Repair Database"));
    }
    return restored;
}

// Returns the engine's own answer when nothing is thrown; a plain false does not start a repair.
// An exception does, unless the file is in use by another program.
bool TContactsMaintenance::CompactDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        bool compacted = false;
        TWorkerCall::Run([&] { compacted = FDatabase.CompactDatabase(); });
        return compacted;
    }
    catch (const EDatabaseError& error)
    {
        CloseProgressWindow();
        if (error.InUse())
        {
            ReportInUse(QStringLiteral("Compact Error"));
            return false;
        }
    }
    catch (const std::exception&)
    {
        CloseProgressWindow();
    }
    // The result is ignored: even a successful repair is not a compaction, so the answer stays
    // false and CompactAndBackup makes no backup.
    RepairDatabase();
    return false;
}

// The backup is made only after a successful compaction, so a failed one cannot push an older
// backup out of the kept set.
bool TContactsMaintenance::CompactAndBackup()
{
    if (FDatabase.Connected())
        return false;
    return CompactDatabase() && BackupDatabase();
}
