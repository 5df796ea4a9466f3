#pragma once

#include "GMapTypes.h"
#include "TGCollection.h"
#include "TGEvent.h"
#include "TGPoint.h"

#include <QString>

// A line through points on the map. The page always gets the points
// themselves; the encoded forms remain for callers that store or send lines.
class TGPolyLine
{
public:
    // The script variable of the line.
    QString Name() const { return FName; }
    void SetName(const QString& aValue) { FName = aValue; }
    TGPointCollection& Points() { return FPoints; }
    const TGPointCollection& Points() const { return FPoints; }
    TGColour Colour() const { return FColour; }
    void SetColour(TGColour aValue) { FColour = aValue & 0xFFFFFF; }
    // Clamped to GMinLineWeight..GMaxLineWeight.
    TGLineWeight Weight() const { return FWeight; }
    void SetWeight(TGLineWeight aValue);
    // Percent, clamped to GMinLineOpacity..GMaxLineOpacity.
    TGLineOpacity Opacity() const { return FOpacity; }
    void SetOpacity(TGLineOpacity aValue);
    bool Encoded() const { return FEncoded; }
    void SetEncoded(bool aValue) { FEncoded = aValue; }
    TGEventCollection& Events() { return FEvents; }
    const TGEventCollection& Events() const { return FEvents; }

    QString DisplayName() const;
    void Assign(const TGPolyLine& aSource);

    // The script that creates the line and adds it to the map aMapName.
    QString GenerateScript(const QString& aMapName) const;

    // The encoded polyline text of the points (the published algorithm at five
    // decimals) and of their levels.
    static QString EncodePath(const TGPointCollection& aPoints);
    static QString EncodeLevels(const TGPointCollection& aPoints);

private:
    QString FName = QStringLiteral("polyline");
    TGPointCollection FPoints;
    TGColour FColour = GColourBlack;
    TGLineWeight FWeight = 1;
    TGLineOpacity FOpacity = 100;
    bool FEncoded = false;
    TGEventCollection FEvents;
};

using TGPolyLineCollection = TGCollection<TGPolyLine>;
