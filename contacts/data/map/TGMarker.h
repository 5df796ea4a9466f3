#pragma once

#include "GMapTypes.h"
#include "TGCollection.h"
#include "TGEvent.h"
#include "TGInfo.h"
#include "TGPosition.h"

#include <QString>

class TGIcon;

// A marker on the map, with its tooltip, info-window tabs and event handlers.
class TGMarker : public TGPosition
{
public:
    // The script variable of the marker.
    QString Name() const { return FName; }
    void SetName(const QString& aValue) { FName = aValue; }
    // Not owned; none by default.
    const TGIcon* Icon() const { return FIcon; }
    void SetIcon(const TGIcon* aValue) { FIcon = aValue; }
    // The tooltip, plain text.
    QString Title() const { return FTitle; }
    void SetTitle(const QString& aValue) { FTitle = aValue; }
    TGMarkerOptions Options() const { return FOptions; }
    void SetOptions(TGMarkerOptions aValue) { FOptions = aValue; }
    TGInfoCollection& Info() { return FInfo; }
    const TGInfoCollection& Info() const { return FInfo; }
    TGEventCollection& Events() { return FEvents; }
    const TGEventCollection& Events() const { return FEvents; }

    // Copies every value; the icon is shared, not copied.
    void Assign(const TGMarker& aSource);

    // The script that creates the marker and adds it to the map aMapName.
    QString GenerateScript(const QString& aMapName) const;

private:
    QString FName = QStringLiteral("marker");
    const TGIcon* FIcon = nullptr;
    QString FTitle;
    TGMarkerOptions FOptions = {moBouncy, moClickable};
    TGInfoCollection FInfo;
    TGEventCollection FEvents;
};

using TGMarkerCollection = TGCollection<TGMarker>;
