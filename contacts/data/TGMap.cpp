/*
 * Turns the map's data into a complete HTML page and looks up addresses through the geocoder.
 * GenerateScript() builds the page around MapScript(), whose load() function creates the map and
 * then adds events, markers, polylines and the info window, each writing its own script. Geocode()
 * is independent of the page and shares only the key with it: it builds a request, sends it
 * through the replaceable FHttpGet and leaves the answer to GReadGeocodeAnswer().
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

// Each word completes a method name after enable or disable. With the default options the page
// calls enableDragging, enableInfoWindow, disableDoubleClickZoom and disableContinuousZoom, so
// every option is stated and none is left to the service's default.
constexpr TNamedOption GMapOptionWords[] = {
    {moAllowDrag, "Dragging"},
    {moAllowInfoWins, "InfoWindow"},
    {moDoubleClickZoom, "DoubleClickZoom"},
    {moContinuousZoom, "ContinuousZoom"},
};

struct TNamedControl
{
    TGMapControl Control;
    const char* Word;
};

constexpr TNamedControl GMapControlWords[] = {
    {mcLargeMap, "LargeMap"}, {mcSmallMap, "SmallMap"}, {mcSmallZoom, "SmallZoom"},
    {mcScale, "Scale"},       {mcMapType, "MapType"},   {mcOverviewMap, "OverviewMap"},
};

QString MapTypeWord(TGMapType aType)
{
    switch (aType)
    {
    case mtSatellite:
        return QStringLiteral("SATELLITE");
    case mtHybrid:
        return QStringLiteral("HYBRID");
    case mtMap:
        break;
    }
    // mtMap ends up here, and so would a value outside the enumeration.
    return QStringLiteral("NORMAL");
}
} // namespace

TGMap::TGMap(QObject* aOwner) : QObject(aOwner), FHttpGet(GNetworkHttpGet()) {}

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

// The transport is not copied: this map goes on using its own FHttpGet. Without the check for the
// same object, the collections would be assigned from themselves.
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
}

QString TGMap::MapScript() const
{
    // The name goes into the script unescaped, as a variable and as the start of others such as
    // mapInfo, so it has to be a valid JavaScript identifier.
    const QString& n = FMapName;
    QString result = "var " + n + " = null;" + GCR + GCR;
    result += QStringLiteral("function load() {") + GCR + "  if (GBrowserIsCompatible()) {" + GCR;
    result += "    " + n + " = new GMap2(document.getElementById(\"map\"));" + GCR;
    for (const TNamedOption& option : GMapOptionWords)
        result += "    " + n + "." + (FOptions.Contains(option.Option) ? "enable" : "disable") +
                  option.Word + "();" + GCR;
    // The centre is set before the map type, controls and overlays because the version-2 API
    // treats a map as loaded only once it has a centre.
    result += "    " + n + ".setCenter(" + FCentre.Script() + ", " +
              QString::number(static_cast<int>(FZoom)) + ");" + GCR;
    result += "    " + n + ".setMapType(G_" + MapTypeWord(FMapType) + "_MAP);" + GCR;
    for (const TNamedControl& control : GMapControlWords)
    {
        if (FControls.Contains(control.Control))
            result += "    " + n + ".addControl(new G" + control.Word + "Control());" + GCR;
    }
    FEvents.ForEach([&](const TGEvent& aEvent)
                    { result += aEvent.GenerateScript(n, GMapEventArguments(aEvent.Action())); });
    FMarkers.ForEach([&](const TGMarker& aMarker) { result += aMarker.GenerateScript(n); });
    FPolyLines.ForEach([&](const TGPolyLine& aLine) { result += aLine.GenerateScript(n); });
    if (FInfo.Count() > 0)
    {
        const QString i = n + "Info";
        result +=
            TGInfo::GenerateScript(FInfo, i, QStringLiteral("    "), QStringLiteral("      "));
        result += "    " + n + ".openInfoWindow" + TGInfo::OpenCallSuffix(FInfo) + "(" +
                  FInfoPosition.Script() + ", " + i + ");" + GCR;
    }
    // These lines go in unescaped and last within the compatible branch, so they can use the
    // finished map but do not run in a browser the API rejects.
    result += GListText(FOtherLoad) + GCR;
    result += QStringLiteral("  }") + GCR + "  else {" + GCR;
    result += "    document.getElementById(\"map\").innerHTML = \"Unable to load <a href='" +
              GMapHostURL(GMapWebHost()) +
              "/maps'>Google Maps</a>. Please check your browser's compatibility.\";" + GCR;
    result += QStringLiteral("  }") + GCR + "}" + GCR;
    return result;
}

QString TGMap::GenerateScript() const
{
    // Checked before any text is built, so a caller gets either a whole page or the exception.
    if (FKey.isEmpty())
        throw EGMapException(GGeocodeMissingKeyText);
    // The key is URL-safe text; encoding it keeps any other text from leaving
    // the attribute or adding query keys.
    const QString scriptURL = GMapHostURL(GMapWebHost()) + "/maps?file=api&amp;v=2&amp;key=" +
                              GHtmlEscape(QString::fromLatin1(QUrl::toPercentEncoding(FKey)));
    QString page;
    page += QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">") +
            GCR;
    page += QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                           "xmlns:v=\"urn:schemas-microsoft-com:vml\">") +
            GCR + "<head>" + GCR;
    page +=
        QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>") +
        GCR;
    page += "<title>" + GHtmlEscape(FTitle) + "</title>" + GCR;
    page += QStringLiteral("<style type=\"text/css\">") + GCR +
            "v\\:* { behavior:url(#default#VML); }" + GCR + "</style>" + GCR;
    page += "<script type=\"text/javascript\" src=\"" + scriptURL + "\"></script>" + GCR;
    // The CDATA section lets the script contain < and & when the page is parsed as XML. The
    // slashes hide its opening and closing marks from JavaScript, which is why each stands on a
    // line of its own.
    page += QStringLiteral("<script type=\"text/javascript\">") + GCR + "//<![CDATA[" + GCR;
    page += MapScript();
    page += QStringLiteral("//]]>") + GCR + "</script>" + GCR;
    page += GListText(FOtherHeader) + GCR + "</head>" + GCR;
    // load() runs only after the body has been read, so the map element written below already
    // exists when the script looks it up by its id.
    page += QStringLiteral("<body onload=\"load()\" onunload=\"GUnload()\" "
                           "style=\"margin: 0px; padding: 0px;\">") +
            GCR;
    page += GListText(FOtherHTMLBefore) + GCR;
    page += "<div id=\"map\" style=\"width: " + QString::number(FWidth) +
            "px; height: " + QString::number(FHeight) + "px;\"></div>" + GCR;
    page += GListText(FOtherHTMLAfter) + GCR + "</body>" + GCR + "</html>";
    return page;
}

std::unique_ptr<TGGeocodeMatch> TGMap::Geocode(const QString& aAddress, QString& ErrorStr) const
{
    ErrorStr.clear();
    // The request still goes out: the geocoder's own answer says more.
    if (FKey.isEmpty())
        ErrorStr = GGeocodeMissingKeyText;

    // The address and key are already percent-encoded, so the text is parsed as encoded: an
    // address "A & B" travels as A%20%26%20B, and its ampersand does not start a new query value.
    const QUrl url =
        QUrl::fromEncoded(GGeocodeRequestURL(FKey, aAddress).toLatin1(), QUrl::StrictMode);
    TGHttpReply reply;
    try
    {
        // With no transport or an invalid URL the reply keeps its defaults, and Ok being false
        // leads to the access error below.
        if (FHttpGet && url.isValid())
            reply = FHttpGet(url);
    }
    catch (const std::exception&)
    {
        reply = TGHttpReply();
    }
    // The size is checked again because a transport set by the caller need not keep the limit;
    // exactly 1048576 bytes still pass. The access error replaces a missing key text set earlier.
    if (!reply.Ok || reply.Body.size() > GMaxHttpAnswerBytes)
    {
        ErrorStr = GGeocodeAccessText;
        return nullptr;
    }
    // The reader changes ErrorStr only on an error. With an empty key and a good answer, the
    // caller therefore gets a match together with the missing key text.
    return GReadGeocodeAnswer(reply.Body, ErrorStr);
}
