#pragma once

#include <QString>

class TGIcon;

// What every map page shares: where the map script, the tiles and the
// geocoder are found by default, the arguments the map's own events hand to
// their handlers and a set of ready-made marker icons. The icons live until
// the program ends; assign them to markers freely.

// The folder of the Leaflet map script and its style sheet and images
// (Debian's libjs-leaflet).
QString GDefaultLeafletPath();
// The public OpenStreetMap tile server; {z}, {x} and {y} are filled in by the
// page, {s} with a subdomain and {key} with the map service key.
QString GDefaultTileURLTemplate();
// The attribution every map of those tiles must show (HTML).
QString GDefaultTileAttribution();
// The public Nominatim search endpoint.
QString GDefaultGeocoderURL();

// The error of a page whose tile address template needs the map service key
// when there is none.
extern const QString GMissingMapKeyText;

// The script every page holds before its own: QorMap.addListener(target,
// action, handler), which listens to a Leaflet map, marker or line under the
// map script's event names and hands a map's handlers the arguments that
// GMapEventArguments names; and the map option "infoWindows", which keeps
// popups closed when false. Lines end with CR.
QString GMapEventAdapterScript();

// The argument list of a map event's handler ("overlay, point" for "click");
// the name is compared without regard to case; empty for other names.
QString GMapEventArguments(const QString& aEvent);

// The built-in icons' pictures are SVG in data addresses: pages that use them
// need no server for them.
// The base of the standard markers and the 26 letter markers built on it;
// nullptr for a character other than A to Z.
const TGIcon* GMarkerBaseIcon();
const TGIcon* GLetterMarkerIcon(QChar aLetter);
// The small marker base and the coloured small markers (black, blue, brown,
// green, orange, purple, red, white, yellow); nullptr for other colours.
const TGIcon* GSmallMarkerBaseIcon();
const TGIcon* GSmallMarkerIcon(const QString& aColour);
// The weather base and its markers (sun, rain, snow, storm); nullptr for others.
const TGIcon* GWeatherBaseIcon();
const TGIcon* GWeatherIcon(const QString& aName);
