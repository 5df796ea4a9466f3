#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as the windows and the database keep it: red in the low byte,
// then green and blue (0x00BBGGRR). Negative values name a system colour by
// its index in the low byte; clNone means "no colour".
using TColor = qint32;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
// System colours (index in the low byte).
inline constexpr TColor clSystemColor = qint32(0xFF000000);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clBtnFace = clSystemColor | 15;

// The RGB value of a system colour from the application's palette; any
// other value is returned as it is.
TColor ColorToRGB(TColor aColor);

// An invalid QColor for clNone; system colours resolved.
QColor TColorToQColor(TColor aColor);
// clNone for an invalid colour; the alpha channel is dropped.
TColor QColorToTColor(const QColor& aColor);

inline constexpr TColor RGBToColor(int aRed, int aGreen, int aBlue)
{
    return TColor((aRed & 0xFF) | ((aGreen & 0xFF) << 8) | ((aBlue & 0xFF) << 16));
}
inline constexpr int GetRValue(TColor aColor)
{
    return aColor & 0xFF;
}
inline constexpr int GetGValue(TColor aColor)
{
    return (aColor >> 8) & 0xFF;
}
inline constexpr int GetBValue(TColor aColor)
{
    return (aColor >> 16) & 0xFF;
}
