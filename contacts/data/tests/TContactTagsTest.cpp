/*
 * Runs TContactTags on a fresh copy of the empty database and checks its writes with a separate
 * COUNT query, so that the class is not used to confirm its own work. The fixture inserts two
 * contacts and two tags and keeps their ids, which the tests then link, unlink and read back.
 * gtest builds the fixture anew for each test, so no links carry over.
 */
#include "TContactTags.h"
#include "TContactsTestDatabase.h"

#include <gtest/gtest.h>

namespace
{
class ContactTagsTest : public ::testing::Test
{
protected:
    ContactTagsTest()
    {
        FAnna = Person("Anna");
        FBert = Person("Bert");
        FFriends = Tag("Friends");
        FWork = Tag("Work");
    }

    int Person(const char* aName)
    {
        return int(FDb.Exec("INSERT INTO contacts (name) VALUES (:n)", {{"n", aName}}));
    }
    int Tag(const char* aName)
    {
        return int(FDb.Exec("INSERT INTO contact_categories (name) VALUES (:n)", {{"n", aName}}));
    }
    int Links(int aContactID, int aTagID)
    {
        return FDb
            .Value("SELECT COUNT(*) FROM contact_categories_combo "
                   "WHERE contact_id = :c AND category_id = :t",
                   {{"c", aContactID}, {"t", aTagID}})
            .toInt();
    }

    // Must stay above FTags: members are built in this order, and FTags takes its database from
    // FDb.
    TContactsTestDatabase FDb;
    TContactTags FTags{FDb.Database()};
    int FAnna = 0;
    int FBert = 0;
    int FFriends = 0;
    int FWork = 0;
};

TEST_F(ContactTagsTest, AddsALinkOnlyOnce)
{
    FTags.AddTag(FAnna, FFriends);
    FTags.AddTag(FAnna, FFriends);
    EXPECT_EQ(Links(FAnna, FFriends), 1);
    EXPECT_EQ(Links(FBert, FFriends), 0);
}

TEST_F(ContactTagsTest, RemovesOneLinkAndClearsAContactsLinks)
{
    for (int person : {FAnna, FBert})
        for (int tag : {FFriends, FWork})
            FTags.AddTag(person, tag);
    FTags.RemoveTag(FAnna, FWork);
    EXPECT_EQ(Links(FAnna, FWork), 0);
    EXPECT_EQ(Links(FAnna, FFriends), 1);
    FTags.ClearTags(FAnna);
    EXPECT_EQ(Links(FAnna, FFriends), 0);
    // The other contact keeps its links.
    EXPECT_EQ(Links(FBert, FFriends), 1);
    EXPECT_EQ(Links(FBert, FWork), 1);
}

TEST_F(ContactTagsTest, ReadsTheContactsCarryingATag)
{
    FTags.AddTag(FAnna, FFriends);
    FTags.AddTag(FBert, FFriends);
    FTags.AddTag(FBert, FWork);
    EXPECT_EQ(FTags.ContactsWithTag(FFriends), (QSet<int>{FAnna, FBert}));
    EXPECT_EQ(FTags.ContactsWithTag(FWork), (QSet<int>{FBert}));
    // FWork is the newest tag, so an id 100 above it belongs to none; an unknown tag gives an
    // empty set, not an error.
    EXPECT_TRUE(FTags.ContactsWithTag(FWork + 100).isEmpty());
}

TEST_F(ContactTagsTest, AClosedDatabaseRaisesAndChangesNothing)
{
    FTags.AddTag(FAnna, FFriends);
    FDb.Database().Close();
    EXPECT_ANY_THROW(FTags.AddTag(FBert, FFriends));
    EXPECT_ANY_THROW(FTags.ContactsWithTag(FFriends));
    // Links needs an open database, so it is opened again before the counts are read.
    FDb.Database().Open();
    EXPECT_EQ(Links(FAnna, FFriends), 1);
    EXPECT_EQ(Links(FBert, FFriends), 0);
}
} // namespace
