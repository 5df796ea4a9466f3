#pragma once

#include <QString>

class TGMap;

// The map service settings of the contacts program: values of
// "\Software\Ostrel\Qor\" in the user's registry store. A value that is not
// set, is empty, has another type or fails its check counts as not set and
// gives the default.
//
// - "MapServiceKey": optional; 86 characters of URL-safe base64, used only by
//   a tile address template that holds {key}.
// - "TileURLTemplate", "TileAttribution": the normal map's tiles and the
//   attribution (HTML) they require; default the public OpenStreetMap tiles.
// - "SatelliteTileURLTemplate", "SatelliteTileAttribution",
//   "HybridTileURLTemplate", "HybridTileAttribution": further map types,
//   offered only when their template is set.
// - "GeocoderURL": the Nominatim search address; default the public one.
//   Addresses of tiles and geocoder are https (http only for 127.0.0.1 and
//   localhost); any other counts as not set.
// - "LeafletPath": the folder of leaflet.js; default Debian's libjs-leaflet.
struct TMapServiceSettings
{
    QString Key;
    QString TileURLTemplate;
    QString TileAttribution;
    QString SatelliteTileURLTemplate;
    QString SatelliteTileAttribution;
    QString HybridTileURLTemplate;
    QString HybridTileAttribution;
    QString GeocoderURL;
    QString LeafletPath;
};

// 86 characters of letters, digits, "-" and "_".
bool IsValidMapServiceKey(const QString& aKey);
// An https address (http only for 127.0.0.1 and localhost) with {z}, {x} and
// {y} and no other placeholder than {s}, {r} and {key}.
bool IsValidTileURLTemplate(const QString& aTemplate);

// The key, empty when it is not set or fails its check.
QString ReadMapServiceKey();
TMapServiceSettings ReadMapServiceSettings();
// Key, tile layers, geocoder and script folder of aMap from aSettings.
void ApplyMapServiceSettings(const TMapServiceSettings& aSettings, TGMap& aMap);
