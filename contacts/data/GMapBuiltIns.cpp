/*
 * Holds the fixed facts a map page needs: service addresses, the argument lists of event handlers,
 * ready-made marker icons and a script that lets such handlers run on Leaflet. The icons are built
 * together on the first request for one and shared read-only afterwards; a getter goes through
 * BuiltInIcons() to a base icon or to a lookup by exact name. The argument table and the adapter
 * script describe the same handler calls, so they have to change together.
 */
#include "GMapBuiltIns.h"

#include "TGIcon.h"

#include <QStringList>
#include <map>
#include <memory>

namespace
{
struct TEventArguments
{
    const char* Event;
    const char* Arguments;
};

// The names are given in the order the adapter script passes the values: for click it passes null
// and then e.latlng, which arrive as overlay and point. Reordering one side alone would hand
// handlers the wrong values.
constexpr TEventArguments GEventArgumentTable[] = {
    {"addmaptype", "type"},    {"addoverlay", "overlay"},    {"click", "overlay, point"},
    {"mousemove", "latlng"},   {"mouseout", "latlng"},       {"mouseover", "latlng"},
    {"removemaptype", "type"}, {"removeoverlay", "overlay"}, {"zoomend", "oldLevel, newLevel"},
};

const QStringList GSmallColours = {"black",  "blue", "brown", "green", "orange",
                                   "purple", "red",  "white", "yellow"};
const QStringList GWeatherNames = {"sun", "rain", "snow", "storm"};

class TBuiltInIcons
{
public:
    // Each base gets the measurements its set shares; the icons made from it get only their own
    // image and, for weather, their own shadow. GSmallColours and GWeatherNames must be
    // initialised by then, so no static initialiser in another file may ask for an icon.
    TBuiltInIcons()
    {
        const QString main = GMapHostURL(GMapWebHost());
        const QString labs = GMapHostURL(GMapLabsHost());

        FMarkerBase.SetShadowURL(main + "/mapfiles/shadow50.png");
        FMarkerBase.SetImageSize({20, 34});
        FMarkerBase.SetShadowSize({37, 34});
        FMarkerBase.SetImageAnchor({9, 34});
        FMarkerBase.SetShadowAnchor({18, 25});
        FMarkerBase.SetInfoAnchor({9, 2});
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            Add(FLetters, QString(QChar(letter)), &FMarkerBase)
                .SetImageURL(main + "/mapfiles/marker" + QChar(letter) + ".png");

        FSmallBase.SetShadowURL(labs + "/ridefinder/images/mm_20_shadow.png");
        FSmallBase.SetImageSize({12, 20});
        FSmallBase.SetShadowSize({22, 20});
        FSmallBase.SetImageAnchor({6, 20});
        FSmallBase.SetShadowAnchor({13, 13});
        FSmallBase.SetInfoAnchor({5, 1});
        for (const QString& colour : GSmallColours)
            Add(FSmall, colour, &FSmallBase)
                .SetImageURL(labs + "/ridefinder/images/mm_20_" + colour + ".png");

        FWeatherBase.SetImageSize({32, 32});
        FWeatherBase.SetShadowSize({59, 32});
        // A 32 by 32 weather image is centred on its position by (16, 16), while the pins stand on
        // their bottom edge. The info anchor (16, 0) counts as set, because TGIcon takes only (0,
        // 0) as unset.
        FWeatherBase.SetImageAnchor({16, 16});
        FWeatherBase.SetInfoAnchor({16, 0});
        const QString weather = main + "/apis/maps/documentation/markermanager/";
        for (const QString& name : GWeatherNames)
        {
            TGIcon& icon = Add(FWeather, name, &FWeatherBase);
            icon.SetImageURL(weather + name + ".png");
            icon.SetShadowURL(weather + name + "-shadow.png");
        }
    }

    // The icons in the maps are made with pointers to these bases. Members are destroyed in
    // reverse order, so declaring the bases first keeps them alive until the maps are gone.
    TGIcon FMarkerBase;
    TGIcon FSmallBase;
    TGIcon FWeatherBase;
    std::map<QString, std::unique_ptr<TGIcon>> FLetters;
    std::map<QString, std::unique_ptr<TGIcon>> FSmall;
    std::map<QString, std::unique_ptr<TGIcon>> FWeather;

private:
    static TGIcon& Add(std::map<QString, std::unique_ptr<TGIcon>>& aSet, const QString& aName,
                       const TGIcon* aBase)
    {
        auto& icon = aSet[aName];
        icon = std::make_unique<TGIcon>(aBase);
        return *icon;
    }
};

const TBuiltInIcons& BuiltInIcons()
{
    // Built once, even when several threads make the first call together, and never changed
    // afterwards, so the pointers the getters return stay valid.
    static const TBuiltInIcons icons;
    return icons;
}

const TGIcon* Find(const std::map<QString, std::unique_ptr<TGIcon>>& aSet, const QString& aName)
{
    const auto found = aSet.find(aName);
    return found == aSet.end() ? nullptr : found->second.get();
}
} // namespace

QString GMapWebHost()
{
    return QStringLiteral("maps.google.com");
}

QString GMapLabsHost()
{
    return QStringLiteral("labs.google.com");
}

const QString GMissingMapKeyText = QStringLiteral("Missing map service key");

QString GDefaultLeafletPath()
{
    return QStringLiteral("/usr/share/javascript/leaflet");
}

QString GDefaultTileURLTemplate()
{
    return QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
}

QString GDefaultTileAttribution()
{
    // This is HTML with an entity and a link; escaping it before display would show the markup as
    // text.
    return QStringLiteral("&copy; <a href=\"https://www.openstreetmap.org/copyright\">"
                          "OpenStreetMap</a> contributors");
}

QString GDefaultGeocoderURL()
{
    return QStringLiteral("https://nominatim.openstreetmap.org/search");
}

QString GMapHostURL(const QString& aHost)
{
    return "https://" + aHost;
}

// The script translates event names to Leaflet's and passes each handler the arguments it expects.
// addmaptype and addoverlay both become layeradd, so tile layers go only to map type handlers and
// other layers only to overlay handlers. For zoomend a closure keeps the last level: zooming from
// 12 to 14 calls the handler with 12 and 14. Targets other than a map get Leaflet's event object
// itself. With infoWindows false, openPopup just returns the map, so chained calls still work.
QString GMapEventAdapterScript()
{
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
    for (const char* line : lines)
        result += QLatin1String(line) + QChar(u'\r');
    return result;
}

QString GMapEventArguments(const QString& aEvent)
{
    for (const TEventArguments& entry : GEventArgumentTable)
    {
        if (aEvent.compare(QLatin1String(entry.Event), Qt::CaseInsensitive) == 0)
            return QLatin1String(entry.Arguments);
    }
    return {};
}

const TGIcon* GMarkerBaseIcon()
{
    return &BuiltInIcons().FMarkerBase;
}

// The keys are capital letters compared exactly, so 'A' finds its marker and 'a' gives nullptr.
const TGIcon* GLetterMarkerIcon(QChar aLetter)
{
    return Find(BuiltInIcons().FLetters, QString(aLetter));
}

const TGIcon* GSmallMarkerBaseIcon()
{
    return &BuiltInIcons().FSmallBase;
}

const TGIcon* GSmallMarkerIcon(const QString& aColour)
{
    return Find(BuiltInIcons().FSmall, aColour);
}

const TGIcon* GWeatherBaseIcon()
{
    return &BuiltInIcons().FWeatherBase;
}

const TGIcon* GWeatherIcon(const QString& aName)
{
    return Find(BuiltInIcons().FWeather, aName);
}
