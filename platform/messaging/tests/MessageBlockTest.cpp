/*
 * Round-trips a byte string through a counted memory block, then checks that reading refuses a
 * block too small for its own count.
 */
#include "uMessageBlock.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

namespace
{
using TBlock = std::unique_ptr<void, TGlobalBlockDeleter>;
}

TEST(MessageBlockTest, AMessageTravelsWithItsLittleEndianCount)
{
    // The explicit length is needed because the text starts with a zero byte, which would
    // otherwise end it at once.
    const QByteArray message("\x00\x01message\xff", 10);
    TBlock block(NewMessageBlock(message));
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalBlockSize(block.get()), 14u);
    EXPECT_EQ(qFromLittleEndian<quint32>(block.get()), 10u);
    QByteArray read;
    ASSERT_TRUE(ReadMessageBlock(block.get(), read));
    EXPECT_EQ(read, message);

    TBlock empty(NewMessageBlock(QByteArray()));
    ASSERT_TRUE(ReadMessageBlock(empty.get(), read));
    EXPECT_TRUE(read.isEmpty());
}

TEST(MessageBlockTest, ACountThatDoesNotFitTheBlockIsRefused)
{
    QByteArray read("untouched");
    EXPECT_FALSE(ReadMessageBlock(nullptr, read));
    // Neither size has room for the 4-byte count itself.
    for (size_t size : {0, 3})
    {
        TBlock small(GlobalAllocBlock(size));
        EXPECT_FALSE(ReadMessageBlock(small.get(), read)) << size;
    }
    // Eight bytes leave 4 after the count, so 5 is the smallest count that must fail.
    for (quint32 count : {5u, 0x7fffffffu, 0xffffffffu})
    {
        TBlock block(GlobalAllocBlock(8));
        qToLittleEndian(count, block.get());
        EXPECT_FALSE(ReadMessageBlock(block.get(), read)) << count;
    }
    EXPECT_EQ(read, "untouched");
    EXPECT_EQ(GlobalBlockSize(nullptr), 0u);
    GlobalFreeBlock(nullptr);
}
