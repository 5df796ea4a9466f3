#pragma once

#include <QString>
#include <QStringList>

// Text pieces of the map pages. Numbers are always written and read with "."
// as decimal separator, whatever the locale.

// Line end of the generated page.
inline constexpr QChar GCR = u'\r';

// printf "%<width>.<decimals>f", right-aligned with blanks.
QString GFormatFixed(double aValue, int aWidth, int aDecimals);
// The shortest decimal text that reads back as the same value ("1", "0.5").
QString GFormatShortest(double aValue);
// "L.latLng(%10.6f,%10.6f)".
QString GPositionScript(float aLatitude, float aLongitude);
// "%7.3f,%7.3f", the display name of a position.
QString GPositionDisplayName(float aLatitude, float aLongitude);

// The value of a text for a double-quoted script string. Besides the
// backslash and the double quote, "<" and ">" are written as escapes so that
// no text can close the script element or the CDATA section around it, and
// line breaks are dropped.
QString GScriptString(const QString& aText);
// Each line followed by CR LF, as a string list gives its text.
QString GListText(const QStringList& aLines);

// Bounds of a position; a value beyond one becomes that bound. A value that
// is no number at all becomes 0, so that no page ever holds one.
float GClampLatitude(float aValue);
float GClampLongitude(float aValue);

// A decimal number with "." as separator; raises EConvertError otherwise.
double GReadFloat(const QString& aText);
// Reads a "lat,long" text and clamps both values. Raises EGMapException when
// there is no comma and EConvertError when a part is no number.
void GReadLatLong(const QString& aLatLong, float& aLatitude, float& aLongitude);
