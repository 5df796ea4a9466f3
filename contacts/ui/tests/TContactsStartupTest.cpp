#include "TContactsStartup.h"
#include "TFrmSplash.h"
#include "TModalDialogSpy.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmAboutContacts.h"
#include "TfrmContactView.h"
#include "TfrmEditNote.h"
#include "TfrmEditNumber.h"
#include "TfrmSearch.h"
#include "TfrmSearchResults.h"
#include "TfrmWaitForMe.h"
#include "WrongTypedOptions.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
// Makes an empty file and any missing folders above it. A failed ASSERT here leaves only this
// helper, so the calling test still runs on without the file.
void Touch(const QString& aFile)
{
    QDir().mkpath(QFileInfo(aFile).absolutePath());
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class StartupTest : public ::testing::Test
{
protected:
    // Ends in a slash because callers append the bare file name.
    QString ProgramDir() const { return FProgramDir.path() + "/"; }

    // The real libraries, so that the program's own table can run.
    void InstallProgram(bool aSkins = true, bool aSecurity = true)
    {
        // QorOptions.dll is needed as the real library, while QorOptionsView.exe and secman.dll
        // only have to exist for Start() to succeed, so empty files do for them.
        ASSERT_TRUE(
            QFile::copy(QorBuildBinDir() + "/QorOptions.dll", ProgramDir() + "QorOptions.dll"));
        Touch(ProgramDir() + "QorOptionsView.exe");
        if (aSkins)
        {
            ASSERT_TRUE(
                QFile::copy(QorBuildBinDir() + "/JexSkins.dll", ProgramDir() + "JexSkins.dll"));
        }
        if (aSecurity)
            Touch(ProgramDir() + "secman.dll");
    }
    // Copies of the empty template as database and template, as the program needs them.
    void InstallTemplates()
    {
        // The program's own table opens the database, so an empty file from InstallData() would
        // not do here. The same source file serves as both the database and the template.
        const QString source = QString(QOR_TEMPLATES_DIR) + "/qor_empty.ABS";
        QDir().mkpath(GetEmptyDatabaseDir());
        ASSERT_TRUE(QFile::copy(source, GetDataDir() + "qor.ABS"));
        ASSERT_TRUE(QFile::copy(source, GetEmptyDatabaseDir() + "qor_empty.ABS"));
    }
    // Zero-byte files, enough for tests that replace the steps and never open the database. With
    // aTemplate false the database exists but its template does not.
    void InstallData(bool aTemplate = true)
    {
        Touch(GetDataDir() + "qor.ABS");
        if (aTemplate)
            Touch(GetEmptyDatabaseDir() + "qor_empty.ABS");
    }

    // Members are destroyed in reverse order and after the test's locals, so a TContactsStartup in
    // a test body is gone before the spy, the program directory and the home.
    TTempHome FHome;
    QTemporaryDir FProgramDir;
    TModalDialogSpy FSpy;
};

// A step that records the moment it is made.
TContactsStartup::TStep Recorder(const QString& aName, QStringList& aLog,
                                 const TContactsStartup& aStartup)
{
    // The name is copied into the step, but the log and the startup are held by reference. Both
    // must still exist when Start() runs the step.
    return {aName,
            [aName, &aLog, &aStartup]
            {
                // Yields for example "dmZubOptions with splash", so one string shows both the
                // order of the steps and whether the splash existed at that moment.
                aLog << aName + (aStartup.Splash() ? " with splash" : " without splash");
                return new QObject;
            },
            {}};
}
} // namespace

TEST_F(StartupTest, WithoutTheSkinsLibraryOnlyTheRequiredFilesDialogShows)
{
    // No database files are installed either, yet the single dialog names only JexSkins.dll: the
    // library check ends the start before the database check is reached.
    InstallProgram(false);
    TContactsStartup startup(ProgramDir());
    QStringList log;
    startup.SetSteps({Recorder("dmZubOptions", log, startup)});
    EXPECT_FALSE(startup.Start());
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Required files are missing");
    EXPECT_EQ(FSpy.Last().Text, "1: JexSkins.dll");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(startup.Splash(), nullptr);
}

TEST_F(StartupTest, AMissingTemplateIsListedAndEndsTheStart)
{
    // Two things are missing here, the template and secman.dll. Only the template may be reported,
    // which shows that the database check comes before the security check.
    InstallProgram(true, false);
    InstallData(false);
    TContactsStartup startup(ProgramDir());
    QStringList log;
    startup.SetSteps({Recorder("dmZubOptions", log, startup)});
    EXPECT_FALSE(startup.Start());
    ASSERT_EQ(FSpy.Count(), 1); // the security check did not run
    EXPECT_EQ(FSpy.Last().Headline, "Database file/directory missing");
    EXPECT_EQ(FSpy.Last().Text,
              "1: Empty Database file is missing " + GetEmptyDatabaseDir() + "qor_empty.ABS");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(StartupTest, TheSecurityLibraryIsCheckedLast)
{
    InstallProgram(true, false);
    InstallData();
    TContactsStartup startup(ProgramDir());
    // With no steps to run, the false from Start() can only come from the checks before them.
    startup.SetSteps({});
    EXPECT_FALSE(startup.Start());
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Text, "1: secman.dll");
}

TEST_F(StartupTest, ObjectsAreMadeInOrderBeforeTheSplashGoes)
{
    InstallProgram();
    InstallData();
    QStringList log;
    // The recorders refer to this object, so it has to be declared before SetSteps() is given the
    // list.
    TContactsStartup startup(ProgramDir());
    startup.SetSteps({Recorder("dmZubOptions", log, startup),
                      Recorder("frmContactView", log, startup),
                      Recorder("frmWaitForMe", log, startup)});
    EXPECT_TRUE(startup.Start());
    EXPECT_EQ(FSpy.Count(), 0);
    // The last entry matters most: the splash still exists while the final step is made, and is
    // gone only when Start() has returned.
    EXPECT_EQ(log, (QStringList{"dmZubOptions with splash", "frmContactView with splash",
                                "frmWaitForMe with splash"}));
    EXPECT_EQ(startup.Created(), (QStringList{"dmZubOptions", "frmContactView", "frmWaitForMe"}));
    EXPECT_EQ(startup.Splash(), nullptr);
}

TEST_F(StartupTest, AConstructorThatRaisesEndsTheStartAfterTheReport)
{
    InstallProgram();
    InstallData();
    QStringList log;
    TContactsStartup startup(ProgramDir());
    // The middle step throws, so the three possible outcomes show at once: made, failed and never
    // reached.
    startup.SetSteps(
        {Recorder("dmZubOptions", log, startup),
         {"dmABSData", []() -> QObject* { throw std::runtime_error("no engine"); }, {}},
         Recorder("frmContactView", log, startup)});
    EXPECT_FALSE(startup.Start());
    ASSERT_EQ(FSpy.Count(), 1);
    // Only the beginning is compared, so the report may add more after the exception's own
    // message.
    EXPECT_TRUE(FSpy.Last().Text.startsWith("no engine"));
    // A step enters Created() only after its object was made, so neither the one that threw nor
    // the one behind it is listed.
    EXPECT_EQ(startup.Created(), QStringList{"dmZubOptions"});
}

TEST_F(StartupTest, TheProgramsOwnTableRunsFromOptionsToWaitWindow)
{
    InstallProgram();
    InstallTemplates();
    // What the start-up made, to see it freed.
    QPointer<QObject> appModule;
    QPointer<QObject> optionsClient;
    QPointer<QObject> dataModule;
    QPointer<QObject> waitWindow;
    {
        // The inner block ends the life of the startup object before the last checks. The
        // QPointers stand outside it and turn null when their objects are destroyed.
        TContactsStartup startup(ProgramDir());
        ASSERT_TRUE(startup.Start());
        EXPECT_EQ(startup.Created().first(), "dmZubOptions");
        EXPECT_EQ(startup.Created().at(1), "dmABSData");
        TdmABSData* data = startup.Objects().Data;
        ASSERT_NE(data, nullptr);
        dataModule = data;
        EXPECT_EQ(startup.Created().at(2), "dmZubContactsMain");
        TdmZubContactsMain* main = startup.Objects().AppModule;
        ASSERT_NE(main, nullptr);
        appModule = main;
        // mid(3) skips the three names checked above, so the remaining six are compared as one
        // list, order included.
        EXPECT_EQ(startup.Created().mid(3),
                  (QStringList{"frmContactView", "frmSearch", "frmAboutContacts", "frmEditNumber",
                               "frmEditNote", "frmWaitForMe"}));
        // The main window opened the database and shows.
        EXPECT_TRUE(data->dbZubAbsolute.Connected());
        EXPECT_EQ(main->MainWindow, startup.Objects().ContactView);
        EXPECT_EQ(main->SearchBar, startup.Objects().SearchBar);
        // The tray's About shows the about box.
        main->actAbout.trigger();
        ASSERT_NE(startup.Objects().AboutBox, nullptr);
        EXPECT_TRUE(startup.Objects().AboutBox->isVisible());
        // Showing the about box adds no entry to Created(); the wait window stays the last one
        // made.
        EXPECT_EQ(startup.Created().last(), "frmWaitForMe");
        TdmZubOptions* options = startup.Objects().Options;
        ASSERT_NE(options, nullptr);
        optionsClient = options;
        EXPECT_EQ(options->Common()->DatabaseName(), "qor.ABS");
        TfrmWaitForMe* wait = startup.Objects().WaitWindow;
        ASSERT_NE(wait, nullptr);
        // The wait window is made during the start but must stay hidden until something needs it.
        EXPECT_FALSE(wait->isVisible());
        waitWindow = wait;
    }
    // Freed in reverse order; the options client saved the records last.
    EXPECT_TRUE(waitWindow.isNull());
    EXPECT_TRUE(appModule.isNull());
    EXPECT_TRUE(dataModule.isNull());
    EXPECT_TRUE(optionsClient.isNull());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    EXPECT_EQ(registry.ReadString("ApplicationDatabase"), "qor.ABS");
}

TEST_F(StartupTest, WindowTitlesAreTheWindowsOwnCaptions)
{
    InstallProgram();
    InstallTemplates();
    TContactsStartup startup(ProgramDir());
    ASSERT_TRUE(startup.Start());
    // Each window is looked up by a function when its turn comes, and its name is added to the
    // failure message, since the loop uses the same checks for all of them.
    struct TTitle
    {
        const char* Window;
        std::function<QWidget*()> Find;
        QString Title;
    };
    const TTitle titles[] = {
        {"main window", [&startup] { return startup.Objects().ContactView; }, "Contacts"},
        {"search bar", [&startup] { return startup.Objects().SearchBar; }, "frmSearch"},
        {"search results",
         [&startup]() -> QWidget*
         {
             // A missing search bar gives null here, which the ASSERT in the loop reports under
             // the name "search results" instead of following a null pointer.
             TfrmSearch* bar = startup.Objects().SearchBar;
             return bar ? bar->SearchResults() : nullptr;
         },
         "Search Results"},
        {"about box", [&startup] { return startup.Objects().AboutBox; }, "About QorContacts"},
        {"number editor", [&startup] { return startup.Objects().NumberEditor; }, "Edit Number"},
        {"note editor", [&startup] { return startup.Objects().NoteEditor; }, "Edit Note"},
    };
    for (const TTitle& title : titles)
    {
        QWidget* window = title.Find();
        ASSERT_NE(window, nullptr) << title.Window;
        EXPECT_TRUE(window->isWindow()) << title.Window;
        EXPECT_EQ(window->windowTitle(), title.Title) << title.Window;
    }
    // The window system adds a display name, when one is set, to every title;
    // without one the display name follows the application's name.
    const QString name = QCoreApplication::applicationName();
    // Had a display name been set, it would hide this change. Getting "probe" back proves that
    // none is set. The real name is restored before it is checked, so other tests in the process
    // keep it.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(name, "Qor Contacts");
}

TEST(SplashTest, ShowsTheShortVersionOfTheProgram)
{
    TFrmSplash splash;
    splash.show();
    EXPECT_EQ(splash.size(), QSize(284, 378));
    const QString version = splash.findChild<QLabel*>("aslVersion")->text();
    // Only the fixed parts of the text are compared, so the test does not depend on the version
    // number.
    EXPECT_TRUE(version.startsWith("v.")) << version.toStdString();
    EXPECT_TRUE(version.contains(" build (")) << version.toStdString();
}

TEST_F(StartupTest, OptionsThatCannotBeFetchedEndTheStartAfterTheReport)
{
    InstallProgram();
    InstallTemplates();
    // A store that is no database: the options library answers with an error.
    QDir().mkpath(QFileInfo(GetRegistryStoreFileName()).absolutePath());
    QFile store(GetRegistryStoreFileName());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(QByteArray(4096, 'x'));
    // Closing writes the bytes out before the start opens the store.
    store.close();
    TContactsStartup startup(ProgramDir());
    EXPECT_FALSE(startup.Start());
    ASSERT_GE(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Unexpected Error");
    // Unlike a constructor that throws, the options step itself finished and is listed. The start
    // ends after it and before dmABSData is recorded.
    EXPECT_EQ(startup.Created(), QStringList{"dmZubOptions"});
}

namespace
{
// Adds the option under test as a parameter to the startup fixture, so each wrongly typed value
// gets its own home and program directory.
class WrongTypedOptionTest : public StartupTest,
                             public ::testing::WithParamInterface<TWrongTypedOption>
{
};
} // namespace

TEST_P(WrongTypedOptionTest, StartsWithTheDefaultNamesItOnceTheWindowShowsAndMendsItAtExit)
{
    const TWrongTypedOption& option = GetParam();
    InstallProgram();
    InstallTemplates();
    // Has to be stored before the start, because the options are fetched while the steps run.
    StoreWrongTyped(option);
    // The modal windows open when the first is answered: one at a time.
    int openModals = 0;
    FSpy.AnswerWith(
        [&openModals](QWidget* aDialog)
        {
            // Runs while the dialog is still open, so that dialog counts itself: 1 means it stood
            // alone, and a second modal window behind it would make 2.
            for (QWidget* window : QApplication::topLevelWidgets())
                openModals += window->isVisible() && window->isModal();
            aDialog->close();
        });
    {
        TContactsStartup startup(ProgramDir());
        ASSERT_TRUE(startup.Start());
        EXPECT_EQ(FSpy.Count(), 0) << "nothing before the window is on the screen";
        TdmZubOptions* options = startup.Objects().Options;
        ASSERT_NE(options, nullptr);
        // The wrongly typed value is still in the store, so the default must come from the options
        // client and not from what was read.
        EXPECT_EQ(option.Read(*options->Manager(), *options->Common()), option.Default);
        ExpectOneResetBoxNaming(FSpy, option);
        // Before the window's own notices (the empty book's wizard).
        EXPECT_EQ(FSpy.Seen().first().Title, "Options Reset");
        EXPECT_EQ(openModals, 1);
        EXPECT_TRUE(startup.Objects().ContactView->isVisible());
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    // Read after the startup object is gone. Only the type of the stored value is compared, not
    // its content.
    EXPECT_EQ(registry.GetDataType(option.Value), option.Mended);
}

TEST_F(StartupTest, AValueFoundLaterIsNamedWhenTheWindowShowsAgain)
{
    InstallProgram();
    InstallTemplates();
    StoreWrongTyped(WrongTypedOptions()[0]);
    TContactsStartup startup(ProgramDir());
    ASSERT_TRUE(startup.Start());
    ExpectOneResetBoxNaming(FSpy, WrongTypedOptions()[0]);

    // Found by a later fetch: not at once, but when the user is back.
    StoreWrongTyped(WrongTypedOptions()[2]);
    startup.Objects().Options->RefreshOptionsSilent();
    // Lets the event loop run, so that a box shown too early would be seen. The count must still
    // be 1, the box from the start.
    QTest::qWait(50);
    EXPECT_EQ(ResetBoxes(FSpy).size(), 1);
    TfrmContactView* window = startup.Objects().ContactView;
    // Hiding and showing the window stands for the user coming back, which brings up the box that
    // was held back.
    window->hide();
    window->show();
    QTest::qWait(50);
    const QList<TSeenDialog> boxes = ResetBoxes(FSpy);
    ASSERT_EQ(boxes.size(), 2);
    // The first line of the headline is the introduction and is dropped by mid(1). What remains
    // must be exactly the new option's line, so the option named at the start is not named again.
    EXPECT_EQ(boxes[1].Headline.split('\n').mid(1), QStringList{WrongTypedOptions()[2].Line});
}

// Makes one test for each entry of WrongTypedOptions(), named after its Case. GoogleTest needs
// these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, WrongTypedOptionTest, ::testing::ValuesIn(WrongTypedOptions()),
                         [](const auto& aInfo) { return std::string(aInfo.param.Case); });

TEST_F(StartupTest, WithEveryOptionOfItsRightTypeNoResetBoxShows)
{
    InstallProgram();
    InstallTemplates();
    TContactsStartup startup(ProgramDir());
    ASSERT_TRUE(startup.Start());
    // The reset box does not come during Start() but afterwards, so its absence means something
    // only once the event loop has run.
    QTest::qWait(50);
    EXPECT_TRUE(ResetBoxes(FSpy).isEmpty());
}
