/*
 * Feeds card data to TVCard::Parse and checks the lines, types and texts that come out, then
 * writes cards with ToByteArray and parses the result again. The table-driven suites share one
 * pattern: a struct per case, a table of them, and a TEST_P body that runs once per entry. Input
 * falls into three groups: cards that must be read correctly, damaged data that must be refused
 * with an EMailClientError, and odd cards whose written form must be stable. Written output is
 * version 3.0 whatever version was read.
 */
#include "TVCard.h"
#include "uMailAutomation.h"

#include <gtest/gtest.h>

namespace
{
// One card and the texts it must give. Expected may name just some of the card's properties; the
// round trip in the test still compares the whole card.
struct TReadCase
{
    // Becomes the suffix of the test's name, so it must be unique within the table and made of
    // characters gtest accepts there, such as letters and digits.
    const char* Name;
    QByteArray Data;
    // Property name, its unescaped text.
    QList<QPair<QString, QString>> Expected;
};

class TVCardReadTest : public ::testing::TestWithParam<TReadCase>
{
};

// The styles other programs write.
const TReadCase ReadCases[] = {
    {"Version21QuotedPrintableLatin1",
     "BEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
     "NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0Asecond, with a very long =\r\n"
     "continuation\r\n"
     "TEL;WORK;VOICE:+49 30 1234\r\n"
     "END:VCARD\r\n",
     {{"N", "Müller;Jürgen"},
      {"NOTE", "first line\nsecond, with a very long continuation"},
      {"TEL", "+49 30 1234"}}},
    {"Version21QuotedPrintableUtf8BareEncoding",
     "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=UTF-8;QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD\n"
     "END:VCARD\n",
     {{"FN", "Иван"}}},
    {"Version21EightBitWithoutCharset",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Fran\xE7ois \x80\r\nEND:VCARD\r\n",
     {{"FN", "François €"}}},
    {"Version30FoldedAndEscaped",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n  Smith\r\n"
     "NOTE:one\\, two\\; three\\\\four\\nfive\r\n"
     "ADR;TYPE=HOME:;;Main Street 1\\, back door;Spring\r\n\tfield;;;\r\n"
     "END:VCARD\r\n",
     {{"FN", "Ann Smith"},
      {"NOTE", "one, two; three\\four\nfive"},
      {"ADR", ";;Main Street 1, back door;Springfield;;;"}}},
    {"Version40QuotedParametersAndUris",
     "\xEF\xBB\xBF"
     "BEGIN:VCARD\nVERSION:4.0\nFN:Bob\n"
     "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-555-0100\n"
     "item1.EMAIL;LABEL=\"a:b;c\":bob@example.com\nEND:VCARD\n",
     {{"FN", "Bob"}, {"TEL", "tel:+1-555-555-0100"}, {"EMAIL", "bob@example.com"}}},
};

// Without this generator gtest would number the cases, and a failure would show an index instead
// of the style that broke.
INSTANTIATE_TEST_SUITE_P(Styles, TVCardReadTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(TVCardReadTest, ReadsTheValuesAndWritesThemBackUnchanged)
{
    const auto cards = TVCard::Parse(GetParam().Data);
    // ASSERT rather than EXPECT: the lines below index into the list, so the test has to stop if
    // no card came back.
    ASSERT_EQ(cards.size(), 1);
    for (const auto& [name, text] : GetParam().Expected)
    {
        // IndexOf gives the first line of that name or -1, so a table entry can check just the
        // first of several lines with the same name.
        const int line = cards[0].IndexOf(name);
        ASSERT_GE(line, 0) << name.toStdString();
        const TVCardProperty& property = cards[0].Properties[line];
        // N and ADR hold parts separated by semicolons, so they are compared part by part after
        // unescaping. In the folded ADR the escaped comma comes back as a plain one, and "Spring"
        // and "field" join without a gap.
        EXPECT_EQ(property.Name == "N" || property.Name == "ADR" ? property.Components().join(';')
                                                                 : property.Text(),
                  text)
            << name.toStdString();
    }
    // Written as 3.0 and read again, nothing changes.
    const auto again = TVCard::Parse(cards[0].ToByteArray());
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].Version, "3.0");
    // The loop uses one index for both cards, so a lost or extra line has to end the test here.
    ASSERT_EQ(again[0].Properties.size(), cards[0].Properties.size());
    for (int i = 0; i < cards[0].Properties.size(); ++i)
    {
        EXPECT_EQ(again[0].Properties[i].Name, cards[0].Properties[i].Name);
        EXPECT_EQ(again[0].Properties[i].Group, cards[0].Properties[i].Group);
        EXPECT_EQ(again[0].Properties[i].Types(), cards[0].Properties[i].Types());
        // Value is the text as it stands in the line, still escaped, so this is stricter than
        // comparing Text(): a change in the escaping alone would fail too.
        EXPECT_EQ(again[0].Properties[i].Value, cards[0].Properties[i].Value);
    }
}

TEST(TVCardTest, ParametersOfEveryVersionGiveTheSameTypes)
{
    // The same two types in three spellings: bare parameters, a repeated TYPE and one quoted list.
    // Types() must give them in upper case and in the order written.
    const auto cards =
        TVCard::Parse("BEGIN:VCARD\nVERSION:2.1\nTEL;WORK;FAX:1\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nTEL;TYPE=work;TYPE=fax:1\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:4.0\nTEL;TYPE=\"work,fax\":1\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 3);
    for (const TVCard& card : cards)
        EXPECT_EQ(card.Properties[0].Types(), (QStringList{"WORK", "FAX"}))
            << card.Version.toStdString();
}

TEST(TVCardTest, LongLinesAreFoldedBetweenCharacters)
{
    TVCard card;
    TVCardProperty note;
    note.Name = "NOTE";
    // The characters take two, one and three octets in UTF-8, so the line cannot be cut at a fixed
    // count. With "NOTE:" in front and a blank before each continuation, the third line would hold
    // 58 octets up to the "x" and then five euro signs; the two octets left are too few for a
    // sixth.
    note.SetText(QString("Ж").repeated(100) + "x" + QString("€").repeated(50));
    card.Properties << note;
    const QByteArray data = card.ToByteArray();
    for (const QByteArray& line : data.split('\n'))
        EXPECT_LE(line.size(), 76); // 75 octets and the CR
    EXPECT_TRUE(data.endsWith("END:VCARD\r\n"));
    // A character cut in two by a fold would not survive decoding, so equal text shows that the
    // folds fell between characters.
    EXPECT_EQ(TVCard::Parse(data)[0].Properties[0].Text(), note.Text());
}

TEST(TVCardTest, EscapingRoundTrips)
{
    const QString text = "a,b;c\\d\ne:f\"g";
    EXPECT_EQ(TVCard::Unescape(TVCard::Escape(text)), text);
    // The split keeps the backslashes: "a\;b" stays one part and is still escaped. Callers split
    // first and unescape the parts afterwards, otherwise an escaped separator would divide a
    // value.
    EXPECT_EQ(TVCard::SplitEscaped("a\\;b;c", ';'), (QStringList{"a\\;b", "c"}));
}

namespace
{
struct TDamagedCase
{
    const char* Name;
    QByteArray Data;
};

class TVCardDamagedTest : public ::testing::TestWithParam<TDamagedCase>
{
};

// Inputs with zero bytes carry an explicit length, since QByteArray would otherwise stop at the
// first one. The UTF-16 case ends in the lone surrogate D800, and its literal is split after the
// byte order mark because the B that follows would be read as another hex digit.
const TDamagedCase DamagedCases[] = {
    {"Empty", ""},
    {"NoCard", "just some text\n"},
    {"NoEnd", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\n"},
    {"LineWithoutValue", "BEGIN:VCARD\nVERSION:3.0\nFN Ann\nEND:VCARD\n"},
    {"CardInsideACard", "BEGIN:VCARD\nBEGIN:VCARD\nEND:VCARD\nEND:VCARD\n"},
    {"OtherObject", "BEGIN:VCALENDAR\nEND:VCALENDAR\n"},
    {"Binary", QByteArray("\x00\x01\x02\xFF", 4)},
    {"Utf16WithBrokenSurrogate", QByteArray("\xFF\xFE"
                                            "B\0E\0G\0\x00\xD8",
                                            10)},
};

INSTANTIATE_TEST_SUITE_P(Inputs, TVCardDamagedTest, ::testing::ValuesIn(DamagedCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(TVCardDamagedTest, IsRefusedWithTheLine)
{
    try
    {
        TVCard::Parse(GetParam().Data);
        // Reached when Parse accepts the input. FAIL() returns from the test, and an exception of
        // another type is not caught below, so gtest reports that as a failure as well.
        FAIL() << "accepted";
    }
    catch (const EMailClientError& error)
    {
        // The message must begin with the place of the error, even for empty input.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("line ")) << error.what();
    }
}

namespace
{
// Cards a fuzzer found whose written form read back otherwise.
const TDamagedCase OddCases[] = {
    {"StrayByteInBase64",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:AAEC\r\n A\xADQ=\r\n"
     "END:VCARD\r\n"},
    {"QuotedPrintableOnlyInASecondEncoding",
     // Written, the line is folded right after an "=".
     "BEGIN:VCARD\r\nVERSION:2.1\r\nADR;HOME;ENCODING=OTHER;ENCODING=QUOTED-PRINTABLE:"
     ";;abcdefghijklmnopq=rest;;;\r\nEND:VCARD\r\n"},
    {"QuotedBareType", "BEGIN:VCARD\nVERSION:4.0\nADR;\"work,home\":;;a\nEND:VCARD\n"},
    {"QuoteInAParameterName", "BEGIN:VCARD\nV;\"=;\":\nEND:VCARD\n"},
    {"QuoteOpeningInAParameterName", "BEGIN:VCARD\nV;a\"b;C=d\":x\nEND:VCARD\n"},
    {"BlanksInsideQuotes", "BEGIN:VCARD\nV;\"\fa\";X=\" b \":x\nEND:VCARD\n"},
};

class TVCardRewriteTest : public ::testing::TestWithParam<TDamagedCase>
{
};

INSTANTIATE_TEST_SUITE_P(Inputs, TVCardRewriteTest, ::testing::ValuesIn(OddCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(TVCardRewriteTest, WhatIsWrittenReadsBackTheSame)
{
    // The first writing may tidy the odd input, so it is not compared with the original. What
    // counts is that a second pass through Parse and ToByteArray changes nothing more.
    const QByteArray written = TVCard::Parse(GetParam().Data).first().ToByteArray();
    const QList<TVCard> again = TVCard::Parse(written);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().ToByteArray(), written);
}

namespace
{
// Written holds just the lines between VERSION and END; the test adds the frame around them.
struct TNamelessCase
{
    const char* Name;
    QByteArray Data;
    // The lines written for what was read.
    QByteArray Written;
};

class TVCardNamelessTest : public ::testing::TestWithParam<TNamelessCase>
{
};

// In "\r:Ann" the name is a lone carriage return, which trims to nothing, so the line goes. In ".
// N" the group itself is empty and is written without its dot, while "item1" is kept in upper
// case.
const TNamelessCase NamelessCases[] = {
    {"GroupBlankName", "BEGIN:VCARD\n. N:x\nEND:VCARD\n", "N:x\r\n"},
    {"GroupAndBlanks", "BEGIN:VCARD\nitem1 . EMAIL :a@x\nEND:VCARD\n", "ITEM1.EMAIL:a@x\r\n"},
    {"NoName", "BEGIN:VCARD\nVERSION:3.0\n\r:Ann\nFN:Ann\nEND:VCARD\n", "FN:Ann\r\n"},
    {"EmptyNameAfterGroup", "BEGIN:VCARD\nVERSION:3.0\nitem1.:Ann\nFN:Ann\nEND:VCARD\n",
     "FN:Ann\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, TVCardNamelessTest, ::testing::ValuesIn(NamelessCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

// The group comes off before the name is trimmed; a line whose name is
// empty then is dropped, and what is written reads back the same.
TEST_P(TVCardNamelessTest, NamesAreTrimmedAfterTheGroupAndEmptyOnesDropped)
{
    const QByteArray written = TVCard::Parse(GetParam().Data).first().ToByteArray();
    // The first two cases have no VERSION line, yet the written card has one.
    EXPECT_EQ(written, "BEGIN:VCARD\r\nVERSION:3.0\r\n" + GetParam().Written + "END:VCARD\r\n");
    EXPECT_EQ(TVCard::Parse(written).first().ToByteArray(), written);
}

TEST(TVCardTest, Utf16FilesWithAByteOrderMarkAreRead)
{
    const QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoë Ελλάδα 😀\r\n"
                                        "END:VCARD\r\n");
    for (const bool littleEndian : {true, false})
    {
        QByteArray data = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        // The loop runs over UTF-16 units, not characters, so the emoji passes as two surrogates
        // and the parser has to join them again.
        for (const QChar c : text)
        {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            // The low byte goes first in little endian and last in big endian, matching the mark
            // put in front.
            data.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        const QList<TVCard> cards = TVCard::Parse(data);
        ASSERT_EQ(cards.size(), 1) << littleEndian;
        EXPECT_EQ(cards.first().Text("FN"), "Zoë Ελλάδα 😀") << littleEndian;
    }
}
