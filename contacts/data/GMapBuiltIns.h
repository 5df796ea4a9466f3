#pragma once

#include <QString>

class TGIcon;

// What every map page shares: the map service's addresses, the arguments the
// map's own events hand to their handlers and a set of ready-made marker
// icons. The icons live until the program ends; assign them to markers freely.

// The map service's web host, its labs host and the geocoder's host. Requests
// go over HTTPS: the key travels with them and the geocoder's answer ends up
// in the contacts database.
QString GMapWebHost();
QString GMapLabsHost();
QString GGeocoderHost();
// "https://" + host.
QString GMapHostURL(const QString& aHost);

// The argument list of a map event's handler ("overlay, point" for "click");
// the name is compared without regard to case; empty for other names.
QString GMapEventArguments(const QString& aEvent);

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
