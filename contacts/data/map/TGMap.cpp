/*
 * Builds a complete web page around a Leaflet map from the object's settings, and looks up
 * addresses. GenerateScript writes the page and takes its script from MapScript, whose load()
 * function collects the tile layers and the scripts of the events, markers, lines and info tabs.
 * These parts all address the map through the script variable named by FMapName, which is written
 * unescaped and so must be a valid script identifier. Geocode stands apart from the page: it sends
 * one request and hands the reply on to be read.
 */
#include "TGMap.h"

#include "EGMapException.h"
#include "GGeocoder.h"
#include "GMapBuiltIns.h"
#include "GMapText.h"
#include "TGGeocodeMatch.h"

#include <QUrl>
#include <exception>

namespace
{
struct TNamedOption
{
    TGMapOption Option;
    const char* Word;
};

// The Leaflet map options of the map options, in the order of TGMapOption.
// "infoWindows" is the page adapter's own.
constexpr TNamedOption GMapOptionWords[] = {
    {moAllowDrag, "dragging"},
    {moAllowInfoWins, "infoWindows"},
    {moDoubleClickZoom, "doubleClickZoom"},
    {moContinuousZoom, "zoomAnimation"},
};

// Assign and TileLayersScript walk this list, so a type missing from it would be neither copied
// nor written. Its order is also the order of the layers in the page.
constexpr TGMapType GMapTypes[] = {mtMap, mtSatellite, mtHybrid};

// The name is both the key of the layer in the page's table and its label in the layer switcher,
// so adding and showing a layer must both take it from here.
QString MapTypeName(TGMapType aType)
{
    switch (aType)
    {
    case mtSatellite:
        return QStringLiteral("Satellite");
    case mtHybrid:
        return QStringLiteral("Hybrid");
    case mtMap:
        break;
    }
    return QStringLiteral("Map");
}
} // namespace

TGMap::TGMap(QObject* aOwner)
    : QObject(aOwner), FLeafletPath(GDefaultLeafletPath()), FGeocoderURL(GDefaultGeocoderURL()),
      FHttpGet(GNetworkHttpGet())
{
    // Only the normal map is given tiles here; TileLayersScript falls back to it when the chosen
    // type has no template.
    FTileURLTemplates[mtMap] = GDefaultTileURLTemplate();
    FTileAttributions[mtMap] = GDefaultTileAttribution();
}

// The delegated constructor sets the defaults first, then the arguments replace their own fields.
TGMap::TGMap(QObject* aOwner, float aLatitude, float aLongitude, int aWidth, int aHeight,
             TGMapZoom aZoom, TGMapControls aControls, TGMapType aMapType)
    : TGMap(aOwner)
{
    FCentre = TGPosition(aLatitude, aLongitude);
    FWidth = aWidth;
    FHeight = aHeight;
    FZoom = aZoom;
    FControls = aControls;
    FMapType = aMapType;
}

TGMap::~TGMap() = default;

// Events, markers, lines and tabs are copied item by item, so both maps can be changed apart
// afterwards. The target's former items are freed, which ends any reference to them. The HTTP
// function is not copied; the target keeps its own.
void TGMap::Assign(const TGMap& aSource)
{
    if (&aSource == this)
        return;
    FKey = aSource.FKey;
    FMapName = aSource.FMapName;
    FTitle = aSource.FTitle;
    FWidth = aSource.FWidth;
    FHeight = aSource.FHeight;
    FCentre = aSource.FCentre;
    FZoom = aSource.FZoom;
    FControls = aSource.FControls;
    FMapType = aSource.FMapType;
    FOptions = aSource.FOptions;
    FEvents.Assign(aSource.FEvents);
    FOtherLoad = aSource.FOtherLoad;
    FOtherHeader = aSource.FOtherHeader;
    FOtherHTMLBefore = aSource.FOtherHTMLBefore;
    FOtherHTMLAfter = aSource.FOtherHTMLAfter;
    FMarkers.Assign(aSource.FMarkers);
    FPolyLines.Assign(aSource.FPolyLines);
    FInfo.Assign(aSource.FInfo);
    FInfoPosition = aSource.FInfoPosition;
    FLeafletPath = aSource.FLeafletPath;
    for (TGMapType type : GMapTypes)
    {
        FTileURLTemplates[type] = aSource.FTileURLTemplates[type];
        FTileAttributions[type] = aSource.FTileAttributions[type];
    }
    FGeocoderURL = aSource.FGeocoderURL;
}

QString TGMap::TileLayersScript() const
{
    const QString& n = FMapName;
    const QString types = n + "Types";
    QString result = "    " + types + " = {};" + GCR;
    int count = 0;
    for (TGMapType type : GMapTypes)
    {
        // A copy, so that the key goes into the page's address but not into the stored template.
        QString address = FTileURLTemplates[type];
        if (address.isEmpty())
            continue;
        if (address.contains(u"{key}"))
        {
            // This applies to every type that has a template, even one that is not shown at first.
            if (FKey.isEmpty())
                throw EGMapException(GMissingMapKeyText);
            // Percent-encoding keeps the key in one piece within the address: "a&b" becomes
            // "a%26b".
            address.replace(QStringLiteral("{key}"),
                            QString::fromLatin1(QUrl::toPercentEncoding(FKey)));
        }
        result += "    " + types + "[\"" + MapTypeName(type) + "\"] = L.tileLayer(\"" +
                  GScriptString(address) + "\", {attribution: \"" +
                  GScriptString(FTileAttributions[type]) + "\"});" + GCR;
        ++count;
    }
    // A type without tiles shows the normal map instead.
    const TGMapType shown = !FTileURLTemplates[FMapType].isEmpty() ? FMapType : mtMap;
    // With no template for the normal map either, the map appears without a tile layer.
    if (!FTileURLTemplates[shown].isEmpty())
        result += "    " + n + ".addLayer(" + types + "[\"" + MapTypeName(shown) + "\"]);" + GCR;
    // A switcher is of use only when there are at least two layers to choose from.
    if (FControls.Contains(mcMapType) && count > 1)
        result += "    " + n + ".addControl(L.control.layers(" + types + "));" + GCR;
    return result;
}

QString TGMap::MapScript() const
{
    const QString& n = FMapName;
    QString result = "var " + n + " = null;" + GCR + GCR;
    // window.L exists only when the Leaflet script was loaded; otherwise the else branch puts a
    // message in the map's place.
    result += QStringLiteral("function load() {") + GCR + "  if (window.L) {" + GCR;
    // Leaflet adds a zoom control unless told not to, so it is turned off here and added below
    // only when a control asks for it.
    result += "    " + n + " = L.map(\"map\", {" + GCR + "      zoomControl: false";
    for (const TNamedOption& option : GMapOptionWords)
        result += QStringLiteral(",") + GCR + "      " + option.Word + ": " +
                  (FOptions.Contains(option.Option) ? "true" : "false");
    result += GCR + QStringLiteral("    });") + GCR;
    // The view comes before layers and popups because Leaflet can place a position on the screen
    // only once centre and zoom are known. The zoom is the ordinal, so mz12City writes 12.
    result += "    " + n + ".setView(" + FCentre.Script() + ", " +
              QString::number(static_cast<int>(FZoom)) + ");" + GCR;
    result += TileLayersScript();
    // Any of the three gives the same Leaflet control, and several together still give just one.
    if (FControls.Contains(mcLargeMap) || FControls.Contains(mcSmallMap) ||
        FControls.Contains(mcSmallZoom))
        result += "    " + n + ".addControl(L.control.zoom());" + GCR;
    if (FControls.Contains(mcScale))
        result += "    " + n + ".addControl(L.control.scale());" + GCR;
    FEvents.ForEach([&](const TGEvent& aEvent)
                    { result += aEvent.GenerateScript(n, GMapEventArguments(aEvent.Action())); });
    FMarkers.ForEach([&](const TGMarker& aMarker) { result += aMarker.GenerateScript(n); });
    FPolyLines.ForEach([&](const TGPolyLine& aLine) { result += aLine.GenerateScript(n); });
    if (FInfo.Count() > 0)
    {
        const QString i = n + "Info";
        result +=
            TGInfo::GenerateScript(FInfo, i, QStringLiteral("    "), QStringLiteral("      "));
        result += "    " + n + ".openPopup(" + i + ", " + FInfoPosition.Script() + ");" + GCR;
    }
    // These lines are raw script and come last, so they can use the map and everything added to it
    // above.
    result += GListText(FOtherLoad) + GCR;
    result += QStringLiteral("  }") + GCR + "  else {" + GCR;
    // The path passes through two readers, first the script and then innerHTML, so it is escaped
    // for HTML first and for the script string second.
    result += "    document.getElementById(\"map\").innerHTML = \"Unable to load <a "
              "href='https://leafletjs.com/'>Leaflet</a> from " +
              GScriptString(FLeafletPath.toHtmlEscaped()) +
              ". Please check your browser's compatibility.\";" + GCR;
    result += QStringLiteral("  }") + GCR + "}" + GCR;
    return result;
}

QString TGMap::GenerateScript() const
{
    // Raises EGMapException when a tile address needs a key that is not set; the caller then gets
    // no page.
    const QString script = MapScript();
    const auto leafletFile = [this](const QString& aName)
    {
        return QUrl::fromLocalFile(FLeafletPath + "/" + aName)
            .toString(QUrl::FullyEncoded)
            .toHtmlEscaped();
    };
    QString page;
    page += QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">") +
            GCR;
    page += QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") + GCR + "<head>" + GCR;
    page +=
        QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>") +
        GCR;
    page += "<title>" + FTitle.toHtmlEscaped() + "</title>" + GCR;
    page += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + leafletFile("leaflet.css") +
            "\"/>" + GCR;
    page += "<script type=\"text/javascript\" src=\"" + leafletFile("leaflet.js") + "\"></script>" +
            GCR;
    // The CDATA marks stand behind script comment signs, so XML and HTML parsers both accept the
    // block. The CR after each mark ends that comment.
    page += QStringLiteral("<script type=\"text/javascript\">") + GCR + "//<![CDATA[" + GCR;
    // The adapter comes after leaflet.js and before the map's own script, whose listeners call
    // QorMap.
    page += GMapEventAdapterScript();
    page += script;
    page += QStringLiteral("//]]>") + GCR + "</script>" + GCR;
    page += GListText(FOtherHeader) + GCR + "</head>" + GCR;
    // Running load() from onload ensures that the "map" element below exists by then.
    page += QStringLiteral("<body onload=\"load()\" style=\"margin: 0px; padding: 0px;\">") + GCR;
    page += GListText(FOtherHTMLBefore) + GCR;
    // The id must stay "map", as both L.map and the failure message look the element up by it.
    page += "<div id=\"map\" style=\"width: " + QString::number(FWidth) +
            "px; height: " + QString::number(FHeight) + "px;\"></div>" + GCR;
    page += GListText(FOtherHTMLAfter) + GCR + "</body>" + GCR + "</html>";
    return page;
}

std::unique_ptr<TGGeocodeMatch> TGMap::Geocode(const QString& aAddress, QString& ErrorStr) const
{
    ErrorStr.clear();
    // A blank address is answered here with code 601, without sending a request.
    if (aAddress.trimmed().isEmpty())
    {
        ErrorStr = GGeocodeErrorText + "601 " + GGeocodeStatusMessage(QStringLiteral("601"));
        return nullptr;
    }
    const QUrl url = GGeocodeRequestURL(FGeocoderURL, aAddress);
    TGHttpReply reply;
    try
    {
        // Without a function or a valid address the reply keeps its defaults, not Ok and status 0,
        // and is read like a failed request.
        if (FHttpGet && url.isValid())
            reply = FHttpGet(url);
    }
    catch (const std::exception&)
    {
        // An exception from the HTTP function is turned into a failed reply, so the caller learns
        // of it through ErrorStr.
        reply = TGHttpReply();
    }
    return GReadGeocodeReply(reply, ErrorStr);
}
