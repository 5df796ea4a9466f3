/*
 * Runs the reading and the writing walk through the free functions callers use, with the real
 * windows around them. The folder lies in a temporary home and is filled and inspected through
 * TFileMailStore. A spy catches the dialogs, so a count of 0 means the walk reported no error.
 */
#include "uOutlookContacts.h"
#include "TFileMailStore.h"
#include "TModalDialogSpy.h"
#include "TTempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
class uOutlookContactsTest : public ::testing::Test
{
protected:
    // Windows of this class are left out of the spy's record, so Count() speaks of other dialogs
    // only.
    void SetUp() override { FSpy.IgnoreClass("TfrmSetGetDB"); }

    // The windows' environment on the stand-in folder of this test's home.
    void StoreContact(const QString& aFirstName)
    {
        TFileMailStore store(TOutlookEnvironment::DefaultMailFolder());
        // Each call uses a store of its own, so it loads what earlier calls left in the folder
        // before adding one more.
        store.Reload();
        store.Put({QString(), "Contact", {{"FirstName", aFirstName}}});
    }

    TTempHome FHome;
    TModalDialogSpy FSpy;
};
} // namespace

TEST_F(uOutlookContactsTest, ReadsTheFolderUnderTheProgressWindow)
{
    StoreContact("Ann");
    StoreContact("Bob");
    const auto contacts = GetAllOutlookContacts();
    ASSERT_EQ(contacts->Count(), 2);
    EXPECT_EQ(contacts->CountryCode(), "");
    EXPECT_EQ(contacts->GetItem(1)->FirstName(), "Bob");
    EXPECT_EQ(FSpy.Count(), 0);
}

TEST_F(uOutlookContactsTest, ShowsTheErrorDialogWhenTheClientIsMissing)
{
    ASSERT_TRUE(QDir().mkpath(TOutlookEnvironment::DefaultMailFolder()));
    // The content cannot be read as a stored item. The client then refuses to start, and the
    // folder is not taken for an empty one.
    QFile file(TOutlookEnvironment::DefaultMailFolder() + "/00000001.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no folder");
    file.close();

    const auto contacts = GetAllOutlookContacts();
    EXPECT_EQ(contacts->Count(), 0);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Loading Contacts");
    EXPECT_EQ(FSpy.Last().Text, "Outlook is not accessible!");
}

TEST_F(uOutlookContactsTest, WritesThroughTheHandlers)
{
    int offered = 0;
    const auto contacts = SetAllOutlookContacts(
        nullptr,
        [&](TContacts*, int& aTotal, int& aCurrent, TMailItem* aItem, QString& aName,
            bool& aFinished, bool& aSave)
        {
            // The total is set here, not in the init handler. Calls 1 and 2 are stored; on call 3
            // aCurrent exceeds 2 and the walk ends without storing "New 3", although aSave is
            // true.
            aTotal = 2;
            aCurrent = ++offered;
            aFinished = aCurrent > aTotal;
            aName = QString("New %1").arg(aCurrent);
            aItem->SetProperty("FirstName", aName);
            aSave = true;
        },
        [](TContacts*, bool& aAddingNeeded, int&) { aAddingNeeded = true; });
    EXPECT_EQ(contacts->Count(), 0);
    EXPECT_EQ(offered, 3);
    // A new store reads the folder again, so the check covers what was really written.
    TFileMailStore store(TOutlookEnvironment::DefaultMailFolder());
    store.Reload();
    ASSERT_EQ(store.Items().size(), 2);
    EXPECT_EQ(store.Items()[1].Properties.value("FirstName").toString(), "New 2");
    EXPECT_EQ(FSpy.Count(), 0);
}
