#include "TContactsMaintenance.h"

#include "EDatabaseError.h"
#include "ERestorePending.h"
#include "TABSDatabase.h"
#include "TDatabaseErrorSink.h"
#include "TDatabaseLocations.h"
#include "TDatabaseSnapshot.h"
#include "TJexFileCopy.h"
#include "TMaintenanceProgress.h"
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
const char kBackupMask[] = "qor_*-*.abs";
constexpr int kCopyBlockKB = 1;
constexpr int kBackupsKept = 5;

// Copies report every kilobyte, hundreds of thousands of times for a large
// file: the window is kept alive about once a frame, not for every block.
bool CopyPumpDue()
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 15)
        return false;
    last.start();
    return true;
}
} // namespace

TContactsMaintenance::TContactsMaintenance(TABSDatabase& aDatabase,
                                           const TDatabaseLocations& aLocations,
                                           TMaintenanceProgress& aProgress,
                                           TDatabaseErrorSink& aErrors)
    : FDatabase(aDatabase), FLocations(aLocations), FProgress(aProgress), FErrors(aErrors)
{
}

TContactsMaintenance::~TContactsMaintenance() = default;

void TContactsMaintenance::AssignDatabaseFile()
{
    FDatabase.SetFileName(FLocations.DatabaseFileName());
    FDatabase.SetDatabaseName(FLocations.DatabaseName());
}

void TContactsMaintenance::ReportError(const QString& aHeadline, const QString& aText) const
{
    FErrors.ShowError(QStringLiteral("Error"), aHeadline, aText);
}

// ---- progress -------------------------------------------------------------

void TContactsMaintenance::CloseProgressWindow()
{
    FProgress.End();
}

void TContactsMaintenance::ShowProgressWindow(const QString& aMessage, TDBOperation aOperation,
                                              bool aShowCancel)
{
    CloseProgressWindow();
    FProgress.Begin(aMessage, aOperation, aShowCancel);
}

void TContactsMaintenance::ProgressStep(int aPercentDone, bool& aContinue)
{
    if (FProgress.Showing())
    {
        FProgress.StepTo(aPercentDone);
        if (FProgress.Cancelled())
        {
            aContinue = false;
            CloseProgressWindow();
        }
    }
    FProgress.KeepResponsive();
}

void TContactsMaintenance::FinishProgressWindow(const QString& aMessage)
{
    if (!FProgress.Showing())
        return;
    FProgress.Finish(aMessage);
    FProgress.KeepResponsive();
    CloseProgressWindow();
}

void TContactsMaintenance::NeedRepair(bool& DoRepair)
{
    CloseProgressWindow();
    DoRepair = true;
}

void TContactsMaintenance::BeforeRepair()
{
    ShowProgressWindow(FLocations.DatabaseName(), dboRepair, true);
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
    ShowProgressWindow(FLocations.DatabaseName(), dboCompact, true);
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
    FCopyStarted = true;
    if (FProgress.Showing())
        FProgress.SetLimits(Current, Total);
    FProgress.KeepResponsive();
}

void TContactsMaintenance::FileCopyProgress(int Current, int /*Total*/)
{
    // The bar moves with the pumps; in between nobody could see it move.
    if (!CopyPumpDue())
        return;
    if (FProgress.Showing())
    {
        FProgress.StepTo(Current);
        FProgress.KeepResponsive();
        // Only the window goes: a half-made copy would be worth nothing.
        if (FProgress.Cancelled())
            CloseProgressWindow();
    }
    FProgress.KeepResponsive();
}

void TContactsMaintenance::FileCopyError()
{
    // The copier keeps the destination as it was; only remember the failure.
    FCopyFailed = true;
}

void TContactsMaintenance::FileCopyEnd()
{
    if (FProgress.Showing())
    {
        FProgress.Finish(QStringLiteral("Database Operation Finished!"));
        FProgress.KeepResponsive();
        CloseProgressWindow();
    }
    FFileCopy.reset();
}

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
    FFileCopy.reset();
    return FCopyStarted && !FCopyFailed;
}

bool TContactsMaintenance::RunRestore(const QString& aSource)
{
    // The progress counts 1 KB blocks, as for a file copy.
    constexpr qint64 block = kCopyBlockKB * 1024;
    const int blocks = int(std::min<qint64>(QFileInfo(aSource).size() / block, INT_MAX - 2));
    bool started = false;
    QStringList problems;
    try
    {
        AssignDatabaseFile();
        problems = FDatabase.RestoreFrom(
            aSource,
            [&](qint64 aDone, qint64)
            {
                if (!started)
                {
                    started = true;
                    FileCopyStart(1, blocks);
                }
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
            ReportError(QStringLiteral("Restore Error"),
                        QStringLiteral("Cannot Restore Database") + FLocations.DatabaseText());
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
    if (!started)
        FileCopyStart(1, blocks);
    FileCopyEnd();
    return true;
}

void TContactsMaintenance::ReportRestorePending(qint64 aRoomNeeded) const
{
    // The old content is gone already: saying the restore failed would be untrue.
    const QString room = aRoomNeeded > 0
                             ? QStringLiteral("; it needs %1 more free space")
                                   .arg(QLocale::system().formattedDataSize(aRoomNeeded))
                             : QString();
    ReportError(QStringLiteral("Restore Not Finished"),
                QStringLiteral("The restore will complete as soon as the database file can be "
                               "written%1. The database opens with the restored contents once "
                               "it can")
                        .arg(room) +
                    FLocations.DatabaseText());
}

void TContactsMaintenance::ReportInUse(const QString& aHeadline) const
{
    ReportError(aHeadline, QStringLiteral("The database is in use by another program") +
                               FLocations.DatabaseText());
}

// ---- backup, restore, repair, compaction --------------------------------

QString TContactsMaintenance::DBBackupName() const
{
    const QFileInfo name(FLocations.DatabaseName());
    const QString suffix = name.suffix();
    const QString base = suffix.isEmpty() ? name.fileName() : name.completeBaseName();
    return base + QStringLiteral("_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

QStringList TContactsMaintenance::GetBackupFilesList() const
{
    const QString backupPath = FLocations.BackupPath();
    // No options, no backup folder: not the working folder.
    if (backupPath.isEmpty())
        return {};
    QStringList files = FindFiles(backupPath, QString::fromLatin1(kBackupMask), false);
    files.sort();
    return files;
}

QString TContactsMaintenance::LastBackupDBPath() const
{
    const QStringList files = GetBackupFilesList();
    return files.isEmpty() ? QString() : files.last();
}

void TContactsMaintenance::DeleteOldBackups(const QString& aNewBackup)
{
    QStringList files = GetBackupFilesList();
    // The new copy stays whatever its name sorts like.
    files.removeAll(aNewBackup);
    for (int i = 0; i < files.size() - (kBackupsKept - 1); ++i)
        QFile::remove(files.at(i));
}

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
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

bool TContactsMaintenance::BackupDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    const QString source = FLocations.DatabaseFileName();
    const QString backupDir = FLocations.BackupPath();
    const QString dest = backupDir + DBBackupName();
    if (!MakePrivatePath(backupDir))
        return false;
    RemoveStaleBackupWork(backupDir);
    if (!QFileInfo(source).isFile())
        return false;
    // Other programs may have the file open: the copy is taken while the
    // engine's read lock keeps them from committing, so it is one committed
    // state.
    std::unique_ptr<TDatabaseSnapshot> snapshot;
    try
    {
        snapshot = std::make_unique<TDatabaseSnapshot>(source, FDatabase.BusyTimeout());
    }
    catch (const EDatabaseError& error)
    {
        if (error.InUse())
            ReportInUse(QStringLiteral("Backup Error"));
        else
            ReportError(QStringLiteral("Backup Error"),
                        QStringLiteral("Cannot Backup Database") + FLocations.DatabaseText());
        return false;
    }
    ShowProgressWindow(QFileInfo(source).fileName() + QStringLiteral(" -> ") +
                           QFileInfo(dest).fileName(),
                       dboBackup, false);
    // The copy is listed only once it is whole and sound: until then it has
    // a name outside the backup mask, which tells the process that made it.
    const QString work = dest + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const bool copied = RunFileCopy(source, work, snapshot.get());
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
                    QStringLiteral("The backup copy failed its check and was deleted: ") + dest +
                        QStringLiteral("!"));
        return false;
    }
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(dest).constData()) != 0)
    {
        QFile::remove(work);
        return false;
    }
    // The old backups go only once the new one is complete.
    DeleteOldBackups(dest);
    return true;
}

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

bool TContactsMaintenance::RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation)
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    const QString dest = FLocations.DatabaseFileName();
    if (QFileInfo::exists(aSource) && MakePrivatePath(FLocations.BackupPath()))
    {
        ShowProgressWindow(QFileInfo(aSource).fileName() + QStringLiteral(" -> ") +
                               QFileInfo(dest).fileName(),
                           aOperation, false);
        return RunRestore(aSource);
    }
    return false;
}

bool TContactsMaintenance::RepairDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        return FDatabase.RepairDatabase().isEmpty();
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
    const bool restored = RestoreDatabase(false);
    if (!restored)
    {
        ReportError(QStringLiteral("Repair Error"),
                    QStringLiteral("Cannot Repair Database") + FLocations.DatabaseText());
    }
    return restored;
}

bool TContactsMaintenance::CompactDatabase()
{
    if (FDatabase.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        return FDatabase.CompactDatabase();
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
    RepairDatabase();
    return false;
}

bool TContactsMaintenance::CompactAndBackup()
{
    if (FDatabase.Connected())
        return false;
    return CompactDatabase() && BackupDatabase();
}
