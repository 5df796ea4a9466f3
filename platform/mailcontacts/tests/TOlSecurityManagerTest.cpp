/*
 * Checks TOlSecurityManager against the secman.dll in the build's binary directory. The prompt
 * switch works once ConnectTo has succeeded, and its state belongs to the library, not to one
 * manager.
 */
#include "TOlSecurityManager.h"
#include "TCardMailApplication.h"
#include "TTempHome.h"
#include "TVCardFolder.h"

#include <gtest/gtest.h>

TEST(TOlSecurityManagerTest, SwitchesThePromptsThroughTheLibrary)
{
    TTempHome home;
    TCardMailApplication application(std::make_shared<TVCardFolder>(home.DataHome() + "/contacts"));
    TOlSecurityManager manager(QorBuildBinDir() + "/secman.dll");
    // Before ConnectTo the switch raises an error, so a caller cannot believe the prompts are off
    // when nothing was switched.
    EXPECT_THROW(manager.SetDisableOOMWarnings(true), EMailClientError);
    manager.ConnectTo(&application);
    ASSERT_TRUE(manager.Connected());
    manager.SetDisableOOMWarnings(true);
    EXPECT_TRUE(manager.DisableOOMWarnings());
    // Another manager on the same library sees the same switch.
    TOlSecurityManager other(QorBuildBinDir() + "/secman.dll");
    other.ConnectTo(&application);
    EXPECT_TRUE(other.DisableOOMWarnings());
    manager.SetDisableOOMWarnings(false);
    EXPECT_FALSE(other.DisableOOMWarnings());
}

TEST(TOlSecurityManagerTest, RefusesAMissingLibraryOrApplication)
{
    TTempHome home;
    TCardMailApplication application(std::make_shared<TVCardFolder>(home.DataHome() + "/contacts"));
    // The temporary home holds no such library. Constructing the manager still succeeds; the error
    // comes from ConnectTo, which leaves it unconnected.
    TOlSecurityManager missing(home.Path() + "/secman.dll");
    EXPECT_THROW(missing.ConnectTo(&application), EMailClientError);
    EXPECT_FALSE(missing.Connected());
    TOlSecurityManager manager(QorBuildBinDir() + "/secman.dll");
    EXPECT_THROW(manager.ConnectTo(nullptr), EMailClientError);
}
