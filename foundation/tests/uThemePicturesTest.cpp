#include "uThemePictures.h"

#include <QColor>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{
// Pixels a picture actually covers.
int OpaquePixels(const QImage& aImage)
{
    int count = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            count += qAlpha(aImage.pixel(x, y)) > 0;
    return count;
}

struct TPictureCase
{
    const char* Name;
    const char* Picture;
    int Size;
};

class ThemePictureTest : public ::testing::TestWithParam<TPictureCase>
{
};
} // namespace

// Each size asked for comes out at that size and shows a drawing, whether the
// theme draws the picture in that size or not.
TEST_P(ThemePictureTest, GivesADrawingOfTheAskedSize)
{
    const TPictureCase& c = GetParam();
    ASSERT_TRUE(HasThemePicture(c.Picture));
    const QImage picture = ThemePicture(c.Picture, c.Size);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(c.Size, c.Size));
    EXPECT_GT(OpaquePixels(picture), c.Size * c.Size / 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemePictureTest,
                         ::testing::Values(TPictureCase{"Menu", "document-print", 16},
                                           TPictureCase{"Toolbar", "document-print", 22},
                                           // the theme has no 24: drawn down from its 32
                                           TPictureCase{"BetweenSizes", "document-print", 24},
                                           TPictureCase{"LargeButton", "document-print", 32},
                                           TPictureCase{"Page", "document-print", 48},
                                           // no 48 of this one: drawn up from its largest
                                           TPictureCase{"LargerThanAnyDrawing", "tag", 48},
                                           TPictureCase{"BeyondTheLargestSize", "contact-new", 64}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ThemePicturesTest, TheThemesOwnDrawingOfASizeIsTakenAsItIs)
{
    const QImage drawn(QStringLiteral(":/theme/22/document-print.png"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(ThemePicture("document-print", 22),
              drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A size in between is made from the next larger drawing, not the smaller.
    const QImage larger(QStringLiteral(":/theme/32/document-print.png"));
    EXPECT_EQ(ThemePicture("document-print", 24),
              larger.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TEST(ThemePicturesTest, UnknownNamesAndSizesGiveNoPicture)
{
    EXPECT_FALSE(HasThemePicture(""));
    EXPECT_FALSE(HasThemePicture("no-such-picture"));
    EXPECT_TRUE(ThemePicture("no-such-picture", 16).isNull());
    EXPECT_TRUE(ThemePicture("document-print", 0).isNull());
    EXPECT_TRUE(ThemePicture("document-print", -16).isNull());
}

TEST(ThemePicturesTest, ABadgeCoversTheLowerRightQuarterOnly)
{
    QImage base(16, 16, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    QImage badge(16, 16, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::red);
    const QImage badged = BadgedPicture(base, badge);
    ASSERT_EQ(badged.size(), base.size());
    EXPECT_EQ(QColor(badged.pixel(15, 15)), QColor(Qt::red));
    EXPECT_EQ(QColor(badged.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(badged.pixel(6, 15)), QColor(Qt::white));
    // Without a badge the picture stays as it is.
    EXPECT_EQ(BadgedPicture(base, QImage()), base);
}
