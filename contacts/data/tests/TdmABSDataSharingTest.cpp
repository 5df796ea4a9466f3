// Backup, restore, repair and compaction while other programs have the
// database open, with real processes (maintenance_peer) as those programs.
#include "TLockBytePage.h"
#include "TMaintenanceWorkFile.h"
#include "TdmABSDataFixture.h"
#include "uTestFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <csignal>
#include <sys/wait.h>

namespace
{
// Statements of the test's own on a file, straight through the engine, so
// that what is checked does not go through the code under test.
class TRawDatabase
{
public:
    explicit TRawDatabase(const QString& aFile, int aFlags = SQLite::OPEN_READWRITE)
        : FDb(aFile.toStdString(), aFlags, 5000)
    {
    }
    qint64 Number(const QString& aSql) { return FDb.execAndGet(aSql.toStdString()).getInt64(); }
    QString Text(const QString& aSql)
    {
        return QString::fromStdString(FDb.execAndGet(aSql.toStdString()).getString());
    }
    void Exec(const QString& aSql) { FDb.exec(aSql.toStdString()); }
    // "ok", or the first problem found.
    QString Integrity() { return Text("PRAGMA integrity_check"); }

private:
    SQLite::Database FDb;
};

// One maintenance_peer process, spoken to line by line.
class TPeer
{
public:
    TPeer(const QStringList& aArguments)
    {
        FProcess.setProgram(MAINTENANCE_PEER);
        FProcess.setArguments(aArguments);
        FProcess.start();
    }
    ~TPeer()
    {
        if (FProcess.state() != QProcess::NotRunning)
        {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // The next line written by the peer; empty when none came in time.
    QString ReadLine(int aTimeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!FProcess.canReadLine())
        {
            if (timer.elapsed() > aTimeoutMs ||
                (FProcess.state() == QProcess::NotRunning && !FProcess.waitForReadyRead(0)))
                return QString();
            FProcess.waitForReadyRead(50);
        }
        return QString::fromUtf8(FProcess.readLine()).trimmed();
    }
    QString Ask(const QString& aLine)
    {
        FProcess.write((aLine + "\n").toUtf8());
        FProcess.waitForBytesWritten(5000);
        return ReadLine();
    }
    void KillHard()
    {
        ::kill(FProcess.processId(), SIGKILL);
        FProcess.waitForFinished(10000);
    }
    bool Finish()
    {
        FProcess.closeWriteChannel();
        // A peer that ends by itself may have ended already.
        if (FProcess.state() != QProcess::NotRunning && !FProcess.waitForFinished(30000))
            return false;
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
    }
    QString Errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
};

class SharingTest : public ABSDataTest
{
protected:
    // Rows that make the file a few megabytes, so that copies take a while.
    static void Pad(const QString& aFile, int aRows, const QString& aMark)
    {
        TRawDatabase db(aFile);
        db.Exec("BEGIN");
        db.Exec(QString("INSERT INTO companies (name) VALUES ('%1')").arg(aMark));
        db.Exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < %1) INSERT INTO companies (name) SELECT printf('pad %%08d "
                        "%%s', i, substr(hex(zeroblob(20)), 1, 30)) FROM n")
                    .arg(aRows));
        db.Exec("COMMIT");
    }
    static QString Mark(const QString& aFile)
    {
        return TRawDatabase(aFile).Text(
            "SELECT coalesce((SELECT name FROM companies WHERE name NOT LIKE 'pad %' "
            "ORDER BY id LIMIT 1), '')");
    }
    // The newest backup: the template with aRows rows after aMark.
    QString MakeNewestBackup(int aRows, const QString& aMark)
    {
        EXPECT_TRUE(QDir().mkpath(BackupDir()));
        const QString backup = BackupDir() + "qor_20250101-101010.ABS";
        EXPECT_TRUE(QFile::copy(Template(), backup));
        Pad(backup, aRows, aMark);
        return backup;
    }
    QStringList Listed() { return Data().GetBackupFilesList(); }
    void ExpectInUse(const QString& aHeadline)
    {
        ASSERT_GE(FSpy.Count(), 1);
        EXPECT_EQ(FSpy.Last().Title, "Error");
        EXPECT_EQ(FSpy.Last().Headline, aHeadline);
        EXPECT_EQ(FSpy.Last().Text,
                  "The database is in use by another program: " + DatabaseFile() + "!");
    }
    TProgressWatcher FWatcher;
};

TEST_F(SharingTest, EveryBackupTakenWhileAnotherProgramWritesIsOneCommittedState)
{
    Pad(DatabaseFile(), 40000, "first");
    Data();
    constexpr int batch = 7;
    TPeer writer({"write", DatabaseFile(), QString::number(batch)});
    ASSERT_EQ(writer.ReadLine(), "writing") << writer.Errors().toStdString();
    QStringList seenCounts;
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE(Data().BackupDatabase()) << round;
        const QString backup = Data().LastBackupDBPath();
        TRawDatabase copy(backup);
        ASSERT_EQ(copy.Integrity(), "ok") << round;
        // The writer commits "w0", "w1", ... seven at a time: a committed
        // state holds a whole number of its transactions, and all of them.
        const qint64 written = copy.Number("SELECT count(*) FROM companies WHERE name LIKE 'w%'");
        EXPECT_EQ(written % batch, 0) << round;
        EXPECT_EQ(copy.Number("SELECT coalesce(max(CAST(substr(name, 2) AS INTEGER)) + 1, 0) "
                              "FROM companies WHERE name LIKE 'w%'"),
                  written)
            << round;
        seenCounts << QString::number(written);
    }
    writer.KillHard();
    EXPECT_EQ(FSpy.Count(), 0);
    EXPECT_LE(Listed().size(), 5);
    // The writer went on meanwhile: it was not simply shut out.
    EXPECT_GT(seenCounts.last().toLongLong(), seenCounts.first().toLongLong())
        << seenCounts.join(' ').toStdString();
    EXPECT_TRUE(QDir(BackupDir()).entryList({"*.part*"}, QDir::Files).isEmpty());
}

TEST_F(SharingTest, AProgramHoldingTheDatabaseOpenSeesTheRestoreAndKeepsItsLaterWrites)
{
    const QString backup = MakeNewestBackup(20000, "saved");
    Data();
    TPeer holder({"hold", DatabaseFile()});
    ASSERT_EQ(holder.ReadLine(), "open") << holder.Errors().toStdString();
    ASSERT_EQ(holder.Ask("add live"), "added");
    ASSERT_EQ(holder.Ask("count saved"), "0");

    ASSERT_TRUE(Data().RestoreDatabase(false));
    EXPECT_EQ(FSpy.Count(), 0);
    ASSERT_EQ(FWatcher.Seen.size(), 1);
    EXPECT_EQ(FWatcher.Seen[0].Operation, dboRestore);

    EXPECT_EQ(holder.Ask("count saved"), "1");
    EXPECT_EQ(holder.Ask("count live"), "0");
    EXPECT_EQ(holder.Ask("add after"), "added");
    ASSERT_TRUE(holder.Finish()) << holder.Errors().toStdString();

    TRawDatabase db(DatabaseFile());
    EXPECT_EQ(db.Integrity(), "ok");
    EXPECT_EQ(db.Number("SELECT count(*) FROM companies WHERE name IN ('saved', 'after')"), 2);
    EXPECT_EQ(db.Number("SELECT count(*) FROM companies WHERE name = 'live'"), 0);
    EXPECT_EQ(db.Number("SELECT count(*) FROM companies WHERE name LIKE 'pad %'"), 20000);
    // The file was written in place, never replaced: no journal is left.
    EXPECT_FALSE(QFile::exists(DatabaseFile() + "-journal"));
}

TEST_F(SharingTest, RestoreAndEmptyWaitForAWriterThenReportTheDatabaseInUseAndChangeNothing)
{
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    ASSERT_TRUE(QFile::copy(Template(), BackupDir() + "qor_20250101-101010.ABS"));
    Pad(BackupDir() + "qor_20250101-101010.ABS", 10, "saved");
    Pad(DatabaseFile(), 10, "live");
    Data().dbZubAbsolute.SetBusyTimeout(300);
    TABSDatabase other;
    other.SetFileName(DatabaseFile());
    other.Open();
    other.StartTransaction();
    TABSQuery insert(&other);
    insert.SetSQL("INSERT INTO companies (name) VALUES ('pending')");
    insert.ExecSQL();
    const QByteArray before = FileBytes(DatabaseFile());
    for (const bool toEmpty : {false, true})
    {
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(Data().RestoreDatabase(toEmpty)); // though the file is still there
        EXPECT_GE(waited.elapsed(), 250);
        ExpectInUse("Restore Error");
        EXPECT_EQ(FileBytes(DatabaseFile()), before);
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
    EXPECT_EQ(FSpy.Count(), 2);
    other.Commit();
    other.Close();
    EXPECT_EQ(Mark(DatabaseFile()), "live");
    EXPECT_EQ(TRawDatabase(DatabaseFile())
                  .Number("SELECT count(*) FROM companies WHERE name = 'pending'"),
              1);
}

// The operations' work runs beside the window's thread, whose events go on
// meanwhile: here a timer of that thread gives back the lock that the work
// waits for. Run on the window's thread, the work would wait out its busy
// timeout before the timer could fire, and fail with the file in use.
TEST_F(SharingTest, TheWindowsThreadGoesOnWhileAnOperationWorks)
{
    const QString backup = MakeNewestBackup(10, "saved");
    Pad(DatabaseFile(), 10, "live");
    Data().dbZubAbsolute.SetBusyTimeout(5000);
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"backup", [&] { return Data().BackupDatabase(); }},
        {"compact", [&] { return Data().CompactDatabase(); }},
        {"repair", [&] { return Data().RepairDatabase(); }},
        {"restore", [&] { return Data().RestoreDatabaseFrom(backup, dboRestore); }},
    };
    for (const auto& [name, run] : operations)
    {
        SCOPED_TRACE(name);
        TRawDatabase holder(DatabaseFile());
        holder.Exec("BEGIN EXCLUSIVE");
        bool released = false;
        QTimer release;
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout,
                         [&]
                         {
                             holder.Exec("ROLLBACK");
                             released = true;
                         });
        release.start(50);
        EXPECT_TRUE(run());
        EXPECT_TRUE(released);
        EXPECT_EQ(FSpy.Count(), 0);
        EXPECT_EQ(ProgressWindow(), nullptr);
    }
    EXPECT_EQ(Mark(DatabaseFile()), "saved");
    EXPECT_EQ(Listed().size(), 2);
}

TEST_F(SharingTest, RepairAndCompactionRefuseWhileAnotherProgramHasTheDatabaseOpen)
{
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    ASSERT_TRUE(QFile::copy(Template(), BackupDir() + "qor_20250101-101010.ABS"));
    Pad(DatabaseFile(), 3000, "live");
    TRawDatabase(DatabaseFile()).Exec("DELETE FROM companies WHERE id % 2 = 0");
    Data();
    const QByteArray before = FileBytes(DatabaseFile());
    {
        TPeer holder({"hold", DatabaseFile()});
        ASSERT_EQ(holder.ReadLine(), "open") << holder.Errors().toStdString();
        EXPECT_FALSE(Data().RepairDatabase());
        ExpectInUse("Repair Error");
        EXPECT_FALSE(Data().CompactDatabase());
        ExpectInUse("Compact Error");
        EXPECT_FALSE(Data().CompactAndBackup());
        EXPECT_EQ(FSpy.Count(), 3);
        // Neither rebuilt, nor restored from the backup instead.
        EXPECT_EQ(FileBytes(DatabaseFile()), before);
        EXPECT_TRUE(FWatcher.Seen.isEmpty());
        EXPECT_EQ(Listed().size(), 1);
        ASSERT_TRUE(holder.Finish()) << holder.Errors().toStdString();
    }
    EXPECT_TRUE(Data().CompactDatabase());
    EXPECT_TRUE(Data().RepairDatabase());
    EXPECT_LT(QFileInfo(DatabaseFile()).size(), before.size());
    EXPECT_EQ(Mark(DatabaseFile()), "live");
}

TEST_F(SharingTest, ABackupThatFailsItsCheckIsDeletedReportedAndPrunesNothing)
{
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(
            QFile::copy(Template(), BackupDir() + QString("qor_2020010%1-000000.ABS").arg(i)));
    Pad(DatabaseFile(), 3000, "live");
    // Pages of rows are broken; the header and the list of tables are not,
    // so the file still opens for the copy.
    QByteArray bytes = FileBytes(DatabaseFile());
    for (int i = 40960; i < 81920; ++i)
        bytes[i] = char(0x5A);
    WriteFileBytes(DatabaseFile(), bytes);
    Data();
    EXPECT_FALSE(Data().BackupDatabase());
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Backup Error");
    EXPECT_TRUE(FSpy.Last().Text.startsWith(
        "The backup copy failed its check and was deleted: " + BackupDir() + "qor_"));
    EXPECT_EQ(Listed().size(), 6);
    EXPECT_EQ(QDir(BackupDir()).entryList(QDir::Files).size(), 6);
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(SharingTest, ARestoreFromADamagedFileChangesNothingAndSaysSo)
{
    Pad(DatabaseFile(), 10, "live");
    const QString backup = MakeNewestBackup(3000, "saved");
    QByteArray bytes = FileBytes(backup);
    for (int i = 40960; i < 81920; ++i)
        bytes[i] = char(0x5A);
    WriteFileBytes(backup, bytes);
    const QByteArray before = FileBytes(DatabaseFile());
    Data();
    EXPECT_FALSE(Data().RestoreDatabase(false));
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Restore Error");
    EXPECT_EQ(FSpy.Last().Text, "The file to restore from failed its check: " + backup + "!");
    // The check runs beside the copy, which it rolls back.
    EXPECT_EQ(FileBytes(DatabaseFile()), before);
    EXPECT_FALSE(QFile::exists(DatabaseFile() + "-journal"));
}

// Past its commit a restore can only end with the new content: a disk that
// fills up then is told as it is, and the next open completes the restore.
TEST_F(SharingTest, ARestoreTheDiskCannotTakeAfterItsCommitSaysItWillCompleteAndTheNextOpenDoes)
{
    Pad(DatabaseFile(), 10, "live");
    const QString backup = MakeNewestBackup(20000, "saved");
    ASSERT_LT(QFileInfo(DatabaseFile()).size(), QFileInfo(backup).size());
    {
        TPeer peer({"run", ProgramDir(), "restore-disk-full"});
        ASSERT_EQ(peer.ReadLine(), "start") << peer.Errors().toStdString();
        EXPECT_EQ(peer.ReadLine(120000), "done false") << peer.Errors().toStdString();
        const QString dialog = peer.ReadLine(1000);
        EXPECT_TRUE(dialog.startsWith("dialog Restore Not Finished: The restore will complete as "
                                      "soon as the database file can be written; it needs "))
            << dialog.toStdString();
        EXPECT_TRUE(dialog.endsWith(" more free space. The database opens with the restored "
                                    "contents once it can: " +
                                    DatabaseFile() + "!"))
            << dialog.toStdString();
        EXPECT_EQ(peer.ReadLine(1000), "");
        ASSERT_TRUE(peer.Finish()) << peer.Errors().toStdString();
    }
    EXPECT_TRUE(QFile::exists(DatabaseFile() + "-journal"));

    ASSERT_TRUE(Data().OpenDatabase());
    EXPECT_EQ(FSpy.Count(), 0);
    Data().CloseDatabase();
    EXPECT_FALSE(QFile::exists(DatabaseFile() + "-journal"));
    TRawDatabase db(DatabaseFile());
    EXPECT_EQ(db.Integrity(), "ok");
    EXPECT_EQ(Mark(DatabaseFile()), "saved");
    EXPECT_EQ(db.Number("SELECT count(*) FROM companies WHERE name LIKE 'pad %'"), 20000);
}

TEST_F(SharingTest, WorkFilesOfABackupWhoseProgramDiedAreCleanedUp)
{
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForFinished(5000));
    const QString deadPid = QString::number(gone.processId() ? gone.processId() : 999999999);
    const QString livePid = QString::number(QCoreApplication::applicationPid());
    const QStringList dead = {"qor_20200101-000000.ABS." + deadPid + ".part",
                              "qor_20200101-000000.ABS." + deadPid + ".part.aB3xYz"};
    const QString live = "qor_20200101-000001.ABS." + livePid + ".part";
    for (const QString& name : dead + QStringList{live, "notes.part"})
        WriteFileBytes(BackupDir() + name, "x");
    Data();
    ASSERT_TRUE(Data().BackupDatabase());
    for (const QString& name : dead)
        EXPECT_FALSE(QFile::exists(BackupDir() + name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(BackupDir() + live));
    EXPECT_TRUE(QFile::exists(BackupDir() + "notes.part"));
    EXPECT_EQ(Listed().size(), 1);
}

TEST_F(SharingTest, WorkFilesOfAKilledRepairOrCompactionGoAtTheNextOpenThoseInUseStay)
{
    const QString dataDir = QFileInfo(DatabaseFile()).absolutePath() + "/";
    const QString base = QFileInfo(DatabaseFile()).fileName();
    // Left by programs that died: a work file with its journal, a journal
    // whose work file is gone.
    const QStringList stale = {base + ".compact.a1B2c3", base + ".compact.a1B2c3-journal",
                               base + ".repair.Zz9yX8", base + ".repair.Qq0000-journal"};
    // Not work files of this database.
    const QStringList others = {base + ".compact.notes", base + ".damaged",
                                "other.ABS.repair.a1B2c3", base + ".compactXa1B2c3"};
    for (const QString& name : stale + others)
        WriteFileBytes(dataDir + name, "x");
    TPeer holder({"workfile", DatabaseFile(), "repair"});
    const QString held = holder.ReadLine();
    ASSERT_TRUE(held.startsWith(dataDir + base + ".repair."))
        << held.toStdString() << holder.Errors().toStdString();
    WriteFileBytes(held + "-journal", "x");
    TMaintenanceWorkFile own(DatabaseFile(), "compact");

    ASSERT_TRUE(Data().OpenDatabase());
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(dataDir + name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(QFile::exists(dataDir + name)) << name.toStdString();
    for (const QString& file : {held, held + "-journal", own.FileName()})
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    // Killed, its work file is left over: the next open removes it.
    Data().CloseDatabase();
    holder.KillHard();
    ASSERT_TRUE(QFile::exists(held));
    ASSERT_TRUE(Data().OpenDatabase());
    EXPECT_FALSE(QFile::exists(held));
    EXPECT_FALSE(QFile::exists(held + "-journal"));
    EXPECT_TRUE(QFile::exists(own.FileName()));
}

// ---- the program killed in the middle of an operation ----------------------------

struct TKillCase
{
    const char* Name;
    const char* Operation;
    // Both files reach past the page of the engine's lock bytes.
    bool PastTheLockBytePage = false;
};

class KillTest : public SharingTest, public ::testing::WithParamInterface<TKillCase>
{
protected:
    // Rounds per operation; QOR_KILL_ROUNDS runs more by hand.
    static int Rounds()
    {
        const int rounds = qEnvironmentVariableIntValue("QOR_KILL_ROUNDS");
        return rounds > 0 ? rounds : 6;
    }
    // Past the lock-byte page the files are books of this many megabytes
    // when QOR_KILL_BOOK_MB is set (by hand: over 1024 it takes minutes);
    // else the page is moved to the start of the files.
    static int BookMegabytes() { return qEnvironmentVariableIntValue("QOR_KILL_BOOK_MB"); }
    static int KillFromPercent() { return qEnvironmentVariableIntValue("QOR_KILL_FROM_PERCENT"); }

    // The files every round starts from: the database ("old") and the
    // newest backup ("new"), both large enough to take a while.
    void Prepare()
    {
        FOld = FProgramDir.path() + "/old.ABS";
        FNew = FProgramDir.path() + "/new.ABS";
        int oldRows = 60000;
        int newRows = 45000;
        if (GetParam().PastTheLockBytePage && BookMegabytes() > 0)
        {
            // About 100 bytes a row; the old book the larger, as a grown one.
            newRows = int(qint64(BookMegabytes()) * 1024 * 1024 / 100);
            oldRows = newRows / 20 * 21;
        }
        if (GetParam().PastTheLockBytePage && BookMegabytes() <= 0)
        {
            // The template's pages would cross the moved page: the files
            // hold only what the rounds look at.
            FLockPage = std::make_unique<TLockBytePage>(true);
            if (!FLockPage->Placed())
                GTEST_SKIP() << "the engine's library cannot move its lock bytes";
            for (const QString& file : {FOld, FNew})
            {
                TRawDatabase db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                db.Exec("CREATE TABLE companies (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "name NVARCHAR(50) NOT NULL)");
                db.Exec("CREATE INDEX IDX_COMPANIES_NAME ON companies (name)");
            }
        }
        else
        {
            ASSERT_TRUE(QFile::copy(Template(), FOld));
            ASSERT_TRUE(QFile::copy(Template(), FNew));
        }
        Pad(FOld, oldRows, "old");
        Pad(FNew, newRows, "new");
        FNewRows = TRawDatabase(FNew).Number("SELECT count(*) FROM companies");
        TRawDatabase old(FOld);
        if (Operation() == "compact")
            old.Exec("DELETE FROM companies WHERE id % 3 = 0");
        FOldRows = old.Number("SELECT count(*) FROM companies");
        FOldSum = old.Number("SELECT total(id) FROM companies");
        if (Operation() == "repair")
        {
            // The name index loses its root page: the rows are all readable,
            // the check fails, and the repair rebuilds the file.
            const qint64 root =
                old.Number("SELECT rootpage FROM sqlite_master WHERE name = 'IDX_COMPANIES_NAME'");
            const qint64 pageSize = old.Number("PRAGMA page_size");
            QByteArray bytes = FileBytes(FOld);
            for (qint64 i = (root - 1) * pageSize; i < root * pageSize; ++i)
                bytes[i] = 0;
            WriteFileBytes(FOld, bytes);
            ASSERT_NE(TRawDatabase(FOld).Integrity(), "ok");
        }
        FOldBytes = FileBytes(FOld);
    }
    QString Operation() const { return QString::fromLatin1(GetParam().Operation); }

    void ResetFiles()
    {
        QDir(BackupDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(BackupDir()));
        for (const QString& file : {DatabaseFile(), DatabaseFile() + "-journal"})
            QFile::remove(file);
        ASSERT_TRUE(QFile::copy(FOld, DatabaseFile()));
        ASSERT_TRUE(QFile::copy(FNew, BackupDir() + "qor_20250101-101010.ABS"));
    }

    // Runs the operation in the peer; killed after aKillAfterMs unless negative.
    // The time the operation took when it was not killed.
    qint64 RunRound(qint64 aKillAfterMs)
    {
        TPeer peer({"run", ProgramDir(), Operation()});
        EXPECT_EQ(peer.ReadLine(), "start") << peer.Errors().toStdString();
        QElapsedTimer timer;
        timer.start();
        if (aKillAfterMs >= 0)
        {
            QThread::usleep(aKillAfterMs * 1000);
            peer.KillHard();
            return -1;
        }
        const QString done = peer.ReadLine(120000);
        EXPECT_TRUE(done.startsWith("done ")) << done.toStdString() << peer.Errors().toStdString();
        for (QString line = peer.ReadLine(1000); !line.isEmpty(); line = peer.ReadLine(1000))
            ADD_FAILURE() << line.toStdString();
        return timer.elapsed();
    }

    void CheckAfterwards(const QString& aRound)
    {
        SCOPED_TRACE(aRound.toStdString());
        const QString op = Operation();
        FAfterCommit += QFile::exists(DatabaseFile() + "-journal");
        {
            // Opening plays back what a killed transaction left.
            TRawDatabase db(DatabaseFile());
            const QString integrity = db.Integrity();
            if (op == "repair" && integrity != "ok")
            {
                // Not repaired yet: then exactly the old file.
                EXPECT_EQ(FileBytes(DatabaseFile()), FOldBytes);
            }
            else
            {
                ASSERT_EQ(integrity, "ok");
                const QString mark = Mark(DatabaseFile());
                const qint64 rows = db.Number("SELECT count(*) FROM companies");
                if (op == "restore" && mark == "new")
                    EXPECT_EQ(rows, FNewRows);
                else if (op == "empty" && mark.isEmpty())
                    EXPECT_EQ(rows, 0);
                else
                {
                    EXPECT_EQ(mark, "old");
                    EXPECT_EQ(rows, FOldRows);
                    EXPECT_EQ(db.Number("SELECT total(id) FROM companies"), FOldSum);
                }
            }
        }
        // Whatever is listed as a backup is a whole, sound file.
        for (const QString& backup : Listed())
        {
            TRawDatabase copy(backup);
            EXPECT_EQ(copy.Integrity(), "ok") << backup.toStdString();
            const QString mark = Mark(backup);
            EXPECT_TRUE(mark == "old" || mark == "new") << backup.toStdString();
        }
    }

    // The data folder's files that a repair, compaction or restore works in.
    QStringList WorkFiles() const
    {
        const QFileInfo database(DatabaseFile());
        return database.absoluteDir().entryList({database.fileName() + ".compact.*",
                                                 database.fileName() + ".repair.*",
                                                 database.fileName() + ".restore.*"},
                                                QDir::Files);
    }

    // A killed repair, compaction or restore leaves its work file; whoever
    // opens the database next removes it.
    void ExpectNoWorkFileAfterTheNextOpen(const QString& aRound)
    {
        SCOPED_TRACE(aRound.toStdString());
        FLeftOver += !WorkFiles().isEmpty();
        TABSDatabase next;
        next.SetFileName(DatabaseFile());
        next.SetCheckOnOpen(false);
        next.Open();
        EXPECT_EQ(WorkFiles(), QStringList());
    }

    std::unique_ptr<TLockBytePage> FLockPage;
    QString FOld, FNew;
    int FLeftOver = 0;
    // Rounds killed after a restore's commit, before its end: the journal
    // was there to play back.
    int FAfterCommit = 0;
    qint64 FNewRows = 0;
    QByteArray FOldBytes;
    qint64 FOldRows = 0;
    qint64 FOldSum = 0;
};

TEST_P(KillTest, AfterAKillTheDatabaseHoldsTheOldOrTheNewContentAndNoHalfBackupIsListed)
{
    Prepare();
    if (IsSkipped() || HasFatalFailure())
        return;
    Data();
    // A first round that is not killed tells how long the operation takes.
    ResetFiles();
    const qint64 duration = RunRound(-1);
    CheckAfterwards("whole");
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < Rounds(); ++round)
    {
        ResetFiles();
        // Mostly inside the operation, now and then past its end; by hand
        // QOR_KILL_FROM_PERCENT aims at its later part (a restore's commit
        // comes past the half).
        const qint64 from = duration * qBound(0, KillFromPercent(), 100) / 100;
        const qint64 delay = from + random->bounded(qint64(duration * 11 / 10 - from + 1));
        RunRound(delay);
        const QString round_ =
            QString("round %1, killed after %2 ms of %3").arg(round).arg(delay).arg(duration);
        CheckAfterwards(round_);
        ExpectNoWorkFileAfterTheNextOpen(round_);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("RoundsThatLeftWorkFiles", FLeftOver);
    RecordProperty("RoundsKilledAfterTheCommit", FAfterCommit);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, KillTest,
    ::testing::Values(TKillCase{"Backup", "backup"}, TKillCase{"Restore", "restore"},
                      TKillCase{"RestorePastTheLockBytePage", "restore", true},
                      TKillCase{"Empty", "empty"}, TKillCase{"Compact", "compact"},
                      TKillCase{"Repair", "repair"}),
    [](const ::testing::TestParamInfo<TKillCase>& aInfo) { return std::string(aInfo.param.Name); });
} // namespace
