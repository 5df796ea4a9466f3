/*
 * Runs the single-instance rule with real processes: one helper program is started and kept
 * running, then another is started against it and judged by its exit code. The fixture's temporary
 * home is set in the environment before any helper starts, and the helpers inherit it, so both
 * look for the same socket. The running helper writes what it was handed to OutFile(), which the
 * tests read after that helper has ended.
 */
#include "SpecialFolders.h"
#include "TCommandLine.h"
#include "TTempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{
const QString kClass = QStringLiteral("TQorContactsClass666");
// These two must equal the exit codes of the same names in the helper program.
constexpr int kHandedOver = 10;
constexpr int kCannotListen = 11;
constexpr int kWaitMs = 30000;

// The helper program is built beside the test programs.
QString Helper()
{
    // The canonical path of a file that does not exist is empty, which SetUp uses to notice a
    // missing helper.
    return QFileInfo(GetProgramDir() + "qor_instance_helper").canonicalFilePath();
}

// Starts the helper as the running instance and waits until it listens.
void StartRunning(QProcess& aProcess, const QStringList& aArguments)
{
    aProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    aProcess.start(Helper(), aArguments);
    ASSERT_TRUE(aProcess.waitForStarted(kWaitMs));
    // Output can arrive in pieces, so this waits for a whole line. READY is printed after the
    // helper listens, so a second start from here on finds the socket.
    while (!aProcess.canReadLine())
        ASSERT_TRUE(aProcess.waitForReadyRead(kWaitMs)) << "helper did not get ready";
    ASSERT_EQ(aProcess.readLine().trimmed(), "READY");
}

int RunToEnd(const QStringList& aArguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(Helper(), aArguments);
    // A time-out or a crash gives -1, which is none of the helper's exit codes.
    if (!process.waitForFinished(kWaitMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString ReadText(const QString& aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class OneInstanceProcess : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(Helper().isEmpty()) << "qor_instance_helper not built"; }
    void TearDown() override
    {
        // A helper that was handed nothing waits in its event loop without end, so it is killed
        // here and awaited before the members go.
        if (FRunning.state() != QProcess::NotRunning)
        {
            FRunning.kill();
            FRunning.waitForFinished(kWaitMs);
        }
    }
    QString OutFile() const { return FHome.Path() + "/handed-over.txt"; }

    // Declared before the process, so the home is made first and is removed after the process
    // object is gone.
    TTempHome FHome;
    QProcess FRunning;
};
} // namespace

TEST_F(OneInstanceProcess, SecondStartHandsOverWholeCommandLineAndEnds)
{
    StartRunning(FRunning, {kClass, OutFile()});
    const QString longArgument(50000, 'L');
    const QStringList secondArguments{kClass,      OutFile(), "hello",
                                      "two words", "a,,b",    longArgument};
    EXPECT_EQ(RunToEnd(secondArguments), kHandedOver);

    // The helper quits once it has handled the command line, so its output file is complete when
    // this returns.
    ASSERT_TRUE(FRunning.waitForFinished(kWaitMs));
    EXPECT_EQ(FRunning.exitCode(), 0);
    const QString received = ReadText(OutFile());
    // An argument with blanks arrives in quotes, the others bare. The parser then splits on blanks
    // and commas alike, so "two words" becomes two parameters and a,,b becomes three with an empty
    // one in the middle.
    EXPECT_EQ(received, '"' + Helper() + "\" " + kClass + ' ' + OutFile() +
                            " hello \"two words\" a,,b " + longArgument);
    TCommandLine commandLine(QStringLiteral("qor_instance_helper"));
    commandLine.SetCommandLineStr(received);
    EXPECT_EQ(commandLine.Params(), (QStringList{kClass, OutFile(), "hello", "two", "words", "a",
                                                 "", "b", longArgument}));
}

TEST_F(OneInstanceProcess, SecondStartAllowedByRunningInstanceRunsOn)
{
    // The helper looks for --allow among its arguments and then answers the query with 1.
    StartRunning(FRunning, {kClass, OutFile(), "--allow"});
    // It goes on, but the running instance keeps the socket.
    EXPECT_EQ(RunToEnd({kClass, OutFile(), "more"}), kCannotListen);
    EXPECT_EQ(FRunning.state(), QProcess::Running);
    // The output file is written only on a hand-over, so its absence shows that no command line
    // was sent.
    EXPECT_FALSE(QFileInfo::exists(OutFile()));
}

TEST_F(OneInstanceProcess, CrashedInstanceDoesNotBlockNextStart)
{
    StartRunning(FRunning, {kClass, OutFile()});
    FRunning.kill(); // no clean-up: the socket file stays behind
    ASSERT_TRUE(FRunning.waitForFinished(kWaitMs));

    QProcess next;
    // Reaching READY again shows both that the start found no live instance and that it could
    // listen under the same name.
    StartRunning(next, {kClass, OutFile()});
    // A third start proves that the new instance can really be reached and does not merely claim
    // to listen.
    EXPECT_EQ(RunToEnd({kClass, OutFile(), "third"}), kHandedOver);
    ASSERT_TRUE(next.waitForFinished(kWaitMs));
    EXPECT_TRUE(ReadText(OutFile()).endsWith(" third"));
}
