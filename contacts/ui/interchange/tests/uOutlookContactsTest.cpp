/*
 * Runs the reading and the writing of contacts against a mail folder in a temporary home, then
 * checks the returned list, the stored items and the dialogs that appeared. The spy stands in for
 * a user, so a count of zero means that no dialog beyond the ignored progress window was seen.
 */
#include "uOutlookContacts.h"
#include "TModalDialogSpy.h"
#include "TStoredContacts.h"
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
    // The walks run under this modal window, which would otherwise count as a dialog in every
    // test.
    void SetUp() override { FSpy.IgnoreClass("TfrmSetGetDB"); }

    // The windows' environment on the stand-in folder of this test's home.
    void StoreContact(const QString& aFirstName)
    {
        TStoredContacts(TOutlookEnvironment::DefaultMailFolder())
            .Store({{"FirstName", aFirstName}});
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
    // A file where the folder should be.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(TOutlookEnvironment::DefaultMailFolder()).path()));
    QFile file(TOutlookEnvironment::DefaultMailFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no folder");
    file.close();

    const auto contacts = GetAllOutlookContacts();
    EXPECT_EQ(contacts->Count(), 0);
    // An assertion, because Last() below needs at least one recorded dialog.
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
            aTotal = 2;
            aCurrent = ++offered;
            // The calls give 1, 2 and 3 against a total of 2, so the third ends the walk. That
            // makes three offers but two stored contacts, although aSave is true in the third call
            // too.
            aFinished = aCurrent > aTotal;
            aName = QString("New %1").arg(aCurrent);
            aItem->SetProperty("FirstName", aName);
            aSave = true;
        },
        [](TContacts*, bool& aAddingNeeded, int&) { aAddingNeeded = true; });
    EXPECT_EQ(contacts->Count(), 0);
    EXPECT_EQ(offered, 3);
    const auto stored = TStoredContacts(TOutlookEnvironment::DefaultMailFolder()).Contacts();
    // Stops the test here if the size is wrong, as the next line reads the second element.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].value("FirstName").toString(), "New 2");
    EXPECT_EQ(FSpy.Count(), 0);
}
