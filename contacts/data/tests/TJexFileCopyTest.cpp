/*
 * Drives TJexFileCopy through whole copies and checks the order and block counts of its callbacks,
 * the bytes that arrive, and what is on disk when a copy cannot be made. Copy has done its work
 * when it returns, so the tests compare the recorded events and the destination right after it.
 */
#include "TJexFileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct TEventLog
{
    QStringList Events;

    // The handlers capture this log by address, so it has to stay in place for as long as Copy may
    // call them.
    void Attach(TJexFileCopy& aCopy)
    {
        aCopy.OnFileCopyStart = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                       int aTotal)
        { Events << QString("start %1/%2").arg(aCurrent).arg(aTotal); };
        aCopy.OnFileCopy = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                  int aTotal)
        { Events << QString("block %1/%2").arg(aCurrent).arg(aTotal); };
        aCopy.OnFileError = [this](TJexFileCopy*, const QString&, const QString&)
        { Events << "error"; };
        aCopy.OnCopyEnd = [this](TJexFileCopy*) { Events << "end"; };
    }
};

void Write(const QString& aFile, const QByteArray& aData)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

QByteArray Read(const QString& aFile)
{
    QFile file(aFile);
    // The marker text keeps the Empty case from taking a missing destination for a copied file of
    // no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct TCopyCase
{
    const char* Name;
    qsizetype Size;
    QStringList Events;
};

class FileCopyTest : public ::testing::TestWithParam<TCopyCase>
{
};

QByteArray Pattern(qsizetype aSize)
{
    QByteArray data(aSize, Qt::Uninitialized);
    // i * 7 repeats after 256 bytes, which alone would make all blocks of 1024 alike. Adding i /
    // 1024 shifts each block by one, so byte 0 is 0 and byte 1024 is 1, and swapped neighbours
    // show in the comparison.
    for (qsizetype i = 0; i < aSize; ++i)
        data[i] = static_cast<char>((i * 7 + i / 1024) & 0xFF);
    return data;
}
} // namespace

TEST_P(FileCopyTest, CopiesInBlocksAndCountsThem)
{
    const TCopyCase& c = GetParam();
    QTemporaryDir dir;
    const QString source = dir.filePath("qor.ABS");
    const QString dest = dir.filePath("backup/qor_20261217-101500.ABS");
    QDir().mkpath(dir.filePath("backup"));
    const QByteArray data = Pattern(c.Size);
    Write(source, data);

    TJexFileCopy copy(source, dest, 1);
    TEventLog log;
    log.Attach(copy);
    copy.Copy();
    EXPECT_EQ(log.Events, c.Events);
    EXPECT_EQ(Read(dest), data);
    EXPECT_EQ(QDir(dir.filePath("backup")).entryList(QDir::Files).size(), 1); // no temporary left
}

// The total is the size divided by 1024, rounded down, while the current number starts at 1 and is
// already 2 when the first block is reported. So 2560 bytes give a total of 2 but blocks numbered
// 2, 3 and 4, and 10 bytes give "block 2/0".
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileCopyTest,
    ::testing::Values(TCopyCase{"Empty", 0, {"start 1/0", "end"}},
                      TCopyCase{"TwoBlocks", 2048, {"start 1/2", "block 2/2", "block 3/2", "end"}},
                      TCopyCase{"TwoAndAHalfBlocks", 2560,
                                {"start 1/2", "block 2/2", "block 3/2", "block 4/2", "end"}},
                      TCopyCase{"LessThanABlock", 10, {"start 1/0", "block 2/0", "end"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(FileCopyFailureTest, AMissingSourceLeavesTheDestinationAlone)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath("qor.ABS");
    Write(dest, "live database");
    TJexFileCopy copy(dir.filePath("missing.ABS"), dest, 1);
    TEventLog log;
    log.Attach(copy);
    copy.Copy();
    // Neither a start nor an error is reported, just the end. The old content below proves that
    // the destination is not emptied when the source cannot be read.
    EXPECT_EQ(log.Events, QStringList{"end"});
    EXPECT_EQ(Read(dest), "live database");
}

TEST(FileCopyFailureTest, ADestinationThatCannotBeCreatedOnlyEnds)
{
    QTemporaryDir dir;
    Write(dir.filePath("src"), "data");
    TJexFileCopy copy(dir.filePath("src"), dir.filePath("no/such/folder/dest"), 1);
    TEventLog log;
    log.Attach(copy);
    copy.Copy();
    EXPECT_EQ(log.Events, QStringList{"end"});
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/folder/dest")));
}

TEST(FileCopyFailureTest, TheEndHandlerMayFreeTheCopier)
{
    QTemporaryDir dir;
    // 3000 bytes make two full blocks and a last one of 952, so a short final block is part of
    // this copy too.
    Write(dir.filePath("src"), Pattern(3000));
    auto* copy = new TJexFileCopy(dir.filePath("src"), dir.filePath("dest"), 1);
    bool ended = false;
    copy->OnCopyEnd = [&](TJexFileCopy* aSender)
    {
        delete aSender;
        ended = true;
    };
    copy->Copy();
    EXPECT_TRUE(ended);
    EXPECT_EQ(Read(dir.filePath("dest")), Pattern(3000));
}
