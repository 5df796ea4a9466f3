// tools/fuzz/run_fuzzers.sh on a build folder of stand-in harnesses, some of
// which find something: every harness runs, and the script names each one
// that found something.
#include "uTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A harness that notes that it ran and its options; one that finds
// something keeps an input under the artifact prefix it was given and fails
// as libFuzzer does.
QByteArray Harness(bool aFinds)
{
    // The script runs later, so $0 is the program's own path by then. Each run appends one line,
    // its base name followed by its arguments, to a file "ran" beside the program. All programs in
    // the folder share that file, so its line order is the order in which they ran.
    QByteArray script = "#!/bin/sh\n"
                        "echo \"$(basename \"$0\") $*\" >> \"$(dirname \"$0\")/ran\"\n";
    // The prefix is cut from the option and "crash-1" put straight behind it, with no slash
    // between. A prefix ending in "fuzz_two-" thus gives a file named fuzz_two-crash-1.
    if (aFinds)
        script += "for a in \"$@\"; do case \"$a\" in -artifact_prefix=*) "
                  "echo x > \"${a#-artifact_prefix=}crash-1\";; esac; done\n"
                  "exit 1\n";
    return script;
}

// Setting the permissions comes second because the file has to exist first; without the execute
// bit the shell could not start it by its path.
void WriteProgram(const QString& aFile, const QByteArray& aScript)
{
    WriteFileBytes(aFile, aScript);
    QFile::setPermissions(aFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

TEST(RunFuzzersScriptTest, EveryHarnessRunsAndEachThatFoundSomethingIsNamedAtTheEnd)
{
    QTemporaryDir build;
    const QString fuzz = build.filePath("fuzz");
    ASSERT_TRUE(QDir().mkpath(fuzz));
    // The finders stand second and fourth, so a script that stopped at the first failure would
    // leave fuzz_three and fuzz_four out of "ran".
    WriteFileBytes(fuzz + "/harnesses", "fuzz_one\nfuzz_two\nfuzz_three\nfuzz_four\n");
    WriteProgram(fuzz + "/qor_fuzz_seeds", "#!/bin/sh\nmkdir -p \"$1\"\n");
    WriteProgram(fuzz + "/fuzz_one", Harness(false));
    WriteProgram(fuzz + "/fuzz_two", Harness(true));
    WriteProgram(fuzz + "/fuzz_three", Harness(false));
    WriteProgram(fuzz + "/fuzz_four", Harness(true));

    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QOR_FUZZ_BUILD_DIR", build.path());
    environment.insert("QOR_FUZZ_SKIP_BUILD", "1");
    // The environment is inherited, so a value from the caller's own shell is dropped here.
    environment.remove("QOR_FUZZERS");
    script.setProcessEnvironment(environment);
    script.start("bash", {QStringLiteral(QOR_SOURCE_DIR) + "/tools/fuzz/run_fuzzers.sh",
                          "-max_total_time=1"});
    ASSERT_TRUE(script.waitForFinished(60000));
    const QString errors = QString::fromUtf8(script.readAllStandardError());
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 1) << errors.toStdString();

    QStringList ran = QString::fromUtf8(FileBytes(fuzz + "/ran")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(ran.size(), 4) << ran.join('\n').toStdString();
    // The blank after the option in the pattern demands that at least one more argument follows
    // it.
    for (const QString& line : ran)
        EXPECT_TRUE(line.contains(" -max_total_time=1 ")) << line.toStdString();
    // Cutting each line down to the program name destroys the options, so this has to follow the
    // loop above.
    for (QString& line : ran)
        line = line.section(' ', 0, 0);
    EXPECT_EQ(ran, QStringList({"fuzz_one", "fuzz_two", "fuzz_three", "fuzz_four"}));
    // QDir sorts by name, which puts fuzz_four first although it ran last.
    EXPECT_EQ(QDir(fuzz + "/findings").entryList(QDir::Files),
              QStringList({"fuzz_four-crash-1", "fuzz_two-crash-1"}));
    // Only the text after the first "found something" counts, so harness names printed earlier do
    // not matter. Without that phrase the section is empty and the two checks for names fail.
    const QString named = errors.section("found something", 1);
    EXPECT_TRUE(named.contains("fuzz_two")) << errors.toStdString();
    EXPECT_TRUE(named.contains("fuzz_four")) << errors.toStdString();
    EXPECT_FALSE(named.contains("fuzz_one")) << errors.toStdString();
    EXPECT_FALSE(named.contains("fuzz_three")) << errors.toStdString();
}
