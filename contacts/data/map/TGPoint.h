#pragma once

#include "TGCollection.h"
#include "TGPosition.h"

#include <QString>

// One vertex of a polyline.
class TGPoint : public TGPosition
{
public:
    // The zoom level class of the vertex in the encoded form.
    quint8 Level() const { return FLevel; }
    void SetLevel(quint8 aValue) { FLevel = aValue; }

    void Assign(const TGPoint& aSource);

private:
    quint8 FLevel = 3;
};

using TGPointCollection = TGCollection<TGPoint>;
