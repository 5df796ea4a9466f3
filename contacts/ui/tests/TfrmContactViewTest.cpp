/*
 * Drives the contacts main window end to end: the fixture fills a temporary program folder and a
 * data folder, starts the program through its own start-up object and triggers the window's
 * actions as a user would. People are written into the database file before the start, so the
 * window finds them when the program opens it. The expectations then look at the cards, the data
 * module, the registry, the backup list and the dialogs recorded by the spy. Tests that count rows
 * in a file free the start-up object first, so that the program has let go of the database.
 */
#include "TfrmContactView.h"
#include "TABSDatabase.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewCommands.h"
#include "TContactViewLayout.h"
#include "TContactsStartup.h"
#include "TModalDialogSpy.h"
#include "TQorApplication.h"
#include "TRegistry.h"
#include "TSearchCache.h"
#include "TTempHome.h"
#include "TTestStatements.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmAboutContacts.h"
#include "TfrmSearch.h"
#include "uQorOptionsUtil.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Holds the window's saved size after Exit; the program's general options sit two levels higher,
// under Qor itself.
const QString LayoutKey = "\\Software\\Ostrel\\Qor\\Configuration\\frmContactView\\";

// Creates the file empty, or empties one that exists. A failed ASSERT returns from this helper
// alone: the calling test is marked as failed but runs on.
void Touch(const QString& aFile)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Runs the event loop until aDone holds or aMilliseconds pass.
bool WaitFor(const std::function<bool()>& aDone, int aMilliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // serving an event, even with a limit of 0.
    while (!aDone())
    {
        if (clock.elapsed() > aMilliseconds)
            return false;
        // Without a flag to wait for more events the call returns as soon as nothing is pending;
        // the loop therefore polls aDone, and 20 ms caps a single round when events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The real program folder (options library, skins, security library), a data
// folder with the templates, and the program's own start-up table.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* file : {"QorOptions.dll", "JexSkins.dll"})
            ASSERT_TRUE(QFile::copy(QorBuildBinDir() + "/" + file, ProgramDir() + file));
        // These two exist by name with no content; the options editor test later writes a script
        // over the first.
        Touch(ProgramDir() + "QorOptionsView.exe");
        Touch(ProgramDir() + "secman.dll");
        ASSERT_TRUE(QDir().mkpath(GetEmptyDatabaseDir()));
        // The template goes to two places: into the folder for empty databases and, below, to the
        // live database's path, so a test that adds nobody starts without contacts.
        ASSERT_TRUE(QFile::copy(Template(), GetEmptyDatabaseDir() + "qor_empty.ABS"));
        ASSERT_TRUE(QFile::copy(Template(), DatabaseFile()));
        // QFile::copy takes over the permissions of its source, so a read-only template would give
        // a database that AddContacts could not write.
        QFile::setPermissions(DatabaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Frees the program while the spy and the temporary folders still exist. After Exit, or a
    // reset in the test, the pointer is already null and this does nothing.
    void TearDown() override { FStartup.reset(); }

    static QString Template() { return QString(QOR_TEMPLATES_DIR) + "/qor_empty.ABS"; }
    // Ends in a slash, so callers append a bare file name.
    QString ProgramDir() const { return FProgramDir.path() + "/"; }
    static QString DatabaseFile() { return GetDataDir() + "qor.ABS"; }
    static QString BackupDir() { return GetDataDir() + "backup/"; }

    // People named as given, written before the program opens the file.
    static void AddContacts(const QStringList& aNames)
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        for (const QString& name : aNames)
            sql.Exec("INSERT INTO contacts (name) VALUES (:name)", {{"name", name}});
        database.Close();
    }
    // Reads the file and not the window, through a separate connection. The tests call it after
    // freeing FStartup and copying a backup to the database's path, which shows what that backup
    // really holds.
    static int ContactsInFile()
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        return TTestStatements(database).Count("contacts");
    }

    // Call it before Start. The exit test turns the setting on and then expects the window's width
    // and height in the layout key.
    static void SetSaveConfiguration(bool aSave)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteBool("SaveConfiguration", aSave);
    }

    // Starts the program's table; the empty-database notice (if any) is answered.
    bool Start()
    {
        FStartup = std::make_unique<TContactsStartup>(ProgramDir());
        const bool started = FStartup->Start();
        // Serves what the start-up left in the queue before the test looks. The notice about an
        // empty database may come later still, so its test waits for it with WaitFor.
        QCoreApplication::processEvents();
        return started;
    }
    // Ends the program as Exit does: objects freed, options saved.
    void Exit()
    {
        Window().Bars().actExit.trigger();
        EXPECT_TRUE(TQorApplication::Terminated());
        // The options are read back from the registry after this point, since freeing the objects
        // is part of saving them. Window() and DataModule() must not be used from here on, as both
        // go through FStartup.
        FStartup.reset();
    }
    // Valid between a successful Start and the next reset of FStartup; neither pointer is checked
    // here.
    TfrmContactView& Window() { return *FStartup->Objects().ContactView; }
    TdmABSData& DataModule() { return *FStartup->Objects().Data; }

    // The order of these four matters: members are destroyed in reverse, so FStartup goes before
    // the spy, the program folder and the home. They are also in place before Start creates the
    // program, which lets the spy record dialogs shown while it starts.
    TTempHome FHome;
    QTemporaryDir FProgramDir;
    TModalDialogSpy FSpy;
    std::unique_ptr<TContactsStartup> FStartup;
};
} // namespace

TEST_F(MainWindowTest, StartsShowingWithTheDatabaseOpenAndTheEmptyDatabaseNotice)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(FStartup->Objects().ContactView, nullptr);
    // Pins the place in the creation order: three entries come before the window.
    EXPECT_EQ(FStartup->Created().at(3), "frmContactView");
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().windowTitle(), "Contacts");
    EXPECT_TRUE(DataModule().dbZubAbsolute.Connected());
    EXPECT_EQ(FStartup->Objects().AppModule->MainWindow, FStartup->Objects().ContactView);
    ASSERT_TRUE(WaitFor([this] { return FSpy.Count() > 0; }));
    EXPECT_EQ(FSpy.Last().ClassName, "TfrmEmptyDBWizard");
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 0);
    // With no cards there is no current contact, which is reported as -1.
    EXPECT_EQ(Window().CurrentContactID(), -1);
}

TEST_F(MainWindowTest, ClosingKeepsTheProgramRunningAndExitEndsItWithTheLayoutSaved)
{
    AddContacts({"Ada", "Bob"});
    SetSaveConfiguration(true);
    ASSERT_TRUE(Start());
    EXPECT_EQ(FSpy.Count(), 0); // not empty: no notice
    Window().resize(1000, 680);
    Window().close();
    QCoreApplication::processEvents();
    // Without a notification area the window stays reachable, minimised.
    EXPECT_FALSE(TQorApplication::Terminated());
    // Either outcome passes, because a machine with a notification area may hide the window where
    // one without it minimises it.
    EXPECT_TRUE(!Window().isVisible() || Window().isMinimized());
    // The tray's Show Contacts brings it back.
    FStartup->Objects().AppModule->actShowContacts.trigger();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().isMinimized());
    // Changed while the program runs and read from the registry after Exit, so the value has to
    // survive the freeing of the objects.
    FStartup->Objects().Options->Manager()->SetShowSearchBarOnStart(true);
    Exit();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(LayoutKey));
    EXPECT_EQ(registry.ReadInteger("Width"), 1000);
    EXPECT_EQ(registry.ReadInteger("Height"), 680);
    EXPECT_FALSE(registry.ValueExists("TagsHeight"));
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor\\"));
    EXPECT_TRUE(registry.ReadBool("ShowSearchBarOnStart"));
}

TEST_F(MainWindowTest, AboutFromTheRibbonLeavesTheProgramRunningWhenClosed)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(Start());
    // With the main window hidden, the about box is the last visible window. Closing it would end
    // the application if Qt's quitOnLastWindowClosed were on.
    Window().hide();
    Window().Bars().actAboutContacts.trigger();
    TfrmAboutContacts* about = FStartup->Objects().AboutBox;
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_FALSE(TQorApplication::Terminated());
}

TEST(FirstClientHeightTest, TheDesignHeightGrowsWhereTheScreenHasRoom)
{
    // Pairs of available height and expected height. 600 and 720 leave the design height, 900
    // gives 820, which is 80 less than is available, and 1080 and 2160 both give the roomy height,
    // so growth stops there.
    const std::pair<int, int> cases[] = {{600, TContactViewLayout::DesignClientHeight},
                                         {720, TContactViewLayout::DesignClientHeight},
                                         {900, 820},
                                         {1080, TContactViewLayout::RoomyClientHeight},
                                         {2160, TContactViewLayout::RoomyClientHeight}};
    for (const auto& [available, height] : cases)
        EXPECT_EQ(TContactViewLayout::FirstClientHeight(available), height) << available;
}

// ---- enabling of the commands ----

namespace
{
// The order of the fields is a contract: Enabling and the brace lists of the cases fill them by
// position. As all are bool, a field inserted in the middle would shift the values after it
// without a compile error.
struct TEnabling
{
    bool New, Delete, First, Prev, Next, Last, Backup, Restore, Print;
};

TEnabling Enabling(const TfrmContactView& aWindow)
{
    auto& w = const_cast<TfrmContactView&>(aWindow);
    // Recomputes the states at once, so the result reflects what the test has just arranged and
    // does not depend on an update at idle time.
    w.alContactsUpdate();
    return {w.Bars().actContactNew.isEnabled(),   w.Bars().actContactDelete.isEnabled(),
            w.Bars().actContactFirst.isEnabled(), w.Bars().actContactPrev.isEnabled(),
            w.Bars().actContactNext.isEnabled(),  w.Bars().actContactLast.isEnabled(),
            w.Bars().actDBBackup.isEnabled(),     w.Bars().actDBRestore.isEnabled(),
            w.Bars().actPrintAll.isEnabled()};
}

// Compares field by field with EXPECT, so a failure names the command and one run reports all that
// differ.
void ExpectEnabling(const TEnabling& aSeen, const TEnabling& aWanted)
{
    EXPECT_EQ(aSeen.New, aWanted.New);
    EXPECT_EQ(aSeen.Delete, aWanted.Delete);
    EXPECT_EQ(aSeen.First, aWanted.First);
    EXPECT_EQ(aSeen.Prev, aWanted.Prev);
    EXPECT_EQ(aSeen.Next, aWanted.Next);
    EXPECT_EQ(aSeen.Last, aWanted.Last);
    EXPECT_EQ(aSeen.Backup, aWanted.Backup);
    EXPECT_EQ(aSeen.Restore, aWanted.Restore);
    EXPECT_EQ(aSeen.Print, aWanted.Print);
}

// One row of the table below. Name also becomes the end of the test's name, so it must be unique
// and made of letters and digits. An empty People starts with an empty database, and an empty
// Arrange leaves the window as it started.
struct TEnablingCase
{
    const char* Name;
    QStringList People;
    std::function<void(TfrmContactView&)> Arrange;
    TEnabling Wanted;
};

// SetUp runs anew for each case, so no case sees the database or the window state of another.
class EnablingTest : public MainWindowTest, public ::testing::WithParamInterface<TEnablingCase>
{
};
} // namespace

TEST_P(EnablingTest, CommandsFollowTheWindowAndTheCards)
{
    AddContacts(GetParam().People);
    ASSERT_TRUE(Start());
    // Several cases pass {} here, and calling an empty std::function would throw.
    if (GetParam().Arrange)
        GetParam().Arrange(Window());
    SCOPED_TRACE(GetParam().Name);
    ExpectEnabling(Enabling(Window()), GetParam().Wanted);
}

// The flags read New, Delete, First, Prev, Next, Last, Backup, Restore, Print. Restore stays on in
// all cases; a hidden, disconnected or updating window has nothing else. Without contacts, New and
// Backup join it. With cards, the position decides the moves: the first card has no First and
// Prev, the last no Next and Last, and a single card is both, so all four are off.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnablingTest,
    ::testing::Values(
        TEnablingCase{"Hidden",
                      {"Ada", "Bob"},
                      [](TfrmContactView& w) { w.hide(); },
                      {false, false, false, false, false, false, false, true, false}},
        TEnablingCase{
            "NoContact", {}, {}, {true, false, false, false, false, false, true, true, false}},
        TEnablingCase{"FirstCard",
                      {"Ada", "Bob", "Cyd"},
                      {},
                      {true, true, false, false, true, true, true, true, true}},
        TEnablingCase{"LastCard",
                      {"Ada", "Bob", "Cyd"},
                      [](TfrmContactView& w) { w.Bars().actContactLast.trigger(); },
                      {true, true, true, true, false, false, true, true, true}},
        TEnablingCase{"MiddleCard",
                      {"Ada", "Bob", "Cyd"},
                      [](TfrmContactView& w) { w.Bars().actContactNext.trigger(); },
                      {true, true, true, true, true, true, true, true, true}},
        TEnablingCase{
            "OneCard", {"Ada"}, {}, {true, true, false, false, false, false, true, true, true}},
        TEnablingCase{"Disconnected",
                      {"Ada", "Bob"},
                      [](TfrmContactView& w) { w.Data()->CloseDatabase(); },
                      {false, false, false, false, false, false, false, true, false}},
        TEnablingCase{"Updating",
                      {"Ada", "Bob"},
                      [](TfrmContactView& w) { w.BeginUpdate(); },
                      {false, false, false, false, false, false, false, true, false}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(MainWindowTest, MovesFollowTheShownCardsInOrder)
{
    AddContacts({"Cyd", "Ada", "Bob"});
    ASSERT_TRUE(Start());
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 3);
    // Positions count from 0, so three cards run from 0 to 2 and the window starts on the first.
    EXPECT_EQ(Window().Cards().ViewContactNo(), 0);
    Window().Bars().actContactLast.trigger();
    EXPECT_EQ(Window().Cards().ViewContactNo(), 2);
    Window().Bars().actContactPrev.trigger();
    EXPECT_EQ(Window().Cards().ViewContactNo(), 1);
    Window().Bars().actContactFirst.trigger();
    EXPECT_EQ(Window().Cards().ViewContactNo(), 0);
    EXPECT_EQ(Window().Cards().ViewContactIds().size(), 3);
    // Ties the position to the contact: back on card 0, the current id must be the one at the head
    // of the shown order.
    EXPECT_EQ(Window().CurrentContactID(), Window().Cards().ViewContactIds().first());
}

// ---- empty and restore ----

TEST_F(MainWindowTest, EmptyDatabaseAsksFirstAndKeepsABackupOfTheReplacedFile)
{
    AddContacts({"Ada", "Bob"});
    ASSERT_TRUE(Start());
    QString asked;
    // Answers the question in place of a dialog: false refuses, and the title is kept to show
    // which question was asked.
    Window().Commands().OnConfirm = [&asked](const QString& aTitle, const QString&)
    {
        asked = aTitle;
        return false;
    };
    Window().Bars().actDBRestoreEmpty.trigger();
    EXPECT_EQ(asked, "Empty Database");
    EXPECT_EQ(Window().Cards().DataContactsCount(), 2);
    // A refusal may leave the backup folder missing or empty; a file in it would mean that the
    // backup was made before the answer.
    EXPECT_FALSE(QDir(BackupDir()).exists() && !QDir(BackupDir()).isEmpty());

    Window().Commands().OnConfirm = [](const QString&, const QString&) { return true; };
    Window().Bars().actDBRestoreEmpty.trigger();
    EXPECT_TRUE(DataModule().dbZubAbsolute.Connected());
    EXPECT_EQ(Window().Cards().DataContactsCount(), 0);
    // Copied out of the data module here, because the list is still needed after FStartup is
    // freed.
    const QStringList backups = DataModule().GetBackupFilesList();
    ASSERT_EQ(backups.size(), 1);
    // The backup holds the two people that were replaced.
    FStartup.reset();
    // QFile::copy does not overwrite, so the live file must go before the backup can take its
    // place.
    ASSERT_TRUE(QFile::remove(DatabaseFile()));
    ASSERT_TRUE(QFile::copy(backups.first(), DatabaseFile()));
    EXPECT_EQ(ContactsInFile(), 2);
}

TEST_F(MainWindowTest, RestoreWithoutABackupReportsAndAsksNothing)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(Start());
    bool asked = false;
    // Would consent if it were asked, so the unchanged contact below does not come from a refusal.
    Window().Commands().OnConfirm = [&asked](const QString&, const QString&)
    { return asked = true; };
    Window().Bars().actDBRestore.trigger();
    EXPECT_FALSE(asked);
    EXPECT_EQ(FSpy.Last().Headline, "Backingup");
    EXPECT_TRUE(FSpy.Last().Text.startsWith("Backup file does not exist: "));
    EXPECT_EQ(Window().Cards().DataContactsCount(), 1);
}

TEST_F(MainWindowTest, RestoreCancelledChangesNothing)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    // This backup is the template without contacts. Had the restore gone ahead, the count below
    // would be 0 and not 1.
    ASSERT_TRUE(QFile::copy(Template(), BackupDir() + "qor_20200101-101010.ABS"));
    ASSERT_TRUE(Start());
    QString asked;
    Window().Commands().OnConfirm = [&asked](const QString& aTitle, const QString&)
    {
        asked = aTitle;
        return false;
    };
    Window().Bars().actDBRestore.trigger();
    EXPECT_EQ(asked, "Restore Database");
    EXPECT_EQ(Window().Cards().DataContactsCount(), 1);
    // Still one: a cancelled restore makes no backup of the current database either.
    EXPECT_EQ(DataModule().GetBackupFilesList().size(), 1);
}

// ---- a second start ----

TEST_F(MainWindowTest, ASecondStartHandsOverWithoutTouchingTheDatabase)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(Start());
    // Hidden first, so that being visible at the end can be put down to the second start.
    Window().hide();
    QCoreApplication::processEvents();
    // The search cache's build in the background writes the file.
    DataModule().SearchCache().FinishRebuild();
    const QDateTime modified = QFileInfo(DatabaseFile()).lastModified();
    const qint64 size = QFileInfo(DatabaseFile()).size();

    // The real program, with this test's home; this process answers it.
    QProcess second;
    second.setProgram(QorBuildBinDir() + "/QorContacts.exe");
    // An event loop and not a blocking wait: this process has to serve events to answer the second
    // one, which could otherwise not finish its handover. The loop ends when the process does or
    // after 20 seconds, and the state checked below tells which.
    QEventLoop loop;
    QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    second.start();
    loop.exec();
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(QFileInfo(DatabaseFile()).lastModified(), modified);
    EXPECT_EQ(QFileInfo(DatabaseFile()).size(), size);
    // A journal beside the file would be the trace of a write under way or cut short, which time
    // and size alone might not show.
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile() + "-journal"));
    // The running window came back to the front.
    EXPECT_TRUE(WaitFor([this] { return Window().isVisible(); }));
}

TEST_F(MainWindowTest, RestoreConfirmedKeepsTheReplacedDatabaseAsTheNewestBackup)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    ASSERT_TRUE(QFile::copy(Template(), BackupDir() + "qor_20200101-101010.ABS"));
    ASSERT_TRUE(Start());
    Window().Commands().OnConfirm = [](const QString&, const QString&) { return true; };
    Window().Bars().actDBRestore.trigger();
    EXPECT_TRUE(DataModule().dbZubAbsolute.Connected());
    // The older backup, a template without contacts, is now the live database, so Ada is gone from
    // the cards and must turn up in the new backup.
    EXPECT_EQ(Window().Cards().DataContactsCount(), 0);
    const QStringList backups = DataModule().GetBackupFilesList();
    ASSERT_EQ(backups.size(), 2);
    // Oldest first: the newest is the database that was replaced.
    const QString replaced = backups.last();
    FStartup.reset();
    ASSERT_TRUE(QFile::remove(DatabaseFile()));
    ASSERT_TRUE(QFile::copy(replaced, DatabaseFile()));
    EXPECT_EQ(ContactsInFile(), 1);
}

// Reading a large book again after Backup takes a while: the window paints
// and answers between the tables, disabled, so nothing reaches a book half
// open.
TEST_F(MainWindowTest, TheWindowAnswersBetweenTheTablesWhenBackupOpensTheBookAgain)
{
    AddContacts({"Ada", "Bob"});
    ASSERT_TRUE(Start());
    // The starting values are the opposite of what is expected, so a callback that never ran
    // cannot pass.
    struct TSeen
    {
        bool Ran = false;
        bool Enabled = true;
        bool NumbersOpen = true;
    } seen;
    bool asked = false;
    // Backup closes the tables and opens them again; the contacts table reaching dsBrowse marks
    // the moment when it is open and the phone numbers are not yet.
    QObject::connect(&DataModule().tblContacts, &TDataset::StateChanged, &Window(),
                     [&](TDataSetState aState)
                     {
                         // Takes the first change to dsBrowse and ignores closing and later
                         // changes, so the probe is queued once.
                         if (aState != dsBrowse || asked)
                             return;
                         asked = true;
                         // A timer of 0 runs when events are next served. If that happens between
                         // the tables, it sees a disabled window and closed phone numbers; if the
                         // reopening served no events, it would not have run by the time the
                         // action returns.
                         QTimer::singleShot(0, &Window(),
                                            [&]
                                            {
                                                seen.Ran = true;
                                                seen.Enabled = Window().isEnabled();
                                                seen.NumbersOpen =
                                                    DataModule().tblPhoneNumbers.Active();
                                            });
                     });
    Window().Bars().actDBBackup.trigger();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(seen.Ran);
    EXPECT_FALSE(seen.Enabled);
    EXPECT_FALSE(seen.NumbersOpen);
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_TRUE(DataModule().tblPhoneNumbers.Active());
    EXPECT_EQ(Window().Cards().DataContactsCount(), 2);
    EXPECT_EQ(DataModule().GetBackupFilesList().size(), 1);
}

TEST_F(MainWindowTest, AReopenThatFailsReportsItAndLeavesOnlyRestore)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(Start());
    // The options store turns unreadable: reading the options back while
    // the compacted database is opened again fails.
    const QString store = FHome.ConfigHome() + "/Ostrel/registry.sqlite3";
    ASSERT_TRUE(QFile::remove(store));
    {
        // The block closes the file before Compact is triggered, so the bytes are on their way out
        // of Qt's buffer and the store is found as garbage.
        QFile garbage(store);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    // Counted just before the action, so an earlier dialog cannot be taken for the report of this
    // failure.
    const int seen = FSpy.Count();
    Window().Bars().actDBCompact.trigger();
    ASSERT_GT(FSpy.Count(), seen);
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Cannot connect to the database");
    EXPECT_FALSE(TQorApplication::Terminated());
    EXPECT_FALSE(DataModule().dbZubAbsolute.Connected());
    // The failure path has to undo what the reopening set up: a window left disabled or still
    // updating could not be used to restore.
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_FALSE(Window().Updating());
    ExpectEnabling(Enabling(Window()),
                   {false, false, false, false, false, false, false, true, false});
    // The store comes back: Restore opens the database again.
    ASSERT_TRUE(QFile::remove(store));
    // Restore needs a file to work with; with none it would report that and leave the database
    // closed.
    ASSERT_TRUE(QDir().mkpath(BackupDir()));
    ASSERT_TRUE(QFile::copy(Template(), BackupDir() + "qor_20200101-101010.ABS"));
    Window().Commands().OnConfirm = [](const QString&, const QString&) { return true; };
    Window().Bars().actDBRestore.trigger();
    EXPECT_TRUE(DataModule().dbZubAbsolute.Connected());
}

TEST_F(MainWindowTest, TheWindowKeepsPaintingButTakesNoInputWhileTheOptionsEditorRuns)
{
    AddContacts({"Ada"});
    // The editor ends with 0 once the window's timer ran meanwhile, with 1
    // when it gave up after ten seconds.
    const QString ran = ProgramDir() + "ran";
    const QString editor = ProgramDir() + "QorOptionsView.exe";
    {
        // Closed at the end of the block before the editor is started, as Linux refuses to execute
        // a file that is still open for writing.
        QFile file(editor);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 200 rounds of 0.05 seconds make the ten seconds. The path stands in single quotes so
        // that the shell takes it as one word.
        file.write(("#!/bin/sh\nfor i in $(seq 200); do [ -e '" + ran +
                    "' ] && exit 0; sleep 0.05; done\nexit 1\n")
                       .toUtf8());
    }
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(Start());
    bool enabledMeanwhile = true;
    bool paintedMeanwhile = false;
    // Queued before the action, so it runs as soon as the wait for the editor serves events. If
    // the wait served none, the marker would never appear, the script would give up and
    // paintedMeanwhile would stay false.
    QTimer::singleShot(0, &Window(),
                       [&]
                       {
                           enabledMeanwhile = Window().isEnabled();
                           // repaint paints at once, where update would merely queue a paint for
                           // later.
                           Window().repaint();
                           paintedMeanwhile = true;
                           Touch(ran);
                       });
    Window().Bars().actOptions.trigger();
    EXPECT_TRUE(paintedMeanwhile);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(MainWindowTest, ExitEndsTheMessageLoopThoughTheWindowRefusesToClose)
{
    AddContacts({"Ada"});
    ASSERT_TRUE(Start());
    bool timedOut = false;
    // Triggered from inside the loop on purpose: a request to exit made before exec starts has no
    // effect on it.
    QTimer::singleShot(0, &Window(), [this] { Window().Bars().actExit.trigger(); });
    QTimer::singleShot(10000,
                       [&timedOut]
                       {
                           timedOut = true;
                           QCoreApplication::exit(1);
                       });
    // 0 is the code of a loop ended by the Exit action; the time limit above ends it with 1.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}
