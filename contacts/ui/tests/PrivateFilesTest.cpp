// The files of the book are the user's alone: after a start, a backup, an
// export to the vCard folder, the map pages and a crash report, nothing the
// program wrote may be read by another user, also where an older release left
// its folders and files readable.
#include "TContactViewBars.h"
#include "TGMap.h"
#include "TMapBrowser.h"
#include "TProgramTest.h"
#include "TQorApplication.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TfrmContactView.h"
#include "uGoogleMap.h"
#include "uPrivateFiles.h"
#include "uQorOptionsUtil.h"
#include "uTestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>

namespace
{
// The page is only written; nothing is shown.
class TNoBrowser : public TMapBrowser
{
public:
    void Navigate(const QUrl&) override {}
    int BrowserWidth() const override { return 400; }
    int BrowserHeight() const override { return 300; }
};

// What others could use of the product's folders and of aFiles.
QStringList NotPrivate(const QStringList& aFiles)
{
    return NotPrivateEntries(ProductFolders() + aFiles);
}

class PrivateFilesTest : public TProgramTest
{
protected:
    void SetUp() override
    {
        // The umask of most desktops; the fixture's folders and files come out
        // readable by all, as an older release left them.
        FSavedMask = ::umask(022);
        TProgramTest::SetUp();
    }
    void TearDown() override
    {
        TProgramTest::TearDown();
        ::umask(FSavedMask);
    }

    mode_t FSavedMask = 0;
};

TEST_F(PrivateFilesTest, NothingTheProgramWritesIsReadableByOthers)
{
    FileExec("INSERT INTO contacts(name, lastname) VALUES('Anna', 'Smith')");
    ASSERT_NE(NotPrivate({}), QStringList());

    StartProgram();
    // A backup.
    Window().Bars().actDBBackup.trigger();
    ASSERT_EQ(DataModule().GetBackupFilesList().size(), 1);
    // The people in the vCard folder.
    FStartup->Objects().AppModule->ExportToOutlook();
    ASSERT_FALSE(QDir(GetDataDir() + "vcards").entryList(QDir::Files).isEmpty());
    // The map page and the error page.
    TNoBrowser browser;
    QObject owner;
    TGMap* map = CreateMapGoogle(&owner);
    ShowLatLongInBrowser(*map, browser, "45.5", "15.25", "Ilica 1");
    ShowLatLongInBrowser(*map, browser, "95", "15.25", "Ilica 1");
    const QStringList pages = {FHome.DataHome() + "/QorGoogleTemp.html",
                               FHome.DataHome() + "/QorGoogleError.html"};
    // A crash report.
    TQorApplication::HandleException("test",
                                     std::make_exception_ptr(std::runtime_error("nobody's")));
    ASSERT_FALSE(QDir(TQorApplication::ReportsDir()).entryList({"*.zip"}).isEmpty());
    FStartup.reset();

    EXPECT_EQ(NotPrivate(pages), QStringList());
}

TEST_F(PrivateFilesTest, AStartTightensWhatAnOlderReleaseLeftReadable)
{
    const QString page = FHome.DataHome() + "/QorGoogleTemp.html";
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(GetDataDir() + "backup"));
    ASSERT_TRUE(QFile::copy(DatabaseFile(), GetDataDir() + "backup/qor_20200101-101010.ABS"));
    ASSERT_NE(NotPrivate({page}), QStringList());

    StartProgram();

    EXPECT_EQ(NotPrivate({page}), QStringList());
}
} // namespace
