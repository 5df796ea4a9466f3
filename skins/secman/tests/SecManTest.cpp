/*
 * Loads the built library with dlopen, fetches both exports by name and runs the switch through
 * off and on, as a program without link-time ties to it would.
 */
#include "SecMan.h"
#include "SkinsTestFolders.h"

#include <QString>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Lets unique_ptr close the handle, which it does only when dlopen returned one.
struct TDlClose
{
    void operator()(void* aHandle) const { dlclose(aHandle); }
};
} // namespace

// The interchange reaches the library only by file and export names.
TEST(SecManTest, SwitchesThePromptsOffAndOnAgain)
{
    const QString file = TestBinDir() + "secman.dll";
    std::unique_ptr<void, TDlClose> library(dlopen(file.toLocal8Bit().constData(), RTLD_NOW));
    ASSERT_TRUE(library) << dlerror();
    auto set = reinterpret_cast<TSecManSetDisableOOMWarnings>(
        dlsym(library.get(), "SecManSetDisableOOMWarnings"));
    auto get = reinterpret_cast<TSecManGetDisableOOMWarnings>(
        dlsym(library.get(), "SecManGetDisableOOMWarnings"));
    // A misspelt or hidden export gives null here and stops the test before the call.
    ASSERT_TRUE(set && get);

    // A freshly loaded library starts with the prompts left on.
    EXPECT_EQ(get(), 0);
    set(1);
    EXPECT_EQ(get(), 1);
    set(7); // any non-zero value means off
    EXPECT_EQ(get(), 1);
    set(0);
    EXPECT_EQ(get(), 0);
}
