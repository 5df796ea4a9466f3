#include "EConvertError.h"
#include "TSearchCache.h"
#include "TdmABSDataFixture.h"

#include <QCoreApplication>

// The module's search and delete operations on its own datasets.

namespace
{
// The cache builds in the background: the search dataset, opened on every
// row, shows them once they are in memory.
void WaitForSearchRows(TdmABSData& aData)
{
    aData.qrySearch.SearchCache()->FinishRebuild();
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

    Data().qrySearch.SetSearchText("JÜR");
    Data().qrySearch.Open();
    EXPECT_EQ(Data().qrySearch.RecordCount(), 1);
    EXPECT_EQ(Data().qrySearch.NameCount(), 1);
    EXPECT_EQ(Data().qrySearch.FieldByName("name").AsString(), QString::fromUtf8("Weber, Jürgen"));

    Data().CloseSearchTable();
    EXPECT_FALSE(Data().qrySearch.Active());
    Data().RecreateSearchTable();
    WaitForSearchRows(Data());
    EXPECT_EQ(Data().qrySearch.RecordCount(), 2);
}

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
    EXPECT_EQ(Data().tblContacts.RecordCount(), 1);
    Data().DeleteContact(-1);
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 1);
}

TEST_F(ABSDataTest, DeleteTablesKeepsTheReferenceRowsAndLeavesThePersonViewsClosed)
{
    OpenAll();
    Exec("INSERT INTO contacts(name) VALUES('Someone')");
    const int countries = Value("SELECT count(*) FROM countries").toInt();
    Data().DeleteTables();
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM countries").toInt(), countries);
    EXPECT_TRUE(Data().tblContacts.Active());
    EXPECT_FALSE(Data().tblNumbersByContact.Active());
    EXPECT_TRUE(Data().qryTags.Active());
    EXPECT_THROW(Data().DeleteCities("(1,x)"), EConvertError);
}
