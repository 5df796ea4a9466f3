/*
 * Checks the mapping between card lines and named contact properties in both directions. Most
 * tests write properties into a TVCard with WriteContactProperties, pass the card through
 * ToByteArray and Parse, and read it with ReadContactTexts, so the written syntax is covered along
 * with the mapping. Others start from literal card lines to test foreign numbers, birthdays, group
 * cards and the report of entries that found no slot. Card() and Lines() build and inspect the
 * cards, leaving out the lines common to all of them.
 */
#include "uContactCardMapping.h"
#include "uMailAutomation.h"

#include <gtest/gtest.h>

namespace
{
// Wraps the given lines in a version 3.0 frame. The lines must end in CRLF themselves, or the last
// one would run into END:VCARD; an empty argument gives a card with no content.
TVCard Card(const QByteArray& aLines)
{
    return TVCard::Parse("BEGIN:VCARD\r\nVERSION:3.0\r\n" + aLines + "END:VCARD\r\n").first();
}

// The card's lines without the ones every card has.
QStringList Lines(const TVCard& aCard)
{
    // A folded line would show up here as two entries, so the values compared through this helper
    // have to be short.
    QStringList lines;
    for (const QByteArray& line : aCard.ToByteArray().split('\n'))
    {
        const QString text = QString::fromUtf8(line).trimmed();
        // The colon is part of the prefix, so "N:" hides the name line but not "NICKNAME:". Name
        // and shown name are hidden because WriteContactProperties adds both to a card that lacks
        // them.
        if (!text.isEmpty() && !text.startsWith("BEGIN:") && !text.startsWith("END:") &&
            !text.startsWith("VERSION:") && !text.startsWith("N:") && !text.startsWith("FN:"))
            lines << text;
    }
    return lines;
}

// A property written alone and the line it must produce. Name parts have no entry because Lines()
// hides N. Second slots such as Home2TelephoneNumber have none either: alone on a card, their line
// would be read into the first slot.
struct TMappingCase
{
    const char* Name;
    const char* Property;
    QString Value;
    // The line the property is written as.
    QString Line;
};

class ContactCardMappingTest : public ::testing::TestWithParam<TMappingCase>
{
};

// clang-format off
const TMappingCase MappingCases[] = {
    {"Company", "CompanyName", "Acme", "ORG:Acme"},
    {"Categories", "Categories", "Family; Friends", "CATEGORIES:Family,Friends"},
    {"Initials", "Initials", "A.B.", "X-INITIALS:A.B."},
    {"Children", "Children", "Tom, Tim", "X-CHILDREN:Tom\\, Tim"},
    {"Spouse", "Spouse", "Ann", "X-EVOLUTION-SPOUSE:Ann"},
    {"Hobby", "Hobby", "Chess", "X-HOBBY:Chess"},
    {"FtpSite", "FTPSite", "ftp://example.com", "X-FTP:ftp://example.com"},
    {"JobTitle", "JobTitle", "Clerk", "TITLE:Clerk"},
    {"Profession", "Profession", "Baker", "ROLE:Baker"},
    {"NickName", "NickName", "Bobby", "NICKNAME:Bobby"},
    {"Primary", "PrimaryTelephoneNumber", "1", "TEL;TYPE=PREF:1"},
    {"Home", "HomeTelephoneNumber", "2", "TEL;TYPE=HOME,VOICE:2"},
    {"CompanyMain", "CompanyMainTelephoneNumber", "4", "TEL;TYPE=X-EVOLUTION-COMPANY:4"},
    {"Business", "BusinessTelephoneNumber", "5", "TEL;TYPE=WORK,VOICE:5"},
    {"Other", "OtherTelephoneNumber", "7", "TEL;TYPE=VOICE:7"},
    {"Assistant", "AssistantTelephoneNumber", "8", "TEL;TYPE=X-EVOLUTION-ASSISTANT:8"},
    {"Callback", "CallbackTelephoneNumber", "9", "TEL;TYPE=X-EVOLUTION-CALLBACK:9"},
    {"Mobile", "MobileTelephoneNumber", "10", "TEL;TYPE=CELL:10"},
    {"Car", "CarTelephoneNumber", "11", "TEL;TYPE=CAR:11"},
    {"Pager", "PagerNumber", "12", "TEL;TYPE=PAGER:12"},
    {"HomeFax", "HomeFaxNumber", "13", "TEL;TYPE=HOME,FAX:13"},
    {"BusinessFax", "BusinessFaxNumber", "14", "TEL;TYPE=WORK,FAX:14"},
    {"OtherFax", "OtherFaxNumber", "15", "TEL;TYPE=FAX:15"},
    {"Isdn", "ISDNNumber", "16", "TEL;TYPE=ISDN:16"},
    {"Email", "Email1Address", "ann@example.com", "EMAIL;TYPE=INTERNET:ann@example.com"},
    {"MailingCity", "MailingAddressCity", "Springfield", "ADR;TYPE=OTHER:;;;Springfield;;;"},
    {"BusinessCountry", "BusinessAddressCountry", "Germany", "ADR;TYPE=WORK:;;;;;;Germany"},
    {"HomePostalCode", "HomeAddressPostalCode", "12345", "ADR;TYPE=HOME:;;;;;12345;"},
    {"HomeState", "HomeAddressState", "Ohio", "ADR;TYPE=HOME:;;;;Ohio;;"},
    {"HomeStreet", "HomeAddressStreet", "Main St. 1; rear", "ADR;TYPE=HOME:;;Main St. 1\\; rear;;;;"},
    {"WebPage", "WebPage", "https://example.com/a,b", "URL:https://example.com/a\\,b"},
    {"BusinessHomePage", "BusinessHomePage", "https://acme.example", "URL;TYPE=WORK:https://acme.example"},
    {"PersonalHomePage", "PersonalHomePage", "https://ann.example", "URL;TYPE=HOME:https://ann.example"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Properties, ContactCardMappingTest, ::testing::ValuesIn(MappingCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(ContactCardMappingTest, IsWrittenToItsLineAndReadBack)
{
    TVCard card;
    // Only the one property is in the map; properties missing from the map are left as they are.
    WriteContactProperties(card, {{GetParam().Property, GetParam().Value}});
    EXPECT_EQ(Lines(card), QStringList{GetParam().Line});
    const TVCard again = TVCard::Parse(card.ToByteArray()).first();
    const QVariantMap texts = ReadContactTexts(again);
    // Runs over all text properties, not just the one written, so a value that also turns up in a
    // second slot fails the test.
    for (const QString& name : ContactItemTextProperties())
        EXPECT_EQ(texts.value(name).toString(),
                  name == GetParam().Property ? GetParam().Value : QString())
            << name.toStdString();
    // Emptied, the property leaves no line behind.
    TVCard emptied = again;
    // An empty text means removal, while a missing key means no change. For an address this clears
    // the single part that was filled, and the line goes because nothing is left in it.
    WriteContactProperties(emptied, {{GetParam().Property, QString()}});
    EXPECT_EQ(Lines(emptied), QStringList());
}

TEST(ContactCardMappingTest2, EveryPropertyAtOnceRoundTrips)
{
    QVariantMap all;
    // The property's name is part of its value, so two swapped slots are noticed. Categories needs
    // a real list because it is split at the semicolons and joined again with "; ".
    for (const QString& name : ContactItemTextProperties())
        all.insert(name,
                   name == "Categories" ? QString("Family; Work") : "Ωμέγα " + name + " 名前");
    all.insert("Birthday", QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
    TVCard card;
    WriteContactProperties(card, all);
    const TVCard again = TVCard::Parse(card.ToByteArray()).first();
    QVariantMap back = ReadContactTexts(again);
    // The birthday is a date and not among the texts, so it is read by its own function and added
    // before the maps are compared.
    back.insert("Birthday", ReadContactBirthday(again));
    EXPECT_EQ(back, all);
    // The shown name is first, middle and last name; the Title part stays out of it.
    EXPECT_EQ(again.Text("FN"), "Ωμέγα FirstName 名前 Ωμέγα MiddleName 名前 Ωμέγα LastName 名前");
    // Written again unchanged, the card stays as it is.
    TVCard rewritten = again;
    // Writing the values just read must not move, add or reformat a line.
    WriteContactProperties(rewritten, back);
    EXPECT_EQ(rewritten.ToByteArray(), again.ToByteArray());
}

TEST(ContactCardMappingTest2, SecondSlotsFollowTheFirst)
{
    TVCard card;
    // As a QVariantMap sorts by key, "Home2..." comes before "HomeTelephoneNumber" in it. Both
    // lines get the same TYPE and are told apart just by their order on the card, so new lines
    // must follow the order of ContactItemTextProperties() and not that of the map.
    WriteContactProperties(card, {{"Home2TelephoneNumber", "h2"},
                                  {"HomeTelephoneNumber", "h1"},
                                  {"Business2TelephoneNumber", "b2"},
                                  {"BusinessTelephoneNumber", "b1"},
                                  {"Email3Address", "e3"},
                                  {"Email1Address", "e1"},
                                  {"Email2Address", "e2"}});
    const QVariantMap texts = ReadContactTexts(TVCard::Parse(card.ToByteArray()).first());
    EXPECT_EQ(texts.value("HomeTelephoneNumber"), "h1");
    EXPECT_EQ(texts.value("Home2TelephoneNumber"), "h2");
    EXPECT_EQ(texts.value("BusinessTelephoneNumber"), "b1");
    EXPECT_EQ(texts.value("Business2TelephoneNumber"), "b2");
    EXPECT_EQ(texts.value("Email1Address"), "e1");
    EXPECT_EQ(texts.value("Email2Address"), "e2");
    EXPECT_EQ(texts.value("Email3Address"), "e3");
}

TEST(ContactCardMappingTest2, AChangedSlotKeepsItsLineAndTheOthersStay)
{
    // Four addresses for three slots: a, b and c take them in order and d gets none. The card also
    // has an unknown property, an unknown telephone type and a photo, which a change of addresses
    // must not touch.
    TVCard card = Card("UID:1\r\nEMAIL;TYPE=WORK;X-EVOLUTION-UI-SLOT=1:a@x\r\n"
                       "X-UNKNOWN;P=1:keep me\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nEMAIL:d@x\r\n"
                       "TEL;TYPE=TEXTPHONE:999\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n");
    // The first address changes in place and keeps its parameters; the second is removed with its
    // line. The address without a slot stays on the card.
    WriteContactProperties(card, {{"Email1Address", "A@x"}, {"Email2Address", ""}});
    EXPECT_EQ(Lines(card),
              (QStringList{"UID:1", "EMAIL;TYPE=WORK;X-EVOLUTION-UI-SLOT=1:A@x",
                           "X-UNKNOWN;P=1:keep me", "EMAIL:c@x", "EMAIL:d@x",
                           "TEL;TYPE=TEXTPHONE:999", "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo="}));
}

TEST(ContactCardMappingTest2, NumbersOfOtherProgramsFindTheirSlots)
{
    // A version 4.0 card as a phone exports it.
    const TVCard card =
        TVCard::Parse("BEGIN:VCARD\nVERSION:4.0\nFN:Li Wei\nN:Li;Wei;;;\n"
                      "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-0100\n"
                      "TEL;TYPE=work,voice:+1-555-0101\nTEL;TYPE=work:+1-555-0102\n"
                      "TEL;TYPE=cell:tel:+1-555-0103\nTEL;TYPE=home:0104\nTEL:0105\n"
                      "TEL;TYPE=fax:0106\nTEL;TYPE=cell:0107\n"
                      "ADR;TYPE=work:;;1 Main St;Town;ST;99999;USA\nADR:;;PO;City;;;\n"
                      "BDAY:19800203\nEND:VCARD\n")
            .first();
    // Slots go to the lines in card order. The first three numbers are of type WORK, so they take
    // the business slots one after another; PREF=1 on the first does not turn it into the primary
    // number. The "tel:" in front of a number is no part of the text.
    const QVariantMap texts = ReadContactTexts(card);
    EXPECT_EQ(texts.value("FirstName"), "Wei");
    EXPECT_EQ(texts.value("LastName"), "Li");
    EXPECT_EQ(texts.value("BusinessTelephoneNumber"), "+1-555-0100");
    EXPECT_EQ(texts.value("Business2TelephoneNumber"), "+1-555-0101");
    // A third business number and a second mobile take free slots of their
    // own kind; a number of no kind the slot of no kind.
    EXPECT_EQ(texts.value("CompanyMainTelephoneNumber"), "+1-555-0102");
    EXPECT_EQ(texts.value("MobileTelephoneNumber"), "+1-555-0103");
    EXPECT_EQ(texts.value("CarTelephoneNumber"), "0107");
    EXPECT_EQ(texts.value("OtherTelephoneNumber"), "0105");
    EXPECT_EQ(texts.value("HomeTelephoneNumber"), "0104");
    EXPECT_EQ(texts.value("OtherFaxNumber"), "0106");
    EXPECT_EQ(texts.value("BusinessAddressStreet"), "1 Main St");
    EXPECT_EQ(texts.value("BusinessAddressCountry"), "USA");
    // An address without a type goes to the mailing address first.
    EXPECT_EQ(texts.value("MailingAddressCity"), "City");
    EXPECT_EQ(ReadContactBirthday(card), QDateTime(QDate(1980, 2, 3), QTime(0, 0)));
}

namespace
{
// Line is a whole BDAY line with its CRLF, or empty for a card without one. Expected is
// MailNoDate() where the card gives no usable day but is not in error.
struct TBirthdayCase
{
    const char* Name;
    QByteArray Line;
    QDateTime Expected;
};

class BirthdayReadTest : public ::testing::TestWithParam<TBirthdayCase>
{
};

// The "Z" is dropped without converting the time, so 07:08:09 stays as it is. The mark for an
// omitted year counts only if the date has that very year: 1604 with 1604-08-17 gives no date,
// with 1987-08-17 it gives the full date.
const TBirthdayCase BirthdayCases[] = {
    {"None", "", MailNoDate()},
    {"Date", "BDAY:1970-05-06\r\n", QDateTime(QDate(1970, 5, 6), QTime(0, 0))},
    {"BasicDate", "BDAY:19700506\r\n", QDateTime(QDate(1970, 5, 6), QTime(0, 0))},
    {"DateTime", "BDAY:1970-05-06T07:08:09Z\r\n", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9))},
    {"NoYear", "BDAY:--0506\r\n", MailNoDate()},
    {"YearMarkedOmitted", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-08-17\r\n", MailNoDate()},
    {"OtherYearMarkedOmitted", "BDAY;X-APPLE-OMIT-YEAR=1604:1987-08-17\r\n",
     QDateTime(QDate(1987, 8, 17), QTime(0, 0))},
    {"Text", "BDAY;VALUE=text:circa 1800\r\n", MailNoDate()},
};

INSTANTIATE_TEST_SUITE_P(Forms, BirthdayReadTest, ::testing::ValuesIn(BirthdayCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(BirthdayReadTest, GivesTheDayOrNoDate)
{
    EXPECT_EQ(ReadContactBirthday(Card(GetParam().Line)), GetParam().Expected);
}

TEST(ContactCardMappingTest2, BirthdaysAreWrittenAsDaysAndNoDateAsNone)
{
    TVCard card;
    // Midnight stands for a birthday without a time, so just the day is written.
    WriteContactProperties(card, {{"Birthday", QDateTime(QDate(1970, 5, 6), QTime(0, 0))}});
    EXPECT_EQ(Lines(card), QStringList{"BDAY:1970-05-06"});
    // The same line is rewritten; a second BDAY line would show in the list below.
    WriteContactProperties(card, {{"Birthday", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9))}});
    EXPECT_EQ(Lines(card), QStringList{"BDAY:1970-05-06T07:08:09"});
    EXPECT_EQ(ReadContactBirthday(card), QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
    WriteContactProperties(card, {{"Birthday", MailNoDate()}});
    EXPECT_EQ(Lines(card), QStringList());
    // Text that is no date is an error, unless the line declares itself as text with VALUE=text as
    // in the table above.
    EXPECT_THROW(ReadContactBirthday(Card("BDAY:soon\r\n")), EMailClientError);
}

TEST(ContactCardMappingTest2, TheShownNameFollowsTheNameUnlessSetApart)
{
    TVCard card;
    WriteContactProperties(card, {{"FirstName", "Ann"}, {"LastName", "Smith"}});
    EXPECT_EQ(card.Text("FN"), "Ann Smith");
    // A new N line has five parts, last name first, even though just two of them were set.
    EXPECT_EQ(card.Properties[card.IndexOf("N")].Components(),
              (QStringList{"Smith", "Ann", "", "", ""}));
    // FN still equals the name composed from the old parts, "Ann Smith", so it moves on with the
    // change.
    WriteContactProperties(card, {{"LastName", "Jones"}});
    EXPECT_EQ(card.Text("FN"), "Ann Jones");
    // From here FN differs from the composed name "Ann Jones", which marks it as set apart; the
    // next change of the first name must leave it alone.
    card.Properties[card.IndexOf("FN")].SetText("Dr. Ann J.");
    WriteContactProperties(card, {{"FirstName", "Anne"}});
    EXPECT_EQ(card.Text("FN"), "Dr. Ann J.");

    TVCard company;
    WriteContactProperties(company, {{"CompanyName", "Acme"}});
    EXPECT_EQ(company.Text("FN"), "Acme");
    // The company's N line is there but blank, so the filing name falls back to FN. For the person
    // it comes from N, and the separate FN "Dr. Ann J." has no influence.
    EXPECT_EQ(ContactFileAs(company), "Acme");
    EXPECT_EQ(ContactFileAs(card), "Jones, Anne");
}

TEST(ContactCardMappingTest2, GroupsAreNoContacts)
{
    // A card that says nothing about its kind counts as a contact; it takes one of the three group
    // marks to rule it out.
    EXPECT_TRUE(IsContactCard(Card("FN:Ann\r\n")));
    EXPECT_TRUE(IsContactCard(Card("KIND:individual\r\n")));
    EXPECT_FALSE(IsContactCard(Card("KIND:group\r\n")));
    EXPECT_FALSE(IsContactCard(Card("X-ADDRESSBOOKSERVER-KIND:group\r\n")));
    EXPECT_FALSE(IsContactCard(Card("X-EVOLUTION-LIST:TRUE\r\n")));
}

namespace
{
// LeftOut is the exact message, empty when nothing was left out.
struct TLeftOutCase
{
    const char* Name;
    QByteArray Lines;
    const char* LeftOut;
};

class LeftOutTest : public ::testing::TestWithParam<TLeftOutCase>
{
};

// Replaces the "#" by the running index and ends each line with CRLF: "EMAIL:#@x" four times gives
// 0@x to 3@x. The line is copied first because replace() changes the array it is called on.
QByteArray Repeated(const QByteArray& aLine, int aCount)
{
    QByteArray lines;
    for (int i = 0; i < aCount; ++i)
        lines += QByteArray(aLine).replace("#", QByteArray::number(i)) + "\r\n";
    return lines;
}

// For the 25 numbers: five mobiles fit, using up the slots of no kind as well. Of seven business
// numbers two are left over, of five home numbers two, of four faxes one, and all four without a
// type, which makes 9. Addresses without a type may take two slots, so two of four remain; the
// blank TEL and ADR lines are not counted.
const TLeftOutCase LeftOutCases[] = {
    {"Fits", "TEL;TYPE=CELL:1\r\nTEL;TYPE=CELL:2\r\nEMAIL:a@x\r\n", ""},
    {"FourthMail", Repeated("EMAIL:#@x", 4), "1 e-mail address"},
    // Sixteen slots hold sixteen numbers; the rest is told.
    {"TwentyFiveNumbers",
     Repeated("TEL;TYPE=CELL:10#", 5) + Repeated("TEL;TYPE=WORK:20#", 7) +
         Repeated("TEL;TYPE=HOME:30#", 5) + Repeated("TEL;TYPE=FAX:40#", 4) +
         Repeated("TEL:50#", 4),
     "9 numbers"},
    {"FourthAddressAndEmptyLines", Repeated("ADR:;;Street #;Town;;;", 4) + "TEL:\r\nADR:;;;;;;\r\n",
     "2 addresses"},
    {"EverythingTold", Repeated("EMAIL:#@x", 5) + Repeated("TEL;TYPE=FAX:#", 4),
     "1 number, 2 e-mail addresses"},
};

INSTANTIATE_TEST_SUITE_P(Cards, LeftOutTest, ::testing::ValuesIn(LeftOutCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

TEST_P(LeftOutTest, WhatHasNoSlotIsCounted)
{
    // Several kinds are joined in one message with numbers first, and a count of one takes the
    // singular.
    EXPECT_EQ(ContactLeftOut(Card(GetParam().Lines)), GetParam().LeftOut);
}

TEST(ContactCardMappingTest2, TheMarkIsTheCardsUid)
{
    TVCard card = Card("UID:old\r\nFN:Ann\r\n");
    // The new mark replaces the old UID, and no second UID line may remain, which the search from
    // index 1 checks.
    WriteContactProperties(card, {{ContactUidProperty, "qor-00000001-7"}});
    EXPECT_EQ(card.Text("UID"), "qor-00000001-7");
    EXPECT_EQ(card.Properties.first().Name, "UID");
    EXPECT_EQ(card.IndexOf("UID", 1), -1);
    TVCard fresh;
    WriteContactProperties(fresh, {{"FirstName", "Bob"}, {ContactUidProperty, "qor-00000001-8"}});
    // The UID leads a new card too, in front of the FN and N lines that writing adds.
    EXPECT_EQ(fresh.Properties.first().Name, "UID");
    EXPECT_EQ(fresh.Text("UID"), "qor-00000001-8");
}
