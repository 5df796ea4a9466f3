#pragma once

#include <QColor>

// Contrast of two colours as the accessibility guidelines measure it: from 1
// (equal) to 21 (black on white).
double ContrastRatio(const QColor& aOne, const QColor& aOther);

// aColor, lightened on a dark background or darkened on a light one just
// enough to reach aRatio against aBackground (as near as black or white get).
QColor ReadableOn(const QColor& aColor, const QColor& aBackground, double aRatio = 4.5);

// Black or white, whichever reads better on aBackground.
QColor TextColorOn(const QColor& aBackground);
