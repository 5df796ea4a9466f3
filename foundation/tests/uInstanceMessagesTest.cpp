/*
 * Checks the byte format in which program instances exchange a request and an answer, and the name
 * under which an instance is reached. Decoding reports Complete, Incomplete or Invalid, so a
 * reader can collect bytes until a frame is whole or give up on a foreign one.
 * InstanceRequestBytesWanted() tells that reader how much to read next. The name tests change the
 * home or XDG_CONFIG_HOME, as the name is built from the config folder.
 */
#include "uInstanceMessages.h"
#include "SpecialFolders.h"
#include "TTempHome.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

TEST(InstanceMessages, RequestRoundTripsWhole)
{
    // Long enough to need many reads, and with letters that take two bytes each in UTF-8, so a
    // length counted in characters would cut the text short.
    const QString text = QString(300000, 'x') + QString::fromUtf8(" Grüße \"a b\"");
    const QByteArray frame = EncodeInstanceRequest({WM_COMMAND_LINE, text});
    TInstanceMessage message;
    qsizetype size = 0;
    ASSERT_EQ(DecodeInstanceRequest(frame, message, size), TFrameState::Complete);
    // The size is that of the whole frame, header included.
    EXPECT_EQ(size, frame.size());
    EXPECT_EQ(message.Msg, WM_COMMAND_LINE);
    EXPECT_EQ(message.Text, text);
    // Every shorter prefix waits for more.
    for (qsizetype n : {qsizetype(0), qsizetype(3), qsizetype(11), frame.size() - 1})
        EXPECT_EQ(DecodeInstanceRequest(frame.left(n), message, size), TFrameState::Incomplete)
            << n;
}

TEST(InstanceMessages, ForeignOrOverlongRequestIsInvalid)
{
    TInstanceMessage message;
    qsizetype size = 0;
    EXPECT_EQ(DecodeInstanceRequest("GET / HTTP/1.1\r\n", message, size), TFrameState::Invalid);
    // Two bytes are too few for a header, yet the second one is already wrong, so the answer is
    // Invalid and the reader need not wait for more.
    EXPECT_EQ(DecodeInstanceRequest("QX", message, size), TFrameState::Invalid);
    QByteArray overlong = EncodeInstanceRequest({WM_COMMAND_LINE, QString()});
    // The text length is a big-endian number at offset 8. One above the limit must be refused from
    // the header alone, although the announced text has not arrived.
    qToBigEndian<quint32>(MaxInstanceTextBytes + 1, overlong.data() + 8);
    EXPECT_EQ(DecodeInstanceRequest(overlong, message, size), TFrameState::Invalid);
}

TEST(InstanceMessages, UnreadableTextArrivesEmpty)
{
    QByteArray frame = EncodeInstanceRequest({WM_COMMAND_LINE, "abc"});
    // Replaces the "b" by 0xff, a byte that cannot occur in UTF-8. The frame keeps its length and
    // is Complete; the text is dropped as a whole, not just the bad letter.
    frame[InstanceRequestHeaderSize + 1] = char(0xff);
    TInstanceMessage message;
    qsizetype size = 0;
    ASSERT_EQ(DecodeInstanceRequest(frame, message, size), TFrameState::Complete);
    EXPECT_TRUE(message.Text.isEmpty());
}

TEST(InstanceMessages, BytesWantedLeadToTheEndOfTheFrameAndNoFurther)
{
    const QByteArray frame = EncodeInstanceRequest({WM_COMMAND_LINE, "abcdef"});
    // Fed the way the running instance reads: never past the frame, never a
    // negative count, whatever was read before.
    for (qsizetype have = 0; have < frame.size(); ++have)
    {
        const qsizetype wanted = InstanceRequestBytesWanted(frame.left(have));
        EXPECT_GT(wanted, 0) << have;
        EXPECT_LE(have + wanted, frame.size()) << have;
    }
    // Until the header is whole, the rest of the header is wanted; after that the text length is
    // known, 6 bytes for "abcdef".
    EXPECT_EQ(InstanceRequestBytesWanted(frame.left(5)), InstanceRequestHeaderSize - 5);
    EXPECT_EQ(InstanceRequestBytesWanted(frame.left(InstanceRequestHeaderSize)), 6);
    EXPECT_EQ(InstanceRequestBytesWanted(frame), 0);
    // Zero is returned for a foreign start as well as for a whole frame, so a caller has to decode
    // to tell the two apart.
    EXPECT_EQ(InstanceRequestBytesWanted("GET /"), 0);
}

TEST(InstanceMessages, AnswerRoundTrips)
{
    qint32 answer = 0;
    EXPECT_EQ(DecodeInstanceAnswer(EncodeInstanceAnswer(-5), answer), TFrameState::Complete);
    EXPECT_EQ(answer, -5);
    // A correct start that is too short waits for more, while eight bytes with a wrong start are
    // refused.
    EXPECT_EQ(DecodeInstanceAnswer("QOR", answer), TFrameState::Incomplete);
    EXPECT_EQ(DecodeInstanceAnswer("NOPE1234", answer), TFrameState::Invalid);
}

TEST(InstanceMessages, ServerNameFollowsTheHome)
{
    QString first, second;
    {
        TTempHome home;
        first = InstanceServerName("TQorContactsClass666");
        EXPECT_EQ(first, GetOstrelConfigFolder() + "/TQorContactsClass666.instance");
        EXPECT_NE(InstanceServerName("TQorOptionsViewClass666"), first);
    }
    {
        // A new home must give a new name, so that instances running under different homes do not
        // reach each other.
        TTempHome home;
        second = InstanceServerName("TQorContactsClass666");
    }
    EXPECT_NE(first, second);
}

TEST(InstanceMessages, LongHomeGetsShortNameOfItsOwn)
{
    TTempHome home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // A folder name of 120 letters alone exceeds the 100 bytes allowed below, which forces the
    // short form of the name.
    const QString longA = home.Path() + "/" + QString(120, 'a');
    const QString longB = home.Path() + "/" + QString(120, 'b');
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(longA));
    const QString nameA = InstanceServerName("TQorContactsClass666");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(longB));
    const QString nameB = InstanceServerName("TQorContactsClass666");
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_LE(QFile::encodeName(nameA).size(), 100);
    // Shortening must keep homes apart: the two paths differ only in their last folder. The short
    // form ends in the class name, without the ".instance" of the usual one.
    EXPECT_NE(nameA, nameB);
    EXPECT_TRUE(nameA.endsWith("TQorContactsClass666"));
}

TEST(InstanceMessages, ClassNameCannotLeaveTheFolder)
{
    TTempHome home;
    const QString name = InstanceServerName("../../etc/x");
    EXPECT_TRUE(name.startsWith(GetOstrelConfigFolder() + "/"));
    // The check on the start is not enough, as the folder followed by "/../../etc/x" would pass it
    // too.
    EXPECT_FALSE(name.contains("/../"));
}
