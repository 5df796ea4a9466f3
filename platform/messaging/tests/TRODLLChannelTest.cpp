/*
 * Sends a request through a channel to deliberately incomplete libraries and checks the error text
 * and the channel's state afterwards. It also checks where a library is looked for when no folder
 * is set.
 */
#include "TRODLLChannel.h"
#include "EROException.h"
#include "TROBinMessage.h"

#include <gtest/gtest.h>

namespace
{
// Gives an empty text when the call succeeds, so the callers' checks for a piece of the message
// then fail.
QString ErrorOf(TRODLLChannel& aChannel)
{
    TROBinMessage message;
    message.InitializeRequestMessage("Lib", "Iface", "Op");
    message.Finalize();
    try
    {
        aChannel.Dispatch(message);
    }
    catch (const EROException& error)
    {
        return error.Message();
    }
    return QString();
}
} // namespace

TEST(TRODLLChannelTest, ALibraryWithoutEveryEntryPointIsNotLoaded)
{
    TRODLLChannel channel("TestLibraryNoEntries.dll");
    channel.SetFolder(TEST_LIBRARY_DIR);
    const QString error = ErrorOf(channel);
    EXPECT_TRUE(error.contains("\"DLLRegisterEventHandler\"")) << error.toStdString();
    EXPECT_FALSE(channel.Loaded());
}

TEST(TRODLLChannelTest, ALibraryThatGivesNoResponseFailsTheCall)
{
    TRODLLChannel channel("TestLibraryNoAnswer.dll");
    channel.SetFolder(TEST_LIBRARY_DIR);
    const QString error = ErrorOf(channel);
    EXPECT_TRUE(error.contains("gave no response")) << error.toStdString();
    // A null response fails the call but does not unload the library. Events are unsupported
    // because its register function returns false.
    EXPECT_TRUE(channel.Loaded());
    EXPECT_FALSE(channel.EventsSupported());
}

TEST(TRODLLChannelTest, TheDefaultFolderIsTheProgramFolder)
{
    TRODLLChannel channel("QorOptions.dll");
    EXPECT_TRUE(channel.LibraryFileName().endsWith("/tests/QorOptions.dll"))
        << channel.LibraryFileName().toStdString();
    EXPECT_THROW(channel.Load(), EROException);
}
