/*
 * Checks how phone numbers are taken apart and put together as text. One table of cases runs
 * through StripCountryAndAreaCode and another through FormatFullPhoneNumber, while a last test
 * calls the pattern checks and the two removal steps directly. For a full number the two
 * directions mirror each other: "+49 (30) 4567 890" strips to "4567 890", and that part with 49
 * and 30 formats back to the same text.
 */
#include "uPhoneText.h"

#include <gtest/gtest.h>

namespace
{
struct TStripCase
{
    const char* Name;
    QString Number;
    QString Expected;
};

class StripPhoneTest : public ::testing::TestWithParam<TStripCase>
{
};

struct TFormatCase
{
    const char* Name;
    QString Number, Country, Area;
    QString Expected;
};

class FormatPhoneTest : public ::testing::TestWithParam<TFormatCase>
{
};

// GoogleTest builds the test name from this, so each Name must be unique within its table and hold
// only ASCII letters, digits or underscores.
auto CaseName = [](const auto& info) { return std::string(info.param.Name); };
} // namespace

TEST_P(StripPhoneTest, LeavesLocalPart)
{
    EXPECT_EQ(StripCountryAndAreaCode(GetParam().Number), GetParam().Expected);
}

// Only the matched part goes, so "555 (12) 34" keeps the blanks from both sides of the area code.
// Blanks before the plus sign must not hide the prefix here, although HasCountryPrefix by itself
// rejects " +1".
INSTANTIATE_TEST_SUITE_P(
    Cases, StripPhoneTest,
    ::testing::Values(TStripCase{"CountryAndArea", "+49 (30) 4567 890", "4567 890"},
                      TStripCase{"AreaWithoutParenthesesStays", "+49 30 4567", "30 4567"},
                      TStripCase{"LeadingBlanksBeforePlus", "   +49 (30) 4567 890", "4567 890"},
                      TStripCase{"AreaOnly", "(01) 234", "234"},
                      TStripCase{"ParenthesesWithoutDigitsStay", "234 (ext)", "234 (ext)"},
                      TStripCase{"PlusNotFirst", "0049 +1", "0049 +1"},
                      TStripCase{"PlusWithoutBlank", "+49", "49"},
                      TStripCase{"PlusWithoutDigits", "+ 30 123", "+ 30 123"},
                      TStripCase{"AreaInTheMiddle", "555 (12) 34", "555  34"},
                      TStripCase{"CloseBeforeOpenKept", "1) 234 (56)", "1) 234 (56)"},
                      TStripCase{"TrailingControlCharacters", "+1 555 0100\t\r\n", "555 0100"},
                      TStripCase{"NonAsciiDigitsAreNoPrefix", "+٤٩ 123", "+٤٩ 123"},
                      TStripCase{"Empty", "", ""}),
    CaseName);

TEST_P(FormatPhoneTest, JoinsWithTwoBlanks)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FormatFullPhoneNumber(c.Number, c.Country, c.Area), c.Expected);
}

// The separating blanks stay when a part is empty: a number alone starts with two blanks, and
// three empty parts still give two.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPhoneTest,
    ::testing::Values(TFormatCase{"AllParts", "4567 890", "49", "30", "+49 (30) 4567 890"},
                      TFormatCase{"NoArea", "4567 890", "49", "", "+49  4567 890"},
                      TFormatCase{"NoCountry", "4567 890", "", "30", " (30) 4567 890"},
                      TFormatCase{"NumberOnly", "4567 890", "", "", "  4567 890"},
                      TFormatCase{"Nothing", "", "", "", "  "}),
    CaseName);

TEST(PhoneText, PatternsAndSteps)
{
    EXPECT_TRUE(HasCountryPrefix("+1"));
    EXPECT_FALSE(HasCountryPrefix(" +1"));
    EXPECT_FALSE(HasCountryPrefix("+"));
    EXPECT_TRUE(HasAreaCode("x (0) y"));
    EXPECT_FALSE(HasAreaCode("()"));
    // A blank before the plus sign keeps everything.
    EXPECT_EQ(RemoveCountryPrefix("1 +49"), "1 +49");
    // No closing parenthesis: only the opening one goes.
    EXPECT_EQ(RemoveAreaCode("(30 123"), "30 123");
}
