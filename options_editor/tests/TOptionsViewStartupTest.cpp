// The editor's start: the checks, the single-instance rule and the program
// itself as the contacts program starts it.
#include "TOptionsViewStartup.h"
#include "TClientForm.h"
#include "TEditorTestData.h"
#include "TModalDialogSpy.h"
#include "TRegistry.h"
#include "TdmClient.h"
#include "WrongTypedOptions.h"
#include "uInstanceMessages.h"
#include "uPrivateFiles.h"
#include "uTestFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
QString Program()
{
    return TEditorTestData::BinDir() + "/QorOptionsView.exe";
}

// Start takes the whole command line, program name included. CommandLine("common") gives the
// quoted path, a space and then common. The path is only text here; nothing is run from it.
QString CommandLine(const QString& aArguments)
{
    return QStringLiteral("\"/opt/Ostrel/Qor/QorOptionsView.exe\" ") + aArguments;
}

// Waits until the running editor listens for a second start.
bool WaitForInstance(QProcess& aProcess)
{
    // The instance's server name is a path in the file system, so its existence can be polled
    // without connecting and disturbing the editor.
    const QString socket = InstanceServerName(TClientForm::MainFormClassName);
    if (!aProcess.waitForStarted(20000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Up to 20 seconds for the socket, on top of the 20 allowed for the process to start, looking
    // every 50 ms.
    while (timer.elapsed() < 20000 && aProcess.state() == QProcess::Running)
    {
        if (QFileInfo::exists(socket))
            return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

TEST(OptionsViewStartupTest, MissingRequiredFilesEndTheStartWithoutAWindow)
{
    TEditorTestData data;
    // The home is complete and only the program folder is empty, so the missing program files are
    // the one reason left for the start to fail.
    QTemporaryDir emptyProgramDir;
    TModalDialogSpy spy;
    TOptionsViewStartup startup(emptyProgramDir.path() + "/");
    EXPECT_FALSE(startup.Start(CommandLine("common")));
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Headline, "Required files are missing");
    // Splitting on runs of CR and LF makes the check independent of line-end style and blank
    // lines; the numbering and order of the files still have to match.
    EXPECT_EQ(spy.Last().Text.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts),
              QStringList({"1: QorOptions.dll", "2: QorOptionsView.exe", "3: JexSkins.dll"}));
    EXPECT_EQ(startup.dmClient(), nullptr);
    EXPECT_EQ(startup.ClientForm(), nullptr);
}

TEST(OptionsViewStartupTest, AMissingDatabaseEndsTheStartWithoutAWindow)
{
    // The opposite case to the test above: the program folder is the real one, so the required
    // files are found and the start gets as far as the database.
    TEditorTestData data(false);
    TModalDialogSpy spy;
    TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
    EXPECT_FALSE(startup.Start(CommandLine("common")));
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Headline, "Database file/directory missing");
    EXPECT_EQ(startup.ClientForm(), nullptr);
}

TEST(OptionsViewStartupTest, StartsTheDataModuleAndShowsTheWindow)
{
    TEditorTestData data;
    TModalDialogSpy spy;
    TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
    // Three pages' worth of words and a switch may be named together; the check below expects the
    // page for common to be the one in front.
    ASSERT_TRUE(startup.Start(CommandLine("common local countries searchbar")));
    EXPECT_EQ(spy.Count(), 0);
    ASSERT_NE(startup.dmClient(), nullptr);
    ASSERT_NE(startup.ClientForm(), nullptr);
    EXPECT_TRUE(startup.ClientForm()->isVisible());
    EXPECT_EQ(startup.ClientForm()->VisiblePage()->objectName(), "dxDockPanelGeneralCommon");
    EXPECT_TRUE(QFileInfo::exists(InstanceServerName(TClientForm::MainFormClassName)))
        << "a second start finds this one";
}

TEST(OptionsViewStartupTest, AStartLeavesNothingOfTheBookReadableByOthers)
{
    // The data folder comes out readable by all, as an older release left it.
    const mode_t savedMask = ::umask(022);
    TEditorTestData data;
    TModalDialogSpy spy;
    {
        // Starting and storing both run under the loose mask, where a folder requested as 0777
        // comes out as 0755. The inner block destroys the startup object before the folders are
        // checked, so files written during its teardown are covered too.
        TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
        ASSERT_TRUE(startup.Start(CommandLine("common")));
        startup.dmClient()->SetAllROData();
    }
    ::umask(savedMask);
    EXPECT_EQ(NotPrivateEntries(ProductFolders()), QStringList());
}

TEST(OptionsViewStartupTest, AnOptionStoredWithTheWrongTypeStartsWithItsDefault)
{
    TEditorTestData data;
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        // Both values are written as strings, while the editor keeps them as integers, as the type
        // checks at the end show. The block closes the key before the start reads it.
        registry.WriteString("PingInterval", "60000");
        registry.WriteString("ShowSearchBarOnStart", "1");
    }
    TModalDialogSpy spy;
    {
        TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
        ASSERT_TRUE(startup.Start(CommandLine("managerconn")));
        // This covers only the time up to Start's return; a box about reset options would come
        // later, once the window shows.
        EXPECT_EQ(spy.Count(), 0) << spy.Last().Text.toStdString();
        ASSERT_NE(startup.ClientForm(), nullptr);
        auto* interval = startup.ClientForm()->findChild<QLineEdit*>("cxMEManagerPingInterval");
        ASSERT_NE(interval, nullptr);
        EXPECT_EQ(interval->text(), "60000");
        // Closing the window is what stores the options, so it has to happen while the startup
        // object still exists and before the registry is read again.
        startup.ClientForm()->close();
    }
    // Closing stored it with the right type.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    EXPECT_EQ(registry.GetDataType("PingInterval"), rdInteger);
    EXPECT_EQ(registry.ReadInteger("PingInterval"), 60000);
    EXPECT_EQ(registry.GetDataType("ShowSearchBarOnStart"), rdInteger);
}

namespace
{
// Each parameter runs as a test of its own with a fresh home, so just one option is wrong at a
// time and the box can be matched to it.
class WrongTypedOptionTest : public ::testing::TestWithParam<TWrongTypedOption>
{
};
} // namespace

TEST_P(WrongTypedOptionTest, StartsWithTheDefaultNamesItOnceTheWindowShowsAndMendsItAtClose)
{
    const TWrongTypedOption& option = GetParam();
    TEditorTestData data;
    StoreWrongTyped(option);
    TModalDialogSpy spy;
    {
        TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
        ASSERT_TRUE(startup.Start(CommandLine("common managerconn")));
        EXPECT_EQ(spy.Count(), 0) << "nothing before the window is on the screen";
        ASSERT_NE(startup.dmClient(), nullptr);
        // The default must already be in the data objects when Start returns, before the user has
        // been told about it.
        EXPECT_EQ(option.Read(startup.dmClient()->Manager(), startup.dmClient()->Common()),
                  option.Default);
        // Checked only after the count of zero above: together they pin the order, first the
        // window and then a single box.
        ExpectOneResetBoxNaming(spy, option);
        EXPECT_TRUE(startup.ClientForm()->isVisible());
        startup.ClientForm()->close();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    // The type alone is compared here; it shows that closing replaced the wrongly typed value.
    EXPECT_EQ(registry.GetDataType(option.Value), option.Mended);
}

// The Case text becomes the end of the test's name, so it must be unique among the options and
// hold only letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Values, WrongTypedOptionTest, ::testing::ValuesIn(WrongTypedOptions()),
                         [](const auto& aInfo) { return std::string(aInfo.param.Case); });

TEST(OptionsViewStartupTest, WithEveryOptionOfItsRightTypeNoResetBoxShows)
{
    TEditorTestData data;
    TModalDialogSpy spy;
    TOptionsViewStartup startup(TEditorTestData::BinDir() + "/");
    ASSERT_TRUE(startup.Start(CommandLine("common")));
    // Runs the event loop for a moment so that a box due after the window shows could appear.
    // Without the wait the count would be zero even with a wrong option, as the test above sees
    // right after Start.
    QTest::qWait(50);
    EXPECT_EQ(spy.Count(), 0);
}

TEST(OptionsViewProgramTest, ASwitchNamingNoPageEndsTheProgramAtOnce)
{
    TEditorTestData data;
    QProcess editor;
    editor.start(Program(), {"searchbar"});
    ASSERT_TRUE(editor.waitForFinished(20000));
    // An exit code means something only after a normal exit, so the status is checked first.
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(data.DataDir() + "phones.dat")) << "nothing is stored";
}

TEST(OptionsViewProgramTest, ASecondStartHandsOverItsCommandLineAndEnds)
{
    TEditorTestData data;
    QProcess first;
    first.start(Program(), {"common", "local", "countries", "searchbar"});
    // The second start must wait for the socket; started too early, it could find no running
    // editor and become the editor itself.
    ASSERT_TRUE(WaitForInstance(first)) << first.readAllStandardError().toStdString();

    QProcess second;
    second.start(Program(), {"cdr"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the running editor goes on";

    // Killing skips the normal close and whatever that would store, so the file check that follows
    // concerns only the start and the hand-over.
    first.kill();
    first.waitForFinished(20000);
    EXPECT_FALSE(QFileInfo::exists(data.DataDir() + "phones.dat"));
}

TEST(OptionsViewProgramTest, ASecondStartNamingNoPageLeavesTheRunningEditorOpen)
{
    TEditorTestData data;
    QProcess first;
    first.start(Program(), {"common", "managerconn"});
    ASSERT_TRUE(WaitForInstance(first)) << first.readAllStandardError().toStdString();
    // Three ways to name no page: a known switch alone, an unknown word and something shaped like
    // an option. Each start ends before the next begins, so the running editor gets them one by
    // one.
    for (const char* arguments : {"searchbar", "bogus", "--help"})
    {
        QProcess second;
        second.start(Program(), {arguments});
        ASSERT_TRUE(second.waitForFinished(20000)) << arguments;
        EXPECT_EQ(second.exitCode(), 0) << arguments;
    }
    // It used to end within two seconds of such a hand-over, storing nothing.
    EXPECT_FALSE(first.waitForFinished(4000));
    // waitForFinished also returns false for a process that has already ended, so the state is
    // needed to show that the false above was a timeout.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(20000);
}
