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
// complete HTML page drawing it with the map service's version-2 script API.
// It also asks the service's geocoder where an address lies.
class TGMap : public QObject
{
public:
    explicit TGMap(QObject* aOwner = nullptr);
    // The centre is stored as given, without clamping.
    TGMap(QObject* aOwner, float aLatitude, float aLongitude, int aWidth, int aHeight,
          TGMapZoom aZoom, TGMapControls aControls, TGMapType aMapType);
    ~TGMap() override;

    // The map service key; pages and geocoding requests need it.
    QString Key() const { return FKey; }
    void SetKey(const QString& aValue) { FKey = aValue; }
    // The script API version the page asks for.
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

    // Set the centre or the info window's position from a "lat,long" text.
    // Raise EGMapException without a comma, EConvertError for a part that is
    // no number; the position then stays as it was.
    void SetLatLong(const QString& aLatLong) { FCentre.SetLatLong(aLatLong); }
    void SetInfoLatLong(const QString& aLatLong) { FInfoPosition.SetLatLong(aLatLong); }

    // Copies every property, collections and lists by content.
    void Assign(const TGMap& aSource);

    // The whole page. Raises EGMapException "Missing Google Map key" when the
    // key is empty.
    QString GenerateScript() const;

    // Asks the geocoder for aAddress and returns the first match, or none.
    // ErrorStr is empty when all went well; a caller takes any other text as
    // failure, also when a match came back. Never raises.
    std::unique_ptr<TGGeocodeMatch> Geocode(const QString& aAddress, QString& ErrorStr) const;
    // The transport of the geocoding requests; GNetworkHttpGet() by default.
    void SetHttpGet(TGHttpGet aHttpGet) { FHttpGet = std::move(aHttpGet); }

private:
    QString MapScript() const;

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
    TGHttpGet FHttpGet;
};
