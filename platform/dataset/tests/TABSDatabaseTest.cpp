/*
 * Tests TABSDatabase against SQLite files on disk: opening, checking, repairing, compacting,
 * restoring and waiting for locks. A typical test fills the fixture's database, closes it, then
 * takes a digest of the file or overwrites a page before it calls a maintenance method, since
 * those methods throw on an open database. Handlers installed by Watch record the order of the
 * events and the progress, and can cancel at a given percentage. Results are judged from outside,
 * by file size, digest, folder content, row counts and engine error codes.
 */
#include "EDatabaseError.h"
#include "TABSQuery.h"
#include "TABSTable.h"
#include "TTestDatabase.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace
{
class DatabaseTest : public ::testing::Test
{
protected:
    TTestDatabase FDb;

    // Fills companies with aCount rows of long names (many pages).
    void Fill(int aCount)
    {
        // One recursive statement counts from 1 to aCount and inserts a row per number. A name has
        // 47 characters, such as 'Company 000007 ' (15) plus 32 hex digits, which stays within the
        // column's width of 50. In an empty table the ids run from 1 to aCount, and the tests rely
        // on that when they delete by id.
        FDb.Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO companies (name) "
                           "SELECT printf('Company %06d ', i) || hex(randomblob(16)) FROM n")
                .arg(aCount));
    }

    // A digest, so that a failure prints a line, not the file.
    static QString Digest(const QString& aFileName)
    {
        QFile file(aFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    // Gives the digest, not the bytes. Take it after the database is closed, so that the file
    // holds what was written.
    QString FileBytes() const { return Digest(FDb.FileName()); }

    // Writes garbage over one page of the closed file (pages count from 1).
    void DamagePage(qint64 aPage) { DamagePageOf(FDb.FileName(), aPage); }
    // Returns void because the ASSERT macros leave the function with a plain return. Page 3, for
    // example, starts at (3 - 1) * 4096 = 8192.
    static void DamagePageOf(const QString& aFileName, qint64 aPage)
    {
        QFile file(aFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((aPage - 1) * 4096));
        file.write(QByteArray(4096, '\x5a'));
    }

    qint64 PageCount() const { return QFileInfo(FDb.FileName()).size() / 4096; }

    QString QuickCheck()
    {
        TABSQuery check(&FDb.Database());
        // This is the full integrity check, which also compares indexes with their tables, not
        // SQLite's shorter quick_check. A sound file gives one row, 'ok'; otherwise the first row
        // names a problem.
        check.SetSQL("PRAGMA integrity_check");
        check.Open();
        return check.Fields(0).AsString();
    }

    struct TEvents
    {
        QStringList Order;
        std::vector<int> Percents;
    };

    // The handlers keep a reference to aEvents, so it has to live as long as the database can
    // raise them. The default of 101 lies above the last percentage, 100, so nothing is cancelled.
    void Watch(TEvents& aEvents, int aStopAt = 101)
    {
        TABSDatabase& db = FDb.Database();
        db.OnBeforeRepair = [&] { aEvents.Order << "beforeRepair"; };
        db.OnAfterRepair = [&] { aEvents.Order << "afterRepair"; };
        db.OnBeforeCompact = [&] { aEvents.Order << "beforeCompact"; };
        db.OnAfterCompact = [&] { aEvents.Order << "afterCompact"; };
        auto progress = [&aEvents, aStopAt](int aPercent, bool& aContinue)
        {
            // Recorded before the stop is decided, so the percentage that cancelled the work is in
            // the list too.
            aEvents.Percents.push_back(aPercent);
            if (aPercent >= aStopAt)
                aContinue = false;
        };
        db.OnRepairProgress = progress;
        db.OnCompactProgress = progress;
    }

    static void ExpectRisingTo100(const std::vector<int>& aPercents)
    {
        // Checked first, with a return on failure, because front() and back() are undefined on an
        // empty vector. Equal neighbours pass below: 0, 40, 40, 100 counts as rising.
        ASSERT_FALSE(aPercents.empty());
        EXPECT_EQ(aPercents.front(), 0);
        EXPECT_EQ(aPercents.back(), 100);
        EXPECT_TRUE(std::is_sorted(aPercents.begin(), aPercents.end()));
    }
};
} // namespace

TEST_F(DatabaseTest, OpenFailsForAMissingFileOrOneThatIsNoDatabase)
{
    TABSDatabase db;
    db.SetFileName(FDb.Folder() + "/missing.ABS");
    EXPECT_THROW(db.Open(), EDatabaseError);
    EXPECT_FALSE(db.Connected());
    // SQLite creates a missing file by default, so this shows that the failed open left no empty
    // database behind.
    EXPECT_FALSE(QFile::exists(FDb.Folder() + "/missing.ABS"));

    QFile text(FDb.Folder() + "/text.ABS");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();
    db.SetFileName(text.fileName());
    try
    {
        db.Open();
        FAIL() << "opened a file that is no database";
    }
    catch (const EDatabaseError& error)
    {
        EXPECT_EQ(error.EngineCode(), SQLITE_NOTADB);
    }
    EXPECT_THROW(db.RepairDatabase(), EDatabaseError);
    EXPECT_THROW(db.CompactDatabase(), EDatabaseError);

    FDb.Database().Open(); // opening twice is harmless
    EXPECT_TRUE(FDb.Database().Connected());
}

TEST_F(DatabaseTest, MaintenanceIsRefusedWhileOpen)
{
    // The fixture hands over an open database, so no Open call is needed to reach the refusal.
    EXPECT_THROW(FDb.Database().RepairDatabase(), EDatabaseError);
    EXPECT_THROW(FDb.Database().CompactDatabase(), EDatabaseError);
}

// A connection waits for another's lock in short steps of its own, but
// as long as its busy timeout says, and no longer.
TEST_F(DatabaseTest, AReaderWaitsForAWritersLockUntilItsBusyTimeout)
{
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(FDb.FileName().toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, not at the first write, so a reader meets it from
    // its first access.
    const auto locked = [writer]
    { return sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK; };
    const auto reads = [this](int aTimeoutMs)
    {
        TABSDatabase reader;
        reader.SetFileName(FDb.FileName());
        reader.SetBusyTimeout(aTimeoutMs);
        // Keeps the check of the file's content out of the measured time.
        reader.SetCheckOnOpen(false);
        try
        {
            reader.Open(); // reads the schema
            TABSQuery count(&reader);
            count.SetSQL("SELECT count(*) AS n FROM companies");
            count.Open();
            return true;
        }
        catch (const EDatabaseError&)
        {
            return false;
        }
    };

    ASSERT_TRUE(locked());
    // The lock goes after 150 ms, far inside the timeout of 10000 ms, so the read has to succeed
    // once it has waited. The bound of 140 ms leaves room for the thread starting a little before
    // the timer.
    std::thread release(
        [writer]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
        });
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(reads(10000));
    EXPECT_GE(waited.elapsed(), 140);
    // The writer connection is used again below, so the thread's COMMIT has to be finished first.
    release.join();

    ASSERT_TRUE(locked());
    waited.restart();
    EXPECT_FALSE(reads(200));
    EXPECT_GE(waited.elapsed(), 195);
    // The next wait counts from its own start.
    waited.restart();
    EXPECT_FALSE(reads(200));
    EXPECT_GE(waited.elapsed(), 195);
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    // With the lock gone the same 200 ms suffice, which shows that the two failures came from the
    // lock.
    EXPECT_TRUE(reads(200));
    sqlite3_close(writer);
}

TEST_F(DatabaseTest, ProcessesWritingTheSameFileLoseNothing)
{
    QProcess first;
    QProcess second;
    first.start(DATASET_WRITER, {FDb.FileName(), "first ", "150"});
    second.start(DATASET_WRITER, {FDb.FileName(), "second ", "150"});
    TABSTable companies(&FDb.Database());
    companies.SetTableName("companies");
    companies.Open();
    for (int i = 0; i < 150; ++i)
    {
        companies.Append();
        companies.FieldByName("name").SetAsString("own " + QString::number(i));
        companies.Post();
    }
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    TABSQuery count(&FDb.Database());
    count.SetSQL("SELECT count(DISTINCT name) AS n, count(DISTINCT id) AS ids FROM companies");
    count.Open();
    // 3 * 150 = 450: a lost row would lower the count of names, an id given twice the count of
    // ids.
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 450);
    EXPECT_EQ(count.FieldByName("ids").AsInteger(), 450);
}

TEST_F(DatabaseTest, CompactShrinksTheFileAndKeepsTheData)
{
    Fill(3000);
    FDb.Execute("DELETE FROM companies WHERE id % 10 <> 0");
    FDb.Database().Close();
    // Measured after the deletion, which kept 300 of 3000 rows, so shrinking below half of this is
    // the compaction's own work.
    const qint64 before = QFileInfo(FDb.FileName()).size();
    TEvents events;
    Watch(events);
    EXPECT_TRUE(FDb.Database().CompactDatabase());
    EXPECT_EQ(events.Order, (QStringList{"beforeCompact", "afterCompact"}));
    ExpectRisingTo100(events.Percents);
    EXPECT_LT(QFileInfo(FDb.FileName()).size(), before / 2);
    EXPECT_EQ(FDb.CountRows("companies"), 300);
    FDb.Database().Open();
    EXPECT_EQ(QuickCheck(), "ok");
    // Auto numbers go on after the highest ever given.
    FDb.Execute("INSERT INTO companies (name) VALUES ('new')");
    EXPECT_EQ(FDb.Database().LastInsertId(), 3001);

    // The packed file gives pages freed later back to the file system when
    // asked, without being packed again.
    const qint64 packed = QFileInfo(FDb.FileName()).size();
    FDb.Execute("DELETE FROM companies WHERE id < 2000");
    FDb.Execute("PRAGMA incremental_vacuum");
    EXPECT_LT(QFileInfo(FDb.FileName()).size(), packed);
    EXPECT_EQ(QuickCheck(), "ok");
}

// A packed file gives its free pages back at the next compaction, and one
// whose pages are mostly empty is packed again.
TEST_F(DatabaseTest, CompactOfAPackedFileGivesBackWhatWasFreed)
{
    Fill(3000);
    FDb.Database().Close();
    ASSERT_TRUE(FDb.Database().CompactDatabase());
    const qint64 packed = QFileInfo(FDb.FileName()).size();
    FDb.Database().Open();
    FDb.Execute("DELETE FROM companies WHERE id > 2500");
    FDb.Database().Close();
    TEvents events;
    Watch(events);
    EXPECT_TRUE(FDb.Database().CompactDatabase());
    ExpectRisingTo100(events.Percents);
    const qint64 shrunk = QFileInfo(FDb.FileName()).size();
    EXPECT_LT(shrunk, packed);
    EXPECT_EQ(FDb.CountRows("companies"), 2500);

    FDb.Database().Open();
    // Leaves 250 of the 2500 rows, spread over the table, whereas the deletion before took 500
    // neighbouring rows from its end.
    FDb.Execute("DELETE FROM companies WHERE id % 10 <> 0");
    FDb.Database().Close();
    EXPECT_TRUE(FDb.Database().CompactDatabase());
    EXPECT_LT(QFileInfo(FDb.FileName()).size(), shrunk / 2);
    EXPECT_EQ(FDb.CountRows("companies"), 250);
    FDb.Database().Open();
    EXPECT_EQ(QuickCheck(), "ok");
}

namespace
{
// The parameter is the percentage at which the progress handler asks to stop.
class CompactCancelTest : public DatabaseTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

TEST_P(CompactCancelTest, CancelLeavesTheFileAsItWas)
{
    Fill(3000);
    FDb.Execute("DELETE FROM companies WHERE id % 3 = 0");
    FDb.Database().Close();
    const QString before = FileBytes();
    TEvents events;
    Watch(events, GetParam());
    EXPECT_FALSE(FDb.Database().CompactDatabase());
    // afterCompact is raised on a cancel too, so the two events stay a pair.
    EXPECT_EQ(events.Order, (QStringList{"beforeCompact", "afterCompact"}));
    EXPECT_GE(events.Percents.back(), GetParam());
    EXPECT_EQ(FileBytes(), before);
    // No half-written copy or journal may stay beside the database.
    EXPECT_EQ(QDir(FDb.Folder()).entryList(QDir::Files), QStringList{"test.ABS"});
}

// 0 stops at the first report, since progress begins at 0; 30 and 75 stop part of the way through.
INSTANTIATE_TEST_SUITE_P(Database, CompactCancelTest, ::testing::Values(0, 30, 75),
                         [](const auto& aInfo) { return "At" + std::to_string(aInfo.param); });

TEST_F(DatabaseTest, RepairOfASoundFileChangesNothing)
{
    Fill(100);
    FDb.Database().Close();
    const QString before = FileBytes();
    TEvents events;
    Watch(events);
    EXPECT_TRUE(FDb.Database().RepairDatabase().isEmpty());
    EXPECT_EQ(events.Order, (QStringList{"beforeRepair", "afterRepair"}));
    ExpectRisingTo100(events.Percents);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(DatabaseTest, RepairRebuildsADamagedIndexWithoutLoss)
{
    Fill(2000);
    // The index is built last, so its pages are the file's last ones.
    FDb.Execute("CREATE INDEX IDX_COMPANIES_NAME_ID ON companies (name, id)");
    FDb.Database().Close();
    DamagePage(PageCount() - 1);
    bool asked = false;
    // Open asks through this handler when its check finds damage; setting aDoRepair lets it repair
    // and go on. Without a handler the open raises SQLITE_CORRUPT, as a later test expects.
    FDb.Database().OnNeedRepair = [&](bool& aDoRepair)
    {
        asked = true;
        aDoRepair = true;
    };
    TEvents events;
    Watch(events);
    FDb.Database().Open(); // finds the damage, repairs, opens
    EXPECT_TRUE(asked);
    EXPECT_EQ(events.Order, (QStringList{"beforeRepair", "afterRepair"}));
    ExpectRisingTo100(events.Percents);
    EXPECT_EQ(QuickCheck(), "ok");
    EXPECT_EQ(FDb.CountRows("companies"), 2000);
    TABSTable ordered(&FDb.Database());
    ordered.SetTableName("companies");
    ordered.SetIndexName("IDX_COMPANIES_NAME_ID");
    // Opening by an index that does not exist raises, so this shows that the index came back under
    // its name.
    EXPECT_NO_THROW(ordered.Open());
}

// What happens to a sound file before it is damaged and opened: the open
// finds the damage only when it checks the file.
struct TCheckCase
{
    const char* Name;
    std::function<void(TABSDatabase& aDatabase, const QString& aFileName)> Before;
    bool Checks;
};

class CheckOnOpenTest : public DatabaseTest, public ::testing::WithParamInterface<TCheckCase>
{
};

TEST_P(CheckOnOpenTest, AnOpenChecksTheFileUnlessItsContentWasCheckedJustBefore)
{
    Fill(2000);
    FDb.Execute("CREATE INDEX IDX_COMPANIES_NAME_ID ON companies (name, id)");
    FDb.Database().Close();
    GetParam().Before(FDb.Database(), FDb.FileName());
    FDb.Database().Close();
    // Done after Before, so a mark set there stands for content that has since changed. An open
    // that honours the mark succeeds, as it does not look at the damaged index page.
    DamagePage(PageCount() - 1);
    bool found = false;
    try
    {
        FDb.Database().Open();
    }
    catch (const EDatabaseError& error)
    {
        found = error.EngineCode() == SQLITE_CORRUPT;
    }
    EXPECT_EQ(found, GetParam().Checks);
}

namespace
{
// A copy of the sound file beside it, damaged when asked.
QString CopyOf(const QString& aFileName, bool aDamaged)
{
    const QString copy = aFileName + ".copy";
    QFile::copy(aFileName, copy);
    if (aDamaged)
    {
        QFile file(copy);
        file.open(QIODevice::ReadWrite);
        // Start of the last page but one: in a file of 100 pages byte 98 * 4096, the same page
        // that DamagePage(99) hits.
        file.seek(file.size() - 2 * 4096);
        file.write(QByteArray(4096, '\x5a'));
    }
    return copy;
}

// MarkChecked spares the next open its check, and a restore from a sound file has the same effect.
// The mark is gone after one open, a compaction, a repair, a change of file name or a restore that
// throws. A restore refused because its source is damaged reports that in its list and leaves the
// mark as it was, set or not.
const TCheckCase kCheckCases[] = {
    {"Nothing", [](TABSDatabase&, const QString&) {}, true},
    {"Marked", [](TABSDatabase& aDb, const QString&) { aDb.MarkChecked(); }, false},
    {"MarkedAndOpenedOnce",
     [](TABSDatabase& aDb, const QString&)
     {
         aDb.MarkChecked();
         aDb.Open();
     },
     true},
    {"MarkedThenCompacted",
     [](TABSDatabase& aDb, const QString&)
     {
         aDb.MarkChecked();
         aDb.CompactDatabase();
     },
     true},
    {"MarkedThenRepaired",
     [](TABSDatabase& aDb, const QString&)
     {
         aDb.MarkChecked();
         (void)aDb.RepairDatabase();
     },
     true},
    {"MarkedThenAnotherFile",
     [](TABSDatabase& aDb, const QString& aFileName)
     {
         aDb.MarkChecked();
         // Going back to the first name does not bring the mark back.
         aDb.SetFileName(aFileName + ".other");
         aDb.SetFileName(aFileName);
     },
     true},
    {"RestoredFromASoundFile",
     [](TABSDatabase& aDb, const QString& aFileName)
     { EXPECT_TRUE(aDb.RestoreFrom(CopyOf(aFileName, false)).isEmpty()); },
     false},
    {"MarkedThenRestoreFromADamagedFileRefused",
     [](TABSDatabase& aDb, const QString& aFileName)
     {
         aDb.MarkChecked();
         EXPECT_FALSE(aDb.RestoreFrom(CopyOf(aFileName, true)).isEmpty());
     },
     false},
    {"RestoreFromADamagedFileRefused",
     [](TABSDatabase& aDb, const QString& aFileName)
     { EXPECT_FALSE(aDb.RestoreFrom(CopyOf(aFileName, true)).isEmpty()); },
     true},
    {"MarkedThenRestoreFailed",
     [](TABSDatabase& aDb, const QString& aFileName)
     {
         aDb.MarkChecked();
         EXPECT_THROW((void)aDb.RestoreFrom(aFileName + ".missing"), EDatabaseError);
     },
     true},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Database, CheckOnOpenTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(DatabaseTest, OpenOfADamagedFileFailsUnlessRepairIsWanted)
{
    Fill(2000);
    FDb.Execute("CREATE INDEX IDX_COMPANIES_NAME_ID ON companies (name, id)");
    FDb.Database().Close();
    DamagePage(PageCount() - 1);
    try
    {
        FDb.Database().Open();
        FAIL() << "opened a damaged file";
    }
    catch (const EDatabaseError& error)
    {
        EXPECT_EQ(error.EngineCode(), SQLITE_CORRUPT);
    }
    EXPECT_FALSE(FDb.Database().Connected());
}

TEST_F(DatabaseTest, RepairKeepsTheReadableRowsAndLogsTheLoss)
{
    FDb.Execute("DROP INDEX IDX_COMPANIES_NAME"); // the damage then surely hits rows
    Fill(3000);
    FDb.Execute("INSERT INTO states_areas (name) VALUES ('a'), ('b'); DELETE FROM states_areas");
    FDb.Database().Close();
    DamagePage(PageCount() / 2);
    const QString damaged = FileBytes();
    TEvents events;
    Watch(events);
    const QStringList log = FDb.Database().RepairDatabase();
    EXPECT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.front().startsWith("Table companies")) << log.join("\n").toStdString();
    ExpectRisingTo100(events.Percents);
    const int rows = FDb.CountRows("companies");
    // A page of 4096 bytes holds fewer than 90 names of 47 bytes, so losing one page of rows
    // leaves well over 2500 of the 3000.
    EXPECT_GT(rows, 2500);
    EXPECT_LT(rows, 3000);
    // The damaged file is kept beside the mended one.
    EXPECT_EQ(Digest(FDb.FileName() + ".damaged"), damaged);
    FDb.Database().Open();
    EXPECT_EQ(QuickCheck(), "ok");
    // Numbers are not given twice after the repair.
    FDb.Execute("INSERT INTO companies (name) VALUES ('new')");
    EXPECT_EQ(FDb.Database().LastInsertId(), 3001);
    FDb.Execute("INSERT INTO states_areas (name) VALUES ('c')"); // emptied before: still counts
    EXPECT_EQ(FDb.Database().LastInsertId(), 3);
}

TEST_F(DatabaseTest, CancelledRepairLeavesTheFileAsItWas)
{
    FDb.Execute("DROP INDEX IDX_COMPANIES_NAME");
    Fill(3000);
    FDb.Database().Close();
    DamagePage(PageCount() / 2);
    const QString damaged = FileBytes();
    TEvents events;
    Watch(events, 50);
    // This one line tells a cancel apart from a sound file, for which the log is empty.
    EXPECT_EQ(FDb.Database().RepairDatabase(), QStringList{"Repair cancelled"});
    EXPECT_EQ(events.Order, (QStringList{"beforeRepair", "afterRepair"}));
    EXPECT_EQ(FileBytes(), damaged);
    // Neither a .damaged copy nor a working file stays after a cancel, unlike after a finished
    // repair.
    EXPECT_EQ(QDir(FDb.Folder()).entryList(QDir::Files), QStringList{"test.ABS"});
}
