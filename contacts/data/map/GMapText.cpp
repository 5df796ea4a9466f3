/*
 * Turns numbers, positions and free text into pieces of script, and reads a typed position back.
 * The position texts are built on GFormatFixed, and GReadLatLong on GReadFloat. Nothing here keeps
 * state. The formatting functions write what they are given, so clamping has to happen before they
 * are called.
 */
#include "GMapText.h"

#include "EConvertError.h"
#include "EGMapException.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
float ClampTo(float aValue, float aBound)
{
    // Comparisons with NaN are false, so std::clamp would hand it back unchanged.
    if (std::isnan(aValue))
        return 0.0f;
    return std::clamp(aValue, -aBound, aBound);
}
} // namespace

QString GFormatFixed(double aValue, int aWidth, int aDecimals)
{
    // The largest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, aValue, std::chars_format::fixed, aDecimals);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // The width is a minimum and cuts nothing off: -122.084095 at width 10 keeps its 11
    // characters.
    return text.rightJustified(aWidth, u' ');
}

QString GFormatShortest(double aValue)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString GPositionScript(float aLatitude, float aLongitude)
{
    return "L.latLng(" + GFormatFixed(aLatitude, 10, 6) + "," + GFormatFixed(aLongitude, 10, 6) +
           ")";
}

QString GPositionDisplayName(float aLatitude, float aLongitude)
{
    return GFormatFixed(aLatitude, 7, 3) + "," + GFormatFixed(aLongitude, 7, 3);
}

QString GScriptString(const QString& aText)
{
    QString result;
    result.reserve(aText.size() + 8);
    for (const QChar c : aText)
    {
        switch (c.unicode())
        {
        // Nothing takes the place of a break, so the lines "a" and "b" become "ab".
        case u'\r':
        case u'\n':
            break;
        case u'\\':
            result += u"\\\\";
            break;
        case u'"':
            result += u"\\\"";
            break;
        // A script reads the escape as the same character, while an HTML parser sees no tag in it.
        case u'<':
            result += u"\\u003C";
            break;
        case u'>':
            result += u"\\u003E";
            break;
        case 0x2028:
        case 0x2029:
            // Line terminators inside a string literal end it in older engines.
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            break;
        default:
            if (c.unicode() < 0x20 && c != u'\t')
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                result += c;
        }
    }
    return result;
}

QString GListText(const QStringList& aLines)
{
    QString result;
    for (const QString& line : aLines)
        result += line + "\r\n";
    return result;
}

float GClampLatitude(float aValue)
{
    return ClampTo(aValue, 90.0f);
}

float GClampLongitude(float aValue)
{
    // Values are cut off, not wrapped round: 190 becomes 180, not -170.
    return ClampTo(aValue, 180.0f);
}

double GReadFloat(const QString& aText)
{
    QLocale locale = QLocale::c();
    // Otherwise a comma could pass as a thousands separator: "1,2,345" leaves "2,345" as the
    // longitude, which must be refused.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(aText.trimmed(), &ok);
    // The finite test refuses words such as "inf" and "nan", which the conversion accepts.
    if (!ok || !std::isfinite(value))
        throw EConvertError("'" + aText + "' is not a valid floating point value");
    return value;
}

void GReadLatLong(const QString& aLatLong, float& aLatitude, float& aLongitude)
{
    const qsizetype comma = aLatLong.indexOf(u',');
    if (comma < 0)
        throw EGMapException(QStringLiteral("Format must be \"lat,long\""));
    // Both parts are read before anything is stored, so a bad text changes nothing.
    const double latitude = GReadFloat(aLatLong.left(comma));
    const double longitude = GReadFloat(aLatLong.mid(comma + 1));
    aLatitude = static_cast<float>(std::clamp(latitude, -90.0, 90.0));
    aLongitude = static_cast<float>(std::clamp(longitude, -180.0, 180.0));
}
