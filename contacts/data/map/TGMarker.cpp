/*
 * Writes the Leaflet script for one marker in the order the browser must run it: icon, marker,
 * popup, event handlers, adding to the map, opening the popup. Later statements use script
 * variables that earlier ones set, so the parts cannot change places freely.
 */
#include "TGMarker.h"

#include "GMapText.h"
#include "TGIcon.h"

void TGMarker::Assign(const TGMarker& aSource)
{
    if (&aSource == this)
        return;
    FName = aSource.FName;
    TGPosition::operator=(aSource);
    FIcon = aSource.FIcon;
    FTitle = aSource.FTitle;
    FOptions = aSource.FOptions;
    FInfo.Assign(aSource.FInfo);
    FEvents.Assign(aSource.FEvents);
}

QString TGMarker::GenerateScript(const QString& aMapName) const
{
    const QString m = FName.isEmpty() ? QStringLiteral("marker") : FName;
    QString result;
    if (FIcon)
        result += FIcon->GenerateScript();

    // Leaflet markers neither bounce nor show a cross while dragged, so
    // moBouncy and moDragCrossMove have nothing to write.
    QString options;
    if (!FOptions.Contains(moClickable))
        options += "interactive: false, ";
    if (FOptions.Contains(moDraggable))
        options += "draggable: true, ";
    if (!FTitle.isEmpty())
        options += "title: \"" + GScriptString(FTitle) + "\", ";
    if (FIcon)
        options += "icon: icon, ";
    // Each option ends in a comma and a space, and chopped(2) takes off the last pair: "draggable:
    // true, " becomes ", {draggable: true}".
    if (!options.isEmpty())
        options = ", {" + options.chopped(2) + "}";

    result += "    " + m + " = L.marker(" + Script() + options + ");" + GCR;

    // A bound popup opens when the marker is clicked.
    const QString j = m + "Info";
    if (FInfo.Count() > 0)
    {
        result += TGInfo::GenerateScript(FInfo, j, QString(), QStringLiteral("  "));
        result += "    " + m + ".bindPopup(" + j + ");" + GCR;
    }
    FEvents.ForEach([&](const TGEvent& aEvent) { result += aEvent.GenerateScript(m, QString()); });
    result += "    " + aMapName + ".addLayer(" + m + ");" + GCR;
    // The popup opens last because it must be bound and its marker on the map; without tabs
    // nothing was bound.
    if (FOptions.Contains(moAutoInfo) && FInfo.Count() > 0)
        result += "    " + m + ".openPopup();" + GCR;
    return result;
}
