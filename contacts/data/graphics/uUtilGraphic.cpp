/*
 * Blends, fades and scales pixels with integer arithmetic, and decodes PNG bytes. FillAndFade
 * paints a flat colour and hands the same canvas to DrawFade, which runs the pixels of the band
 * through BlendColors. SmoothResize takes its steps and weights from MulDiv and relies on its
 * 64-bit product and rounding.
 */
#include "uUtilGraphic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <limits>

TColor BlendColors(TColor aColor1, TColor aColor2, int aAlpha)
{
    const auto c1 = static_cast<std::uint32_t>(ColorToRGB(aColor1));
    const auto c2 = static_cast<std::uint32_t>(ColorToRGB(aColor2));
    const auto alpha = static_cast<std::uint32_t>(aAlpha);
    // For 0 to 255 this equals 255 - alpha, so a channel's weighted sum is at most 255 * 255 =
    // 65025 and fits 16 bits.
    const std::uint32_t inverse = alpha ^ 255u;
    // Red's sum ends below bit 16, where blue's starts, so both share one word. White over black
    // at alpha 150 gives 255 * 150 = 38250, which is 149 after the shift.
    const std::uint32_t rb = ((c1 & 0xFF00FFu) * alpha + (c2 & 0xFF00FFu) * inverse) & 0xFF00FF00u;
    const std::uint32_t g = ((c1 & 0xFF00u) * alpha + (c2 & 0xFF00u) * inverse) & 0xFF0000u;
    return static_cast<TColor>((rb + g) >> 8);
}

void DrawFade(QImage& aCanvas, const QRect& aRect)
{
    const int bandHeight = (aRect.y() + aRect.height()) / 2;
    const int left = std::max(aRect.x(), 0);
    const int right = std::min(aRect.x() + aRect.width(), aCanvas.width());
    for (int row = 0, alpha = 150; row < bandHeight && alpha >= 0; ++row, alpha -= 7)
    {
        const int y = aRect.y() + row;
        // A row off the canvas still uses up its alpha, so clipping does not shift the fade.
        if (y < 0 || y >= aCanvas.height())
            continue;
        for (int x = left; x < right; ++x)
        {
            const QRgb pixel = aCanvas.pixel(x, y);
            const TColor blended =
                BlendColors(clWhite, RGBToColor(qRed(pixel), qGreen(pixel), qBlue(pixel)), alpha);
            aCanvas.setPixel(
                x, y,
                qRgba(GetRValue(blended), GetGValue(blended), GetBValue(blended), qAlpha(pixel)));
        }
    }
}

void FillAndFade(const QRect& aRect, TColor aColor, QImage& aCanvas)
{
    {
        // The inner block ends the painter before DrawFade changes the same image's pixels.
        QPainter painter(&aCanvas);
        painter.fillRect(aRect, TColorToQColor(aColor == clNone ? clWhite : aColor));
    }
    DrawFade(aCanvas, aRect);
}

int MulDiv(int aNumber, int aNumerator, int aDenominator)
{
    if (aDenominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(aNumber) * aNumerator;
    // Rounding works on magnitudes and the sign goes back on later: 5 / 2 gives (5 + 1) / 2 = 3,
    // and -5 / 2 gives -3.
    const std::int64_t half = std::abs(std::int64_t(aDenominator)) / 2;
    const bool negative = (product < 0) != (aDenominator < 0);
    const std::int64_t quotient = (std::abs(product) + half) / std::abs(std::int64_t(aDenominator));
    const std::int64_t result = negative ? -quotient : quotient;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

void SmoothResize(const QImage& aSource, QImage& aDest)
{
    if (aDest.format() != QImage::Format_RGB888)
        aDest = aDest.convertToFormat(QImage::Format_RGB888);
    if (aSource.isNull() || aDest.isNull())
        return;
    const QImage source = aSource.convertToFormat(QImage::Format_RGB888);
    if (source.size() == aDest.size())
    {
        aDest = source.copy();
        return;
    }
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    // Source pixels per target pixel: 3 columns onto 4 give 2 * 65536 / 4 = 32768, so the columns
    // read at 0, 0.5, 1 and 1.5.
    const int xStep = MulDiv(sourceWidth - 1, 65536, aDest.width());
    const int yStep = MulDiv(sourceHeight - 1, 65536, aDest.height());
    // The neighbours right of and below the last column and row are that
    // column and row again (a one-pixel source, or rounding of the step).
    const auto clampX = [sourceWidth](int aX) { return std::min(aX, sourceWidth - 1); };
    int y = 0;
    for (int row = 0; row < aDest.height(); ++row, y += yStep)
    {
        const int y0 = std::min(y >> 16, sourceHeight - 1);
        const uchar* line1 = source.constScanLine(y0);
        const uchar* line2 = source.constScanLine(y0 < sourceHeight - 1 ? y0 + 1 : y0);
        const int fy = (y & 0xFFFF) + 1;
        // The two row weights add up to 65537: at fraction 0 they are 65536 and 1.
        const int ify = ((~y) & 0xFFFF) + 1;
        uchar* out = aDest.scanLine(row);
        int x = 0;
        for (int column = 0; column < aDest.width(); ++column, x += xStep)
        {
            const int x0 = clampX(x >> 16);
            const int x1 = clampX(x0 + 1);
            const int fx = x & 0xFFFF;
            const int w2 = MulDiv(fx, ify, 65536);
            // Taking the remainder instead of rounding again keeps the four weights' total exact.
            const int w1 = ify - w2;
            const int w4 = MulDiv(fx, fy, 65536);
            const int w3 = fy - w4;
            for (int channel = 0; channel < 3; ++channel)
            {
                const std::uint32_t value =
                    std::uint32_t(line1[x0 * 3 + channel]) * std::uint32_t(w1) +
                    std::uint32_t(line1[x1 * 3 + channel]) * std::uint32_t(w2) +
                    std::uint32_t(line2[x0 * 3 + channel]) * std::uint32_t(w3) +
                    std::uint32_t(line2[x1 * 3 + channel]) * std::uint32_t(w4);
                // A full channel sums to 255 * 65537, which fits 32 bits and is still 255 after
                // the shift.
                out[column * 3 + channel] = uchar(value >> 16);
            }
        }
    }
}

QImage BlobToBitmap(const QByteArray& Blob)
{
    QBuffer buffer;
    buffer.setData(Blob);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "png");
    // The PNG format named above is honoured instead of choosing a decoder by content alone.
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}
