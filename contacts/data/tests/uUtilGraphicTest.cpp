/*
 * Checks drawing helpers on small pictures made in memory: colour blending, the fade over a
 * rectangle, MulDiv's rounding, smooth resizing, the image list and the decoding of picture bytes.
 * Expected channels are worked out from integer arithmetic, where a product is divided by 256 or
 * 65536 and the rest dropped, so a result one step below the ideal colour is intended. A change in
 * that rounding shows up as a failing test.
 */
#include "uUtilGraphic.h"
#include "TImageList.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace
{
QColor PixelAt(const QImage& aImage, int aX, int aY)
{
    return aImage.pixelColor(aX, aY);
}

// RGB888 is the format SmoothResize must leave behind, and QImage's == also compares formats, so
// results can be held against a filled picture directly.
QImage Filled(int aWidth, int aHeight, const QColor& aColor)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB888);
    image.fill(aColor);
    return image;
}
// With another format name the bytes are a valid picture that is just not a PNG.
QByteArray PngBytes(const char* aFormat = "PNG")
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, aFormat);
    return bytes;
}
} // namespace

struct TBlendCase
{
    const char* Name;
    TColor Color1;
    TColor Color2;
    // Weight of Color1 from 0 to 255; Color2 gets 255 less it.
    int Alpha;
    TColor Expected;
};

class BlendColorsTest : public ::testing::TestWithParam<TBlendCase>
{
};

TEST_P(BlendColorsTest, GivesTheDocumentedChannels)
{
    const TBlendCase& c = GetParam();
    EXPECT_EQ(BlendColors(c.Color1, c.Color2, c.Alpha), c.Expected);
}

// Both products are added before the one division: (255 * 150 + 255 * 105) / 256 = 254, while
// dividing each first would give 149 + 104 = 253. With alpha 0 the background still loses a
// little: 200 * 255 / 256 = 199.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendColorsTest,
    ::testing::Values(
        // Division by 256: white over white loses one step.
        TBlendCase{"WhiteOverWhite", clWhite, clWhite, 150, RGBToColor(254, 254, 254)},
        TBlendCase{"WhiteOverWhiteOpaque", clWhite, clWhite, 255, RGBToColor(254, 254, 254)},
        TBlendCase{"WhiteOverBlack", clWhite, clBlack, 150, RGBToColor(149, 149, 149)},
        TBlendCase{"WhiteOverRed", clWhite, clRed, 150, RGBToColor(254, 149, 149)},
        TBlendCase{"RedFrame", clRed, clBlack, 70, RGBToColor(69, 0, 0)},
        TBlendCase{"ZeroAlphaKeepsMostOfTheBackground", clBlack, RGBToColor(0, 200, 0), 0,
                   RGBToColor(0, 199, 0)}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(BlendColorsTest, ResolvesSystemColoursFirst)
{
    const TColor window = ColorToRGB(clWindowText);
    EXPECT_GE(window, 0);
    EXPECT_EQ(BlendColors(clWindowText, clBlack, 255), BlendColors(window, clBlack, 255));
}

TEST(DrawFadeTest, LightensTheUpperHalfOfASwatchRowByRow)
{
    QImage canvas = Filled(16, 16, Qt::black);
    DrawFade(canvas, QRect(0, 0, 16, 16));
    // Rows 0..7 with alphas 150, 143, ..., 101; the rest untouched.
    for (int row = 0; row < 8; ++row)
    {
        // Row 0 gives 255 * 150 >> 8 = 149 and row 7, with alpha 101, gives 100.
        const int expected = (255 * (150 - 7 * row)) >> 8;
        EXPECT_EQ(PixelAt(canvas, 5, row), QColor(expected, expected, expected)) << row;
    }
    EXPECT_EQ(PixelAt(canvas, 5, 8), QColor(Qt::black));
    EXPECT_EQ(PixelAt(canvas, 15, 15), QColor(Qt::black));
}

TEST(DrawFadeTest, StopsAfterTwentyTwoRows)
{
    // Half of 100 rows would be 50, but the alpha falls by 7 a row: 3 at row 21 and -4 at row 22,
    // where the fade has to end.
    QImage canvas = Filled(4, 100, Qt::black);
    DrawFade(canvas, QRect(0, 0, 4, 100));
    EXPECT_EQ(PixelAt(canvas, 0, 21), QColor(2, 2, 2)); // alpha 3
    EXPECT_EQ(PixelAt(canvas, 0, 22), QColor(Qt::black));
}

TEST(DrawFadeTest, ARectangleOutsideTheCanvasChangesNothing)
{
    QImage canvas = Filled(8, 8, Qt::black);
    DrawFade(canvas, QRect(20, 0, 8, 8));
    DrawFade(canvas, QRect(0, 0, 0, 0));
    EXPECT_EQ(canvas, Filled(8, 8, Qt::black));
}

TEST(FillAndFadeTest, FillsThenFades)
{
    QImage canvas = Filled(16, 16, Qt::black);
    FillAndFade(QRect(0, 0, 16, 16), clRed, canvas);
    EXPECT_EQ(PixelAt(canvas, 3, 0), QColor(254, 149, 149));
    // Row 12 lies below the faded upper half, so it shows the pure fill; with clNone that is
    // white.
    EXPECT_EQ(PixelAt(canvas, 3, 12), QColor(255, 0, 0));
    FillAndFade(QRect(0, 0, 16, 16), clNone, canvas);
    EXPECT_EQ(PixelAt(canvas, 3, 12), QColor(Qt::white));
}

TEST(MulDivTest, RoundsHalfAwayFromZero)
{
    // 65536 / 3 = 21845.33 goes down, 1.5 goes to 2 and -1.5 to -2. The -1 stands for a zero
    // divisor and for a result beyond 32 bits.
    EXPECT_EQ(MulDiv(1, 65536, 3), 21845);
    EXPECT_EQ(MulDiv(1, 3, 2), 2);
    EXPECT_EQ(MulDiv(-1, 3, 2), -2);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 1), -1);
}

TEST(SmoothResizeTest, EqualSizesCopy)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(QColor(10, 20, 30));
    // One odd pixel in the last corner makes a mirrored or shifted copy visible.
    source.setPixelColor(2, 1, QColor(200, 100, 50));
    QImage dest(3, 2, QImage::Format_RGB32);
    SmoothResize(source, dest);
    EXPECT_EQ(dest.format(), QImage::Format_RGB888);
    EXPECT_EQ(dest, source.convertToFormat(QImage::Format_RGB888));
}

TEST(SmoothResizeTest, AUniformPictureStaysUniformAtAnySize)
{
    const QImage source = Filled(7, 5, QColor(255, 128, 1));
    // Weights that added up to less than the whole would turn 255 into 254 or 1 into 0 at some
    // size.
    for (const QSize size : {QSize(3, 2), QSize(14, 10), QSize(1, 1), QSize(20, 1), QSize(1, 9)})
    {
        QImage dest(size, QImage::Format_RGB888);
        dest.fill(Qt::black);
        SmoothResize(source, dest);
        ASSERT_EQ(dest.size(), size);
        EXPECT_EQ(dest, Filled(size.width(), size.height(), QColor(255, 128, 1)))
            << size.width() << "x" << size.height();
    }
}

TEST(SmoothResizeTest, CornersOfAnEnlargedPicture)
{
    // Black left column, white right column.
    QImage source = Filled(2, 2, Qt::black);
    source.setPixelColor(1, 0, Qt::white);
    source.setPixelColor(1, 1, Qt::white);
    QImage dest(4, 4, QImage::Format_RGB888);
    // Columns are (2 - 1) / 4 of a source pixel apart, so they lie at 0, 0.25, 0.5 and 0.75 and
    // the last never reaches pure white.
    SmoothResize(source, dest);
    EXPECT_EQ(PixelAt(dest, 0, 0), QColor(Qt::black));
    EXPECT_EQ(PixelAt(dest, 0, 3), QColor(Qt::black));
    // Three quarters toward white: (255 * 49153) >> 16.
    EXPECT_EQ(PixelAt(dest, 3, 0), QColor(191, 191, 191));
    EXPECT_EQ(PixelAt(dest, 1, 0), QColor(63, 63, 63));
}

TEST(SmoothResizeTest, ReducesAPicture)
{
    QImage source = Filled(4, 4, Qt::black);
    for (int y = 0; y < 4; ++y)
        source.setPixelColor(3, y, Qt::white);
    QImage dest(2, 2, QImage::Format_RGB888);
    SmoothResize(source, dest);
    // Step 1.5 pixels: the second column lies half way between pixels 1 and 2.
    EXPECT_EQ(PixelAt(dest, 0, 0), QColor(Qt::black));
    // Pixels 1 and 2 are both black; the white pixel 3 takes no part.
    EXPECT_EQ(PixelAt(dest, 1, 1), QColor(Qt::black));
}

TEST(SmoothResizeTest, TheLastColumnNeverReadsBeyondThePicture)
{
    // 416 columns round the step up so far that the last one lands on the
    // source's last pixel; its right neighbour is that pixel again.
    QImage source = Filled(2, 2, Qt::black);
    source.setPixelColor(1, 0, QColor(0, 0, 255));
    source.setPixelColor(1, 1, QColor(0, 0, 255));
    // 65536 / 416 = 157.54 rounds to 158, and 415 * 158 = 65570 passes 65536, the position of
    // source pixel 1.
    QImage dest(416, 2, QImage::Format_RGB888);
    SmoothResize(source, dest);
    EXPECT_EQ(PixelAt(dest, 415, 0), QColor(0, 0, 255));
    EXPECT_EQ(PixelAt(dest, 415, 1), QColor(0, 0, 255));
}

TEST(SmoothResizeTest, OnePixelSourcesAndEmptyPicturesDoNotFail)
{
    const QImage dot = Filled(1, 1, QColor(9, 8, 7));
    QImage wide(5, 3, QImage::Format_RGB888);
    SmoothResize(dot, wide);
    EXPECT_EQ(wide, Filled(5, 3, QColor(9, 8, 7)));

    QImage empty;
    SmoothResize(dot, empty);
    EXPECT_TRUE(empty.isNull());

    QImage kept = Filled(2, 2, Qt::green);
    SmoothResize(QImage(), kept);
    EXPECT_EQ(kept, Filled(2, 2, Qt::green));

    QImage row = Filled(4, 1, Qt::black);
    SmoothResize(Filled(3, 3, Qt::red), row);
    EXPECT_EQ(row, Filled(4, 1, Qt::red));
}

TEST(TImageListTest, AddsAndClears)
{
    TImageList images;
    EXPECT_EQ(images.Add(Filled(16, 16, Qt::red)), 0);
    EXPECT_EQ(images.Add(Filled(16, 16, Qt::blue)), 1);
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(PixelAt(images.Image(1), 0, 0), QColor(Qt::blue));
    EXPECT_TRUE(images.Image(2).isNull());
    images.Clear();
    EXPECT_EQ(images.Count(), 0);
}

TEST(UtilGraphic, BlobToBitmapReadsPngOnly)
{
    const QImage image = BlobToBitmap(PngBytes());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(BlobToBitmap(PngBytes("BMP")).isNull());
    EXPECT_TRUE(BlobToBitmap(QByteArray()).isNull());
    // Signature and header chunk take 33 bytes, so 40 bytes begin like a real PNG but hold no
    // complete image data.
    EXPECT_TRUE(BlobToBitmap(PngBytes().left(40)).isNull());
    EXPECT_TRUE(BlobToBitmap("not a picture at all").isNull());
}
