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
    QString FolderFile() const { return FHome.DataHome() + "/mail/contacts.json"; }

    std::unique_ptr<TMailItems> OpenItems(TMailApplication& aApplication)
    {
        return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts)->Items();
    }

    void WriteFolderFile(const QByteArray& aContent)
    {
        QDir().mkpath(FHome.DataHome() + "/mail");
        QFile file(FolderFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
    }

    TTempHome FHome;
};
} // namespace

TEST_F(TFileMailApplicationTest, AMissingFileIsAnEmptyFolder)
{
    TFileMailApplication application(FolderFile());
    EXPECT_EQ(OpenItems(application)->Count(), 0);
    EXPECT_FALSE(QFile::exists(FolderFile()));
}

TEST_F(TFileMailApplicationTest, SavedItemsOutliveTheApplication)
{
    {
        TFileMailApplication application(FolderFile());
        auto items = OpenItems(application);
        auto item = items->Add();
        EXPECT_EQ(item->GetProperty("FirstName").toString(), "");
        EXPECT_EQ(item->GetProperty("Birthday").toDateTime(), TFileMailApplication::NoDate());
        item->SetProperty("FirstName", "Ann");
        item->SetProperty("Birthday", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
        item->Save();
        // Saved again: the same item, not a second one.
        item->SetProperty("LastName", "Smith");
        item->Save();
        // Added but never saved: dropped.
        items->Add()->SetProperty("FirstName", "Bob");
    }
    TFileMailApplication application(FolderFile());
    auto items = OpenItems(application);
    ASSERT_EQ(items->Count(), 1);
    auto item = items->Item(1);
    EXPECT_EQ(item->GetProperty("FirstName").toString(), "Ann");
    EXPECT_EQ(item->GetProperty("LastName").toString(), "Smith");
    EXPECT_EQ(item->GetProperty("Birthday").toDateTime(),
              QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
}

TEST_F(TFileMailApplicationTest, ChangesWithoutSaveAreNotKept)
{
    TFileMailApplication application(FolderFile());
    auto item = OpenItems(application)->Add();
    item->SetProperty("FirstName", "Ann");
    item->Save();
    auto again = OpenItems(application)->Item(1);
    again->SetProperty("FirstName", "Changed");
    EXPECT_EQ(OpenItems(application)->Item(1)->GetProperty("FirstName").toString(), "Ann");
}

TEST_F(TFileMailApplicationTest, AnItemOfAnotherKindHasNoContactProperties)
{
    WriteFolderFile(R"({"Items":[{"EntryID":"a","Kind":"DistList","Properties":{}},
        {"EntryID":"b","Kind":"Contact","Properties":{"FirstName":"Ann","Birthday":"soon"}}]})");
    TFileMailApplication application(FolderFile());
    auto items = OpenItems(application);
    ASSERT_EQ(items->Count(), 2);
    EXPECT_THROW(items->Item(1)->GetProperty("FirstName"), EMailClientError);
    EXPECT_THROW(items->Item(1)->SetProperty("FirstName", "x"), EMailClientError);
    auto contact = items->Item(2);
    EXPECT_EQ(contact->GetProperty("FirstName").toString(), "Ann");
    EXPECT_THROW(contact->GetProperty("Birthday"), EMailClientError);
    EXPECT_THROW(contact->GetProperty("ShoeSize"), EMailClientError);
    EXPECT_THROW(contact->SetProperty("Birthday", "tomorrow"), EMailClientError);
    EXPECT_THROW(items->Item(0), EMailClientError);
    EXPECT_THROW(items->Item(3), EMailClientError);
}

TEST_F(TFileMailApplicationTest, ADamagedFileRefusesTheApplication)
{
    WriteFolderFile("{ not json");
    EXPECT_THROW(TFileMailApplication application(FolderFile()), EMailClientError);
}

TEST_F(TFileMailApplicationTest, OnlyTheContactsFolderOfTheMapiNameSpaceExists)
{
    auto factory = TFileMailApplication::Factory(FolderFile());
    EXPECT_THROW(factory("Other.Application"), EMailClientError);
    auto application = factory("Outlook.Application");
    ASSERT_TRUE(application);
    EXPECT_EQ(application->Application(), application.get());
    EXPECT_THROW(application->GetNameSpace("OTHER"), EMailClientError);
    EXPECT_THROW(application->GetNameSpace("MAPI")->GetDefaultFolder(6), EMailClientError);
}

TEST_F(TFileMailApplicationTest, TheFolderIsReadAgainForEveryItemsCall)
{
    TFileMailApplication first(FolderFile());
    TFileMailApplication second(FolderFile());
    auto folder = first.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
    EXPECT_EQ(folder->Items()->Count(), 0);
    OpenItems(second)->Add()->Save();
    EXPECT_EQ(folder->Items()->Count(), 1);
}
