#pragma once

#include "TGCollection.h"

#include <QString>

// One vertex of a polyline.
class TGPoint
{
public:
    // Clamped to -90..90 and -180..180 when written.
    float Latitude() const { return FLatitude; }
    void SetLatitude(float aValue);
    float Longitude() const { return FLongitude; }
    void SetLongitude(float aValue);
    // The zoom level class of the vertex in the encoded form.
    quint8 Level() const { return FLevel; }
    void SetLevel(quint8 aValue) { FLevel = aValue; }

    // Sets the position from a "lat,long" text; see GReadLatLong.
    void SetLatLong(const QString& aLatLong);

    QString DisplayName() const;
    void Assign(const TGPoint& aSource);

private:
    float FLatitude = 0.0f;
    float FLongitude = 0.0f;
    quint8 FLevel = 3;
};

using TGPointCollection = TGCollection<TGPoint>;
