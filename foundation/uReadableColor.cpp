/*
 * Measures the contrast of two colours and picks or shifts a text colour until it can be read on a
 * background. All decisions go through ContrastRatio, which compares relative luminance and gives
 * the same result in either order.
 */
#include "uReadableColor.h"

#include <algorithm>
#include <cmath>

namespace
{
double Linear(double aChannel)
{
    // Undoes the sRGB encoding; the weights in Luminance apply to linear light only.
    return aChannel <= 0.03928 ? aChannel / 12.92 : std::pow((aChannel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& aColor)
{
    const QColor rgb = aColor.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}
} // namespace

double ContrastRatio(const QColor& aOne, const QColor& aOther)
{
    const double one = Luminance(aOne);
    const double other = Luminance(aOther);
    // The offset keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

QColor ReadableOn(const QColor& aColor, const QColor& aBackground, double aRatio)
{
    if (ContrastRatio(aColor, aBackground) >= aRatio)
        return aColor;
    // Towards white on a dark background, towards black on a light one,
    // keeping the hue: the colour still tells the words apart.
    const bool lighten =
        ContrastRatio(Qt::white, aBackground) > ContrastRatio(Qt::black, aBackground);
    const QColor hsl = aColor.toHsl();
    QColor readable = aColor;
    for (int step = 1; step <= 20; ++step)
    {
        // Each step covers a twentieth of the way. From lightness 0.4, step 5 gives 0.55 when
        // lightening and 0.3 when darkening; step 20 ends at exactly 1 or 0, the best this
        // direction offers even if aRatio is not reached.
        const double lightness = lighten ? hsl.lightnessF() + (1 - hsl.lightnessF()) * step / 20
                                         : hsl.lightnessF() * (20 - step) / 20;
        readable = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness);
        if (ContrastRatio(readable, aBackground) >= aRatio)
            break;
    }
    return readable.toRgb();
}

QColor TextColorOn(const QColor& aBackground)
{
    // A tie goes to black.
    return ContrastRatio(Qt::white, aBackground) > ContrastRatio(Qt::black, aBackground)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}
