/*
 * Checks the modes and results of the private-file functions on real files in a temporary home,
 * under a umask that would leave new files readable by others. Most tests build a small tree with
 * known modes, call one function and compare the modes afterwards. The last two check that the
 * registry store and a crash report, written through their own classes, end up with the same
 * private modes.
 */
#include "uPrivateFiles.h"

#include "SpecialFolders.h"
#include "TCrashReport.h"
#include "TRegistry.h"
#include "TTempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type bits. A path that cannot be examined gives 0, which matches none of the modes expected in
// these tests.
mode_t ModeOf(const QString& aPath)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(aPath).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The mode is set by chmod after writing, because the umask would cut it at creation: 0666 under
// 022 would become 0644.
void Write(const QString& aFile, mode_t aMode)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(aFile).constData(), aMode), 0);
}

// Under the umask of most desktops, which leaves new files readable by all.
class PrivateFilesTest : public ::testing::Test
{
protected:
    // The umask belongs to the whole process, so the old one is kept and put back for the tests
    // that follow.
    void SetUp() override { FSavedMask = ::umask(022); }
    void TearDown() override { ::umask(FSavedMask); }

    TTempHome FHome;
    // Built from FHome, which must stay declared above it, since members are initialised in the
    // order of declaration.
    QString FRoot = FHome.Path() + "/root";
    mode_t FSavedMask = 0;
};
} // namespace

TEST_F(PrivateFilesTest, FoldersMadeAreTheUsersAloneAndOthersKeepTheirMode)
{
    ASSERT_TRUE(QDir().mkpath(FRoot));
    // A plain mkpath gives 0777 less the umask 022, which is 0755. This is the existing folder
    // whose mode must survive.
    ASSERT_EQ(ModeOf(FRoot), 0755u);
    EXPECT_TRUE(MakePrivatePath(FRoot + "/a/b/"));
    EXPECT_EQ(ModeOf(FRoot), 0755u);
    EXPECT_EQ(ModeOf(FRoot + "/a"), 0700u);
    EXPECT_EQ(ModeOf(FRoot + "/a/b"), 0700u);
    EXPECT_TRUE(MakePrivatePath(FRoot + "/a/b"));

    Write(FRoot + "/file", 0644);
    // The name exists, so mkdir reports EEXIST and the loop goes on; the closing folder check then
    // returns false. One level deeper, mkdir itself fails, since a file cannot hold a folder.
    EXPECT_FALSE(MakePrivatePath(FRoot + "/file"));
    EXPECT_FALSE(MakePrivatePath(FRoot + "/file/c"));
    EXPECT_FALSE(MakePrivatePath(QString()));
}

TEST_F(PrivateFilesTest, APrivateFileIsMadeOnlyWhereNothingIs)
{
    ASSERT_TRUE(MakePrivatePath(FRoot));
    EXPECT_TRUE(CreatePrivateFile(FRoot + "/new"));
    EXPECT_EQ(ModeOf(FRoot + "/new"), 0600u);

    Write(FRoot + "/old", 0644);
    // An existing file counts as success but is not opened, so its content and its wider mode stay
    // as they were.
    EXPECT_TRUE(CreatePrivateFile(FRoot + "/old"));
    EXPECT_EQ(ModeOf(FRoot + "/old"), 0644u);
    QFile old(FRoot + "/old");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "x");

    EXPECT_FALSE(CreatePrivateFile(FRoot + "/missing/file"));
}

TEST_F(PrivateFilesTest, TighteningTakesOthersAccessAndFollowsNoLink)
{
    ASSERT_TRUE(QDir().mkpath(FRoot + "/sub/deeper"));
    Write(FRoot + "/book", 0644);
    Write(FRoot + "/sub/.hidden", 0666);
    Write(FRoot + "/sub/deeper/readonly", 0444);
    Write(FRoot + "/sub/script", 0755);
    // Outside the tree, reached through links that must not be followed.
    const QString outside = FHome.Path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    Write(outside + "/shared", 0644);
    // The first argument is the target and the second the link to be made, so both links lie
    // inside the tree and point out of it.
    ASSERT_TRUE(QFile::link(outside + "/shared", FRoot + "/linked-file"));
    ASSERT_TRUE(QFile::link(outside, FRoot + "/linked-folder"));

    TightenPrivateTree(FRoot);

    EXPECT_EQ(ModeOf(FRoot), 0700u);
    EXPECT_EQ(ModeOf(FRoot + "/sub"), 0700u);
    EXPECT_EQ(ModeOf(FRoot + "/sub/deeper"), 0700u);
    EXPECT_EQ(ModeOf(FRoot + "/book"), 0600u);
    EXPECT_EQ(ModeOf(FRoot + "/sub/.hidden"), 0600u);
    // Only the bits of group and others are removed, and the owner's stay: 0444 becomes 0400, not
    // 0600, and the script's 0755 becomes 0700.
    EXPECT_EQ(ModeOf(FRoot + "/sub/deeper/readonly"), 0400u);
    EXPECT_EQ(ModeOf(FRoot + "/sub/script"), 0700u);
    EXPECT_EQ(ModeOf(outside), 0755u);
    EXPECT_EQ(ModeOf(outside + "/shared"), 0644u);

    // Nothing is compared afterwards: a missing path and an empty one just have to return quietly.
    TightenPrivateTree(FHome.Path() + "/missing");
    TightenPrivateTree(QString());
}

TEST_F(PrivateFilesTest, WhatBelongsToAnotherUserIsLeftAlone)
{
    const passwd* nobody = ::getpwnam("nobody");
    // Only root can give files to another user, so the test is skipped elsewhere.
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody";
    ASSERT_TRUE(QDir().mkpath(FRoot + "/theirs"));
    Write(FRoot + "/theirs/file", 0644);
    for (const QString& path : {FRoot + "/theirs", FRoot + "/theirs/file"})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    // Root would be able to change these modes, so it is the owner comparison alone that keeps
    // them.
    TightenPrivateTree(FRoot);

    EXPECT_EQ(ModeOf(FRoot), 0700u);
    EXPECT_EQ(ModeOf(FRoot + "/theirs"), 0755u);
    EXPECT_EQ(ModeOf(FRoot + "/theirs/file"), 0644u);
}

TEST_F(PrivateFilesTest, TheProductFoldersAreInTheDataAndConfigurationFolders)
{
    EXPECT_EQ(ProductFolders(),
              (QStringList{FHome.DataHome() + "/Ostrel", FHome.ConfigHome() + "/Ostrel"}));
    // HOME has to go too, or the fallback folders below it would still be listed.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(ProductFolders(), QStringList());
}

// ---- the platform's own files ----

TEST_F(PrivateFilesTest, TheRegistryStoreIsTheUsersAlone)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString("SMTPPassword", "secret");
    }
    EXPECT_EQ(ModeOf(GetOstrelConfigFolder()), 0700u);
    EXPECT_EQ(ModeOf(GetRegistryStoreFileName()), 0600u);
}

TEST_F(PrivateFilesTest, ACrashReportIsTheUsersAlone)
{
    // None of these nested folders has been made by the test, so Save has to create the whole
    // chain; its top and bottom are checked.
    const QString folder = FHome.DataHome() + "/Ostrel/Qor/1.x/Data/Reports";
    const QString report = TCrashReport("test", "EAccessViolation", "at 0").Save(folder);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(ModeOf(FHome.DataHome() + "/Ostrel"), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(report), 0600u);
}
