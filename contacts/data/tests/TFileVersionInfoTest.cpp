#include "SpecialFolders.h"
#include "TFileVersionInfo.h"
#include "TModalDialogSpy.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileVersionInfoTest, ReadsTheBlockOfAFile)
{
    TFileVersionInfo info;
    info.SetFileName(VERSION_FIXTURE);
    ASSERT_TRUE(info.FileHasVersionInfo());
    EXPECT_EQ(info.GetShortVersionStr(), "v.1.2.3 build (45)");
    EXPECT_EQ(info.CompanyName(), "Ostrel");
    EXPECT_EQ(info.FileVersion(), "1.2.3.45");
    EXPECT_EQ(info.OriginalFilename(), "version_fixture");
    EXPECT_EQ(info.Comments(), "Made for tests");
    EXPECT_TRUE(info.Debug() && info.PreRelease() && info.Patched() && info.Privatebuild() &&
                info.InfoInferred() && info.SpecialBuild());
    const QString report = info.VersionStr();
    const QStringList lines = report.split("\r\n");
    // Lines are separated by CRLF with no break after the last, so the split gives 24 entries and
    // not an empty 25th. The assertion ends the test before lines[23] could reach past the list.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], "Version Information for file : " + QString(VERSION_FIXTURE) + ":");
    EXPECT_EQ(lines[1], QString(59, '-'));
    EXPECT_EQ(lines[4], "   Major: 1");
    EXPECT_EQ(lines[7], "   Build: 45");
    EXPECT_EQ(lines[14], "   Comments: Made for tests");
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], "Module Attributes:");
    EXPECT_EQ(lines[17], QString(20, '-'));
    EXPECT_EQ(lines[23], "   SpecialBuild: Yes");
    EXPECT_FALSE(report.endsWith("\r\n"));
}

TEST(FileVersionInfoTest, TheProgramsOwnFileWithoutComments)
{
    // An empty name stands for the program's own file, as the first report line confirms.
    const QString report = TFileVersionInfo::QiuckGetVersionStr("");
    const QStringList lines = report.split("\r\n");
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], "Version Information for file : " + GetProgramFileName() + ":");
    EXPECT_EQ(lines[14], "   Comments: ");
    EXPECT_EQ(lines[18], "   Debug: Yes");
    EXPECT_EQ(lines[19], "   PreRelease: No");

    TFileVersionInfo info;
    info.SetFileName(GetProgramFileName());
    EXPECT_EQ(info.GetShortVersionStr(), "v.2.0.0 build (17)");
}

TEST(FileVersionInfoTest, FilesWithoutABlockOrMissingFiles)
{
    QTemporaryDir dir;
    const QString plain = dir.path() + "/plain.txt";
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no version here");
    file.close();

    TFileVersionInfo info;
    info.SetFileName(VERSION_FIXTURE);
    // Reading the fixture first gives the object values to lose; the zero and empty results below
    // then prove that a file without a block clears them.
    info.SetFileName(plain);
    EXPECT_FALSE(info.FileHasVersionInfo());
    EXPECT_EQ(info.FileName(), "");
    EXPECT_EQ(info.Major(), 0);
    EXPECT_EQ(info.Comments(), "");

    // A missing file is refused; the values already read stay.
    info.SetFileName(VERSION_FIXTURE);
    info.SetFileName(dir.path() + "/missing.exe");
    EXPECT_FALSE(info.FileHasVersionInfo());
    EXPECT_EQ(info.FileName(), "");
    EXPECT_EQ(info.Major(), 1);

    // Reporting on a file without a block reads the program's own file.
    EXPECT_TRUE(TFileVersionInfo::QiuckGetVersionStr(plain).startsWith(
        "Version Information for file : " + GetProgramFileName()));
}

TEST(FileVersionInfoTest, TheSameNameIsReadOnlyOnce)
{
    QTemporaryDir dir;
    const QString copy = dir.path() + "/copy.exe";
    ASSERT_TRUE(QFile::copy(VERSION_FIXTURE, copy));
    TFileVersionInfo info;
    info.SetFileName(copy);
    ASSERT_EQ(info.Build(), 45);
    ASSERT_TRUE(QFile::remove(copy));
    QFile replaced(copy);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
    replaced.write("no block now");
    replaced.close();
    // The name is unchanged but the file behind it has no block any more, so a second read would
    // give build 0. The expected 45 shows that the same name is not read again.
    info.SetFileName(copy);
    EXPECT_EQ(info.Build(), 45);
    EXPECT_TRUE(info.FileHasVersionInfo());
}

TEST(FileVersionInfoTest, DamagedFilesReadAsWithoutBlock)
{
    QFile source(VERSION_FIXTURE);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    QTemporaryDir dir;
    // Cut at several points, including inside the headers.
    for (const qsizetype length : {qsizetype(10), qsizetype(64), qsizetype(1000), original.size() / 2})
    {
        const QString damaged = dir.path() + QString("/cut%1").arg(length);
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original.left(length));
        file.close();
        // A new object for each length, so that nothing read from the previous cut can affect the
        // result.
        TFileVersionInfo info;
        info.SetFileName(damaged);
        EXPECT_FALSE(info.FileHasVersionInfo()) << length;
    }
}

TEST(FileVersionInfoTest, DisplayShowsTheWideReport)
{
    TModalDialogSpy spy;
    TFileVersionInfo::QiuckDisplayVersionInfo(VERSION_FIXTURE);
    ASSERT_EQ(spy.Count(), 1);
    // The dialog's rule is 107 dashes long against 59 in the plain report, so the plain form would
    // not pass here.
    EXPECT_TRUE(spy.Last().Headline.contains(QString(107, '-')));
}
