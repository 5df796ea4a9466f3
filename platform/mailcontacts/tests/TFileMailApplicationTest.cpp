/*
 * Exercises TFileMailApplication, which keeps contact items as JSON files in one folder, along the
 * path a client takes: application, name space, contacts folder, items, item. The fixture supplies
 * a folder path under a temporary home, and nothing exists there until a test or a saved item
 * writes it. Files planted by hand must be in place before the application is constructed, because
 * a damaged one is already met in the constructor. Stored values are checked through a new Items()
 * call or a new application, since an item still held open would show its own unsaved values as
 * well.
 */
#include "TFileMailApplication.h"
#include "TTempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
class TFileMailApplicationTest : public ::testing::Test
{
protected:
    QString Folder() const { return FHome.DataHome() + "/mail/contacts"; }

    std::unique_ptr<TMailItems> OpenItems(TMailApplication& aApplication)
    {
        return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts)->Items();
    }

    // Plants a file as if an earlier run had left it. The content is complete on disk once the
    // function returns, because the QFile closes as it goes out of scope. A failed ASSERT_TRUE
    // leaves just this helper, so the calling test goes on with the file missing.
    void WriteItemFile(const QString& aName, const QByteArray& aContent)
    {
        QDir().mkpath(Folder());
        QFile file(Folder() + "/" + aName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
    }

    TTempHome FHome;
};
} // namespace

TEST_F(TFileMailApplicationTest, AMissingFileIsAnEmptyFolder)
{
    TFileMailApplication application(Folder());
    EXPECT_EQ(OpenItems(application)->Count(), 0);
    // Reading alone must not create the folder.
    EXPECT_FALSE(QFile::exists(Folder()));
}

TEST_F(TFileMailApplicationTest, EachItemIsAFileOfItsOwn)
{
    TFileMailApplication application(Folder());
    for (const char* name : {"Ann", "Bob"})
    {
        // The collection returned by OpenItems is gone at the end of this statement, so an item
        // has to stay usable without the collection it came from.
        auto item = OpenItems(application)->Add();
        item->SetProperty("FirstName", name);
        item->Save();
    }
    // File names are numbers of eight digits counted from 1, so the first item saved becomes
    // 00000001.json.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files),
              (QStringList{"00000001.json", "00000002.json"}));
    auto first = OpenItems(application)->Item(1);
    first->SetProperty("LastName", "Smith");
    first->Save();
    // Saving the first item again writes its own file over; a third file would mean it had been
    // stored as a new item.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 2);
    auto items = OpenItems(application);
    EXPECT_EQ(items->Item(1)->GetProperty("LastName").toString(), "Smith");
    EXPECT_EQ(items->Item(2)->GetProperty("FirstName").toString(), "Bob");
}

TEST_F(TFileMailApplicationTest, SavedItemsOutliveTheApplication)
{
    {
        // The inner scope destroys this application before the second one opens, so the values
        // checked below can come from the files alone.
        TFileMailApplication application(Folder());
        auto items = OpenItems(application);
        auto item = items->Add();
        // Properties that were not set have defaults instead of raising: an empty text, and
        // NoDate() for a date.
        EXPECT_EQ(item->GetProperty("FirstName").toString(), "");
        EXPECT_EQ(item->GetProperty("Birthday").toDateTime(), TFileMailApplication::NoDate());
        item->SetProperty("FirstName", "Ann");
        item->SetProperty("Birthday", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
        item->Save();
        // Saved again: the same item, not a second one.
        item->SetProperty("LastName", "Smith");
        item->Save();
        // A date alone is that day at midnight.
        auto other = items->Add();
        other->SetProperty("Birthday", QDate(1980, 2, 3));
        EXPECT_EQ(other->GetProperty("Birthday").toDateTime(),
                  QDateTime(QDate(1980, 2, 3), QTime(0, 0)));
        // Added but never saved: dropped.
        items->Add()->SetProperty("FirstName", "Bob");
    }
    TFileMailApplication application(Folder());
    auto items = OpenItems(application);
    // Of three items added, just the first was saved, and its two saves count once.
    ASSERT_EQ(items->Count(), 1);
    auto item = items->Item(1);
    EXPECT_EQ(item->GetProperty("FirstName").toString(), "Ann");
    EXPECT_EQ(item->GetProperty("LastName").toString(), "Smith");
    EXPECT_EQ(item->GetProperty("Birthday").toDateTime(),
              QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
}

TEST_F(TFileMailApplicationTest, ChangesWithoutSaveAreNotKept)
{
    TFileMailApplication application(Folder());
    auto item = OpenItems(application)->Add();
    item->SetProperty("FirstName", "Ann");
    item->Save();
    // A second item object for the same file holds its own copy of the values: the change made
    // here stays out of the item opened next.
    auto again = OpenItems(application)->Item(1);
    again->SetProperty("FirstName", "Changed");
    EXPECT_EQ(OpenItems(application)->Item(1)->GetProperty("FirstName").toString(), "Ann");
}

TEST_F(TFileMailApplicationTest, AnItemOfAnotherKindHasNoContactProperties)
{
    WriteItemFile("00000001.json", R"({"Kind":"DistList","Properties":{}})");
    // The unusable birthday does not stop the file from loading. The error comes when that one
    // property is read, and FirstName stays readable.
    WriteItemFile("00000002.json",
                  R"({"Kind":"Contact","Properties":{"FirstName":"Ann","Birthday":"soon"}})");
    WriteItemFile("notes.txt", "not an item");
    TFileMailApplication application(Folder());
    auto items = OpenItems(application);
    // Three files make two items: the text file is passed over.
    ASSERT_EQ(items->Count(), 2);
    EXPECT_THROW(items->Item(1)->GetProperty("FirstName"), EMailClientError);
    EXPECT_THROW(items->Item(1)->SetProperty("FirstName", "x"), EMailClientError);
    auto contact = items->Item(2);
    EXPECT_EQ(contact->GetProperty("FirstName").toString(), "Ann");
    EXPECT_THROW(contact->GetProperty("Birthday"), EMailClientError);
    EXPECT_THROW(contact->GetProperty("ShoeSize"), EMailClientError);
    EXPECT_THROW(contact->SetProperty("Birthday", "tomorrow"), EMailClientError);
    // Items are numbered from 1, so with two items both 0 and 3 are out of range.
    EXPECT_THROW(items->Item(0), EMailClientError);
    EXPECT_THROW(items->Item(3), EMailClientError);
}

TEST_F(TFileMailApplicationTest, ADamagedFileRefusesTheApplication)
{
    WriteItemFile("00000001.json", "{ not json");
    // Content that is no JSON in an item file makes the constructor throw, before a folder or an
    // item is asked for.
    EXPECT_THROW(TFileMailApplication application(Folder()), EMailClientError);
}

TEST_F(TFileMailApplicationTest, OnlyTheContactsFolderOfTheMapiNameSpaceExists)
{
    auto factory = TFileMailApplication::Factory(Folder());
    EXPECT_THROW(factory("Other.Application"), EMailClientError);
    auto application = factory("Outlook.Application");
    ASSERT_TRUE(application);
    EXPECT_EQ(application->Application(), application.get());
    EXPECT_THROW(application->GetNameSpace("OTHER"), EMailClientError);
    // Any number other than olFolderContacts would do here; the name space has no other default
    // folder.
    EXPECT_THROW(application->GetNameSpace("MAPI")->GetDefaultFolder(6), EMailClientError);
}

TEST_F(TFileMailApplicationTest, TheFolderIsReadAgainForEveryItemsCall)
{
    TFileMailApplication first(Folder());
    TFileMailApplication second(Folder());
    // The folder object is kept across the other application's save, so the count can go from 0 to
    // 1 only if Items() reads the disk anew.
    auto folder = first.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
    EXPECT_EQ(folder->Items()->Count(), 0);
    // An item saved without a single property set counts as well.
    OpenItems(second)->Add()->Save();
    EXPECT_EQ(folder->Items()->Count(), 1);
}
