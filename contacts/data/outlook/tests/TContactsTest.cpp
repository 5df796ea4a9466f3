/*
 * Exercises the contact list end to end: it holds records, turns them into text lines and files,
 * fills itself from a vCard folder, and walks that folder offering existing and new items to
 * handlers. The fixture points the environment at a folder inside a temporary home and replaces
 * the progress and error outlets with recorders. A typical test stores items first, then takes a
 * list from NewContacts, runs one walk, and compares the list, the stored items and the recorders.
 * Changes to FEnvironment have to come before NewContacts, because that is where the list is given
 * it.
 */
#include "TContacts.h"
#include "EListError.h"
#include "TCardMailApplication.h"
#include "TOlSecurityManager.h"
#include "TOutlookProgress.h"
#include "TStoredContacts.h"
#include "TTempHome.h"
#include "TVCardFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
struct TShownError
{
    QString FormTitle;
    QString ErrorTitle;
    QString ErrorMessage;
};

// Keeps the three kinds of call in separate lists, so a test can compare a complete sequence of
// one kind. The order between a step and a message is not recorded.
class TRecordingProgress : public TOutlookProgress
{
public:
    void SetLimits(int Min, int Max) override { Limits << qMakePair(Min, Max); }
    void StepTo(int Current) override { Positions << Current; }
    void UpdateMessage(const QString& aMessage) override { Messages << aMessage; }

    QList<QPair<int, int>> Limits;
    QList<int> Positions;
    QStringList Messages;
};

class TContactsTest : public ::testing::Test
{
protected:
    // Starts from Default() and replaces the factory, the library path, RunWithProgress and
    // ShowError. ShowInfo and ProcessMessages keep their default behaviour. The lambdas capture
    // this, so they must not be called after the fixture is gone.
    TContactsTest()
    {
        FEnvironment = TOutlookEnvironment::Default();
        FEnvironment.ApplicationFactory = TCardMailApplication::Factory(
            [this] { return std::make_shared<TVCardFolder>(Folder()); });
        FEnvironment.SecurityLibraryFile = SecurityLibrary();
        FEnvironment.RunWithProgress = [this](const QString&, const QString& aTitleText,
                                              const QString&,
                                              const TOutlookEnvironment::TWork& aWork, bool)
        {
            // The work runs inside this call, so everything a walk reports is in the recorders by
            // the time the walk returns.
            FProgressTitles << aTitleText;
            aWork(&FProgress);
        };
        FEnvironment.ShowError = [this](const QString& aFormTitle, const QString& aErrorTitle,
                                        const QString& aMessage) {
            FErrors.push_back({aFormTitle, aErrorTitle, aMessage});
        };
    }

    // Gives the path without creating it; a test that writes files into the folder directly calls
    // mkpath first.
    QString Folder() const { return FHome.DataHome() + "/mail/contacts"; }
    static QString SecurityLibrary() { return QorBuildBinDir() + "/secman.dll"; }

    // Stores an item of aKind with the given properties as they are, like a
    // folder another program filled.
    void StoreItem(const QVariantMap& aProperties, const QString& aKind = "Contact")
    {
        TStoredContacts(Folder()).Store(aProperties, aKind);
    }

    // Reads through a new object, so the result shows what the folder holds and not what a walk
    // kept in memory.
    QList<QVariantMap> StoredContacts() { return TStoredContacts(Folder()).Contacts(); }

    std::unique_ptr<TContacts> NewContacts()
    {
        auto contacts = std::make_unique<TContacts>(QString());
        contacts->SetEnvironment(FEnvironment);
        return contacts;
    }

    // Asks a second manager, connected to an application on a folder path that is not there,
    // whether the prompts are off. This can reflect a walk's switch only because the state
    // outlives a single manager object: the writing test expects true here while the walk's own
    // manager is at work, and false afterwards.
    static bool PromptsOff()
    {
        TCardMailApplication application(
            std::make_shared<TVCardFolder>(QString("/nonexistent/contacts")));
        TOlSecurityManager manager(SecurityLibrary());
        manager.ConnectTo(&application);
        return manager.DisableOOMWarnings();
    }

    // Being declared first, the home is destroyed last, after the environment whose factory lambda
    // calls Folder() on it.
    TTempHome FHome;
    TOutlookEnvironment FEnvironment;
    TRecordingProgress FProgress;
    QStringList FProgressTitles;
    std::vector<TShownError> FErrors;
};

// Sets the first name alone. The birthday stays at the current time, which is what a new record
// starts with.
std::unique_ptr<TOutlookContact> Contact(const QString& aFirstName)
{
    auto contact = std::make_unique<TOutlookContact>();
    contact->SetText(ofFirstName, aFirstName);
    return contact;
}
} // namespace

// Covers the two answers to a bad position: GetItem returns null, while Delete by index throws
// EListError. Adding null is ignored, so four calls to Add give a count of three.
TEST_F(TContactsTest, OwnsItsRecords)
{
    auto contacts = NewContacts();
    EXPECT_EQ(contacts->Count(), 0);
    // An empty list yields null here, not a list without lines.
    EXPECT_EQ(contacts->ToStringList(), nullptr);
    contacts->Add(nullptr);
    contacts->Add(Contact("Ann"));
    contacts->Add(Contact("Bob"));
    contacts->Add(Contact("Cid"));
    ASSERT_EQ(contacts->Count(), 3);
    EXPECT_EQ(contacts->GetItem(-1), nullptr);
    EXPECT_EQ(contacts->GetItem(3), nullptr);

    // This record lives on the stack and was never added. Delete has to leave it alone, because
    // freeing it would be undefined behaviour.
    TOutlookContact stranger;
    contacts->Delete(&stranger);
    contacts->Delete(static_cast<const TOutlookContact*>(nullptr));
    EXPECT_EQ(contacts->Count(), 3);
    EXPECT_THROW(contacts->Delete(3), EListError);
    EXPECT_THROW(contacts->Delete(-1), EListError);

    // Takes out Bob by pointer, which moves Cid from position 2 to 1. The next call takes out Ann,
    // and Cid ends at 0.
    contacts->Delete(contacts->GetItem(1));
    // The literal 0 is an int, so this picks the overload by index and not the one by pointer.
    contacts->Delete(0);
    ASSERT_EQ(contacts->Count(), 1);
    EXPECT_EQ(contacts->GetItem(0)->FirstName(), "Cid");
    contacts->Clear();
    EXPECT_EQ(contacts->Count(), 0);
}

TEST_F(TContactsTest, StringListsCarryOneRecordPerLine)
{
    auto contacts = NewContacts();
    // A null list is accepted and adds nothing; the count of 2 below comes from the two lines
    // alone.
    contacts->FromStringList(nullptr);
    const QStringList lines = {Contact("Ann")->ToString(), QString()};
    contacts->FromStringList(&lines);
    ASSERT_EQ(contacts->Count(), 2);
    EXPECT_EQ(contacts->GetItem(0)->FirstName(), "Ann");
    // An empty line still gives a record.
    EXPECT_EQ(contacts->GetItem(1)->FirstName(), "");
    const auto back = contacts->ToStringList();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->size(), 2);
    // Equal text also shows that the birthday, taken from the clock when the record was made,
    // comes through reading and writing with the same text.
    EXPECT_EQ(back->at(0), lines[0]);
}

TEST_F(TContactsTest, FilesHoldOneLinePerRecord)
{
    // Neither new nor folder exists yet, so saving has to create both before it can open the file.
    const QString fileName = FHome.Path() + "/new/folder/contacts.txt";
    auto contacts = NewContacts();
    contacts->Add(Contact("Ann"));
    auto withBreak = Contact("Bob");
    // The last name stands before the first name in a line, so this break cuts the record between
    // "Line" and the rest, and the first name ends up in the second piece.
    withBreak->SetText(ofLastName, "Line\nBreak");
    contacts->Add(std::move(withBreak));
    contacts->SaveToFile(fileName);

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    file.close();
    EXPECT_TRUE(content.endsWith("\r\n"));
    // Two records give two CRLF ends. The break inside Bob's last name is a bare line feed and
    // does not count here, although loading treats it as the end of a line.
    EXPECT_EQ(content.count("\r\n"), 2);

    // Loading appends; the line break splits the second record in two.
    auto loaded = NewContacts();
    loaded->Add(Contact("Old"));
    loaded->LoadFromFile(fileName);
    // One record was there before, and the file adds three lines: Ann, the head of Bob's record
    // and its tail.
    ASSERT_EQ(loaded->Count(), 4);
    EXPECT_EQ(loaded->GetItem(1)->FirstName(), "Ann");
    EXPECT_EQ(loaded->GetItem(2)->LastName(), "Line");
    EXPECT_EQ(loaded->GetItem(2)->FirstName(), "");
    // The tail begins with the rest of the broken last name, which takes the ID's place at
    // position 0. Bob follows at position 1, the place of the last name.
    EXPECT_EQ(loaded->GetItem(3)->LastName(), "Bob");

    // An empty list leaves the file alone; a missing file adds nothing.
    NewContacts()->SaveToFile(fileName);
    // Had the empty list been written, the file would have shrunk to nothing.
    EXPECT_EQ(QFileInfo(fileName).size(), content.size());
    loaded->LoadFromFile(FHome.Path() + "/missing.txt");
    EXPECT_EQ(loaded->Count(), 4);
    EXPECT_TRUE(FErrors.empty());
}

// A name without a folder is turned down before anything is written, so no file appears in the
// working directory. The refusal goes to ShowError and is not thrown.
TEST_F(TContactsTest, ABareFileNameIsRefused)
{
    auto contacts = NewContacts();
    contacts->Add(Contact("Ann"));
    contacts->SaveToFile("contacts.txt");
    // Stops the test when nothing was reported, since reading FErrors[0] from an empty vector
    // would be undefined.
    ASSERT_EQ(FErrors.size(), 1u);
    EXPECT_EQ(FErrors[0].FormTitle, "Error");
    EXPECT_EQ(FErrors[0].ErrorTitle, "Cannot create directory: \"");
    EXPECT_EQ(FErrors[0].ErrorMessage, "Cannot save contacts to file: contacts.txt");
    EXPECT_FALSE(QFile::exists("contacts.txt"));

    contacts->SetSilent(true);
    contacts->SaveToFile("contacts.txt");
    // Silent mode holds back the report but not the refusal, so the count stays at 1.
    EXPECT_EQ(FErrors.size(), 1u);
}

TEST_F(TContactsTest, ReadingSkipsItemsThatAreNoContacts)
{
    // The blanks around the first name are there to be trimmed: the record must hold "Ann", while
    // the phone number keeps its signs and blanks in the progress message.
    StoreItem({{"FirstName", "  Ann "},
               {"LastName", "Smith"},
               {"PrimaryTelephoneNumber", "+49 (30) 4567 890"},
               {"Birthday", "1970-05-06T00:00:00"}});
    StoreItem({{"Name", "Team"}}, "DistList");
    // The folder is ordered by file-as name: Smith, Team, Young.
    StoreItem({{"FirstName", "Bob"}, {"LastName", "Young"}, {"Birthday", "garbage"}});

    auto contacts = NewContacts();
    contacts->DoGetAllContacts();
    EXPECT_EQ(FProgressTitles, QStringList{"Loading Outlook Contacts"});
    ASSERT_EQ(contacts->Count(), 2);
    const TOutlookContact& ann = *contacts->GetItem(0);
    EXPECT_EQ(ann.FirstName(), "Ann");
    EXPECT_EQ(ann.LastName(), "Smith");
    // The record's ID is the mark the card carries: its UID.
    EXPECT_FALSE(ann.ID().isEmpty());
    EXPECT_EQ(ann.Birthday(), QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
    // A birthday that cannot be read does not skip the item; it is none.
    const TOutlookContact& bob = *contacts->GetItem(1);
    EXPECT_EQ(bob.FirstName(), "Bob");
    EXPECT_EQ(bob.Birthday(), MailNoDate());

    // The limits count the three stored items, the distribution list included. It stands second
    // and is passed over without a step, hence positions 1 and 3.
    EXPECT_EQ(FProgress.Limits, (QList<QPair<int, int>>{{1, 3}}));
    EXPECT_EQ(FProgress.Positions, (QList<int>{1, 3}));
    EXPECT_EQ(FProgress.Messages[0], "Ann : Smith\r\n+49 (30) 4567 890");
    // The walk has to switch the prompts on again before it returns.
    EXPECT_FALSE(PromptsOff());
    EXPECT_TRUE(FErrors.empty());
    // The item passed over is kept for the caller, so leaving out Team is not silent.
    EXPECT_EQ(contacts->PassedOver().size(), 1);
}

// Follows one list through four states of the folder: nothing stored, cards that yield no person,
// a damaged file alone, and a path that is no folder. Each walk starts afresh, and the growing
// size of FErrors shows which of them reported.
TEST_F(TContactsTest, ReadingReportsAMissingClientOrAnEmptyFolder)
{
    auto contacts = NewContacts();
    contacts->DoGetAllContacts();
    EXPECT_EQ(contacts->Count(), 0);
    ASSERT_EQ(FErrors.size(), 1u);
    EXPECT_EQ(FErrors[0].FormTitle, "Error");
    EXPECT_EQ(FErrors[0].ErrorTitle, "Loading Contacts");
    EXPECT_EQ(FErrors[0].ErrorMessage, "No Contacts in Outlook Application!");

    // A damaged file, and a card with nothing to make a person of, are
    // named for the caller and left out.
    QDir().mkpath(Folder());
    QFile file(Folder() + "/damaged.vcf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged");
    file.close();
    QFile empty(Folder() + "/empty.vcf");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("BEGIN:VCARD\nVERSION:3.0\nNOTE:a note\nEND:VCARD\n");
    empty.close();
    contacts->DoGetAllContacts();
    EXPECT_EQ(contacts->Count(), 0);
    EXPECT_EQ(contacts->Unreadable(),
              (QStringList{"damaged.vcf: line 1: no property",
                           "empty.vcf: holds no name, company, number or e-mail address"}));
    EXPECT_EQ(contacts->FolderPath(), Folder());
    // No new report here: the card with just a note is still an item, so the folder does not count
    // as empty even though no record came of it.
    ASSERT_EQ(FErrors.size(), 1u);
    // With that card gone, the damaged file alone remains. It gives no item, so the next walk
    // reports an empty folder.
    ASSERT_TRUE(QFile::remove(empty.fileName()));
    contacts->DoGetAllContacts();
    ASSERT_EQ(FErrors.size(), 2u);
    EXPECT_EQ(FErrors[1].ErrorMessage, "No Contacts in Outlook Application!");

    // A folder that cannot be read: the client refuses to start.
    ASSERT_TRUE(QFile::remove(file.fileName()));
    // Removing a directory works only when it is empty, so the damaged file has to go first.
    ASSERT_TRUE(QDir().rmdir(Folder()));
    // A plain file now takes the folder's path. This makes opening fail, where a folder without
    // items would merely be reported as empty.
    QFile blocker(Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    contacts->DoGetAllContacts();
    ASSERT_EQ(FErrors.size(), 3u);
    EXPECT_EQ(FErrors[2].ErrorTitle, "Loading Contacts");
    EXPECT_EQ(FErrors[2].ErrorMessage, "Outlook is not accessible!");
    EXPECT_FALSE(contacts->FolderOpened());

    contacts->SetSilent(true);
    contacts->DoGetAllContacts();
    EXPECT_EQ(FErrors.size(), 3u);
    EXPECT_EQ(contacts->Count(), 0);
}

// Follows a complete writing walk. The existing items go to onSet, then onInit decides whether to
// add and how many, then onAdding is called with a new item until it reports that it has finished.
TEST_F(TContactsTest, WritingHandsOverExistingAndNewItems)
{
    StoreItem({{"FirstName", "Ann"}, {"LastName", "Smith"}, {"CompanyName", "Acme"}});
    StoreItem({{"FirstName", "Tom"}});

    QStringList recognised;
    bool promptsOffInHandler = false;
    // Looks at the prompts from inside the walk and recognises Ann only. The job title it sets
    // must not reach the folder, which shows that the walk does not save existing items by itself.
    auto onSet = [&](TContacts*, TMailItem* aItem, bool& aFound)
    {
        promptsOffInHandler = PromptsOff();
        const QString name = aItem->GetProperty("FirstName").toString();
        aFound = name == "Ann";
        aItem->SetProperty("JobTitle", "never saved");
        recognised << name;
    };
    // The walk comes in with adding switched off and the number of existing items, here 2. The
    // handler overrides both, and the new total reaches onAdding.
    auto onInit = [&](TContacts*, bool& aAddingNeeded, int& aTotal)
    {
        EXPECT_FALSE(aAddingNeeded);
        EXPECT_EQ(aTotal, 2);
        aAddingNeeded = true;
        aTotal = 3;
    };
    const QStringList offered = {"Cid", "Dan", "Eve"};
    int calls = 0;
    // Runs four times for a total of 3. Calls 1 to 3 offer Cid, Dan and Eve; on call 4 aCurrent is
    // 4, which is more than 3, so it reports the end. That last call still leaves aSave true, yet
    // "final" must not be stored: finishing outranks saving.
    auto onAdding = [&](TContacts*, int& aTotal, int& aCurrent, TMailItem* aItem, QString& aName,
                        bool& aFinished, bool& aSave)
    {
        ++calls;
        aCurrent = calls;
        aFinished = aCurrent > aTotal;
        // Without this choice the fourth call would read offered[3], past the end of the list.
        aName = aFinished ? QString() : offered[aCurrent - 1];
        // Dan is known already: offered but not saved.
        aSave = aName != "Dan";
        aItem->SetProperty("FirstName", aName.isEmpty() ? "final" : aName);
    };
    auto contacts = NewContacts();
    contacts->SetOnSetOutlookContact(onSet);
    contacts->SetOnInitAddingNewContacts(onInit);
    contacts->SetOnAddingOutlookContact(onAdding);
    contacts->DoSetAllContacts();

    EXPECT_EQ(FProgressTitles, QStringList{"Exporting Contacts to Outlook"});
    EXPECT_EQ(recognised, (QStringList{"Ann", "Tom"}));
    EXPECT_TRUE(promptsOffInHandler);
    EXPECT_FALSE(PromptsOff());
    EXPECT_EQ(calls, 4);
    QStringList names;
    for (const QVariantMap& item : StoredContacts())
    {
        names << item.value("FirstName").toString();
        EXPECT_FALSE(item.contains("JobTitle"));
    }
    // Sorted so that the comparison does not depend on the folder's order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Ann", "Cid", "Eve", "Tom"}));
    // The first range covers the two existing items, the second the three to be added, starting at
    // 0.
    EXPECT_EQ(FProgress.Limits, (QList<QPair<int, int>>{{1, 2}, {0, 3}}));
    // The prefix "Found Contact" appears just where the handler set aFound. The finishing call is
    // announced as well, with an empty name.
    EXPECT_EQ(FProgress.Messages,
              (QStringList{"Found Contact: Ann : Smith\r\nAcme", "Tom : \r\n",
                           "Adding Contact: Cid :1 to Outlook", "Adding Contact: Dan :2 to Outlook",
                           "Adding Contact: Eve :3 to Outlook", "Adding Contact:  :4 to Outlook"}));
    // Steps 1 and 2 come from the existing items, the other four from the numbers the handler put
    // in aCurrent.
    EXPECT_EQ(FProgress.Positions, (QList<int>{1, 2, 1, 2, 3, 4}));
    EXPECT_EQ(contacts->Count(), 0);
}

// New items need both handlers. First the adding is asked for but nobody fills the items, then a
// filling handler is present but nobody asks; neither walk stores anything.
TEST_F(TContactsTest, WritingAddsNothingUnlessAskedAndHandled)
{
    auto contacts = NewContacts();
    contacts->SetSilent(true);
    int initCalls = 0;
    contacts->SetOnInitAddingNewContacts(
        [&](TContacts*, bool& aAddingNeeded, int& aTotal)
        {
            ++initCalls;
            // An empty folder is no error.
            EXPECT_EQ(aTotal, 0);
            aAddingNeeded = true;
        });
    contacts->DoSetAllContacts();
    EXPECT_EQ(initCalls, 1);
    EXPECT_TRUE(StoredContacts().isEmpty());

    int addingCalls = 0;
    // A null handler takes the earlier one away, so aAddingNeeded stays false in the second walk.
    contacts->SetOnInitAddingNewContacts(nullptr);
    contacts->SetOnAddingOutlookContact(
        [&](TContacts*, int&, int&, TMailItem*, QString&, bool& aFinished, bool&)
        {
            ++addingCalls;
            aFinished = true;
        });
    contacts->DoSetAllContacts();
    EXPECT_EQ(addingCalls, 0);
    EXPECT_TRUE(FErrors.empty());
}

TEST_F(TContactsTest, AnErrorEndsTheWritingWalkWithThePromptsBackOn)
{
    StoreItem({{"FirstName", "Ann"}});
    StoreItem({{"Name", "Team"}}, "DistList");
    auto contacts = NewContacts();
    int calls = 0;
    contacts->SetOnSetOutlookContact([&](TContacts*, TMailItem*, bool&) { ++calls; });
    // An item of another kind is walked past and named; the handlers see
    // only contacts.
    EXPECT_NO_THROW(contacts->DoSetAllContacts());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(contacts->PassedOver().size(), 1);
    EXPECT_FALSE(PromptsOff());

    // A handler's own error, silent: items saved until then stay.
    contacts->SetSilent(true);
    contacts->SetOnSetOutlookContact(nullptr);
    contacts->SetOnInitAddingNewContacts([](TContacts*, bool& aAddingNeeded, int&)
                                         { aAddingNeeded = true; });
    contacts->SetOnAddingOutlookContact(
        [](TContacts*, int&, int& aCurrent, TMailItem*, QString&, bool&, bool& aSave)
        {
            // Relies on the walk passing the same counter on each call, starting at 0. Calls 1 and
            // 2 are saved, and the third throws before its item can be.
            if (++aCurrent == 3)
                throw EQorException("handler failed");
            aSave = true;
        });
    // Silent mode mutes reports, not exceptions: a handler's error passes through the walk to the
    // caller, and the prompts must be restored on the way out.
    EXPECT_THROW(contacts->DoSetAllContacts(), EQorException);
    // Ann and the two saved; the list is no contact.
    EXPECT_EQ(StoredContacts().size(), 3);
    EXPECT_FALSE(PromptsOff());
}

TEST_F(TContactsTest, WritingReportsAMissingClient)
{
    // Returns no application at all, the other way for a client to be out of reach. The walk must
    // report it and stop before calling a handler.
    FEnvironment.ApplicationFactory = [](const QString&) -> std::unique_ptr<TMailApplication>
    { return nullptr; };
    auto contacts = NewContacts();
    bool called = false;
    contacts->SetOnInitAddingNewContacts([&](TContacts*, bool&, int&) { called = true; });
    contacts->DoSetAllContacts();
    EXPECT_FALSE(called);
    ASSERT_EQ(FErrors.size(), 1u);
    EXPECT_EQ(FErrors[0].FormTitle, "Error");
    EXPECT_EQ(FErrors[0].ErrorTitle, "Exporting Contacts to Outlook");
    EXPECT_EQ(FErrors[0].ErrorMessage, "Outlook is not accessible!");
}

TEST_F(TContactsTest, AMissingSecurityLibraryDoesNotStopAWalk)
{
    StoreItem({{"FirstName", "Ann"}});
    // Nothing puts a library at this path in the temporary home. The walk then goes on without
    // switching the prompts and still reads Ann.
    FEnvironment.SecurityLibraryFile = FHome.Path() + "/secman.dll";
    auto contacts = NewContacts();
    contacts->DoGetAllContacts();
    EXPECT_EQ(contacts->Count(), 1);
}
