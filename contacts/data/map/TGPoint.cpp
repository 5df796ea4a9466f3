/*
 * Copies a vertex: first the inherited position, then its level.
 */
#include "TGPoint.h"

void TGPoint::Assign(const TGPoint& aSource)
{
    TGPosition::operator=(aSource);
    FLevel = aSource.FLevel;
}
