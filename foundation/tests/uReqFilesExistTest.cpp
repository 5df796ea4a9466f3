/*
 * Checks that missing program and database files are reported in one dialog with numbered lines,
 * and that nothing is shown when the check passes. Each test builds a temporary folder holding
 * just the wanted files, creates a dialog spy and then calls the check. The return value, the
 * number of dialogs and the last dialog's text are compared with the case. The database tests take
 * their paths from the option functions, which resolve inside a temporary home.
 */
#include "TModalDialogSpy.h"
#include "TTempHome.h"
#include "uQorOptionsUtil.h"
#include "uReqFilesExist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Creates the parent folders first, because opening a file for writing doesn't make them. The file
// stays empty and is closed when the function returns. A failed ASSERT leaves only this helper;
// the calling test is marked as failed but runs on.
void Touch(const QString& aFile)
{
    QDir().mkpath(QFileInfo(aFile).absolutePath());
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct TProgramCase
{
    const char* Name;
    QStringList Present;
    QString Expected; // message text; empty when the check passes
};

class RequiredFilesTest : public ::testing::TestWithParam<TProgramCase>
{
};
} // namespace

TEST_P(RequiredFilesTest, ListsEveryMissingFileNumbered)
{
    const TProgramCase& c = GetParam();
    QTemporaryDir dir;
    // File names are appended directly to this path, so it has to end with a slash.
    const QString programDir = dir.path() + "/";
    for (const QString& file : c.Present)
    {
        if (file.endsWith('/'))
            QDir().mkpath(programDir + file); // a folder under a file's name
        else
            Touch(programDir + file);
    }
    // The spy has to exist before the check runs, so that it can record the dialog.
    TModalDialogSpy spy;
    EXPECT_EQ(RequiredFilesExistIn(programDir), c.Expected.isEmpty());
    if (c.Expected.isEmpty())
    {
        EXPECT_EQ(spy.Count(), 0);
        return;
    }
    // Several missing files still give a single dialog. The ASSERT also keeps Last() from being
    // read when there was none.
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Title, "Error");
    EXPECT_EQ(spy.Last().Headline, "Required files are missing");
    EXPECT_EQ(spy.Last().Text, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredFilesTest,
    ::testing::Values(
        TProgramCase{"AllPresent", {"QorOptions.dll", "QorOptionsView.exe", "JexSkins.dll"}, ""},
        TProgramCase{"AllMissing", {}, "1: QorOptions.dll\n2: QorOptionsView.exe\n3: JexSkins.dll"},
        TProgramCase{"OnlySkinsMissing", {"QorOptions.dll", "QorOptionsView.exe"}, "1: JexSkins.dll"},
        TProgramCase{"FolderInsteadOfFile",
                     {"QorOptions.dll/", "QorOptionsView.exe", "JexSkins.dll"},
                     "1: QorOptions.dll"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(SecurityManagerDllTest, MissingLibraryIsLineOne)
{
    QTemporaryDir dir;
    const QString programDir = dir.path() + "/";
    TModalDialogSpy spy;
    EXPECT_FALSE(SecurityManagerDllExistsIn(programDir));
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Headline, "Required files are missing");
    EXPECT_EQ(spy.Last().Text, "1: secman.dll");

    Touch(programDir + "secman.dll");
    EXPECT_TRUE(SecurityManagerDllExistsIn(programDir));
    // Still the dialog from the first call; the successful second check added none.
    EXPECT_EQ(spy.Count(), 1);
}

TEST(SecurityManagerDllTest, TheNoArgumentChecksLookBesideTheRunningProgram)
{
    // The test program's folder holds none of the deliverables.
    TModalDialogSpy spy;
    EXPECT_FALSE(RequiredFilesExist());
    EXPECT_FALSE(SecurityManagerDllExists());
    EXPECT_EQ(spy.Count(), 2);
}

namespace
{
// The flags describe what is put on disk, except CheckTemplate, which is passed to the check.
// MakeFile and FileIsFolder exclude each other because both use the path qor.ABS. MakeTemplate
// brings the data folder with it, since the template lies in a folder below.
struct TDatabaseCase
{
    const char* Name;
    bool MakeDir;
    bool MakeFile;
    bool FileIsFolder;
    bool MakeTemplate;
    bool CheckTemplate;
    QString DBName;
    QStringList Lines; // with <dir> for the data folder and <tpl> for the template
};

class DatabaseFilesTest : public ::testing::TestWithParam<TDatabaseCase>
{
protected:
    // Has to be in place before the test body asks for GetDataDir(), or the paths would point into
    // the real home.
    TTempHome FHome;
};
} // namespace

TEST_P(DatabaseFilesTest, ListsEveryMissingItemNumbered)
{
    const TDatabaseCase& c = GetParam();
    const QString dataDir = GetDataDir();
    const QString templ = GetEmptyDatabaseDir() + GetEmptyDatabaseFileName();
    if (c.MakeDir)
        QDir().mkpath(dataDir);
    if (c.MakeFile)
        Touch(dataDir + "qor.ABS");
    if (c.FileIsFolder)
        QDir().mkpath(dataDir + "qor.ABS");
    if (c.MakeTemplate)
        Touch(templ);

    TModalDialogSpy spy;
    const bool ok = DatabaseFilesExist(dataDir, c.DBName, templ, c.CheckTemplate);
    EXPECT_EQ(ok, c.Lines.isEmpty());
    if (c.Lines.isEmpty())
    {
        EXPECT_EQ(spy.Count(), 0);
        return;
    }
    // Builds the expected text the way the dialog numbers it, from 1 without gaps. For
    // NoFolderTemplateRequired this gives three lines: 1 for the folder, 2 for the database file
    // and 3 for the template.
    QStringList expected;
    for (qsizetype i = 0; i < c.Lines.size(); ++i)
    {
        QString line = c.Lines[i];
        expected << QString("%1: ").arg(i + 1) +
                        line.replace("<dir>", dataDir).replace("<tpl>", templ);
    }
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Title, "Error");
    EXPECT_EQ(spy.Last().Headline, "Database file/directory missing");
    EXPECT_EQ(spy.Last().Text, expected.join('\n'));
}

// With an empty name the file path is just the data folder, which is no file, so EmptyName expects
// two lines although qor.ABS exists. TemplateNotRequired passes without a template because the
// check is told not to look for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseFilesTest,
    ::testing::Values(
        TDatabaseCase{"AllPresent", true, true, false, true, true, "qor.ABS", {}},
        TDatabaseCase{"NoFolder", false, false, false, false, false, "qor.ABS",
                      {"Data Directory does not exist <dir>",
                       "Database file is missing <dir>qor.ABS"}},
        TDatabaseCase{"NoFolderTemplateRequired", false, false, false, false, true, "qor.ABS",
                      {"Data Directory does not exist <dir>",
                       "Database file is missing <dir>qor.ABS",
                       "Empty Database file is missing <tpl>"}},
        TDatabaseCase{"TemplateNotRequired", true, true, false, false, false, "qor.ABS", {}},
        TDatabaseCase{"EmptyName", true, true, false, true, true, "",
                      {"Database name is unknown ", "Database file is missing <dir>"}},
        TDatabaseCase{"FolderInsteadOfFile", true, false, true, true, true, "qor.ABS",
                      {"Database file is missing <dir>qor.ABS"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(DefaultDatabaseFilesTest, UsesTheFixedNamesWhatever)
{
    TTempHome home;
    QDir().mkpath(GetDataDir());
    // A database under another name must not satisfy the check, which looks for qor.ABS.
    Touch(GetDataDir() + "other.ABS");
    TModalDialogSpy spy;
    EXPECT_FALSE(DefaultDatabaseFilesExist(false));
    EXPECT_EQ(spy.Last().Text, "1: Database file is missing " + GetDataDir() + "qor.ABS");

    Touch(GetDataDir() + "qor.ABS");
    EXPECT_TRUE(DefaultDatabaseFilesExist(false));
    // The same folder passes with false and fails with true, so the argument alone decides whether
    // the empty database is required.
    EXPECT_FALSE(DefaultDatabaseFilesExist(true));
    EXPECT_EQ(spy.Last().Text, "1: Empty Database file is missing " + GetEmptyDatabaseDir() +
                                   "qor_empty.ABS");
}
