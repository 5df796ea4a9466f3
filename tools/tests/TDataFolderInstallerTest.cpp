/*
 * Runs the installer against a temporary home and compares the files it leaves with the templates
 * it was given. The fixture writes two templates with different contents and fixes the paths of
 * the database and of both template copies; each test then prepares the data folder, calls Install
 * and checks the returned list, the contents or the permissions. Together the tests require that
 * Install adds what is missing, keeps what exists and leaves the folder closed to other users.
 */
#include "TDataFolderInstaller.h"

#include "TTempHome.h"
#include "uQorOptionsUtil.h"
#include "uTestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
// What others could use of the product's data folder.
QStringList NotPrivate()
{
    return NotPrivateEntries({GetAppDataDir() + "/Ostrel"});
}

// Makes the parent folders too, so a test can place files in the data folder before Install has
// run. A failed ASSERT here ends only this helper, not the test that called it.
void WriteAll(const QString& aFile, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aFile).absolutePath());
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// Templates with contents of their own, so each copy can be told apart.
class DataFolderInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The umask of most desktops, which leaves new files readable by all.
        FSavedMask = ::umask(022);
        WriteAll(FTemplates + "/qor_empty.ABS", "empty template");
        WriteAll(FTemplates + "/qor_default.ABS", "default template");
    }
    // The umask belongs to the whole process, so without this the tests that follow would inherit
    // 022.
    void TearDown() override { ::umask(FSavedMask); }

    mode_t FSavedMask = 0;

    // Members are initialised in the order they are declared: FHome has to stay first, because
    // FTemplates asks it for its path and the data paths are worked out after it.
    TTempHome FHome;
    QString FTemplates = FHome.Path() + "/templates";
    QString FDatabase = GetDataDir() + "qor.ABS";
    QString FEmpty = GetDataDir() + "empty/qor_empty.ABS";
    QString FDefault = GetDataDir() + "default/qor_default.ABS";
};
} // namespace

TEST_F(DataFolderInstallerTest, CreatesTheDatabaseAndBothTemplates)
{
    ASSERT_FALSE(QDir(GetDataDir()).exists());
    const QStringList created = TDataFolderInstaller::Install(FTemplates);
    // The list names the files in the order database, empty copy, default copy. The database
    // starts as a second copy of the empty template.
    EXPECT_EQ(created, (QStringList{FDatabase, FEmpty, FDefault}));
    EXPECT_EQ(FileBytes(FDatabase), "empty template");
    EXPECT_EQ(FileBytes(FEmpty), "empty template");
    EXPECT_EQ(FileBytes(FDefault), "default template");
    EXPECT_TRUE(QFileInfo(FDatabase).isWritable());
    EXPECT_TRUE(QDir(GetDataDir()).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST_F(DataFolderInstallerTest, RunningAgainChangesNothing)
{
    TDataFolderInstaller::Install(FTemplates);
    // The template is changed between the runs, so a second copy would show up as "newer
    // template".
    WriteAll(FTemplates + "/qor_empty.ABS", "newer template");
    EXPECT_TRUE(TDataFolderInstaller::Install(FTemplates).isEmpty());
    EXPECT_EQ(FileBytes(FDatabase), "empty template");
    EXPECT_EQ(FileBytes(FEmpty), "empty template");
}

TEST_F(DataFolderInstallerTest, NeverReplacesAnExistingDatabase)
{
    WriteAll(FDatabase, "the user's address book");
    EXPECT_EQ(TDataFolderInstaller::Install(FTemplates), (QStringList{FEmpty, FDefault}));
    EXPECT_EQ(FileBytes(FDatabase), "the user's address book");
}

TEST_F(DataFolderInstallerTest, OnlyTheMissingTemplateIsAdded)
{
    TDataFolderInstaller::Install(FTemplates);
    QFile::remove(FDefault);
    EXPECT_EQ(TDataFolderInstaller::Install(FTemplates), QStringList{FDefault});
}

TEST_F(DataFolderInstallerTest, AMissingTemplateIsAnErrorAndLeavesNoHalfFile)
{
    // The default template is the last of the three to be installed, so the database is already in
    // place when Install throws.
    QFile::remove(FTemplates + "/qor_default.ABS");
    EXPECT_THROW(TDataFolderInstaller::Install(FTemplates), std::runtime_error);
    // What could be made is made; the missing one is not faked.
    EXPECT_EQ(FileBytes(FDatabase), "empty template");
    EXPECT_FALSE(QFileInfo::exists(FDefault));
    EXPECT_FALSE(QFileInfo::exists(FDefault + ".part"));
}

TEST_F(DataFolderInstallerTest, WithoutAHomeNothingIsWritten)
{
    // HOME is the usual fallback for XDG_DATA_HOME, so both have to go.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    EXPECT_THROW(TDataFolderInstaller::Install(FTemplates), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(GetDataDir()));
}

TEST_F(DataFolderInstallerTest, EverythingItWritesIsTheUsersAlone)
{
    // Under the fixture's umask a plainly created file would be 0644, so this holds only if
    // Install narrows the permissions itself.
    TDataFolderInstaller::Install(FTemplates);
    EXPECT_EQ(NotPrivate(), QStringList());
}

TEST_F(DataFolderInstallerTest, WhatAnOlderReleaseLeftReadableBecomesPrivate)
{
    WriteAll(FDatabase, "the user's address book");
    // Install does not create this backup, so the test shows that it also tightens files other
    // than its own three.
    WriteAll(GetDataDir() + "backup/qor_20200101-101010.ABS", "an older copy");
    // Confirms that the files start out open to others; otherwise the check after Install would
    // prove nothing.
    ASSERT_NE(NotPrivate(), QStringList());
    TDataFolderInstaller::Install(FTemplates);
    EXPECT_EQ(NotPrivate(), QStringList());
    EXPECT_EQ(FileBytes(FDatabase), "the user's address book");
}
