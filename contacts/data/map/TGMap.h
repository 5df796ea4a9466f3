#pragma once

#include "GMapHttp.h"
#include "GMapTypes.h"
#include "TGEvent.h"
#include "TGInfo.h"
#include "TGMarker.h"
#include "TGPolyLine.h"
#include "TGPosition.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TGGeocodeMatch;

// A web map described as data (centre, zoom, type, controls, markers,
// polylines, info window, event handlers, free HTML) that turns into one
// complete HTML page drawing it with the Leaflet script from a local folder
// on tiles from a tile server. It also asks a Nominatim geocoder where an
// address lies.
//
// The map types are tile layers: each type whose tile address template is
// set is offered, the normal map being the default. Of the controls, the
// three zoom controls become Leaflet's one zoom control, the map type control
// the layers control (shown when there are two types or more), and the
// overview map has no counterpart and is not drawn. The tiles' attribution is
// always shown.
class TGMap : public QObject
{
public:
    explicit TGMap(QObject* aOwner = nullptr);
    // The centre is stored as given, without clamping.
    TGMap(QObject* aOwner, float aLatitude, float aLongitude, int aWidth, int aHeight,
          TGMapZoom aZoom, TGMapControls aControls, TGMapType aMapType);
    ~TGMap() override;

    // The map service key, needed only by a tile address template that holds
    // {key}.
    QString Key() const { return FKey; }
    void SetKey(const QString& aValue) { FKey = aValue; }
    // The version of the map description.
    float Version() const { return FVersion; }
    // The script variable of the map.
    QString MapName() const { return FMapName; }
    void SetMapName(const QString& aValue) { FMapName = aValue; }
    // The page title, plain text.
    QString Title() const { return FTitle; }
    void SetTitle(const QString& aValue) { FTitle = aValue; }
    // The map's size in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int aValue) { FWidth = aValue; }
    int Height() const { return FHeight; }
    void SetHeight(int aValue) { FHeight = aValue; }
    // The centre, clamped to -90..90 and -180..180 when written.
    float Latitude() const { return FCentre.Latitude(); }
    void SetLatitude(float aValue) { FCentre.SetLatitude(aValue); }
    float Longitude() const { return FCentre.Longitude(); }
    void SetLongitude(float aValue) { FCentre.SetLongitude(aValue); }
    TGMapZoom Zoom() const { return FZoom; }
    void SetZoom(TGMapZoom aValue) { FZoom = aValue; }
    TGMapControls Controls() const { return FControls; }
    void SetControls(TGMapControls aValue) { FControls = aValue; }
    TGMapType MapType() const { return FMapType; }
    void SetMapType(TGMapType aValue) { FMapType = aValue; }
    TGMapOptions Options() const { return FOptions; }
    void SetOptions(TGMapOptions aValue) { FOptions = aValue; }
    TGEventCollection& Events() { return FEvents; }
    const TGEventCollection& Events() const { return FEvents; }
    // Script lines run at the end of the page's load function.
    QStringList& OtherLoad() { return FOtherLoad; }
    // HTML inside the head, after the map script.
    QStringList& OtherHeader() { return FOtherHeader; }
    // HTML in the body before and after the map.
    QStringList& OtherHTMLBefore() { return FOtherHTMLBefore; }
    QStringList& OtherHTMLAfter() { return FOtherHTMLAfter; }
    TGMarkerCollection& Markers() { return FMarkers; }
    const TGMarkerCollection& Markers() const { return FMarkers; }
    TGPolyLineCollection& PolyLines() { return FPolyLines; }
    const TGPolyLineCollection& PolyLines() const { return FPolyLines; }
    // The tabs of the map's own info window.
    TGInfoCollection& Info() { return FInfo; }
    const TGInfoCollection& Info() const { return FInfo; }
    // Where the map's info window opens, clamped like the centre.
    float InfoLatitude() const { return FInfoPosition.Latitude(); }
    void SetInfoLatitude(float aValue) { FInfoPosition.SetLatitude(aValue); }
    float InfoLongitude() const { return FInfoPosition.Longitude(); }
    void SetInfoLongitude(float aValue) { FInfoPosition.SetLongitude(aValue); }

    // The folder holding leaflet.js and leaflet.css.
    QString LeafletPath() const { return FLeafletPath; }
    void SetLeafletPath(const QString& aValue) { FLeafletPath = aValue; }
    // The tile address template of a map type ({z}, {x}, {y}, optionally {s},
    // {r} and {key}); empty when the type is not offered.
    QString TileURLTemplate(TGMapType aType) const { return FTileURLTemplates[aType]; }
    void SetTileURLTemplate(TGMapType aType, const QString& aValue)
    {
        FTileURLTemplates[aType] = aValue;
    }
    // The attribution (HTML) that the tiles of a map type require.
    QString TileAttribution(TGMapType aType) const { return FTileAttributions[aType]; }
    void SetTileAttribution(TGMapType aType, const QString& aValue)
    {
        FTileAttributions[aType] = aValue;
    }
    // The geocoder's search address.
    QString GeocoderURL() const { return FGeocoderURL; }
    void SetGeocoderURL(const QString& aValue) { FGeocoderURL = aValue; }

    // Set the centre or the info window's position from a "lat,long" text.
    // Raise EGMapException without a comma, EConvertError for a part that is
    // no number; the position then stays as it was.
    void SetLatLong(const QString& aLatLong) { FCentre.SetLatLong(aLatLong); }
    void SetInfoLatLong(const QString& aLatLong) { FInfoPosition.SetLatLong(aLatLong); }

    // Copies every property, collections and lists by content.
    void Assign(const TGMap& aSource);

    // The whole page. Raises EGMapException "Missing map service key" when a
    // tile address template asks for the key and it is empty.
    QString GenerateScript() const;

    // Asks the geocoder for aAddress and returns the first match, or none.
    // ErrorStr is empty when all went well; a caller takes any other text as
    // failure, also when a match came back. An empty address is not sent.
    // Never raises.
    std::unique_ptr<TGGeocodeMatch> Geocode(const QString& aAddress, QString& ErrorStr) const;
    // The transport of the geocoding requests; GNetworkHttpGet() by default.
    void SetHttpGet(TGHttpGet aHttpGet) { FHttpGet = std::move(aHttpGet); }

private:
    QString MapScript() const;
    QString TileLayersScript() const;

    QString FKey;
    float FVersion = 2.0f;
    QString FMapName = QStringLiteral("map");
    QString FTitle = QStringLiteral("Map");
    int FWidth = 500;
    int FHeight = 300;
    TGPosition FCentre{-35.31f, 149.12f};
    TGMapZoom FZoom = mz12City;
    TGMapControls FControls = {mcSmallMap, mcMapType};
    TGMapType FMapType = mtMap;
    TGMapOptions FOptions = {moAllowDrag, moAllowInfoWins};
    TGEventCollection FEvents;
    QStringList FOtherLoad;
    QStringList FOtherHeader;
    QStringList FOtherHTMLBefore;
    QStringList FOtherHTMLAfter;
    TGMarkerCollection FMarkers;
    TGPolyLineCollection FPolyLines;
    TGInfoCollection FInfo;
    TGPosition FInfoPosition{-35.31f, 149.12f};
    QString FLeafletPath;
    QString FTileURLTemplates[3];
    QString FTileAttributions[3];
    QString FGeocoderURL;
    TGHttpGet FHttpGet;
};
