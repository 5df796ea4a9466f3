/*
 * Runs the search over contacts and the deletion of contacts and tables on a real database. The
 * search depends on a cache built in the background, so the tests open the search table, wait for
 * the rows and only then count them. One test holds that build back with a second connection's
 * transaction and checks that maintenance can still stop it, close the database and compact it.
 * The delete tests compare row counts before and after, in the file and in the module's open
 * datasets.
 */
#include "EConvertError.h"
#include "TABSTransaction.h"
#include "TSearchCache.h"
#include "TdmABSDataFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

// The module's search and delete operations on its own datasets.

namespace
{
// The cache builds in the background: the search dataset, opened on every
// row, shows them once they are in memory.
void WaitForSearchRows(TdmABSData& aData)
{
    aData.qrySearch.SearchCache()->FinishRebuild();
    // No event loop runs in a test, so whatever the finished build queued for this thread is
    // delivered here.
    QCoreApplication::processEvents();
}
} // namespace

TEST_F(ABSDataTest, OpenSearchTableBuildsTheCacheAndTheSearchFindsIt)
{
    OpenAll();
    Exec("INSERT INTO contacts(name, lastname) VALUES('Jürgen', 'Weber')");
    const qint64 person = LastId();
    Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, '4567890')", {{"p", person}});
    Exec("INSERT INTO contacts(name) VALUES('Anna')");

    Data().OpenSearchTable();
    ASSERT_TRUE(Data().qrySearch.Active());
    WaitForSearchRows(Data());
    EXPECT_EQ(Data().qrySearch.RecordCount(), 2);

    // Upper case with an umlaut: the match has to ignore case beyond ASCII, which the engine's own
    // LIKE does not do by default.
    Data().qrySearch.SetSearchText("JÜR");
    Data().qrySearch.Open();
    EXPECT_EQ(Data().qrySearch.RecordCount(), 1);
    EXPECT_EQ(Data().qrySearch.NameCount(), 1);
    EXPECT_EQ(Data().qrySearch.FieldByName("name").AsString(), QString::fromUtf8("Weber, Jürgen"));

    Data().CloseSearchTable();
    EXPECT_FALSE(Data().qrySearch.Active());
    // After a close the cache can be built anew, and both people are found again.
    Data().RecreateSearchTable();
    WaitForSearchRows(Data());
    EXPECT_EQ(Data().qrySearch.RecordCount(), 2);
}

TEST_F(ABSDataTest, MaintenanceStopsTheSearchBuildWithTheWindowAnswering)
{
    OpenAll();
    Exec("INSERT INTO contacts(name, lastname) VALUES('Jürgen', 'Weber')");
    // Without the fix the close waits out the lock instead: not 15 s.
    Data().dbZubAbsolute.SetBusyTimeout(3000);
    // Another connection's write transaction holds the build back until a
    // timer on the window's thread lets it go: the stop waits for it.
    auto other = std::make_unique<TABSDatabase>();
    other->SetFileName(DatabaseFile());
    // The second connection is only there to hold the lock, so it skips the check on opening.
    other->SetCheckOnOpen(false);
    other->Open();
    auto hold = std::make_unique<TABSTransaction>(*other);
    Data().OpenSearchTable();
    ASSERT_FALSE(Data().SearchCache().RowsReady(true));
    QThread::msleep(200); // the build has begun and waits for the lock
    bool released = false;
    bool progressShown = false;
    // The timer can fire only if StopSearchBuild keeps handling events while it waits. The lock is
    // released about 500 ms after the search table was opened, well within the busy timeout of
    // 3000 ms.
    QTimer::singleShot(300,
                       [&]
                       {
                           // Looked at here because the window is gone once the stop returns.
                           progressShown = ProgressWindow() && ProgressWindow()->isVisible();
                           // The transaction was made on the other connection, so it is committed
                           // and destroyed before that connection goes.
                           hold->Commit();
                           hold.reset();
                           other.reset();
                           released = true;
                       });

    // What the Backup command does.
    Data().StopSearchBuild(dboBackup);
    EXPECT_TRUE(released);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_FALSE(Data().SearchCache().Building());
    // Tables close before the database, and the database before it is compacted.
    Data().CloseContactViewTables();
    Data().CloseTables();
    ASSERT_TRUE(Data().CloseDatabase());
    ASSERT_TRUE(Data().CompactAndBackup());
    EXPECT_EQ(QDir(BackupDir()).entryList({"*.ABS"}, QDir::Files).size(), 1);

    // The reopen builds the cache again: the search finds the person.
    OpenAll();
    Data().OpenSearchTable();
    // The rebuilt cache must leave no search tables in the database file itself.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'fulltextsearch_%'")
                  .toInt(),
              0);
    WaitForSearchRows(Data());
    Data().qrySearch.SetSearchText("wEB");
    Data().qrySearch.Open();
    EXPECT_EQ(Data().qrySearch.RecordCount(), 1);
}

// Both people get the same kinds of rows, so a deletion that reached too far or not far enough
// would show in the counts: of two numbers exactly one must remain.
TEST_F(ABSDataTest, DeleteContactTakesThePersonWithEverythingOfTheirs)
{
    OpenAll();
    Exec("INSERT INTO contacts(name) VALUES('Gone')");
    const qint64 gone = LastId();
    Exec("INSERT INTO contacts(name) VALUES('Stays')");
    const qint64 stays = LastId();
    for (const qint64 person : {gone, stays})
    {
        Exec("INSERT INTO phone_numbers(contact_id, number) VALUES(:p, '1')", {{"p", person}});
        Exec("INSERT INTO contact_notes(contact_id) VALUES(:p)", {{"p", person}});
    }
    Data().tblContacts.Refresh();
    Data().DeleteContact(static_cast<int>(gone));
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM phone_numbers").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM contact_notes WHERE contact_id=" + QString::number(gone))
                  .toInt(),
              0);
    // The open dataset must show the deletion without a refresh by the test.
    EXPECT_EQ(Data().tblContacts.RecordCount(), 1);
    // An id of -1 stands for no person and deletes nothing.
    Data().DeleteContact(-1);
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 1);
}

TEST_F(ABSDataTest, DeleteTablesKeepsTheReferenceRowsAndLeavesThePersonViewsClosed)
{
    OpenAll();
    Exec("INSERT INTO contacts(name) VALUES('Someone')");
    // Counted beforehand, so the test does not depend on how many countries the template holds.
    const int countries = Value("SELECT count(*) FROM countries").toInt();
    Data().DeleteTables();
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM countries").toInt(), countries);
    EXPECT_TRUE(Data().tblContacts.Active());
    EXPECT_FALSE(Data().tblNumbersByContact.Active());
    EXPECT_TRUE(Data().qryTags.Active());
    // The list of ids is checked as numbers; "x" is not one, so the call raises.
    EXPECT_THROW(Data().DeleteCities("(1,x)"), EConvertError);
}
