/*
 * Clamps a latitude or longitude that is set on its own, while the constructor stores its values
 * as given; parsing and formatting are left to shared helpers.
 */
#include "TGPosition.h"

#include "GMapText.h"

void TGPosition::SetLatitude(float aValue)
{
    FLatitude = GClampLatitude(aValue);
}

void TGPosition::SetLongitude(float aValue)
{
    FLongitude = GClampLongitude(aValue);
}

void TGPosition::SetLatLong(const QString& aLatLong)
{
    GReadLatLong(aLatLong, FLatitude, FLongitude);
}

QString TGPosition::DisplayName() const
{
    return GPositionDisplayName(FLatitude, FLongitude);
}

QString TGPosition::Script() const
{
    return GPositionScript(FLatitude, FLongitude);
}
