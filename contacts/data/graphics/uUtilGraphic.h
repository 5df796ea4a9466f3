#pragma once

#include "TColor.h"

#include <QImage>
#include <QRect>

// Colour blending and the small picture effects of the tag buttons and the
// tag menus' swatches, and the bilinear picture resize of the reports.
// Rectangles are given in Qt terms; their "bottom" below is y + height.

// aAlpha/256 of aColor1 over aColor2, in 32-bit unsigned arithmetic (so white
// over white gives 254 per channel). System colours are resolved first.
TColor BlendColors(TColor aColor1, TColor aColor2, int aAlpha);

// Lightens the upper band of aRect on aCanvas toward white: the band is
// (y + height) / 2 rows high, the first row gets alpha 150, each further row 7
// less, so at most 22 rows change.
void DrawFade(QImage& aCanvas, const QRect& aRect);

// Fills aRect with aColor (white for clNone), then DrawFade.
void FillAndFade(const QRect& aRect, TColor aColor, QImage& aCanvas);

// Draws aSource into aDest's current size with bilinear filtering (16.16 fixed
// point); both end up 24-bit. Equal sizes copy. An empty aSource or aDest
// leaves aDest's pixels as they are.
void SmoothResize(const QImage& aSource, QImage& aDest);

// aNumber * aNumerator / aDenominator in 64 bits, rounded half away from
// zero; -1 when aDenominator is 0 or the result does not fit.
int MulDiv(int aNumber, int aNumerator, int aDenominator);

// The bytes of a PNG picture as an image; a null image when they are none.
QImage BlobToBitmap(const QByteArray& Blob);
