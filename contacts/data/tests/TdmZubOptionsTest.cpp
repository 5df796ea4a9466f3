/*
 * Drives TdmZubOptions in a program folder built for the test, and checks the registry, the
 * editor's log, the loaded skin and the recorded dialogs. Its constructor fetches the option
 * records and applies the skin, and its destructor writes the records back to the registry. Tests
 * that look at the write-back therefore put the object in an inner scope and read the registry
 * after it. ShowContactOptions() runs the editor, then passes the new codes to the handler.
 */
#include "TModalDialogSpy.h"
#include "TQorApplication.h"
#include "TRegistry.h"
#include "TSkinDLL.h"
#include "TTempHome.h"
#include "TdmZubOptions.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A program folder of its own: the real options and skins libraries and a
// stand-in options editor.
class OptionsClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files must be in place before a test creates TdmZubOptions, whose constructor
        // already uses them.
        Install("QorOptions.dll");
        Install("JexSkins.dll");
        ASSERT_TRUE(QFile::copy(FAKE_OPTIONS_VIEW, ProgramDir() + "QorOptionsView.exe"));
        // The editor runs as a process of its own and inherits this variable, which is how it
        // learns where to write its log.
        qputenv("QOR_FAKE_EDITOR_LOG", (FHome.Path() + "/editor.log").toLocal8Bit());
    }

    void Install(const QString& aFile)
    {
        ASSERT_TRUE(QFile::copy(QorBuildBinDir() + "/" + aFile, ProgramDir() + aFile));
    }
    QString ProgramDir() const { return FProgramDir.path() + "/"; }
    QString EditorLog() const
    {
        QFile log(FHome.Path() + "/editor.log");
        // The fallback text tells an editor that never started from one that ran and logged its
        // pages.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "<not run>";
    }
    static QString StoredString(const QString& aName)
    {
        TRegistry registry;
        registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor\\");
        return registry.ReadString(aName);
    }

    // Declared first, so the temporary home is set up before the other two members and removed
    // after them.
    TTempHome FHome;
    QTemporaryDir FProgramDir;
    TModalDialogSpy FSpy;
};
} // namespace

TEST_F(OptionsClientTest, FetchesTheRecordsAndAppliesTheSkinAtCreation)
{
    TdmZubOptions options(ProgramDir());
    EXPECT_EQ(FSpy.Count(), 0);
    ASSERT_NE(options.Common(), nullptr);
    ASSERT_NE(options.Manager(), nullptr);
    ASSERT_NE(options.CDR(), nullptr);
    ASSERT_NE(options.Asterisk(), nullptr);
    EXPECT_EQ(options.Common()->DatabaseName(), "qor.ABS");
    EXPECT_EQ(options.Common()->DataDir(), GetDataDir());
    // Creating the object also makes the program folder the current directory.
    EXPECT_EQ(QDir::currentPath() + "/", ProgramDir());
    EXPECT_TRUE(options.SkinList().contains("Blue=BLUE"));
    // Compared in lower case, because the library and the options may spell the same skin
    // differently.
    EXPECT_EQ(SkinDLL()->SkinName().toLower(), options.Common()->Skin().toLower());
    EXPECT_EQ(options.BackupPath(), GetDataDir() + "backup/");
    EXPECT_EQ(options.ReportPath(), GetDataDir() + "reports/");
    EXPECT_EQ(options.EmptyDBFullName(), GetEmptyDatabaseDir() + "qor_empty.ABS");
    EXPECT_EQ(options.DefaultDBFullName(), GetDefaultDatabaseDir() + "qor_default.ABS");
}

TEST_F(OptionsClientTest, TheRecordsAreWrittenBackAtTheEndOverwritingOtherChanges)
{
    {
        TdmZubOptions options(ProgramDir());
        options.Common()->SetSkin("Coffee");
        // Changed meanwhile by somebody else: the program's own copy wins.
        TRegistry registry;
        registry.OpenKey("\\Software\\Ostrel\\Qor\\", true);
        registry.WriteString("CountryShortCode", "FR");
    }
    EXPECT_EQ(StoredString("Skin"), "Coffee");
    // The record was fetched before FR went into the registry, so the write-back at the end of the
    // scope replaces it.
    EXPECT_EQ(StoredString("CountryShortCode"), "");
}

TEST_F(OptionsClientTest, AfterTheEditorTheHandlerGetsTheNewCodes)
{
    TdmZubOptions options(ProgramDir());
    QStringList told;
    options.SetOnRefreshOptions(
        [&](QObject* aSender, const QString& aShort, const QString& aCountry, const QString& aCity)
        {
            EXPECT_EQ(aSender, &options);
            told << aShort << aCountry << aCity;
        });
    // The checks below follow without any waiting, so this call must not return until the editor
    // has ended and the records are fetched again.
    options.ShowContactOptions();
    EXPECT_EQ(EditorLog(), "common local countries searchbar");
    EXPECT_EQ(told, (QStringList{"AT", "43", "1"}));
    // The skin chosen in the editor is loaded at once.
    EXPECT_EQ(SkinDLL()->SkinName().toLower(), "caramel");
}

TEST_F(OptionsClientTest, EveryWayOfStartingTheEditorPassesItsPages)
{
    TdmZubOptions options(ProgramDir());
    options.ShowReportsOptions();
    EXPECT_EQ(EditorLog(), "common local countries asterisk cdr dialplan");
    options.ShowOptions();
    EXPECT_EQ(EditorLog(), "");
    options.ShowCustomOptions("phones trunks");
    // The log holds the last run alone; the pages of the first call are gone.
    EXPECT_EQ(EditorLog(), "phones trunks");
}

TEST_F(OptionsClientTest, WithoutAHandlerARefreshOnlyFetches)
{
    TdmZubOptions options(ProgramDir());
    TRegistry registry;
    registry.OpenKey("\\Software\\Ostrel\\Qor\\", true);
    // Written after the constructor's fetch, so 89 can show up below only if RefreshOptions()
    // fetches again.
    registry.WriteString("LocalPrefix", "89");
    TManager* before = options.Manager();
    options.RefreshOptions();
    EXPECT_NE(options.Manager(), nullptr);
    EXPECT_EQ(options.Manager()->LocalPrefix(), "89");
    (void)before;
}

TEST_F(OptionsClientTest, ASkinNameNotInTheListKeepsTheSkin)
{
    TdmZubOptions options(ProgramDir());
    const QString skin = SkinDLL()->SkinName();
    options.Common()->SetSkin("NoSuchSkin");
    options.RefreshSkin();
    EXPECT_EQ(SkinDLL()->SkinName(), skin);
}

TEST_F(OptionsClientTest, MissingRequiredFilesAreListedWithCommasAndEndTheProgram)
{
    // Removed before the object is created, because the constructor does the check.
    QFile::remove(ProgramDir() + "QorOptionsView.exe");
    QFile::remove(ProgramDir() + "JexSkins.dll");
    TdmZubOptions options(ProgramDir());
    // Later steps may report further errors, so the test asks for at least one dialog and looks at
    // the first.
    ASSERT_GE(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Seen().first().Title, "Error");
    EXPECT_EQ(FSpy.Seen().first().Headline, "Required files are missing");
    EXPECT_EQ(FSpy.Seen().first().Text, "QorOptionsView.exe,JexSkins.dll");
    // Termination is only requested: the constructor still returns and leaves a usable object.
    EXPECT_TRUE(TQorApplication::Terminated());
    // The fetches still ran.
    EXPECT_NE(options.Common(), nullptr);
}

TEST_F(OptionsClientTest, AMissingOptionsLibraryIsReportedNotFatal)
{
    QFile::remove(ProgramDir() + "QorOptions.dll");
    {
        TdmZubOptions options(ProgramDir());
        EXPECT_EQ(options.Common(), nullptr);
        // Nothing fetched, nothing written back.
    }
    ASSERT_GE(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Headline, "Unexpected Error");
    TRegistry registry;
    // Had the destructor written without fetched records, the key would exist now.
    EXPECT_FALSE(registry.KeyExists("\\Software\\Ostrel\\Qor"));
}
