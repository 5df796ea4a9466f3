/*
 * Supplies what a Leaflet map page needs without configuration: default addresses, a script that
 * adapts event names and arguments, and sets of built-in icons. The icons are built together on
 * the first request for any of them, by one TBuiltInIcons object that lives until the program
 * ends. Its constructor fills a base icon for each set, then derives the named icons from it and
 * gives each its own picture, drawn as SVG. The public functions return pointers into that object,
 * so callers must not delete them.
 */
#include "GMapBuiltIns.h"

#include "TGIcon.h"

#include <QStringList>
#include <QUrl>
#include <map>
#include <memory>

namespace
{
struct TEventArguments
{
    const char* Event;
    const char* Arguments;
};

// The argument names must stay in the order in which GMapEventAdapterScript passes the values to a
// handler, for example the old level before the new one for "zoomend".
constexpr TEventArguments GEventArgumentTable[] = {
    {"addmaptype", "type"},    {"addoverlay", "overlay"},    {"click", "overlay, point"},
    {"mousemove", "latlng"},   {"mouseout", "latlng"},       {"mouseover", "latlng"},
    {"removemaptype", "type"}, {"removeoverlay", "overlay"}, {"zoomend", "oldLevel, newLevel"},
};

// Each entry is both the key for GSmallMarkerIcon and the fill colour written into the SVG, so a
// new one must be a colour name SVG knows.
const QStringList GSmallColours = {"black",  "blue", "brown", "green", "orange",
                                   "purple", "red",  "white", "yellow"};
// A name added here also needs its own branch in WeatherPicture, whose last branch draws the storm
// for whatever is left.
const QStringList GWeatherNames = {"sun", "rain", "snow", "storm"};

// The built-in pictures are drawn here as SVG and handed to the page as data
// addresses, so a page with built-in icons asks no server for them.
QString SvgAddress(int aWidth, int aHeight, const QString& aBody)
{
    // The body is filled in last, so a "%1" inside it would not be taken for a placeholder by
    // another arg call.
    const QString svg =
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>%3</svg>")
            .arg(aWidth)
            .arg(aHeight)
            .arg(aBody);
    // Encoding is needed because the SVG holds "#" in its colours, which would otherwise start the
    // fragment of the address and cut the picture off.
    return "data:image/svg+xml," + QString::fromLatin1(QUrl::toPercentEncoding(svg));
}

// A pin of the marker's size whose tip is the icon's anchor.
QString LetterMarker(QChar aLetter)
{
    return SvgAddress(20, 34,
                      "<path d='M10 33C8 26 1 19 1 10a9 9 0 1 1 18 0c0 9-7 16-9 23z' "
                      "fill='#fb6e5e' stroke='#7a2e26'/>"
                      "<text x='10' y='14' font-family='sans-serif' font-size='11' "
                      "font-weight='bold' text-anchor='middle'>" +
                          QString(aLetter) + "</text>");
}

QString SmallMarker(const QString& aColour)
{
    return SvgAddress(12, 20,
                      "<path d='M6 19C5 15 1 11 1 6a5 5 0 1 1 10 0c0 5-4 9-5 13z' fill='" +
                          aColour + "' stroke='#444'/>");
}

// A shadow falling up and to the right from the anchor at aTipX, aTipY.
QString Shadow(int aWidth, int aHeight, int aTipX, int aTipY)
{
    // For the large marker, 37 by 34 with its tip at 18, 25, this gives rx 12 and ry 6. The 1
    // added keeps the ellipse from vanishing at heights below 6.
    const int rx = aWidth / 3;
    const int ry = aHeight / 6 + 1;
    // The centre lies rx to the right of the tip, so the left end of the ellipse touches the tip.
    // Turning about the tip keeps that end in place, and the negative angle lifts the other end,
    // as y grows downwards in SVG.
    return SvgAddress(aWidth, aHeight,
                      QStringLiteral("<ellipse cx='%1' cy='%2' rx='%3' ry='%4' fill='black' "
                                     "fill-opacity='0.3' transform='rotate(-40 %5 %6)'/>")
                          .arg(aTipX + rx)
                          .arg(aTipY)
                          .arg(rx)
                          .arg(ry)
                          .arg(aTipX)
                          .arg(aTipY));
}

QString WeatherPicture(const QString& aName)
{
    // The cloud is shared by rain, snow and storm, which differ in its fill colour and in what is
    // drawn below it.
    const QString cloud = QStringLiteral("<g fill='%1'><circle cx='11' cy='14' r='6'/>"
                                         "<circle cx='19' cy='12' r='8'/>"
                                         "<rect x='5' y='14' width='22' height='6' rx='3'/></g>");
    QString body;
    if (aName == u"sun")
        body = QStringLiteral("<g stroke='#f0a800' stroke-width='2'><path d='M16 2v5M16 25v5M2 "
                              "16h5M25 16h5M6 6l3 3M23 23l3 3M6 26l3-3M23 9l3-3'/></g>"
                              "<circle cx='16' cy='16' r='7' fill='#ffd21f'/>");
    else if (aName == u"rain")
        body = cloud.arg("#9aa4b0") + "<path d='M9 23l-2 6M16 23l-2 6M23 23l-2 6' "
                                      "stroke='#2f7fd8' stroke-width='2'/>";
    else if (aName == u"snow")
        body = cloud.arg("#b8c2cc") + "<g fill='#5aa0e6'><circle cx='9' cy='26' r='2'/>"
                                      "<circle cx='16' cy='28' r='2'/><circle cx='23' cy='26' "
                                      "r='2'/></g>";
    else
        body = cloud.arg("#5d6670") + "<path d='M17 19l-5 7h4l-2 6 7-9h-4l2-4z' fill='#ffd21f'/>";
    return SvgAddress(32, 32, body);
}

// The constructor does all the filling; afterwards the object is reached only as a constant
// through BuiltInIcons, so the icons stay as built.
class TBuiltInIcons
{
public:
    TBuiltInIcons()
    {
        // The sizes and anchors must fit the drawings: the shadow's size and tip are the same
        // numbers given to SetShadowSize and SetShadowAnchor below.
        FMarkerBase.SetShadowURL(Shadow(37, 34, 18, 25));
        FMarkerBase.SetImageSize({20, 34});
        FMarkerBase.SetShadowSize({37, 34});
        FMarkerBase.SetImageAnchor({9, 34});
        FMarkerBase.SetShadowAnchor({18, 25});
        FMarkerBase.SetInfoAnchor({9, 2});
        // The base is complete before the first letter is made from it. The keys are the capitals
        // A to Z only.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            Add(FLetters, QString(QChar(letter)), &FMarkerBase)
                .SetImageURL(LetterMarker(QChar(letter)));

        // Same pattern with a smaller pin: the 12 by 20 image size matches the one SmallMarker
        // draws.
        FSmallBase.SetShadowURL(Shadow(22, 20, 13, 13));
        FSmallBase.SetImageSize({12, 20});
        FSmallBase.SetShadowSize({22, 20});
        FSmallBase.SetImageAnchor({6, 20});
        FSmallBase.SetShadowAnchor({13, 13});
        FSmallBase.SetInfoAnchor({5, 1});
        for (const QString& colour : GSmallColours)
            Add(FSmall, colour, &FSmallBase).SetImageURL(SmallMarker(colour));

        // The weather pictures are anchored at their centre, 16, 16 of 32 by 32, not at a tip as
        // the pins are.
        FWeatherBase.SetImageSize({32, 32});
        FWeatherBase.SetShadowSize({59, 32});
        FWeatherBase.SetImageAnchor({16, 16});
        FWeatherBase.SetInfoAnchor({16, 0});
        for (const QString& name : GWeatherNames)
        {
            // Here the shadow address is set on each icon, not on the base, so GWeatherBaseIcon
            // gets none from this code.
            TGIcon& icon = Add(FWeather, name, &FWeatherBase);
            icon.SetImageURL(WeatherPicture(name));
            icon.SetShadowURL(Shadow(59, 32, 16, 30));
        }
    }

    // The bases are declared before the maps, so they are destroyed after them and outlive the
    // icons that were made from their addresses.
    TGIcon FMarkerBase;
    TGIcon FSmallBase;
    TGIcon FWeatherBase;
    // The icons are held by pointer, so their addresses stay the same while the map grows.
    std::map<QString, std::unique_ptr<TGIcon>> FLetters;
    std::map<QString, std::unique_ptr<TGIcon>> FSmall;
    std::map<QString, std::unique_ptr<TGIcon>> FWeather;

private:
    static TGIcon& Add(std::map<QString, std::unique_ptr<TGIcon>>& aSet, const QString& aName,
                       const TGIcon* aBase)
    {
        // The lookup creates an empty entry for a new name. Adding a name twice would destroy the
        // first icon and leave pointers to it dangling.
        auto& icon = aSet[aName];
        icon = std::make_unique<TGIcon>(aBase);
        return *icon;
    }
};

const TBuiltInIcons& BuiltInIcons()
{
    // Built once, on the first call, and C++ makes concurrent first calls wait for it. That call
    // must come after GSmallColours and GWeatherNames are initialised, as the constructor loops
    // over them.
    static const TBuiltInIcons icons;
    return icons;
}

const TGIcon* Find(const std::map<QString, std::unique_ptr<TGIcon>>& aSet, const QString& aName)
{
    // The search is exact, case included, and an unknown name gives null without adding an entry.
    const auto found = aSet.find(aName);
    return found == aSet.end() ? nullptr : found->second.get();
}
} // namespace

const QString GMissingMapKeyText = QStringLiteral("Missing map service key");

QString GDefaultLeafletPath()
{
    return QStringLiteral("/usr/share/javascript/leaflet");
}

QString GDefaultTileURLTemplate()
{
    // Leaflet replaces {z}, {x} and {y} with the zoom level and the column and row of each tile.
    return QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
}

QString GDefaultTileAttribution()
{
    // This is HTML, not plain text: escaping it would show the tags to the user instead of a link.
    return QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">"
                          "OpenStreetMap</a> contributors");
}

QString GDefaultGeocoderURL()
{
    // Holds no query, so GGeocodeRequestURL starts the query with its own "q=".
    return QStringLiteral("https://nominatim.openstreetmap.org/search");
}

// The script has to run after Leaflet is loaded and before a map is created, since an init hook
// only reaches maps made later. The hook turns openPopup into a call without effect on maps whose
// infoWindows option is false.
QString GMapEventAdapterScript()
{
    // Two event names share one Leaflet event: "addmaptype" and "addoverlay" both listen to
    // "layeradd", and the handler is called only if the layer is a tile layer or is not one,
    // respectively. Names missing from the list pass through in lower case. For "zoomend" each
    // listener remembers the last level, as Leaflet reports only the new state: a zoom from 5 to 7
    // calls the handler with 5 and 7 and keeps 7 for the next time. A map click passes null as the
    // overlay.
    static const char* const lines[] = {
        "var QorMap = {",
        "  names: {addmaptype: \"layeradd\", removemaptype: \"layerremove\",",
        "    addoverlay: \"layeradd\", removeoverlay: \"layerremove\",",
        "    infowindowopen: \"popupopen\", infowindowclose: \"popupclose\"},",
        "  addListener: function (target, action, handler) {",
        "    var name = String(action).toLowerCase();",
        "    var leafletName = QorMap.names[name] || name;",
        "    if (!(target instanceof L.Map))",
        "      return target.on(leafletName, function (e) { handler.call(target, e); });",
        "    if (name == \"zoomend\") {",
        "      var level = target.getZoom();",
        "      return target.on(\"zoomend\", function () {",
        "        var oldLevel = level;",
        "        level = target.getZoom();",
        "        handler.call(target, oldLevel, level);",
        "      });",
        "    }",
        "    return target.on(leafletName, function (e) {",
        "      var tiles = e.layer instanceof L.TileLayer;",
        "      if (name == \"addmaptype\" || name == \"removemaptype\")",
        "        return tiles ? handler.call(target, e.layer) : undefined;",
        "      if (name == \"addoverlay\" || name == \"removeoverlay\")",
        "        return tiles ? undefined : handler.call(target, e.layer);",
        "      if (name == \"click\")",
        "        return handler.call(target, null, e.latlng);",
        "      if (name == \"mousemove\" || name == \"mouseout\" || name == \"mouseover\")",
        "        return handler.call(target, e.latlng);",
        "      return handler.call(target, e);",
        "    });",
        "  }",
        "};",
        "if (window.L)",
        "  L.Map.addInitHook(function () {",
        "    if (this.options.infoWindows === false)",
        "      this.openPopup = function () { return this; };",
        "  });",
    };
    QString result;
    // A carriage return ends a line in JavaScript too, so the statements stay apart.
    for (const char* line : lines)
        result += QLatin1String(line) + QChar(u'\r');
    return result;
}

QString GMapEventArguments(const QString& aEvent)
{
    for (const TEventArguments& entry : GEventArgumentTable)
    {
        // Case is ignored as in the script, which lowers the name first: "ZoomEnd" gives
        // "oldLevel, newLevel". An event outside the table gives an empty text.
        if (aEvent.compare(QLatin1String(entry.Event), Qt::CaseInsensitive) == 0)
            return QLatin1String(entry.Arguments);
    }
    return {};
}

const TGIcon* GMarkerBaseIcon()
{
    return &BuiltInIcons().FMarkerBase;
}

const TGIcon* GLetterMarkerIcon(QChar aLetter)
{
    // Null for anything but a capital A to Z, so callers must check; "a" is not found.
    return Find(BuiltInIcons().FLetters, QString(aLetter));
}

const TGIcon* GSmallMarkerBaseIcon()
{
    return &BuiltInIcons().FSmallBase;
}

const TGIcon* GSmallMarkerIcon(const QString& aColour)
{
    // Null unless the colour is spelled as in GSmallColours, in lower case.
    return Find(BuiltInIcons().FSmall, aColour);
}

const TGIcon* GWeatherBaseIcon()
{
    return &BuiltInIcons().FWeatherBase;
}

const TGIcon* GWeatherIcon(const QString& aName)
{
    // Null for a name that is not in GWeatherNames; there is no fallback to the base icon.
    return Find(BuiltInIcons().FWeather, aName);
}
