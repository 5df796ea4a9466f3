/*
 * Writes contact cards into a folder, imports them and checks both the database rows and the
 * wording of the closing report. Two suites run one test body over a table of cases, pairing an
 * input with the counts or text expected of it; the other tests build their own cards. Data goes
 * from the card through Import() into the tables, while messages are read back from the Reports
 * and Errors lists.
 */
#include "TInterchangeFixture.h"

#include <QDir>
#include <QFile>

// What the user is told at the end of an import, and what is found that
// used not to be: what did not fit, countries by their code and in their own
// language, UTF-16 files, people counted once.

namespace
{
// Puts 10, 11 and so on in place of "#", so that the entries differ and cannot be taken for
// duplicates: Lines("EMAIL:#@x", 4) gives 10@x to 13@x.
QByteArray Lines(const QByteArray& aLine, int aCount)
{
    QByteArray lines;
    for (int i = 0; i < aCount; ++i)
        lines += QByteArray(aLine).replace("#", QByteArray::number(10 + i)) + "\r\n";
    return lines;
}

struct TFitCase
{
    const char* Name;
    QByteArray Lines;
    // The person's line of "What did not fit"; empty: there is none.
    QString Told;
    // Numbers, net items and addresses stored.
    int Numbers, NetItems, Addresses;
};

class DidNotFitTest : public InterchangeTest, public ::testing::WithParamInterface<TFitCase>
{
};

// The limits show in the sums: of 5 + 7 + 5 + 4 + 4 = 25 numbers 16 are stored and 9 told, and of
// four e-mail and four postal addresses three of each are stored. In the last case the 35-digit
// number is told as cut but still counts as one stored number.
const TFitCase FitCases[] = {
    {"EverythingFits", "TEL;TYPE=CELL:5550101\r\nTEL;TYPE=CELL:5550102\r\nEMAIL:a@x\r\n", "", 2, 1,
     0},
    {"TwentyFiveNumbers",
     Lines("TEL;TYPE=CELL:55501#", 5) + Lines("TEL;TYPE=WORK:55502#", 7) +
         Lines("TEL;TYPE=HOME:55503#", 5) + Lines("TEL;TYPE=FAX:55504#", 4) +
         Lines("TEL:55505#", 4),
     "Ann Lee: 9 numbers had no place", 16, 0, 0},
    {"FourthMailAndFourthAddress",
     Lines("EMAIL:#@x", 4) + Lines("ADR;TYPE=HOME:;;Street #;Town;;;", 2) +
         Lines("ADR;TYPE=WORK:;;Road #;Town;;;", 2),
     "Ann Lee: 1 e-mail address, 1 address had no place", 0, 3, 3},
    {"LongTexts",
     "TITLE:" + QByteArray(40, 'j') +
         "\r\nNOTE:long notes are no field\r\nTEL:" + QByteArray(35, '5') + "\r\n",
     "Ann Lee: cut to fit: job title, number", 1, 0, 0},
};

// The case name becomes part of the test name, so it must be unique within the table and contain
// no blanks.
INSTANTIATE_TEST_SUITE_P(Cards, DidNotFitTest, ::testing::ValuesIn(FitCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(DidNotFitTest, WhatHadNoPlaceIsToldPerPerson)
{
    // The lines of the case are placed directly before END:VCARD, so the last of them must bring
    // its own line end.
    WriteCard("ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\n" +
                             GetParam().Lines + "END:VCARD\r\n");
    Import();
    EXPECT_EQ(Count("phone_numbers"), GetParam().Numbers);
    EXPECT_EQ(Count("netstuff"), GetParam().NetItems);
    EXPECT_EQ(Count("addresses"), GetParam().Addresses);
    // Ends the test when there is no report, before Reports[0] is read.
    ASSERT_EQ(Reports.size(), 1);
    const QString& text = Reports[0].Text;
    // When nothing was lost the heading itself must be missing, too. Otherwise the person's line
    // has to follow the heading directly.
    if (GetParam().Told.isEmpty())
        EXPECT_FALSE(text.contains("What did not fit")) << text.toStdString();
    else
        EXPECT_TRUE(text.contains("What did not fit:\r\n" + GetParam().Told)) << text.toStdString();
}

TEST_F(InterchangeTest, ALongNameIsCutAndTold)
{
    // Of 300 letters 20 are stored, and the report names the person by the shortened name, not by
    // the one on the card.
    Store({{"FirstName", QString(300, 'x')}, {"LastName", "Lee"}});
    Import();
    EXPECT_EQ(Value("SELECT length(name) FROM contacts").toInt(), 20);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_TRUE(Reports[0].Text.contains(QString(20, 'x') + " Lee: cut to fit: name"))
        << Reports[0].Text.toStdString();
}

namespace
{
struct TCountryCase
{
    const char* Written;
    const char* ShortCode;
};

class CountryNameTest : public InterchangeTest, public ::testing::WithParamInterface<TCountryCase>
{
};

// An empty code means that no country is to be found. The other rows mix English and native names,
// an abbreviation, a code in small letters and a name in capitals.
const TCountryCase CountryCases[] = {
    {"Germany", "DE"},
    {"Deutschland", "DE"},
    {"Polska", "PL"},
    {"Danmark", "DK"},
    {"Ελλάδα", "GR"},
    {"USA", "US"},
    {"United States of America", "US"},
    {"de", "DE"},
    {"FRANCE", "FR"},
    {"España", "ES"},
    {"Nowhereland", ""},
};

INSTANTIATE_TEST_SUITE_P(Names, CountryNameTest, ::testing::ValuesIn(CountryCases),
                         [](const auto& aInfo)
                         {
                             // Several rows share a code, so the index keeps the test names apart:
                             // 0_DE, 1_DE and, for the row without a code, 10_None.
                             return std::to_string(aInfo.index) + "_" +
                                    std::string(*aInfo.param.ShortCode ? aInfo.param.ShortCode
                                                                       : "None");
                         });
} // namespace

// A country is found by its name in the table, its code, or its name in
// English or its own languages; only one found by none of them is named.
TEST_P(CountryNameTest, ACountryIsFoundByItsCodeAndItsNames)
{
    Store({{"FirstName", "Ann"},
           {"HomeAddressStreet", "Main Street 1"},
           {"HomeAddressCity", "Town"},
           {"HomeAddressCountry", QString::fromUtf8(GetParam().Written)}});
    Import();
    // The LEFT JOIN keeps an address that has no country, and coalesce turns its missing code into
    // the empty string the table expects.
    EXPECT_EQ(Value("SELECT coalesce(k.short_code, '') FROM addresses a "
                    "LEFT JOIN countries k ON k.id = a.country_id")
                  .toString(),
              GetParam().ShortCode);
    ASSERT_EQ(Reports.size(), 1);
    // Compares two truth values: the heading must appear exactly when the case has no code.
    EXPECT_EQ(Reports[0].Text.contains("Countries not found"), *GetParam().ShortCode == 0)
        << Reports[0].Text.toStdString();
}

TEST_F(InterchangeTest, Utf16CardsWithAByteOrderMarkAreImported)
{
    const auto utf16 = [](const QString& aNumber, bool aLittleEndian)
    {
        const QString card =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zoë;Ελένη;;;\r\nTEL;TYPE=CELL:" + aNumber +
            "\r\nEND:VCARD\r\n";
        // Neither mark contains a zero byte, so the constructor that stops at the first zero takes
        // both bytes.
        QByteArray data = aLittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : card)
        {
            // Each 16-bit unit is split and its halves are written in the order the mark
            // announces: "B" (0x0042) becomes 42 00 in little-endian and 00 42 in big-endian.
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            data.append(aLittleEndian ? low : high).append(aLittleEndian ? high : low);
        }
        return data;
    };
    WriteCard("little.vcf", utf16("5550101", true));
    WriteCard("big.vcf", utf16("5550102", false));
    Import();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.value(0).Text.toStdString();
    // Both files carry the same name, so they merge into one person who has the number from each
    // byte order.
    EXPECT_EQ(Column("SELECT name || ' ' || lastname FROM contacts"), QStringList{"Ελένη Zoë"});
    EXPECT_EQ(Count("phone_numbers"), 2);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_FALSE(Reports[0].Text.contains("could not be read")) << Reports[0].Text.toStdString();
}

TEST_F(InterchangeTest, TheClosingMessageCountsPeopleNotCards)
{
    // Three cards make two people, because the second Ann Lee merges into the first; the headline
    // must therefore say 2.
    Store({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"MobileTelephoneNumber", "1"}});
    Store({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"HomeTelephoneNumber", "2"}});
    Store({{"FirstName", "Bob"}});
    Import();
    EXPECT_EQ(Count("contacts"), 2);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "2 contacts imported");
}
