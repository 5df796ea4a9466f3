/*
 * Turns a polyline into Leaflet script and, separately, into encoded polyline text. The script
 * comes from the vertices alone and does not look at FEncoded; EncodePath and EncodeLevels are
 * static and take the points they are given.
 */
#include "TGPolyLine.h"

#include "GMapText.h"

#include <algorithm>
#include <cmath>

namespace
{
// Appends one signed number in groups of five bits, lowest group first. The shift frees the lowest
// bit for the sign and the inversion keeps small negative numbers short: 1 becomes 2 and is
// written "A", -1 becomes 1 and is written "@". The bit 0x20 says that another group follows.
void EncodeSigned(qint64 aValue, QString& aText)
{
    quint64 value = static_cast<quint64>(aValue) << 1;
    if (aValue < 0)
        value = ~value;
    while (value >= 0x20)
    {
        aText += QChar(static_cast<char16_t>((0x20 | (value & 0x1F)) + 63));
        value >>= 5;
    }
    aText += QChar(static_cast<char16_t>(value + 63));
}

qint64 ToE5(float aValue)
{
    return std::llround(static_cast<double>(aValue) * 100000.0);
}

QString ColourText(TGColour aColour)
{
    return "\"#" + QStringLiteral("%1").arg(aColour & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper() +
           "\"";
}
} // namespace

void TGPolyLine::SetWeight(TGLineWeight aValue)
{
    FWeight = std::clamp(aValue, GMinLineWeight, GMaxLineWeight);
}

void TGPolyLine::SetOpacity(TGLineOpacity aValue)
{
    FOpacity = std::clamp(aValue, GMinLineOpacity, GMaxLineOpacity);
}

QString TGPolyLine::DisplayName() const
{
    return FName + " (" + QString::number(FPoints.Count()) + ")";
}

void TGPolyLine::Assign(const TGPolyLine& aSource)
{
    if (&aSource == this)
        return;
    FName = aSource.FName;
    FPoints.Assign(aSource.FPoints);
    FColour = aSource.FColour;
    FWeight = aSource.FWeight;
    FOpacity = aSource.FOpacity;
    FEncoded = aSource.FEncoded;
    FEvents.Assign(aSource.FEvents);
}

QString TGPolyLine::EncodePath(const TGPointCollection& aPoints)
{
    // Each vertex is written as its difference from the one before, the first from 0,0. The
    // differences are taken between rounded values, so rounding errors do not add up along the
    // line.
    QString result;
    qint64 previousLatitude = 0;
    qint64 previousLongitude = 0;
    aPoints.ForEach(
        [&](const TGPoint& aPoint)
        {
            const qint64 latitude = ToE5(aPoint.Latitude());
            const qint64 longitude = ToE5(aPoint.Longitude());
            EncodeSigned(latitude - previousLatitude, result);
            EncodeSigned(longitude - previousLongitude, result);
            previousLatitude = latitude;
            previousLongitude = longitude;
        });
    return result;
}

QString TGPolyLine::EncodeLevels(const TGPointCollection& aPoints)
{
    QString result;
    aPoints.ForEach([&](const TGPoint& aPoint)
                    { result += QChar(static_cast<char16_t>(aPoint.Level() + 63)); });
    return result;
}

QString TGPolyLine::GenerateScript(const QString& aMapName) const
{
    const QString p = FName.isEmpty() ? QStringLiteral("polyline") : FName;
    // Leaflet reads no encoded form, so an encoded line is written point by
    // point as well; every point is shown at every zoom.
    QString result = QStringLiteral("    points = [];") + GCR;
    FPoints.ForEach([&](const TGPoint& aPoint)
                    { result += "    points.push(" + aPoint.Script() + ");" + GCR; });
    // The opacity goes from percent to a fraction here: 50 becomes 0.5.
    result += "    " + p + " = L.polyline(points, {color: " + ColourText(FColour) +
              ", weight: " + QString::number(FWeight) +
              ", opacity: " + GFormatShortest(FOpacity / 100.0) + "});" + GCR;
    FEvents.ForEach([&](const TGEvent& aEvent) { result += aEvent.GenerateScript(p, QString()); });
    result += "    " + aMapName + ".addLayer(" + p + ");" + GCR;
    return result;
}
