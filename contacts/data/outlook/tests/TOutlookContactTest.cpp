/*
 * Checks the text form of one contact: 53 quoted items joined by commas, text fields first and the
 * birthday last. The tests write a record with ToString and read it into a second one with
 * FromString, or feed FromString a handmade line. Birthdays follow the default locale's formats,
 * so the locale tests change a setting of the whole process and put it back afterwards.
 */
#include "TOutlookContact.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// 53 quoted items; aItems[position] replaces the empty item there.
QString Line(const std::map<int, QString>& aItems, int aCount = 53)
{
    // With {1: Smith, 2: Ann} and a count of 3 this gives "","Smith","Ann". Entries at or past
    // aCount are dropped.
    QStringList items;
    for (int position = 0; position < aCount; ++position)
        items << '"' + (aItems.count(position) ? aItems.at(position) : QString()) + '"';
    return items.join(',');
}

// Allows a minute either way, because the record reads the clock a little before the test does.
bool IsAboutNow(const QDateTime& aValue)
{
    return qAbs(aValue.secsTo(QDateTime::currentDateTime())) < 60;
}
} // namespace

TEST(TOutlookContactTest, ANewRecordIsEmptyWithTodayAsBirthday)
{
    TOutlookContact contact;
    for (int field = 0; field < OutlookFieldCount; ++field)
        EXPECT_TRUE(contact.Text(TOutlookField(field)).isEmpty());
    EXPECT_TRUE(IsAboutNow(contact.Birthday()));
}

TEST(TOutlookContactTest, EveryFieldHasItsOwnLinePosition)
{
    TOutlookContact contact;
    // Each field receives its own name as text, so two fields that swapped places in the line
    // would show up.
    for (int field = 0; field < OutlookFieldCount; ++field)
        contact.SetText(TOutlookField(field), TOutlookContact::FieldName(TOutlookField(field)));
    contact.SetBirthday(QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
    const QString line = contact.ToString();
    // Splitting at bare commas works as long as no item contains one; the count of 53 below would
    // reveal it.
    const QStringList items = line.split(',');
    ASSERT_EQ(items.size(), 53);
    EXPECT_EQ(items[0], "\"ID\"");
    EXPECT_EQ(items[1], "\"LastName\"");
    EXPECT_EQ(items[2], "\"FirstName\"");
    EXPECT_EQ(items[21], "\"ISDNNumber\"");
    EXPECT_EQ(items[30], "\"WebPage\"");
    EXPECT_EQ(items[31], "\"BusinessAddressCity\"");
    EXPECT_EQ(items[42], "\"PersonalHomePage\"");
    EXPECT_EQ(items[51], "\"Profession\"");
    EXPECT_EQ(items[52], '"' + TOutlookContact::DateTimeToText(contact.Birthday()) + '"');

    TOutlookContact back;
    back.FromString(line);
    for (int field = 0; field < OutlookFieldCount; ++field)
        EXPECT_EQ(back.Text(TOutlookField(field)), contact.Text(TOutlookField(field)));
    EXPECT_EQ(back.Birthday(), contact.Birthday());
}

// One text as it is set and as it must come back. Name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct TLineCase
{
    const char* Name;
    QString Written;
    QString ReadBack;
};

class TOutlookContactLineTest : public ::testing::TestWithParam<TLineCase>
{
};

TEST_P(TOutlookContactLineTest, TextsSurviveTheLineAsTheFormAllows)
{
    TOutlookContact contact;
    contact.SetText(ofCompanyName, GetParam().Written);
    TOutlookContact back;
    back.FromString(contact.ToString());
    EXPECT_EQ(back.CompanyName(), GetParam().ReadBack);
    // A comma or quote that got through would shift the items, so a neighbouring field is checked
    // as well.
    EXPECT_EQ(back.FirstName(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TOutlookContactLineTest,
    ::testing::Values(TLineCase{"Plain", "Acme", "Acme"},
                      TLineCase{"Blanks", "  Acme  and Sons ", "  Acme  and Sons "},
                      TLineCase{"CommasAndQuotesDropped", "Acme, \"Best\" Ltd", "Acme Best Ltd"},
                      TLineCase{"NonLatin", QString::fromUtf8("Škoda Łódź 東京"),
                                QString::fromUtf8("Škoda Łódź 東京")},
                      TLineCase{"Empty", "", ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(TOutlookContactTest, BirthdayKeepsItsTimeUnlessMidnight)
{
    TOutlookContact contact;
    // The time of day is not midnight, so it has to be written along with the date and read back
    // to the second.
    contact.SetBirthday(QDateTime(QDate(1950, 12, 31), QTime(13, 14, 15)));
    TOutlookContact back;
    back.FromString(contact.ToString());
    EXPECT_EQ(back.Birthday(), QDateTime(QDate(1950, 12, 31), QTime(13, 14, 15)));

    // A year far away keeps all its digits.
    contact.SetBirthday(QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(TOutlookContact::DateTimeToText(contact.Birthday()).contains("4501"));
    back.FromString(contact.ToString());
    EXPECT_EQ(back.Birthday(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
}

class TOutlookContactLocaleTest : public ::testing::TestWithParam<const char*>
{
protected:
    // The default locale belongs to the process, not to the test. Without this, later tests would
    // run with the last locale set here.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Short date formats with two-digit years are widened, so no century is lost.
TEST_P(TOutlookContactLocaleTest, BirthdaysSurviveTheUsersFormats)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    for (const QDateTime& birthday : {QDateTime(QDate(1931, 2, 3), QTime(0, 0)),
                                      QDateTime(QDate(2029, 11, 30), QTime(23, 59, 58))})
    {
        // With two digits, 1931 and 2031 would both be written as 31, so the text must contain the
        // full year before it can be read back to the same date.
        const QString text = TOutlookContact::DateTimeToText(birthday);
        EXPECT_TRUE(text.contains(QString::number(birthday.date().year()))) << qPrintable(text);
        EXPECT_EQ(TOutlookContact::TextToDateTime(text), birthday) << qPrintable(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TOutlookContactLocaleTest,
                         ::testing::Values("C", "en_US", "de_DE", "ja_JP"),
                         [](const auto& aInfo) { return std::string(aInfo.param); });

TEST(TOutlookContactTest, AShortLineFillsTheLeadingFieldsOnly)
{
    TOutlookContact contact;
    contact.SetText(ofProfession, "Baker");
    contact.SetBirthday(QDateTime(QDate(1970, 1, 2), QTime(0, 0)));
    // The line holds three items: an empty ID, Smith and Ann. Everything from position 3 on, the
    // profession and birthday included, must keep its old value.
    contact.FromString(Line({{1, "Smith"}, {2, "Ann"}}, 3));
    EXPECT_EQ(contact.LastName(), "Smith");
    EXPECT_EQ(contact.FirstName(), "Ann");
    EXPECT_EQ(contact.Profession(), "Baker");
    EXPECT_EQ(contact.Birthday(), QDateTime(QDate(1970, 1, 2), QTime(0, 0)));
}

TEST(TOutlookContactTest, AnUnreadableBirthdayIsNow)
{
    TOutlookContact contact;
    // Starts from a date long ago, so a result near the present cannot be a leftover from before
    // the call.
    contact.SetBirthday(QDateTime(QDate(1970, 1, 2), QTime(0, 0)));
    contact.FromString(Line({{52, "next Tuesday"}}));
    EXPECT_TRUE(IsAboutNow(contact.Birthday()));
}

// An empty text holds no items at all, so not even the ID is overwritten.
TEST(TOutlookContactTest, AnEmptyLineChangesNothing)
{
    TOutlookContact contact;
    contact.SetText(ofFirstName, "Ann");
    contact.FromString("");
    EXPECT_EQ(contact.FirstName(), "Ann");
}

TEST(TOutlookContactTest, ReadsTheClassLibraryCommaText)
{
    TOutlookContact contact;
    // Unquoted items end at blanks; a doubled quote inside quotes is one
    // quote, which then becomes a blank; items past the birthday are ignored.
    contact.FromString("id , Smith Jr,\"Ann \"\"Nan\"\" Lee\"" + QString(",x").repeated(60));
    EXPECT_EQ(contact.ID(), "id");
    EXPECT_EQ(contact.LastName(), "Smith");
    EXPECT_EQ(contact.FirstName(), "Jr");
    EXPECT_EQ(contact.NickName(), "Ann  Nan  Lee");
    EXPECT_EQ(contact.CompanyName(), "x");
    EXPECT_EQ(contact.Profession(), "x");
}
