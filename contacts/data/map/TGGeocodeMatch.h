#pragma once

#include <QString>

// One place the geocoder found for an address.
class TGGeocodeMatch
{
public:
    TGGeocodeMatch(const QString& aAddress, int aAccuracy, const QString& aLatLong)
        : FAddress(aAddress), FAccuracy(aAccuracy), FLatLong(aLatLong)
    {
    }

    // The address as the geocoder wrote it.
    QString Address() const { return FAddress; }
    // The geocoder's accuracy class of the match.
    int Accuracy() const { return FAccuracy; }
    // Latitude, comma, longitude, the numbers as the geocoder wrote them.
    QString LatLong() const { return FLatLong; }

private:
    QString FAddress;
    int FAccuracy;
    QString FLatLong;
};
