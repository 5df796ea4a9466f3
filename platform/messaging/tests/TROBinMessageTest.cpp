/*
 * Writes binary messages, turns them into bytes and loads those bytes into a second message, as a
 * receiver would. The fixture registers a small record class around each test, because records are
 * created by class name when read. The tests cover the element types, the strict order of reading,
 * damaged input, the nesting limit and errors carried as messages. Damaged input is made by
 * editing single bytes of a good message, so those cases depend on the exact byte layout.
 */
#include "TROBinMessage.h"
#include "EROException.h"

#include <gtest/gtest.h>

namespace
{
// A record of the test's own, with elements out of alphabetical order.
class TPoint : public TROComplexType
{
public:
    static QString StaticClassName() { return QStringLiteral("TPoint"); }
    QString ClassName() const override { return StaticClassName(); }
    QString fName;
    qint32 fY = 0;
    bool fVisible = false;
    qint32 fX = 0;

protected:
    // The entries point into this object's own fields, so they are usable only while the object
    // lives.
    std::vector<TElement> Elements() override
    {
        return {{"y", &fY}, {"Name", &fName}, {"visible", &fVisible}, {"X", &fX}};
    }
};

class TROBinMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterROClass(TPoint::StaticClassName(),
                        [] { return std::unique_ptr<TROComplexType>(new TPoint); });
    }
    // One test unregisters the class itself, so this may run for a name that is already gone.
    void TearDown() override { UnregisterROClass(TPoint::StaticClassName()); }

    // A message written by aWrite, as the other side reads it.
    static void RoundTrip(const std::function<void(TROBinMessage&)>& aWrite, TROBinMessage& aRead)
    {
        TROBinMessage message;
        message.InitializeRequestMessage("Lib", "Iface", "Op");
        aWrite(message);
        // Finalize follows the last write and comes before the bytes are taken.
        message.Finalize();
        aRead.LoadFromBytes(message.SaveToBytes());
    }
};
} // namespace

TEST_F(TROBinMessageTest, EveryElementTypeTravels)
{
    TPoint point;
    point.fName = QString::fromUtf8("Zürich €");
    point.fX = -1;
    point.fY = 2147483647;
    point.fVisible = true;
    // A leap day with a half second, so that both the date arithmetic and the milliseconds are put
    // to the test.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 500));
    TROBinMessage read;
    RoundTrip(
        [&](TROBinMessage& m)
        {
            m.WriteAnsiString("text", "");
            // The lowest 32-bit integer. It is written as a subtraction because 2147483648 does
            // not fit an int, so negating that literal would give a wider type.
            m.WriteInteger("number", -2147483647 - 1);
            m.WriteBoolean("flag", true);
            m.WriteDateTime("when", when);
            m.WriteComplex("point", &point);
            m.WriteComplex("missing", nullptr);
        },
        read);
    EXPECT_EQ(read.Kind(), TROMessageKind::Request);
    EXPECT_EQ(read.LibraryName(), "Lib");
    EXPECT_EQ(read.InterfaceName(), "Iface");
    EXPECT_EQ(read.MessageName(), "Op");
    EXPECT_EQ(read.ReadAnsiString("text"), "");
    EXPECT_EQ(read.ReadInteger("number"), -2147483647 - 1);
    EXPECT_TRUE(read.ReadBoolean("flag"));
    EXPECT_EQ(read.ReadDateTime("when"), when);
    const auto copy = read.ReadRecord<TPoint>("point");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fName, point.fName);
    EXPECT_EQ(copy->fX, -1);
    EXPECT_EQ(copy->fY, 2147483647);
    EXPECT_TRUE(copy->fVisible);
    // A record written as null comes back as null and still counts as read, as the next check
    // shows.
    EXPECT_EQ(read.ReadRecord<TPoint>("missing"), nullptr);
    EXPECT_NO_THROW(read.CheckAllRead());
    // Elements are ordered by name without regard to case. A plain character sort would put "X"
    // before "visible".
    EXPECT_EQ(point.MessageElementOrder(), (std::vector<QString>{"Name", "visible", "X", "y"}));
}

TEST_F(TROBinMessageTest, ReadingAnythingButTheNextExpectedElementFails)
{
    TPoint point;
    const auto write = [&](TROBinMessage& m)
    {
        m.WriteInteger("a", 1);
        m.WriteComplex("p", &point);
    };
    // The message holds "a" and then "p". Each case takes the valid steps first, so that the
    // exception comes from the one wrong step that gives the case its name.
    const std::pair<const char*, std::function<void(TROBinMessage&)>> cases[] = {
        {"other name", [](TROBinMessage& m) { m.ReadInteger("b"); }},
        {"other type", [](TROBinMessage& m) { m.ReadAnsiString("a"); }},
        {"other class",
         [](TROBinMessage& m)
         {
             // "a" has to be read first, or the wrong name would fail before the class is
             // compared.
             m.ReadInteger("a");
             m.ReadComplex("p", "TLine");
         }},
        {"past the end",
         [](TROBinMessage& m)
         {
             m.ReadInteger("a");
             m.ReadRecord<TPoint>("p");
             m.ReadInteger("c");
         }},
        {"left unread",
         [](TROBinMessage& m)
         {
             m.ReadInteger("a");
             // "p" has not been read at this point.
             m.CheckAllRead();
         }},
    };
    for (const auto& [name, read] : cases)
    {
        TROBinMessage message;
        // Reading moves through a message, so every case gets a fresh one.
        RoundTrip(write, message);
        EXPECT_THROW(read(message), EROException) << name;
    }
    // The bytes are the same as before, but no factory for the class exists any more, so the
    // record cannot be created.
    UnregisterROClass(TPoint::StaticClassName());
    TROBinMessage message;
    RoundTrip(write, message);
    message.ReadInteger("a");
    EXPECT_THROW(message.ReadRecord<TPoint>("p"), EROException) << "unregistered class";
}

TEST_F(TROBinMessageTest, MalformedBytesAreRefusedAndLeaveTheMessageEmpty)
{
    TROBinMessage valid;
    valid.InitializeRequestMessage("Lib", "Iface", "Op");
    valid.WriteBoolean("flag", true);
    valid.Finalize();
    const QByteArray bytes = valid.SaveToBytes();
    // The flag is the last element and its value takes one byte, so it is the final byte, with the
    // element type just before it. At the front, the magic fills bytes 0 to 3, the version is byte
    // 4 and the kind is byte 5.
    const qsizetype flagAt = bytes.size() - 1;
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"other magic", "X" + bytes.mid(1)},
        {"other version", bytes.left(4) + '\x09' + bytes.mid(5)},
        {"unknown kind", bytes.left(5) + '\x07' + bytes.mid(6)},
        {"truncated", bytes.chopped(1)},
        {"trailing byte", bytes + '\0'},
        {"boolean neither 0 nor 1", bytes.left(flagAt) + '\x02'},
        {"unknown element type", bytes.left(flagAt - 1) + '\x09' + bytes.mid(flagAt)},
    };
    for (const auto& [name, bad] : cases)
    {
        TROBinMessage message;
        // The old names are there to be lost: an empty library name after the failed load shows
        // that nothing of the earlier message survives.
        message.InitializeRequestMessage("Old", "Old", "Old");
        EXPECT_THROW(message.LoadFromBytes(bad), EROException) << name;
        EXPECT_TRUE(message.LibraryName().isEmpty()) << name;
    }
}

TEST_F(TROBinMessageTest, RecordsNestedTooDeeplyAreRefused)
{
    // Hand-made: element lists of one record each, aDepth records deep.
    TROBinMessage message;
    message.InitializeRequestMessage("L", "I", "O");
    message.Finalize();
    // A message without elements ends in a 4-byte element count of zero. Cutting that off leaves a
    // header to which any element list can be added.
    const QByteArray header = message.SaveToBytes().chopped(4);
    const auto nested = [&header](int aDepth)
    {
        // Built from the inside out, starting with an empty list. Each pass wraps the list so far
        // in a list of one record "r" of class "T" and adds 16 bytes, so nested(8) is the header
        // plus 4 + 8 * 16 = 132 bytes.
        QByteArray elements = QByteArray::fromHex("00000000");
        for (int depth = 0; depth < aDepth; ++depth)
            elements = QByteArray::fromHex("01000000") + QByteArray::fromHex("01000000") + "r" +
                       '\x05' + '\x01' + QByteArray::fromHex("01000000") + "T" + elements;
        return header + elements;
    };
    TROBinMessage read;
    // Eight levels are the most that load and nine are refused. Class "T" is not registered here,
    // so loading alone does not need the class.
    EXPECT_NO_THROW(read.LoadFromBytes(nested(8)));
    EXPECT_THROW(read.LoadFromBytes(nested(9)), EROException);
}

TEST_F(TROBinMessageTest, AnExceptionMessageRaisesTheServicesError)
{
    TROBinMessage message;
    message.InitializeExceptionMessage("Lib", "Iface", "OpResponse", "ERegistryException",
                                       "Invalid data type for 'PingInterval'");
    TROBinMessage read;
    read.LoadFromBytes(message.SaveToBytes());
    try
    {
        read.RaiseIfException();
        // Without this the test would pass when nothing is thrown.
        FAIL() << "no error raised";
    }
    catch (const EROException& error)
    {
        EXPECT_EQ(error.ServerClassName(), "ERegistryException");
        EXPECT_EQ(error.Message(), "Invalid data type for 'PingInterval'");
    }
}
