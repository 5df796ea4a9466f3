/*
 * Checks that the folder lookups take absolute XDG paths, fall back to places under HOME and come
 * back empty without it, and that the program folder is the one holding the running file.
 */
#include "SpecialFolders.h"
#include "TTempHome.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(SpecialFoldersTest, FollowTheXdgVariablesAndFallBackToHome)
{
    TTempHome home;
    EXPECT_EQ(GetAppDataFolder(), home.DataHome());
    EXPECT_EQ(GetOstrelConfigFolder(), home.ConfigHome() + "/Ostrel");

    qunsetenv("XDG_DATA_HOME");
    // A relative path must count as unset, as the XDG base directory rules say, so the lookup goes
    // on to .config under HOME.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(GetAppDataFolder(), home.Path() + "/.local/share");
    EXPECT_EQ(GetOstrelConfigFolder(), home.Path() + "/.config/Ostrel");

    qunsetenv("HOME");
    EXPECT_EQ(GetAppDataFolder(), "");
    EXPECT_EQ(GetOstrelConfigFolder(), "");
    EXPECT_EQ(GetProgramFilesFolder(), "/opt");
}

TEST(SpecialFoldersTest, ProgramDirIsTheFolderOfTheRunningFile)
{
    const QString dir = GetProgramDir();
    EXPECT_TRUE(dir.endsWith('/'));
    EXPECT_TRUE(QFileInfo(GetProgramFileName()).isFile());
    EXPECT_EQ(QFileInfo(GetProgramFileName()).absolutePath() + "/", dir);
}
