/*
 * Checks that a colour is adjusted until it can be read on a given background, and that text on a
 * colour is black or white. The table feeds colour pairs to ReadableOn and measures the result
 * with ContrastRatio, so the two functions are tested against each other. Fixed values in the last
 * test tie ContrastRatio itself to a known result.
 */
#include "uReadableColor.h"

#include <gtest/gtest.h>

namespace
{
struct TReadableCase
{
    const char* Name;
    QColor Color;
    QColor Background;
};

class ReadableOnTest : public ::testing::TestWithParam<TReadableCase>
{
};

// Whatever the skin's background, a tag's colour ends at 4.5:1 against it
// and keeps its hue where it had to change.
TEST_P(ReadableOnTest, ReachesTheRatioAndKeepsTheHue)
{
    const QColor readable = ReadableOn(GetParam().Color, GetParam().Background);
    EXPECT_GE(ContrastRatio(readable, GetParam().Background), 4.5) << readable.name().toStdString();
    // Greys have no hue to compare, and an unchanged colour needs no check. The three degrees
    // leave room for rounding to whole colour values.
    if (readable != GetParam().Color && GetParam().Color.hslSaturation() > 0)
        EXPECT_NEAR(readable.toHsl().hslHue(), GetParam().Color.toHsl().hslHue(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableOnTest,
    ::testing::Values(
        TReadableCase{"DarkBlueOnDarkGrey", QColor(0x29, 0x3d, 0xc2), QColor(0x2b, 0x2b, 0x2b)},
        TReadableCase{"PurpleOnBlack", QColor(0x8a, 0x2b, 0xc2), QColor(Qt::black)},
        TReadableCase{"YellowOnWhite", QColor(0xe0, 0xd0, 0x20), QColor(Qt::white)},
        TReadableCase{"GreyOnMidGrey", QColor(0x80, 0x80, 0x80), QColor(0x90, 0x90, 0x90)},
        TReadableCase{"AlreadyReadable", QColor(Qt::black), QColor(Qt::white)}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ReadableColorTest, AReadableColourIsKeptAndTextIsBlackOrWhite)
{
    EXPECT_EQ(ReadableOn(QColor(0x14, 0x4c, 0xf1), QColor(Qt::white)), QColor(0x14, 0x4c, 0xf1));
    // The largest possible ratio: luminance 1 against 0, each raised by 0.05, gives 1.05 / 0.05 =
    // 21.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_EQ(TextColorOn(QColor(0x14, 0x4c, 0xf1)), QColor(Qt::white));
    EXPECT_EQ(TextColorOn(QColor(0xff, 0xff, 0xcc)), QColor(Qt::black));
    // A mid tone gets the better of the two, never below 4.5:1.
    EXPECT_GE(ContrastRatio(TextColorOn(QColor(0x77, 0x77, 0x77)), QColor(0x77, 0x77, 0x77)), 4.5);
}
} // namespace
