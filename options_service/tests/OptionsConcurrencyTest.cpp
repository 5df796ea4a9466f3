/*
 * Seeds a temporary home with one writer's options, then runs two stress processes against it at
 * the same time and requires both to end cleanly. The two processes get the tags A and B in
 * opposite order, so each saves its own values and accepts the other's when reading.
 */
#include "OptionsTestValues.h"
#include "TROBinMessage.h"
#include "TRODLLChannel.h"
#include "TRORemoteService.h"
#include "TTempHome.h"
#include "TestBinDir.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(OptionsConcurrencyTest, TwoProcessesSavingAndReadingAtOnceSucceedWithWholeValues)
{
    TTempHome home;
    {
        // Both start from a complete set of the first writer's values.
        TROBinMessage message;
        TRODLLChannel channel(QStringLiteral("QorOptions.dll"));
        channel.SetFolder(TestBinDir());
        const TOptionsTestValues first = MakeTestValues("A");
        TRORemoteService(message, channel)
            .QueryInterface<IGetAndSetData>()
            ->SetAllData(&first.Asterisk, &first.CDR, &first.Common, &first.Manager);
    }
    QProcess writerA;
    QProcess writerB;
    // Started with this test's home in their environment.
    writerA.start(OPTIONS_STRESS, {TestBinDir(), "A", "B", "15"});
    writerB.start(OPTIONS_STRESS, {TestBinDir(), "B", "A", "15"});
    for (QProcess* writer : {&writerA, &writerB})
    {
        // Exit code 1 means mixed values and 2 a failed call; the child's error text names them.
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
}
