#pragma once

#include "TGMap.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// Building blocks of map descriptions for the tests of the map page and its items.

// Joins lines with the page's CR line end, a CR after every line.
inline QString Lines(const QStringList& aLines)
{
    QString result;
    for (const QString& line : aLines)
        result += line + "\r";
    return result;
}

inline TGMarker& AddMarker(TGMap& aMap, float aLatitude, float aLongitude)
{
    TGMarker& marker = aMap.Markers().Add();
    marker.SetLatitude(aLatitude);
    marker.SetLongitude(aLongitude);
    return marker;
}

inline TGEvent& AddEvent(TGEventCollection& aEvents, const QString& aAction,
                         const QStringList& aHandler)
{
    TGEvent& event = aEvents.Add();
    event.SetAction(aAction);
    event.SetHandler(aHandler);
    return event;
}

inline TGInfo& AddTab(TGInfoCollection& aTabs, const QString& aTitle, const QStringList& aContent)
{
    TGInfo& tab = aTabs.Add();
    tab.SetTitle(aTitle);
    tab.SetContent(aContent);
    return tab;
}

inline TGPolyLine& AddLine(TGMap& aMap, std::initializer_list<std::pair<float, float>> aPoints)
{
    TGPolyLine& line = aMap.PolyLines().Add();
    for (const auto& [latitude, longitude] : aPoints)
    {
        TGPoint& point = line.Points().Add();
        point.SetLatitude(latitude);
        point.SetLongitude(longitude);
    }
    return line;
}
