#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;
class TGMap;
class TMapBrowser;

// The address map view: shows the postal address of a contact, or the
// coordinates stored with it, on a web map, either in the main window's
// embedded browser or in the user's default browser. An address without
// coordinates is geocoded first and the coordinates found are handed back for
// the caller to store. Pages go through two files in the user's
// application-data folder, each replaced by the next page of its kind.
//
// Numbers are read and written with "." as decimal separator whatever the
// locale: the map text helpers never consult it, so the program's own number
// format is never switched and needs no restoring.
//
// Every page and request takes the map service settings (uMapServiceKey) as
// they stand: the tile servers, the geocoder, the script folder and the
// optional key.
//
// Everything runs on the GUI thread; geocoding waits for the answer with the
// wait cursor shown and user input held back, the window still painting.

// The map page file and the error page file.
inline constexpr const char* MapPageFileName = "QorGoogleTemp.html";
inline constexpr const char* ErrorPageFileName = "QorGoogleError.html";

// The map object of the main window ("mapGoogle"), owned by aOwner, with the
// settings every map page starts from.
TGMap* CreateMapGoogle(QObject* aOwner);

// Geocodes aAddress and shows the map page in aBrowser, or the error page.
// aLatitude and aLongitude receive the coordinates found, both empty when
// none were found. Errors while making the map page are dropped and the
// browser keeps what it showed; an error page that cannot be written raises.
void ShowAddressInBrowser(const QString& aAddress, TGMap& aMap, TMapBrowser& aBrowser,
                          QString& aLatitude, QString& aLongitude);
// Shows the map page for stored coordinates in aBrowser, or the error page
// when they fail the coordinate checks.
void ShowLatLongInBrowser(TGMap& aMap, TMapBrowser& aBrowser, const QString& aLatitude,
                          const QString& aLongitude, const QString& aAddress);
// As ShowAddressInBrowser, but the page opens in the default browser, with
// aMapName as script variable and aPageTitle as page title.
void ShowAddressExternal(const QString& aMapName, const QString& aPageTitle,
                         const QString& aAddress, TGMap& aMap, QString& aLatitude,
                         QString& aLongitude);
// As ShowLatLongInBrowser, but the page opens in the default browser.
void ShowLatLongExternal(const QString& aMapName, const QString& aPageTitle, TGMap& aMap,
                         const QString& aLatitude, const QString& aLongitude,
                         const QString& aAddress);
// Empties the browser ("about:blank").
void ClearMapBrowser(TMapBrowser& aBrowser);

// aLatitude + "," + aLongitude when both are set, else empty.
QString JoinLatLong(const QString& aLatitude, const QString& aLongitude);
// The parts before and after the first comma; both empty without a comma.
void SplitLatLong(const QString& aLatLong, QString& aLatitude, QString& aLongitude);
// A decimal number with "." from -90 to 90 (-180 to 180), both ends
// included, read as a 32-bit float. Empty text and text that is no number
// fail.
bool IsValidLatitude(const QString& aText);
bool IsValidLongitude(const QString& aText);
// The letters C, D, S and Z with caron, acute or stroke as plain letters, so
// the geocoder finds them however it spells the place.
QString FoldLetters(const QString& aText);
// FoldLetters, then every character that is no ASCII letter or digit becomes
// a blank; the length stays the same.
QString MakePlainText(const QString& aText);
// The lines of the error page telling that aText could not be shown.
QStringList BuildErrorPage(const QString& aText);

// Where pages are handed to the default browser. Returns whether the desktop
// took the address.
using TMapShellOpen = std::function<bool(const QUrl& aURL)>;
// Replaces the hand-over (tests record it instead of starting a browser) and
// returns the one in force before; an empty function restores the desktop's.
TMapShellOpen SetMapShellOpen(TMapShellOpen aOpen);
