#pragma once

#include <QtGlobal>
#include <initializer_list>

// The kinds and ranges that describe a web map. The zoom's ordinal is the
// zoom level written into the page.

enum TGMapType
{
    mtMap,
    mtSatellite,
    mtHybrid
};

enum TGMapZoom
{
    mz00,
    mz01World,
    mz02Hemisphere,
    mz03Continent,
    mz04,
    mz05Country,
    mz06,
    mz07State,
    mz08,
    mz09,
    mz10,
    mz11,
    mz12City,
    mz13,
    mz14Suburb,
    mz15,
    mz16,
    mz17Street
};

enum TGMapControl
{
    mcLargeMap,
    mcSmallMap,
    mcSmallZoom,
    mcScale,
    mcMapType,
    mcOverviewMap
};

enum TGMapOption
{
    moAllowDrag,
    moAllowInfoWins,
    moDoubleClickZoom,
    moContinuousZoom
};

enum TGMarkerOption
{
    moAutoInfo,
    moBouncy,
    moClickable,
    moDraggable,
    moDragCrossMove
};

// A set of enumeration values, one bit per ordinal.
template <class E> class TGSet
{
public:
    constexpr TGSet() = default;
    constexpr TGSet(std::initializer_list<E> aValues)
    {
        for (E value : aValues)
            FBits |= Bit(value);
    }

    constexpr bool Contains(E aValue) const { return (FBits & Bit(aValue)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Include(E aValue) { FBits |= Bit(aValue); }
    constexpr void Exclude(E aValue) { FBits &= ~Bit(aValue); }
    constexpr bool operator==(const TGSet&) const = default;

private:
    static constexpr quint32 Bit(E aValue) { return quint32(1) << static_cast<int>(aValue); }

    quint32 FBits = 0;
};

using TGMapControls = TGSet<TGMapControl>;
using TGMapOptions = TGSet<TGMapOption>;
using TGMarkerOptions = TGSet<TGMarkerOption>;

// Line width in pixels, 1..20, and opacity in percent, 0..100.
using TGLineWeight = int;
using TGLineOpacity = int;
constexpr TGLineWeight GMinLineWeight = 1;
constexpr TGLineWeight GMaxLineWeight = 20;
constexpr TGLineOpacity GMinLineOpacity = 0;
constexpr TGLineOpacity GMaxLineOpacity = 100;

// A colour as 0xRRGGBB.
using TGColour = quint32;
constexpr TGColour GColourBlack = 0x000000;
