/*
 * Checks the list file reader and writer against bytes that TBytes puts together on its own, so an
 * error made alike in both directions still shows. The tests cover the layout, field matching by
 * name, the 8-bit text encoding, refusal of damaged input, the replacing of files on disk and
 * random edits of a good file. PhonesHeader() and GoodPhones() supply the intact bytes that
 * several of them start from. Tests that save work in a temporary folder of their own.
 */
#include "TMemDataFile.h"
#include "uWindows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Records below list their values in this order. The writer ignores the Boolean's size 0 and
// stores 2, as PhonesHeader() expects.
const QList<TMemDataField> kPhones = {{"channel", mfkString, 20},
                                      {"name", mfkWideString, 200},
                                      {"extension", mfkString, 20},
                                      {"Active", mfkBoolean, 0}};
const QList<TMemDataField> kTrunks = {
    {"channel", mfkString, 20}, {"name", mfkWideString, 200}, {"Active", mfkBoolean, 0}};

// Builds list files byte by byte, as the file layout describes them.
class TBytes
{
public:
    TBytes& Raw(const QByteArray& aBytes)
    {
        FBytes += aBytes;
        return *this;
    }
    TBytes& I8(quint8 aValue) { return Raw(QByteArray(1, char(aValue))); }
    TBytes& I16(qint16 aValue)
    {
        char buffer[2];
        qToLittleEndian(aValue, buffer);
        return Raw(QByteArray(buffer, 2));
    }
    TBytes& I32(qint32 aValue)
    {
        char buffer[4];
        qToLittleEndian(aValue, buffer);
        return Raw(QByteArray(buffer, 4));
    }
    // Takes 15 bytes: 3 for the signature, 8 for the version, 4 for the field count. The count is
    // free, so a test can declare more fields than follow.
    TBytes& Header(qint32 aFieldCount)
    {
        const double version = 1.91;
        char buffer[8];
        std::memcpy(buffer, &version, 8);
        return Raw("Ver").Raw(QByteArray(buffer, 8)).I32(aFieldCount);
    }
    TBytes& Field(const QByteArray& aName, qint32 aSize, qint16 aType)
    {
        // The stored name length counts the closing zero byte: "channel" has 7 letters and is
        // stored with 8.
        return I32(aSize).I16(aType).I16(qint16(aName.size() + 1)).Raw(aName).I8(0);
    }
    TBytes& Text(const QByteArray& aText) { return I8(1).I32(qint32(aText.size())).Raw(aText); }
    TBytes& Wide(const QString& aText)
    {
        I8(1).I32(qint32(aText.size()));
        for (const QChar c : aText)
        {
            char buffer[2];
            qToLittleEndian(c.unicode(), buffer);
            Raw(QByteArray(buffer, 2));
        }
        return *this;
    }
    TBytes& Empty() { return I8(0); }
    TBytes& Bool(bool aPresent, qint16 aValue) { return I8(aPresent ? 1 : 0).I16(aValue); }
    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

TBytes PhonesHeader()
{
    TBytes bytes;
    bytes.Header(4)
        .Field("channel", 20, 1)
        .Field("name", 200, 20)
        .Field("extension", 20, 1)
        .Field("Active", 2, 5);
    return bytes;
}
} // namespace

TEST(MemDataFileTest, APhoneWithoutExtensionIsWrittenWithFlagZeroAndNoLength)
{
    TBytes expected = PhonesHeader();
    // The null extension is a single 0 byte with no length after it, while a present text has 1, a
    // length and its characters.
    expected.Text("SIP/201").Wide(QString::fromUtf8("Empfang Müller")).Empty().Bool(true, 1);
    const QList<TMemDataRecord> records = {
        {"SIP/201", QString::fromUtf8("Empfang Müller"), QVariant(), true}};
    EXPECT_EQ(TMemDataFile::Serialize(kPhones, records), expected.Bytes());

    const auto loaded = TMemDataFile::Parse(expected.Bytes(), kPhones);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0][0].toString(), "SIP/201");
    EXPECT_EQ(loaded[0][1].toString(), QString::fromUtf8("Empfang Müller"));
    EXPECT_TRUE(loaded[0][2].isNull());
    EXPECT_EQ(loaded[0][3].toBool(), true);
}

TEST(MemDataFileTest, AWideNameOf200CharactersTakes400BytesAndAnEmptyBooleanTwo)
{
    // The euro sign is one byte in Windows-1252 but two in UTF-16, so 200 of them show which
    // encoding the field got.
    const QString name(200, QChar(0x20AC));
    TBytes header;
    header.Header(3).Field("channel", 20, 1).Field("name", 200, 20).Field("Active", 2, 5);
    const QByteArray bytes = TMemDataFile::Serialize(kTrunks, {{"DAHDI/g1", name, QVariant()}});
    const qsizetype recordSize = bytes.size() - header.Bytes().size();
    // channel: 1 + 4 + 8; name: 1 + 4 + 400; Active: 1 + 2.
    EXPECT_EQ(recordSize, 13 + 405 + 3);
    EXPECT_EQ(bytes.right(3), QByteArray("\0\0\0", 3));
    const auto loaded = TMemDataFile::Parse(bytes, kTrunks);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0][1].toString(), name);
    EXPECT_TRUE(loaded[0][2].isNull());
}

TEST(MemDataFileTest, UnknownFieldsAreSkippedAndMissingOnesStayEmpty)
{
    TBytes file;
    // "comment" is not in kPhones, so its text has to be read and dropped for "Active" to be found
    // in the right place. "Active" is third here but fourth in the table, which shows that names
    // decide, not positions. The value 7 must load as true.
    file.Header(3)
        .Field("channel", 20, 1)
        .Field("comment", 50, 20)
        .Field("Active", 2, 5)
        .Text("SIP/1")
        .Wide("skip me")
        .Bool(true, 0)
        .Text("SIP/2")
        .Empty()
        .Bool(true, 7);
    const auto loaded = TMemDataFile::Parse(file.Bytes(), kPhones);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0], (TMemDataRecord{"SIP/1", QVariant(), QVariant(), false}));
    EXPECT_EQ(loaded[1], (TMemDataRecord{"SIP/2", QVariant(), QVariant(), true}));
}

TEST(MemDataFileTest, EightBitTextIsWindows1252)
{
    TBytes file;
    // Flag 1, length 3 in four bytes, then 0x80, 0xE4 and 0x9F. The size 8 is given because the
    // zero bytes would otherwise end the literal.
    file.Header(1).Field("channel", 20, 1).Raw(QByteArray("\1\3\0\0\0\x80\xe4\x9f", 8));
    const auto loaded = TMemDataFile::Parse(file.Bytes(), {{"channel", mfkString, 20}});
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0][0].toString(), QString::fromUtf8("€äŸ"));
    // What the code page cannot hold is refused, not dropped.
    EXPECT_THROW(TMemDataFile::Serialize({{"channel", mfkString, 20}}, {{QString::fromUtf8("Ω")}}),
                 EMemDataError);
    EXPECT_EQ(FirstNonWindows1252(QString::fromUtf8("abΩ")), 2);
    // Includes the byte values to which Windows-1252 assigns no character, so a loaded text can be
    // written back unchanged.
    for (int byte = 0; byte < 256; ++byte)
    {
        const QByteArray one(1, char(byte));
        EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(one)).value_or("?"), one) << byte;
    }
}

namespace
{
struct TDamageCase
{
    const char* Name;
    QByteArray Bytes;
};

class DamagedFileTest : public ::testing::TestWithParam<TDamageCase>
{
};

// Ends with 8 bytes for "201" (1 + 4 + 3) and 3 for the Boolean; the truncated record and text
// cases count back from here.
QByteArray GoodPhones()
{
    TBytes bytes = PhonesHeader();
    bytes.Text("SIP/201").Wide("Desk").Text("201").Bool(true, 1);
    return bytes.Bytes();
}
} // namespace

TEST_P(DamagedFileTest, IsRejectedWithAClearError)
{
    try
    {
        // Returning from this call means the damage went unnoticed. Another exception type is not
        // caught here and fails the test as well.
        TMemDataFile::Parse(GetParam().Bytes, kPhones);
        ADD_FAILURE() << "accepted";
    }
    catch (const EMemDataError& error)
    {
        EXPECT_FALSE(error.Message().isEmpty());
    }
}

// Cutting to 20 bytes leaves 5 after the header, too few for the 4 declared fields. Cutting 8 from
// the end takes the Boolean and 5 bytes of the extension, which leaves its flag and half its
// length. A name of 255 letters is stored with 256, one above the limit, and "toolong" has 7
// characters in a field of 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        TDamageCase{"Empty", QByteArray()}, TDamageCase{"NoSignature", QByteArray("Xyz12345678")},
        TDamageCase{"TruncatedHeader", GoodPhones().left(20)},
        TDamageCase{"TruncatedRecord", GoodPhones().chopped(1)},
        TDamageCase{"TruncatedText", GoodPhones().chopped(8)},
        TDamageCase{"HugeFieldCount", TBytes().Header(0x7fffffff).Bytes()},
        TDamageCase{"NameTooLong", TBytes().Header(1).Field(QByteArray(255, 'a'), 20, 1).Bytes()},
        TDamageCase{"UnknownType", TBytes().Header(1).Field("channel", 20, 9).Bytes()},
        TDamageCase{"TextLongerThanItsField",
                    TBytes().Header(1).Field("channel", 5, 1).Text("toolong").Bytes()},
        TDamageCase{"NegativeLength",
                    TBytes().Header(1).Field("channel", 20, 1).I8(1).I32(-1).Bytes()},
        TDamageCase{"BadPresentFlag", TBytes().Header(1).Field("channel", 20, 1).I8(7).Bytes()},
        TDamageCase{"TextWhereBooleanExpected", TBytes().Header(1).Field("Active", 20, 1).Bytes()},
        // Records of no fields would take no bytes: the reader used to add
        // empty records for ever.
        TDamageCase{"NoFieldsFollowedByAByte", TBytes().Header(0).I8(0).Bytes()},
        TDamageCase{"NoFieldsFollowedByText", TBytes().Header(0).Raw("SIP/201").Bytes()}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(MemDataFileTest, SaveWritesTheWholeFileOrNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("phones.dat");
    const QList<TMemDataRecord> records = {{"SIP/1", "One", "1", true},
                                           {"SIP/2", QVariant(), QVariant(), false}};
    TMemDataFile::Save(file, kPhones, records);
    EXPECT_EQ(TMemDataFile::Load(file, kPhones), records);

    // A row that cannot be stored leaves the file as it was.
    EXPECT_THROW(TMemDataFile::Save(file, kPhones, {{QString(21, 'x'), "", "", true}}),
                 EMemDataError);
    EXPECT_EQ(TMemDataFile::Load(file, kPhones), records);

    EXPECT_THROW(TMemDataFile::Load(dir.filePath("missing.dat"), kPhones), EMemDataError);
}

TEST(MemDataFileTest, AHeaderOfNoFieldsAndNothingElseIsAnEmptyList)
{
    // These 15 bytes end right after the count, unlike the two damaged cases where bytes follow a
    // count of 0.
    EXPECT_TRUE(TMemDataFile::Parse(TBytes().Header(0).Bytes(), kPhones).isEmpty());
}

TEST(MemDataFileTest, SaveRemovesWhatInterruptedSavesLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("phones.dat");
    auto touch = [&dir](const QString& aName)
    {
        QFile stale(dir.filePath(aName));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(1000, 'x'));
    };
    // What a save killed between writing and renaming leaves behind.
    const QStringList stale = {"phones.dat.a1B2c3.saving", "phones.dat.ZZZZZZ.saving"};
    // Files of the user or of another list, which look alike but are not ours.
    const QStringList kept = {"phones.dat.backup",        "phones.dat.a1B2c3",
                              "phones.dat.a1B2.saving",   "phones.dat.a1B2c3d4.saving",
                              "trunks.dat.a1B2c3.saving", "xphones.dat.a1B2c3.saving",
                              "phones.dat.a1-2c3.saving"};
    for (const QString& name : stale + kept)
        touch(name);

    // The names in kept fail the pattern in different ways: by the length or the characters of the
    // middle part, by the file name or by the ending.
    EXPECT_EQ(TMemDataFile::StaleTemporaryFiles(file).size(), stale.size());
    const QList<TMemDataRecord> records = {{"SIP/1", "One", "1", true}};
    TMemDataFile::Save(file, kPhones, records);

    EXPECT_EQ(TMemDataFile::Load(file, kPhones), records);
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    // The save itself leaves no temporary file.
    EXPECT_TRUE(TMemDataFile::StaleTemporaryFiles(file).isEmpty());
    // Comparing the whole folder also catches a leftover under a name that the pattern would miss.
    QStringList expected = kept;
    expected << "phones.dat";
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

TEST(MemDataFileTest, ANewFileIsTheUsersAloneAndAReplacedOneKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("trunks.dat");
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    TMemDataFile::Save(file, kTrunks, {});
    // The mask drops other bits that Qt reports, such as those for the current user.
    EXPECT_EQ(QFile::permissions(file) & (own | others), own);
    ASSERT_TRUE(QFile::setPermissions(file, own | QFileDevice::ReadGroup));
    // The group may read the file by now, and the file that replaces it has to take that over.
    TMemDataFile::Save(file, kTrunks, {{"SIP/9", "Nine", true}});
    EXPECT_EQ(QFile::permissions(file) & (own | others), own | QFileDevice::ReadGroup);
}

TEST(MemDataFileTest, FuzzedBytesNeverCrash)
{
    const QByteArray good = GoodPhones();
    // A fixed seed gives the same 20000 inputs in each run, so a failure can be repeated.
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 20000; ++round)
    {
        QByteArray bytes = good;
        const int edits = 1 + next() % 4;
        for (int e = 0; e < edits; ++e)
        {
            const quint32 kind = next() % 3;
            // The + 1 allows an insertion at the very end and avoids a division by zero once the
            // bytes were cut to nothing.
            const qsizetype at = next() % (bytes.size() + 1);
            // A replacement aimed one past the end falls through to the insertion.
            if (kind == 0 && at < bytes.size())
                bytes[at] = char(next());
            else if (kind == 1)
                bytes.truncate(at);
            else
                bytes.insert(at, char(next()));
        }
        // Edited bytes may still form a valid file, so both outcomes pass; a crash or another
        // exception type does not.
        try
        {
            TMemDataFile::Parse(bytes, kPhones);
        }
        catch (const EMemDataError&)
        {
        }
    }
}
