/*
 * Reads the map service settings from the registry store, puts defaults in place of values that
 * fail their check, and copies the result into a map. ReadMapServiceSettings first collects the
 * trimmed texts and then checks them. ApplyMapServiceSettings passes on what it is given without
 * checking, so settings filled in by other means need their checks beforehand.
 */
#include "uMapServiceKey.h"

#include "ERegistryException.h"
#include "GMapBuiltIns.h"
#include "TGMap.h"
#include "TRegistry.h"
#include "uQorOptionsUtil.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{
const QString GSettingsKey = QStringLiteral("\\Software\\Ostrel\\Qor\\");
constexpr int GMapServiceKeyLength = 86;

// The text of a string value, empty when it is missing or of another type.
QString ReadText(TRegistry& aRegistry, const QString& aName)
{
    // Caught for each value, so that one of the wrong type does not cost the others read through
    // the same registry object.
    try
    {
        return ReadStringDef(aRegistry, aName, QString()).trimmed();
    }
    catch (const ERegistryException&)
    {
        return {};
    }
}

// Tiles and geocoding carry the places the user looks up (and the key): only
// over https, but for a service on this machine.
bool IsWebAddress(const QString& aText)
{
    const QUrl url(aText, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // The host comes without its port, so a local service on http may use any port.
    const QString host = url.host().toLower();
    return url.scheme() == u"https" ||
           (url.scheme() == u"http" && (host == u"127.0.0.1" || host == u"localhost"));
}

QString TemplateOr(const QString& aTemplate, const QString& aDefault)
{
    return IsValidTileURLTemplate(aTemplate) ? aTemplate : aDefault;
}

// Tiles with no attribution of their own are taken to be OpenStreetMap's, the
// data nearly every tile server draws.
QString AttributionOr(const QString& aAttribution)
{
    return aAttribution.isEmpty() ? GDefaultTileAttribution() : aAttribution;
}
} // namespace

bool IsValidMapServiceKey(const QString& aKey)
{
    // \A and \z tie the pattern to the whole text; "$" would also accept a line break at the end.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Za-z0-9_-]{%1}\\z").arg(GMapServiceKeyLength));
    return pattern.match(aKey).hasMatch();
}

bool IsValidTileURLTemplate(const QString& aTemplate)
{
    if (!aTemplate.contains(u"{z}") || !aTemplate.contains(u"{x}") || !aTemplate.contains(u"{y}"))
        return false;
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]*)\\}"));
    QString filled = aTemplate;
    // An empty pair of braces captures an empty name and is refused like an unknown one.
    for (auto it = placeholder.globalMatch(aTemplate); it.hasNext();)
    {
        const QString name = it.next().captured(1);
        if (name != u"z" && name != u"x" && name != u"y" && name != u"s" && name != u"r" &&
            name != u"key")
            return false;
    }
    // Braces do not belong in a valid address, so the placeholders are filled before the address
    // check: "/{z}/{x}/{y}.png" becomes "/0/0/0.png". A brace still left afterwards had no
    // partner.
    filled.replace(placeholder, QStringLiteral("0"));
    return !filled.contains(u'{') && !filled.contains(u'}') && IsWebAddress(filled);
}

QString ReadMapServiceKey()
{
    // Goes through the full reading so that the key passes the same check there.
    return ReadMapServiceSettings().Key;
}

TMapServiceSettings ReadMapServiceSettings()
{
    TMapServiceSettings settings;
    try
    {
        TRegistry registry;
        if (registry.OpenKeyReadOnly(GSettingsKey))
        {
            settings.Key = ReadText(registry, QStringLiteral("MapServiceKey"));
            settings.TileURLTemplate = ReadText(registry, QStringLiteral("TileURLTemplate"));
            settings.TileAttribution = ReadText(registry, QStringLiteral("TileAttribution"));
            settings.SatelliteTileURLTemplate =
                ReadText(registry, QStringLiteral("SatelliteTileURLTemplate"));
            settings.SatelliteTileAttribution =
                ReadText(registry, QStringLiteral("SatelliteTileAttribution"));
            settings.HybridTileURLTemplate =
                ReadText(registry, QStringLiteral("HybridTileURLTemplate"));
            settings.HybridTileAttribution =
                ReadText(registry, QStringLiteral("HybridTileAttribution"));
            settings.GeocoderURL = ReadText(registry, QStringLiteral("GeocoderURL"));
            settings.LeafletPath = ReadText(registry, QStringLiteral("LeafletPath"));
        }
    }
    catch (const ERegistryException&)
    {
        // An unreadable store leaves every setting at its default.
        settings = TMapServiceSettings();
    }
    // A key that fails counts as empty; a tile template holding {key} then makes
    // TGMap::GenerateScript raise.
    if (!IsValidMapServiceKey(settings.Key))
        settings.Key.clear();
    // An attribution belongs to its tiles. When the default template steps in, the stored
    // attribution goes too, and the next step fills in the default one.
    if (!IsValidTileURLTemplate(settings.TileURLTemplate))
    {
        settings.TileURLTemplate = GDefaultTileURLTemplate();
        settings.TileAttribution.clear();
    }
    settings.TileAttribution = AttributionOr(settings.TileAttribution);
    // The further map types have no default tiles: a template that fails its check becomes empty,
    // which takes the type off the map.
    settings.SatelliteTileURLTemplate = TemplateOr(settings.SatelliteTileURLTemplate, QString());
    settings.SatelliteTileAttribution = AttributionOr(settings.SatelliteTileAttribution);
    settings.HybridTileURLTemplate = TemplateOr(settings.HybridTileURLTemplate, QString());
    settings.HybridTileAttribution = AttributionOr(settings.HybridTileAttribution);
    if (!IsWebAddress(settings.GeocoderURL))
        settings.GeocoderURL = GDefaultGeocoderURL();
    if (settings.LeafletPath.isEmpty())
        settings.LeafletPath = GDefaultLeafletPath();
    return settings;
}

void ApplyMapServiceSettings(const TMapServiceSettings& aSettings, TGMap& aMap)
{
    // Empty texts are written as well, so applying new settings to a map leaves nothing of the
    // former ones.
    aMap.SetKey(aSettings.Key);
    aMap.SetTileURLTemplate(mtMap, aSettings.TileURLTemplate);
    aMap.SetTileAttribution(mtMap, aSettings.TileAttribution);
    aMap.SetTileURLTemplate(mtSatellite, aSettings.SatelliteTileURLTemplate);
    aMap.SetTileAttribution(mtSatellite, aSettings.SatelliteTileAttribution);
    aMap.SetTileURLTemplate(mtHybrid, aSettings.HybridTileURLTemplate);
    aMap.SetTileAttribution(mtHybrid, aSettings.HybridTileAttribution);
    aMap.SetGeocoderURL(aSettings.GeocoderURL);
    aMap.SetLeafletPath(aSettings.LeafletPath);
}
