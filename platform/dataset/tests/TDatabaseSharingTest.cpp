// The dataset layer's side of a database file shared with other programs:
// a held snapshot for copies, a restore written through the engine, the
// check of a file, and maintenance that refuses a file another program holds.
#include "EDatabaseError.h"
#include "ERestorePending.h"
#include "TABSQuery.h"
#include "TDatabaseSnapshot.h"
#include "TLockBytePage.h"
#include "TTestDatabase.h"
#include "uTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A raw connection of the test's own.
class TRaw
{
public:
    // Neither the open nor the timeout is checked here: a connection that did not open shows up in
    // the result of the first Exec or Text. The flags let a missing file be created, which SetUp
    // relies on for the source. A test that expects SQLITE_BUSY passes a short aBusyMs, since the
    // default would hold it up for five seconds.
    explicit TRaw(const QString& aFile, int aBusyMs = 5000)
    {
        sqlite3_open_v2(aFile.toUtf8().constData(), &FDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(FDb, aBusyMs);
    }
    ~TRaw() { sqlite3_close_v2(FDb); }
    // Hands back the engine's result code, so that a test can tell SQLITE_BUSY from other
    // failures. Setup statements ignore it.
    int Exec(const QString& aSql)
    {
        return sqlite3_exec(FDb, aSql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // Gives the first column of the first row as text. A statement that fails, or that yields no
    // row, gives "error: " and the engine's message instead, so a failed comparison prints the
    // reason. When the prepare fails the statement stays null: the step then returns an error code
    // and the finalize does nothing.
    QString Text(const QString& aSql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(FDb, aSql.toUtf8().constData(), -1, &statement, nullptr);
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else
            value = "error: " + QString::fromUtf8(sqlite3_errmsg(FDb));
        // The text of a column belongs to the statement and goes with it, so the value has been
        // copied into the QString before this.
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* FDb = nullptr;
};

class SharingTest : public ::testing::Test
{
protected:
    // Leaves two closed files for the tests: the database with the row 'live' and the source with
    // 30000 rows. The database is closed because RestoreFrom throws on an open one.
    void SetUp() override
    {
        FDb.Execute("INSERT INTO companies (name) VALUES ('live')");
        FDb.Database().Close();
        // The content to restore: rows of its own, a few megabytes.
        FSource = FDb.Folder() + "/source.ABS";
        // Local to SetUp, so the source is closed before a test reads its bytes or restores from
        // it.
        TRaw source(FSource);
        source.Exec("CREATE TABLE companies (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "name NVARCHAR(50) NOT NULL)");
        // One test finds the root page of this index by its name and blanks it, to get a source
        // that fails its check.
        source.Exec("CREATE INDEX IDX_COMPANIES_NAME ON companies (name)");
        // The numbers are padded to six digits, so text order is number order and min(name) is
        // 'saved 000001'.
        source.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "30000) INSERT INTO companies (name) SELECT printf('saved %06d', i) FROM n");
    }
    // A short fingerprint of the content: the row count and the smallest name, "30000 saved
    // 000001" for the source. The connection is a temporary and closes before the result is
    // compared.
    QString Names(const QString& aFile)
    {
        return TRaw(aFile).Text("SELECT count(*) || ' ' || min(name) FROM companies");
    }

    TTestDatabase FDb;
    QString FSource;
};

TEST_F(SharingTest, ASnapshotIsTheFileAsCommittedAndHoldsOffWritersUntilReleased)
{
    // With 100 ms of patience the insert that has to fail does so quickly.
    TRaw writer(FDb.FileName(), 100);
    {
        // The inner block is the life of the snapshot: its end releases the file, and the same
        // insert goes through right after it.
        TDatabaseSnapshot snapshot(FDb.FileName(), 1000);
        const QByteArray file = FileBytes(FDb.FileName());
        ASSERT_EQ(snapshot.Size(), file.size());
        QByteArray read(snapshot.Size(), '\0');
        // Read in uneven pieces, and past the end.
        qint64 offset = 0;
        // 1000 does not divide the page size, so reads start and end inside pages. The last
        // request asks for more than is left and must return the rest alone: 8192 bytes would come
        // as eight reads of 1000 and one of 192.
        while (offset < snapshot.Size())
        {
            const qint64 got = snapshot.Read(offset, read.data() + offset, 1000);
            // Without progress the loop would not end, so a read of nothing inside the file stops
            // the test.
            ASSERT_GT(got, 0);
            offset += got;
        }
        // The offset now equals the size. A read there returns 0 and must leave the buffer as it
        // is, which the comparison below would notice.
        EXPECT_EQ(snapshot.Read(offset, read.data(), 10), 0);
        EXPECT_EQ(read, file);
        EXPECT_EQ(writer.Exec("INSERT INTO companies (name) VALUES ('late')"), SQLITE_BUSY);
    }
    EXPECT_EQ(writer.Exec("INSERT INTO companies (name) VALUES ('late')"), SQLITE_OK);
}

TEST_F(SharingTest, ASnapshotWaitsForACommitThenReportsTheFileInUse)
{
    // An exclusive transaction keeps readers out as well as writers, so the snapshot cannot get
    // its lock and gives up after its 200 ms.
    TRaw writer(FDb.FileName());
    ASSERT_EQ(writer.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    try
    {
        TDatabaseSnapshot snapshot(FDb.FileName(), 200);
        FAIL() << "a snapshot while another connection writes the file";
    }
    catch (const EDatabaseError& error)
    {
        // InUse is what lets a caller tell a busy file from a broken or missing one, so the type
        // of the exception is not enough.
        EXPECT_TRUE(error.InUse()) << error.Message().toStdString();
    }
    ASSERT_EQ(writer.Exec("COMMIT"), SQLITE_OK);
    // The same call with the same patience now succeeds, so the refusal came from the transaction.
    // The temporary snapshot is released at the end of the statement.
    EXPECT_NO_THROW(TDatabaseSnapshot(FDb.FileName(), 200));
    EXPECT_THROW(TDatabaseSnapshot(FDb.Folder() + "/missing.ABS", 200), EDatabaseError);
}

// What the restored file was before.
struct TTargetCase
{
    // Becomes the end of the test's name, where the test library accepts letters, digits and
    // underscores. Kind carries the readable form with blanks that the fixture compares.
    const char* Name;
    const char* Kind;
};

// Every case of this fixture runs through both of its tests: a restore that succeeds and one that
// is refused because of its source.
class RestoreTargetTest : public SharingTest, public ::testing::WithParamInterface<TTargetCase>
{
protected:
    // The database file as the case has it before the restore.
    void PrepareTarget()
    {
        // As a QString the kind is compared by its text; two const char pointers would be compared
        // by address. "sound" matches no branch and leaves the file as SetUp made it.
        const QString kind = GetParam().Kind;
        const QString target = FDb.FileName();
        // A failed ASSERT in here leaves this helper but not the test that called it; the test
        // goes on and is still marked as failed.
        if (kind == "missing")
            ASSERT_TRUE(QFile::remove(target));
        else if (kind == "no database")
            WriteFileBytes(target, QByteArray(8192, 'x'));
        else if (kind == "other page size")
        {
            ASSERT_TRUE(QFile::remove(target));
            TRaw other(target);
            other.Exec("PRAGMA page_size = 1024");
            other.Exec("CREATE TABLE companies (id INTEGER PRIMARY KEY, name TEXT)");
            other.Exec("INSERT INTO companies (name) VALUES ('live')");
        }
        else if (kind == "damaged")
        {
            // The last 4096 bytes are overwritten and the length stays. The header at the start of
            // the file still reads as a database.
            QByteArray bytes = FileBytes(target);
            bytes.replace(bytes.size() - 4096, 4096, QByteArray(4096, '\x5a'));
            WriteFileBytes(target, bytes);
        }
    }
};

TEST_P(RestoreTargetTest, TheRestoredFileHoldsTheSourceContentAndIsSound)
{
    const QString target = FDb.FileName();
    PrepareTarget();
    std::vector<std::pair<qint64, qint64>> progress;
    // An empty list means that the source passed its check and was restored. Problems come back as
    // strings, while a file in use or missing is reported by an exception.
    EXPECT_EQ(FDb.Database().RestoreFrom(FSource, [&](qint64 aDone, qint64 aTotal)
                                         { progress.emplace_back(aDone, aTotal); }),
              QStringList());
    EXPECT_EQ(Names(target), "30000 saved 000001");
    EXPECT_EQ(TRaw(target).Text("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(FDb.Database().CheckFile(target).isEmpty());
    // Calling back() on an empty vector is undefined, so the test has to stop here if no progress
    // was reported.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    // The total is counted in bytes of the source, whatever the target was before, and the last
    // report reaches it exactly.
    EXPECT_EQ(progress.back().second, QFileInfo(FSource).size());
    FDb.Database().Open();
    EXPECT_TRUE(FDb.Database().Connected());
}

// Five targets for two tests make ten runs. The test defined further down is included, because the
// library combines fixtures and values when the program starts.
INSTANTIATE_TEST_SUITE_P(Targets, RestoreTargetTest,
                         ::testing::Values(TTargetCase{"Sound", "sound"},
                                           TTargetCase{"Missing", "missing"},
                                           TTargetCase{"NoDatabase", "no database"},
                                           TTargetCase{"Damaged", "damaged"},
                                           TTargetCase{"OtherPageSize", "other page size"}),
                         [](const ::testing::TestParamInfo<TTargetCase>& aInfo)
                         { return std::string(aInfo.param.Name); });

TEST_P(RestoreTargetTest, ASourceThatFailsItsCheckLeavesTheFileAsItWas)
{
    const QString target = FDb.FileName();
    PrepareTarget();
    // The name index loses pages in the middle: the header and the rows
    // read, the check does not pass.
    QByteArray source = FileBytes(FSource);
    // Page numbers start at 1, so page n begins at (n - 1) * 4096: a root page of 3 would begin at
    // byte 8192. The number is asked from the schema because it depends on how the engine laid out
    // the file.
    const qint64 root =
        TRaw(FSource)
            .Text("SELECT rootpage FROM sqlite_master WHERE name = 'IDX_COMPANIES_NAME'")
            .toLongLong();
    source.replace((root - 1) * 4096, 4096, QByteArray(4096, '\0'));
    WriteFileBytes(FSource, source);
    // A missing target is stood for by empty bytes, and the existence check below keeps it apart
    // from an empty file.
    const QByteArray before = QFile::exists(target) ? FileBytes(target) : QByteArray();

    EXPECT_FALSE(FDb.Database().RestoreFrom(FSource).isEmpty());
    EXPECT_EQ(QFile::exists(target), QString(GetParam().Kind) != "missing");
    EXPECT_EQ(QFile::exists(target) ? FileBytes(target) : QByteArray(), before);
    // The pattern also matches names such as "test.ABS-journal" and "test.ABS.restore.*", so a
    // refused restore that leaves a working file behind is caught. For a missing target removeAll
    // finds nothing to take out.
    QStringList beside = QDir(FDb.Folder()).entryList({"test.ABS*"}, QDir::Files);
    beside.removeAll("test.ABS");
    EXPECT_EQ(beside, QStringList());
}

TEST_F(SharingTest, AConnectionThatStaysOpenReadsTheRestoredContentAndKeepsWriting)
{
    TRaw open(FDb.FileName());
    // This first read makes the connection load the schema and pages of the old content. Without
    // it the read after the restore would start fresh and prove nothing about a connection that
    // stays open.
    ASSERT_EQ(open.Text("SELECT name FROM companies"), "live");
    EXPECT_EQ(FDb.Database().RestoreFrom(FSource), QStringList());
    EXPECT_EQ(open.Text("SELECT count(*) || ' ' || min(name) FROM companies"),
              "30000 saved 000001");
    ASSERT_EQ(open.Exec("INSERT INTO companies (name) VALUES ('after')"), SQLITE_OK);
    // Read through a second connection by name: had the restore put another file in place of the
    // old one, the open connection would have written its row into the file that no longer has a
    // name.
    EXPECT_EQ(TRaw(FDb.FileName()).Text("SELECT count(*) FROM companies WHERE name = 'after'"),
              "1");
}

// A restore whose program dies once it has written a share of the pages.
struct TCrashCase
{
    // Compared with done / total in the child: 0.0 dies at the first report, 0.51 at the first
    // report past the middle, 2.0 is not reached and the restore runs to its end.
    double DiesAt; // of the progress; past 1 it does not die
    // A target larger than the source also has to shrink, which the size check after the crash
    // verifies.
    bool LargerTarget;
    // What a reader must find afterwards: false for the content before the restore, true for the
    // source's.
    bool NewContent;
    bool ThroughALink = false; // the file is restored by the name of a link to it
};

// Bases are constructed in the order listed here, whatever the initializer list says, so
// TLockBytePage must stay ahead of SharingTest, whose members make the files. It is also destroyed
// last. GetParam is static, so the constructor may call it before its own base exists.
class RestoreCrashTest : public TLockBytePage,
                         public SharingTest,
                         public ::testing::WithParamInterface<bool>
{
protected:
    // Constructed before the files of the fixture are made.
    RestoreCrashTest() : TLockBytePage(GetParam()) {}
};

TEST_P(RestoreCrashTest, ARestoreCutShortAtAnyPointLeavesTheOldOrTheNewContentAndNothingBeside)
{
    if (!Placed())
        GTEST_SKIP() << "the engine's library cannot move its lock bytes";
    const QString target = FDb.FileName();
    // The new content keeps the schema version the file has, with its tables
    // in other pages: only a version moved on by the restore tells a
    // connection that stays open to read its schema again.
    const QString version = TRaw(target).Text("PRAGMA schema_version");
    ASSERT_EQ(TRaw(FSource).Exec("PRAGMA schema_version = " + version), SQLITE_OK);
    // Both images are kept as bytes, so that each case starts from the same file whatever the case
    // before it left there.
    const QByteArray small = FileBytes(target);
    {
        // The block closes this connection before the bytes of the enlarged file are read.
        TRaw large(target);
        large.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   "60000) INSERT INTO companies (name) SELECT printf('old %06d', i) FROM n");
    }
    const QByteArray big = FileBytes(target);
    // If the enlarged file were not larger than the source, the cases with a larger target would
    // not test the shrinking.
    ASSERT_GT(big.size(), QFileInfo(FSource).size());
    // Past a half the journal is committed: 0.51 dies once the first pages
    // are written into the file.
    const TCrashCase cases[] = {
        {0.0, false, false}, {0.3, false, false},     {0.49, true, false}, {0.51, true, true},
        {0.6, false, true},  {0.9, true, true},       {1.0, false, true},  {1.0, true, true},
        {2.0, true, true},   {0.9, true, true, true},
    };
    QTemporaryDir linkFolder;
    const QString link = linkFolder.filePath("linked.ABS");
    ASSERT_TRUE(QFile::link(target, link));
    TABSDatabase linked;
    linked.SetFileName(link);
    for (const TCrashCase& crash : cases)
    {
        SCOPED_TRACE(QString("dies at %1, %2 target%3")
                         .arg(crash.DiesAt)
                         .arg(crash.LargerTarget ? "larger" : "smaller")
                         .arg(crash.ThroughALink ? ", through a link" : "")
                         .toStdString());
        WriteFileBytes(target, crash.LargerTarget ? big : small);
        // Opened anew for each case and read before the fork, so it holds the old schema and
        // content when the child changes the file under it. The child must not use it: a
        // connection may not be carried across a fork.
        TRaw open(target);
        const QString before = open.Text("SELECT count(*) || ' ' || min(name) FROM companies");
        // The restore runs in a process of its own so that it can die midway. It leaves by _exit
        // on every path shown, which skips destructors and keeps the child from running the
        // remaining tests.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Dies as a killed program does: no clean-up, the kernel drops the locks.
            (void)FDb.Database().RestoreFrom(FSource,
                                             [&](qint64 aDone, qint64 aTotal)
                                             {
                                                 // With a total of 1000 and 0.3 the child dies at the
                                                 // first report of 300 or more. It exits with 0
                                                 // whether it died or finished, so the verdict comes
                                                 // from the file and not from the status.
                                                 if (aDone >= crash.DiesAt * aTotal)
                                                     ::_exit(0);
                                             });
            ::_exit(0);
        }
        int status = 0;
        // The child has to be gone before the file is read: its locks are dropped when it ends.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The connection that stayed open reads first, and plays back what was left.
        EXPECT_EQ(open.Text("SELECT count(*) || ' ' || min(name) FROM companies"),
                  crash.NewContent ? "30000 saved 000001" : before);
        EXPECT_EQ(open.Text("PRAGMA integrity_check"), "ok");
        // The integrity check would not prove the length alone, so it is compared too: the
        // source's size after the commit point, the old size before it.
        EXPECT_EQ(QFileInfo(target).size(), crash.NewContent     ? QFileInfo(FSource).size()
                                            : crash.LargerTarget ? big.size()
                                                                 : small.size());
        EXPECT_FALSE(QFile::exists(target + "-journal"));
        // What a restore cut short left beside the file goes at the next open.
        FDb.Database().Open();
        // Closed again before the next case, whose restore would refuse an open database.
        FDb.Database().Close();
        QStringList beside = QDir(FDb.Folder()).entryList({"test.ABS*"}, QDir::Files);
        beside.removeAll("test.ABS");
        EXPECT_EQ(beside, QStringList());
        EXPECT_EQ(QDir(linkFolder.path()).entryList(QDir::Files | QDir::System),
                  QStringList{"linked.ABS"});
    }
}

// Bool runs the suite with false and then with true, and the names tell the two placements apart
// in the test's output.
INSTANTIATE_TEST_SUITE_P(LockBytePage, RestoreCrashTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& aInfo)
                         { return aInfo.param ? "InsideTheFiles" : "PastTheFiles"; });

TEST_F(SharingTest, ARestoreThatFindsTheDiskFullSaysSoAndChangesNothing)
{
    const QString target = FDb.FileName();
    const QByteArray before = FileBytes(target);
    // The limit holds for a whole process, and an ordinary process cannot raise a hard limit
    // again, so it is set in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // No file of this process may grow past a megabyte: the disk is full.
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 1048576 bytes, less than the source needs. A write past the
        // limit would kill the process by SIGXFSZ; with the signal ignored it fails with EFBIG,
        // whose text is the "File too large" looked for below.
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result to the parent, since a failed expectation in the child
        // would not reach it: 0 for the expected error, 1 for no error, 2 for an error with
        // another text.
        try
        {
            (void)FDb.Database().RestoreFrom(FSource);
            ::_exit(1);
        }
        catch (const EDatabaseError& error)
        {
            ::_exit(error.Message().contains("File too large") ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: restored, 2: another error";
    EXPECT_EQ(FileBytes(target), before);
    QStringList beside = QDir(FDb.Folder()).entryList({"test.ABS*"}, QDir::Files);
    beside.removeAll("test.ABS");
    EXPECT_EQ(beside, QStringList());
}

// The disk fills up once the journal is committed: the old content is
// gone, so the restore can only end with the new one, and says so.
TEST_F(SharingTest, ARestoreThatCannotWriteTheFileAfterItsCommitIsCompletedByTheNextOpen)
{
    const QString target = FDb.FileName();
    const qint64 before = QFileInfo(target).size();
    // The source has to be the larger one: only growth past the old size meets the limit set
    // below.
    ASSERT_LT(before, QFileInfo(FSource).size());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        // The handler for ERestorePending stands first, so a restore announced as still to be
        // completed is not counted as one that failed.
        try
        {
            (void)FDb.Database().RestoreFrom(
                FSource,
                [&](qint64 aDone, qint64 aTotal)
                {
                    // The journal is whole: no file grows any more.
                    if (aDone == aTotal / 2)
                    {
                        // Pages inside the old length can still be written, those past it cannot,
                        // so the restore stops partway through the file. The room it then needs is
                        // the growth: a source of 2048000 bytes over a file of 40960 lacks
                        // 2007040.
                        const rlimit limit{rlim_t(before), rlim_t(before)};
                        ::setrlimit(RLIMIT_FSIZE, &limit);
                    }
                });
            ::_exit(1);
        }
        catch (const ERestorePending& pending)
        {
            const bool told = pending.Message().contains("will complete") &&
                              pending.RoomNeeded() == QFileInfo(FSource).size() - before;
            ::_exit(told ? 0 : 3);
        }
        catch (const EDatabaseError&)
        {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: restored, 2: told it failed, 3: not told how much room it needs";
    // The journal has to survive the failure, since the next open completes the restore from it.
    EXPECT_TRUE(QFile::exists(target + "-journal"));
    // The room is there again: the next open completes the restore.
    FDb.Database().Open();
    // This process has no limit of its own, so the file can grow to its full size here. Closing it
    // lets the checks below read the file as the open left it.
    FDb.Database().Close();
    EXPECT_EQ(Names(target), "30000 saved 000001");
    EXPECT_EQ(TRaw(target).Text("PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(QFile::exists(target + "-journal"));
}

// The engine gives its journals the database file's mode, so that whoever
// may write the file can play a journal back; the restore's journal too.
TEST_F(SharingTest, TheRestoresJournalHasTheModeOfTheDatabaseFile)
{
    const QString target = FDb.FileName();
    // 0660 and 0666 matter most: a file created with them under a umask of 022 would end as 0640
    // and 0644, so they show whether the mode was really set on the journal.
    for (const mode_t mode : {0644, 0660, 0600, 0666})
    {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        QSet<mode_t> seen;
        // Called at each progress report, since the journals exist only while the restore runs.
        // Both names are looked for: the one it is built under and the one the engine knows.
        auto look = [&]
        {
            const QStringList journals =
                QDir(FDb.Folder())
                    .entryList({"test.ABS.restore.*", "test.ABS-journal"}, QDir::Files);
            for (const QString& journal : journals)
            {
                struct stat file;
                // A name that has gone since the listing is skipped. The mask drops the file type
                // that st_mode also carries: 0100644 becomes 0644.
                if (::stat(QFile::encodeName(FDb.Folder() + "/" + journal).constData(), &file) == 0)
                    seen.insert(file.st_mode & 0777);
            }
        };
        EXPECT_EQ(FDb.Database().RestoreFrom(FSource, [&](qint64, qint64) { look(); }),
                  QStringList());
        // Equality with a set of one proves two things: a journal was seen at all, and none was
        // seen with another mode.
        EXPECT_EQ(seen, QSet<mode_t>{mode});
    }
}

TEST_F(SharingTest, ARestoreWaitsForAWriterThenReportsTheFileInUseAndChangesNothing)
{
    FDb.Database().SetBusyTimeout(200);
    TRaw writer(FDb.FileName());
    // An immediate transaction reserves the right to write but still lets others read, so here it
    // is the restore's own need to write that has to be refused.
    ASSERT_EQ(writer.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(writer.Exec("INSERT INTO companies (name) VALUES ('pending')"), SQLITE_OK);
    const QByteArray before = FileBytes(FDb.FileName());
    try
    {
        (void)FDb.Database().RestoreFrom(FSource);
        FAIL() << "restored while another connection writes";
    }
    catch (const EDatabaseError& error)
    {
        EXPECT_TRUE(error.InUse()) << error.Message().toStdString();
    }
    EXPECT_EQ(FileBytes(FDb.FileName()), before);
    ASSERT_EQ(writer.Exec("COMMIT"), SQLITE_OK);
    // 'live' and 'pending' make two rows, and 'live' is the smaller name. The writer's commit was
    // not disturbed by the refused restore.
    EXPECT_EQ(Names(FDb.FileName()), "2 live");
    EXPECT_THROW((void)FDb.Database().RestoreFrom(FDb.Folder() + "/missing.ABS"), EDatabaseError);
    // A database that is open through its own object is refused as well, even though no other
    // connection is writing.
    FDb.Database().Open();
    EXPECT_THROW((void)FDb.Database().RestoreFrom(FSource), EDatabaseError);
}

struct TCheckCase
{
    const char* Name;
    const char* Kind;
    bool Sound;
};

class CheckFileTest : public SharingTest, public ::testing::WithParamInterface<TCheckCase>
{
};

// Works on the source file, which the kinds damage in different ways; "sound" matches no branch
// and is checked as it is.
TEST_P(CheckFileTest, OnlyASoundDatabasePasses)
{
    const QString kind = GetParam().Kind;
    QString file = FSource;
    if (kind == "missing")
        file = FDb.Folder() + "/missing.ABS";
    else if (kind == "no database")
        WriteFileBytes(file, QByteArray(8192, 'x'));
    else if (kind == "damaged page")
    {
        QByteArray bytes = FileBytes(file);
        // Bytes 40960 to 81919 are pages 11 to 20 at 4096 bytes a page. The header and the length
        // stay right, so the damage is found only by looking into the pages.
        bytes.replace(40960, 40960, QByteArray(40960, '\x5a'));
        WriteFileBytes(file, bytes);
    }
    else if (kind == "cut short")
        WriteFileBytes(file, FileBytes(file).left(QFileInfo(file).size() / 2));
    // Called without an object: a file can be checked before there is a database for it.
    const QStringList problems = TABSDatabase::CheckFile(file);
    EXPECT_EQ(problems.isEmpty(), GetParam().Sound) << problems.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, CheckFileTest,
                         ::testing::Values(TCheckCase{"Sound", "sound", true},
                                           TCheckCase{"Missing", "missing", false},
                                           TCheckCase{"NoDatabase", "no database", false},
                                           TCheckCase{"DamagedPage", "damaged page", false},
                                           TCheckCase{"CutShort", "cut short", false}),
                         [](const ::testing::TestParamInfo<TCheckCase>& aInfo)
                         { return std::string(aInfo.param.Name); });

TEST_F(SharingTest, RepairAndCompactionRefuseAFileAnotherProgramHoldsOpen)
{
    // The shell opens the file as descriptor 3 for reading and then becomes sleep, which inherits
    // it. No engine lock is taken, so the file has to be found in use because it is open, not
    // because it is locked. The file name arrives as $0, in quotes, so blanks in it do no harm.
    QProcess holder;
    holder.start("sh", {"-c", "exec 3<\"$0\"; echo ready; exec sleep 30", FDb.FileName()});
    // "ready" is printed after the file is opened; going on sooner could find it not yet held.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    const QByteArray before = FileBytes(FDb.FileName());
    EXPECT_TRUE(FDb.Database().UsedByOtherPrograms());
    // Each lambda has a type of its own, so both are wrapped in std::function to stand in one
    // list.
    for (const auto& operation : {std::function<void()>([&] { FDb.Database().RepairDatabase(); }),
                                  std::function<void()>([&] { FDb.Database().CompactDatabase(); })})
    {
        // ADD_FAILURE lets the loop go on, so compaction is tried even when repair was wrongly
        // allowed.
        try
        {
            operation();
            ADD_FAILURE() << "worked on a file another program holds";
        }
        catch (const EDatabaseError& error)
        {
            EXPECT_TRUE(error.InUse()) << error.Message().toStdString();
        }
    }
    EXPECT_EQ(FileBytes(FDb.FileName()), before);
    holder.kill();
    // The descriptor is closed when the process ends, so its end is awaited. The exec left no
    // shell in between: the kill reaches the process that holds the file.
    holder.waitForFinished(5000);
    EXPECT_FALSE(FDb.Database().UsedByOtherPrograms());
    // Connections of this program do not count.
    TRaw own(FDb.FileName());
    EXPECT_FALSE(FDb.Database().UsedByOtherPrograms());
    EXPECT_TRUE(FDb.Database().RepairDatabase().isEmpty());
}
} // namespace
