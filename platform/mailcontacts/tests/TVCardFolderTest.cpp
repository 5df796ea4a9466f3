/*
 * Exercises TVCardFolder, which keeps contacts as vCard files, through the items of
 * TCardMailApplication. Tests plant files with WriteFile or create them by saving items, then
 * check the items, the raw bytes on disk or both. An application remembers the order and the
 * content it has read, so a second Open() serves as another program or as a later start. Much of
 * it guards files the application did not write itself: damaged ones, ones with several cards and
 * ones changed in the meantime.
 */
#include "TVCardFolder.h"
#include "TCardMailApplication.h"
#include "TTempHome.h"
#include "uTestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
class TVCardFolderTest : public ::testing::Test
{
protected:
    QString Folder() const { return FHome.DataHome() + "/vcards"; }

    // Builds a new TVCardFolder on the same path at each call, sharing nothing with earlier ones
    // except the files.
    std::unique_ptr<TMailApplication> Open()
    {
        return std::make_unique<TCardMailApplication>(std::make_shared<TVCardFolder>(Folder()));
    }

    static std::unique_ptr<TMailItems> OpenItems(TMailApplication& aApplication)
    {
        return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts)->Items();
    }

    static void AddContact(TMailApplication& aApplication, const QString& aFirstName,
                           const QString& aLastName = QString())
    {
        auto item = OpenItems(aApplication)->Add();
        item->SetProperty("FirstName", aFirstName);
        item->SetProperty("LastName", aLastName);
        item->Save();
    }

    static QStringList FirstNames(TMailApplication& aApplication)
    {
        QStringList names;
        auto items = OpenItems(aApplication);
        // Items are numbered from 1.
        for (int i = 1; i <= items->Count(); ++i)
            names << items->Item(i)->GetProperty("FirstName").toString();
        return names;
    }

    // Writes with plain QFile, so the file's access rights follow the process umask; the last test
    // depends on that. It also stands in for another program that replaces a file behind an open
    // application.
    void WriteFile(const QString& aName, const QByteArray& aContent)
    {
        QDir().mkpath(Folder());
        QFile file(Folder() + "/" + aName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
    }

    // Gives empty bytes when the file cannot be opened, so a missing file and an empty one look
    // alike to the caller.
    QByteArray ReadFile(const QString& aName)
    {
        QFile file(Folder() + "/" + aName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TTempHome FHome;
};
} // namespace

TEST_F(TVCardFolderTest, AMissingFolderIsEmpty)
{
    auto application = Open();
    EXPECT_EQ(OpenItems(*application)->Count(), 0);
    // Looking into the folder must not create it.
    EXPECT_FALSE(QFile::exists(Folder()));
}

TEST_F(TVCardFolderTest, EachContactIsAVersion30FileNamedAfterItsUid)
{
    auto application = Open();
    AddContact(*application, "Ann");
    AddContact(*application, "Bob");
    const QStringList files = QDir(Folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files)
    {
        const QByteArray data = ReadFile(file);
        EXPECT_TRUE(data.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n")) << data.constData();
        const TVCard card = TVCard::Parse(data).first();
        // The name is the card's own UID plus the extension: the UID abc would be stored in
        // abc.vcf.
        EXPECT_EQ(card.Text("UID") + ".vcf", file);
    }
    auto first = OpenItems(*application)->Item(1);
    first->SetProperty("LastName", "Smith");
    first->Save();
    // The same names as before: saving an existing contact again neither adds a file nor renames
    // one.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), files);
    EXPECT_EQ(OpenItems(*application)->Item(1)->GetProperty("LastName").toString(), "Smith");
}

TEST_F(TVCardFolderTest, SavedItemsOutliveTheApplicationAndAddedOnesWaitForSave)
{
    {
        auto application = Open();
        auto items = OpenItems(*application);
        auto item = items->Add();
        EXPECT_EQ(item->GetProperty("FirstName").toString(), "");
        EXPECT_EQ(item->GetProperty("Birthday").toDateTime(), MailNoDate());
        item->SetProperty("FirstName", "Ann");
        item->SetProperty("Birthday", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
        // The new item has values but no file yet, so another collection of the same application
        // does not count it.
        EXPECT_EQ(OpenItems(*application)->Count(), 0);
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
    auto application = Open();
    auto items = OpenItems(*application);
    // Three items were added and one of them saved, twice.
    ASSERT_EQ(items->Count(), 1);
    auto item = items->Item(1);
    EXPECT_EQ(item->GetProperty("FirstName").toString(), "Ann");
    EXPECT_EQ(item->GetProperty("LastName").toString(), "Smith");
    EXPECT_EQ(item->GetProperty("Birthday").toDateTime(),
              QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
}

TEST_F(TVCardFolderTest, ChangesWithoutSaveAreNotKept)
{
    auto application = Open();
    AddContact(*application, "Ann");
    // The item is dropped at the end of the statement, and the unsaved name goes with it.
    OpenItems(*application)->Item(1)->SetProperty("FirstName", "Changed");
    EXPECT_EQ(FirstNames(*application), QStringList{"Ann"});
}

TEST_F(TVCardFolderTest, AGroupCardIsAnItemWithoutContactProperties)
{
    // The group is counted among the items, but reading or setting a contact property on it raises
    // an error.
    WriteFile("list.vcf", "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Team\nEND:VCARD\n");
    // The empty part before the semicolon in N is the family name, so Ann is the given name. The
    // unreadable birthday does not keep the card from loading; it raises when that property is
    // read.
    WriteFile("ann.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nN:;Ann\nBDAY:soon\nEND:VCARD\n");
    WriteFile("notes.txt", "not a card");
    auto application = Open();
    auto items = OpenItems(*application);
    // Three files make two items, because notes.txt is no card file.
    ASSERT_EQ(items->Count(), 2);
    // Ordered by file-as name: "Ann" before "Team".
    auto contact = items->Item(1);
    auto group = items->Item(2);
    EXPECT_THROW(group->GetProperty("FirstName"), EMailClientError);
    EXPECT_THROW(group->SetProperty("FirstName", "x"), EMailClientError);
    EXPECT_EQ(contact->GetProperty("FirstName").toString(), "Ann");
    EXPECT_THROW(contact->GetProperty("Birthday"), EMailClientError);
    EXPECT_THROW(contact->GetProperty("ShoeSize"), EMailClientError);
    EXPECT_THROW(contact->SetProperty("Birthday", "tomorrow"), EMailClientError);
    // With two items, 0 and 3 are the nearest numbers out of range.
    EXPECT_THROW(items->Item(0), EMailClientError);
    EXPECT_THROW(items->Item(3), EMailClientError);
}

TEST_F(TVCardFolderTest, ADamagedFileIsNamedSkippedAndNeverWritten)
{
    // The card has no END:VCARD line, which is what makes the file damaged.
    const QByteArray damaged = "BEGIN:VCARD\nVERSION:3.0\nFN:Half a card\n";
    WriteFile("broken.vcf", damaged);
    WriteFile("ann.vcf", "BEGIN:VCARD\nVERSION:3.0\nUID:broken\nFN:Ann\nN:;Ann\nEND:VCARD\n");
    auto application = Open();
    auto items = OpenItems(*application);
    ASSERT_EQ(items->Count(), 1);
    // One bad file does not refuse the whole folder: the good card is still there, and the bad
    // file is listed with the line of the problem.
    ASSERT_EQ(items->Unreadable().size(), 1);
    EXPECT_TRUE(items->Unreadable()[0].startsWith("broken.vcf: line "))
        << items->Unreadable()[0].toStdString();
    // A new card whose UID would name the damaged file gets a name of its own.
    auto item = items->Add();
    item->SetProperty("FirstName", "Bob");
    item->Save();
    // Ann's UID is "broken", though her card lies in ann.vcf. Saving has to go back to the file
    // the card came from; a name taken from the UID would hit the damaged file.
    auto copy = OpenItems(*application)->Item(1);
    copy->SetProperty("FirstName", "Anne");
    copy->Save();
    EXPECT_EQ(ReadFile("broken.vcf"), damaged);
    // The damaged file, ann.vcf and the new card of Bob.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 3);
}

// Saving one card rewrites the file it shares with another, so the neighbour and lines without a
// matching property, such as X-KEEP, must come through unchanged.
TEST_F(TVCardFolderTest, AFileOfSeveralCardsKeepsThemAll)
{
    WriteFile("all.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nN:;Ann\nEND:VCARD\n"
                         "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\nN:;Bob\nX-KEEP:yes\nEND:VCARD\n");
    auto application = Open();
    EXPECT_EQ(FirstNames(*application), (QStringList{"Ann", "Bob"}));
    auto bob = OpenItems(*application)->Item(2);
    bob->SetProperty("LastName", "Brown");
    bob->Save();
    const auto cards = TVCard::Parse(ReadFile("all.vcf"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].Text("FN"), "Ann");
    // The formatted name follows the change: the given name Bob and the new last name Brown make
    // "Bob Brown".
    EXPECT_EQ(cards[1].Text("FN"), "Bob Brown");
    EXPECT_EQ(cards[1].Text("X-KEEP"), "yes");
}

TEST_F(TVCardFolderTest, AFileChangedMeanwhileIsNotWrittenOver)
{
    WriteFile("ann.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nN:;Ann\nEND:VCARD\n");
    auto application = Open();
    auto item = OpenItems(*application)->Item(1);
    // Another program replaces the file after the item was read. Saving now would lose its note
    // and last name, so Save has to raise and leave these bytes as they are.
    const QByteArray changed = "BEGIN:VCARD\nVERSION:3.0\nFN:Ann B\nN:B;Ann\nNOTE:new\nEND:VCARD\n";
    WriteFile("ann.vcf", changed);
    item->SetProperty("LastName", "Smith");
    EXPECT_THROW(item->Save(), EMailClientError);
    EXPECT_EQ(ReadFile("ann.vcf"), changed);
}

TEST_F(TVCardFolderTest, TheOrderStaysWhileCardsCome)
{
    auto application = Open();
    AddContact(*application, "Cid");
    AddContact(*application, "Ann");
    // A second program adds a card: it follows those already counted.
    auto other = Open();
    AddContact(*other, "Bob");
    // Within one application cards keep the order in which they came, so Cid stays before Ann, and
    // a walk by number is not upset by an addition.
    EXPECT_EQ(FirstNames(*application), (QStringList{"Cid", "Ann", "Bob"}));
    // A fresh reading orders by file-as name.
    EXPECT_EQ(FirstNames(*Open()), (QStringList{"Ann", "Bob", "Cid"}));
}

TEST_F(TVCardFolderTest, OnlyTheContactsFolderOfTheMapiNameSpaceExists)
{
    // The factory gets a function that makes the storage, not the storage itself, and hands out an
    // application just for the name "Outlook.Application".
    auto factory =
        TCardMailApplication::Factory([this] { return std::make_shared<TVCardFolder>(Folder()); });
    EXPECT_THROW(factory("Other.Application"), EMailClientError);
    auto application = factory("Outlook.Application");
    ASSERT_TRUE(application);
    EXPECT_EQ(application->Application(), application.get());
    EXPECT_THROW(application->GetNameSpace("OTHER"), EMailClientError);
    EXPECT_THROW(application->GetNameSpace("MAPI")->GetDefaultFolder(6), EMailClientError);
}

TEST_F(TVCardFolderTest, AFolderThatIsAFileRefusesTheApplication)
{
    QDir().mkpath(FHome.DataHome());
    // An empty file takes the path where the folder should be. The refusal has to come while the
    // application opens, before a contact could be entered and lost.
    QFile file(Folder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(Open(), EMailClientError);
}

// With this umask a file created with the usual mode 0666 ends up as 0644, readable by others. The
// storage therefore has to narrow the rights itself, both for a new card and for one it writes
// over.
TEST_F(TVCardFolderTest, CardsAndTheirFolderAreTheUsersAlone)
{
    // The umask of most desktops, which leaves new files readable by all.
    const mode_t savedMask = ::umask(022);
    {
        auto application = Open();
        AddContact(*application, "Ann");
    }
    // Left readable by all by another program.
    WriteFile("old.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Old\nN:;Old\nEND:VCARD\n");
    {
        // A card written over keeps no more than its owner's access.
        auto application = Open();
        // Ann comes before Old by file-as name, so the planted card is the second item; the next
        // check makes sure of it.
        auto old = OpenItems(*application)->Item(2);
        ASSERT_EQ(old->GetProperty("FirstName").toString(), "Old");
        old->SetProperty("LastName", "Smith");
        old->Save();
    }
    ::umask(savedMask);
    // Ann's new file and old.vcf. The count shows that there are files for the check of access
    // rights to look at.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(NotPrivateEntries({Folder()}), QStringList());
}
