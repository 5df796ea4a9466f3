/*
 * Writes the JavaScript that puts a marker on a map, and copies markers. The order of the script
 * matters: the icon comes before the constructor that names it, listeners follow once the marker
 * variable is set, and an automatic info window opens only after addOverlay. Info texts and events
 * write their own parts.
 */
#include "TGMarker.h"

#include "GMapText.h"
#include "TGIcon.h"

void TGMarker::Assign(const TGMarker& aSource)
{
    if (&aSource == this)
        return;
    FName = aSource.FName;
    // The field copies do not cover the base class part, so it needs its own call.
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

    QString options;
    if (!FOptions.Contains(moBouncy))
        options += "bouncy: false, ";
    if (!FOptions.Contains(moClickable))
        options += "clickable: false, ";
    if (FOptions.Contains(moDraggable))
        options += "draggable: true, ";
    if (FOptions.Contains(moDragCrossMove))
        options += "dragCrossMove: true, ";
    if (!FTitle.isEmpty())
        options += "title: \"" + GScriptString(FTitle) + "\", ";
    if (FIcon)
        options += "icon: icon, ";
    // Each option ends in a comma and a space, which the last one must lose: "bouncy: false, "
    // becomes ", {bouncy: false}".
    if (!options.isEmpty())
        options = ", {" + options.chopped(2) + "}";

    result += "    " + m + " = new GMarker(" + Script() + options + ");" + GCR;

    const QString j = m + "Info";
    // The click listener and the automatic opening share this call, so both open the window alike.
    const QString openCall = m + ".openInfoWindow" + TGInfo::OpenCallSuffix(FInfo) + "(" + j + ");";
    if (FInfo.Count() > 0)
    {
        result += TGInfo::GenerateScript(FInfo, j, QString(), QStringLiteral("  "));
        result += "    GEvent.addListener(" + m + ", \"click\", function() {" + GCR + "      " +
                  openCall + GCR + "    });" + GCR;
    }
    FEvents.ForEach([&](const TGEvent& aEvent) { result += aEvent.GenerateScript(m, QString()); });
    result += "    " + aMapName + ".addOverlay(" + m + ");" + GCR;
    if (FOptions.Contains(moAutoInfo) && FInfo.Count() > 0)
        result += "    " + openCall + GCR;
    return result;
}
