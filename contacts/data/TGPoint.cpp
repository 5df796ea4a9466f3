/*
 * Keeps a vertex's coordinates in range by passing single values through a clamp, while Assign
 * copies the stored values, level included, just as they are.
 */
#include "TGPoint.h"

#include "GMapText.h"

void TGPoint::SetLatitude(float aValue)
{
    FLatitude = GClampLatitude(aValue);
}

void TGPoint::SetLongitude(float aValue)
{
    FLongitude = GClampLongitude(aValue);
}

void TGPoint::SetLatLong(const QString& aLatLong)
{
    GReadLatLong(aLatLong, FLatitude, FLongitude);
}

QString TGPoint::DisplayName() const
{
    return GPositionDisplayName(FLatitude, FLongitude);
}

void TGPoint::Assign(const TGPoint& aSource)
{
    FLatitude = aSource.FLatitude;
    FLongitude = aSource.FLongitude;
    FLevel = aSource.FLevel;
}
