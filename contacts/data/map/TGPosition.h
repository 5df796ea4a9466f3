#pragma once

#include <QString>

// A place on the map. Writing clamps the latitude to -90..90 and the
// longitude to -180..180.
class TGPosition
{
public:
    TGPosition() = default;
    TGPosition(float aLatitude, float aLongitude) : FLatitude(aLatitude), FLongitude(aLongitude) {}

    float Latitude() const { return FLatitude; }
    void SetLatitude(float aValue);
    float Longitude() const { return FLongitude; }
    void SetLongitude(float aValue);

    // Sets both from a "lat,long" text; see GReadLatLong.
    void SetLatLong(const QString& aLatLong);
    // "%7.3f,%7.3f" of latitude and longitude.
    QString DisplayName() const;
    // "L.latLng(%10.6f,%10.6f)".
    QString Script() const;

private:
    float FLatitude = 0.0f;
    float FLongitude = 0.0f;
};
