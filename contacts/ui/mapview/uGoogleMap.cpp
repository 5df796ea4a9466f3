/*
 * Turns an address or a pair of coordinates into an HTML page on disk and shows it in the given
 * browser or, without one, through the desktop. The public show functions pack the target and pass
 * it to ShowAddress, which looks the address up first, or to ShowLatLong, which checks the
 * coordinates. Both end in ShowMapPage or ShowErrorPage, and these store their page with WritePage
 * before opening it. The caller's TGMap is reused and changed by each map page, and the opener for
 * desktop pages is one setting shared by the whole program.
 */
#include "uGoogleMap.h"

#include "EConvertError.h"
#include "EQorException.h"
#include "GMapText.h"
#include "SpecialFolders.h"
#include "TGGeocodeMatch.h"
#include "TGMap.h"
#include "TMapBrowser.h"
#include "uMapServiceKey.h"
#include "uPrivateFiles.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <cmath>
#include <exception>
#include <memory>

namespace
{
// Room the page leaves around the map inside the browser or on the screen.
constexpr int GMapMarginWidth = 23;
constexpr int GMapMarginHeight = 5;

const QString GEmbeddedAddressMapName = QStringLiteral("GoogleMap");
const QString GEmbeddedLatLongMapName = QStringLiteral("aMapName");
constexpr TGMapZoom GEmbeddedZoom = mz15;
constexpr TGMapZoom GExternalZoom = mz14Suburb;

// The static lives inside the function, so it is built at first use and does not depend on the
// order in which other units start. The reference lets SetMapShellOpen exchange it.
TMapShellOpen& ShellOpen()
{
    static TMapShellOpen open;
    return open;
}

bool OpenInShell(const QUrl& aURL)
{
    // An empty function stands for the desktop's own opener. The result matters to ShowMapPage,
    // which tries a second form of the address after false.
    const TMapShellOpen& open = ShellOpen();
    return open ? open(aURL) : QDesktopServices::openUrl(aURL);
}

// Where a page goes: the embedded browser, or (none) the default browser with
// the caller's page title.
struct TPageTarget
{
    TMapBrowser* Browser = nullptr;
    QString PageTitle;
};

// The wait cursor for the whole program while it lives.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        // Override cursors need a GUI application; under a plain core application, or none, the
        // cast gives null and nothing is set.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            FSet = true;
        }
    }
    ~TWaitCursor()
    {
        // Qt stacks override cursors, so restoring without having set one would take away somebody
        // else's.
        if (FSet)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FSet = false;
};

// The text's lines as a string list takes them: a line ends at CR LF, CR or
// LF, and a break at the very end opens no further line.
QStringList SplitLines(const QString& aText)
{
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", an empty line and "b".
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = aText.size();
    for (qsizetype i = 0; i < length; ++i)
    {
        const QChar c = aText.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << aText.mid(start, i - start);
        // Skips the LF of a CR LF pair, which would otherwise count as a second break and add an
        // empty line.
        if (c == u'\r' && i + 1 < length && aText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < length)
        lines << aText.mid(start);
    return lines;
}

// Writes aLines, each ending with CR LF, into aFileName in the
// application-data folder, replacing what was there. Returns the file's path.
QString WritePage(const QString& aFileName, const QStringList& aLines)
{
    const QString folder = GetAppDataFolder();
    // Without a folder the page would land in the file system's root.
    if (folder.isEmpty())
        throw EQorException(QStringLiteral("The application data folder is unknown; \"%1\" "
                                           "cannot be written.")
                                .arg(aFileName));
    // A fresh account may not have the folder yet.
    MakePrivatePath(folder);
    const QString path = folder + "/" + aFileName;
    // QSaveFile collects the page in a temporary file and gives it the real name only in commit(),
    // so a failed write leaves the previous page whole.
    QSaveFile file(path);
    // The page holds the address last looked up: the user's alone, also
    // when an older page was readable by others.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFilePermissions))
        throw EQorException("Cannot write \"" + path + "\": " + file.errorString());
    QByteArray data;
    for (const QString& line : aLines)
        data += line.toUtf8() + "\r\n";
    // The result needs no test here: QSaveFile remembers a failed write and commit() then returns
    // false.
    file.write(data);
    if (!file.commit())
        throw EQorException("Cannot write \"" + path + "\": " + file.errorString());
    return path;
}

QSize ScreenSize()
{
    // Without a screen a fixed size stands in, so that the map still gets usable dimensions.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

struct TGeocodeResult
{
    QString Error;
    QString LatLong;
};

// Looks aAddress up with its letters folded. The service settings are read anew for each lookup
// and must be applied before Geocode is called.
TGeocodeResult GeocodeAddress(const QString& aAddress, TGMap& aMap)
{
    TGeocodeResult result;
    const QString query = FoldLetters(aAddress);
    ApplyMapServiceSettings(ReadMapServiceSettings(), aMap);
    std::unique_ptr<TGGeocodeMatch> match;
    {
        // The inner block limits the wait cursor to the lookup itself; the destructor restores it
        // also when Geocode throws.
        TWaitCursor wait;
        match = aMap.Geocode(query, result.Error);
    }
    if (match)
        result.LatLong = match->LatLong();
    return result;
}

// The map page with one marker at aLatLong. Any error leaves the browser
// showing what it showed.
void ShowMapPage(const TPageTarget& aTarget, TGMap& aMap, const QString& aMapName,
                 const QString& aMarkerTitle, const QString& aLatLong, TGMapZoom aZoom)
{
    // The browser is called last, after the page is complete on disk, so an earlier failure does
    // not reach it. The map object may by then already hold the new marker and settings.
    try
    {
        // The map comes from the caller and may carry the marker of an earlier page.
        aMap.Markers().Clear();
        TGMarker& marker = aMap.Markers().Add();
        marker.SetLatLong(aLatLong);
        marker.SetTitle(aMarkerTitle);

        const QSize room = aTarget.Browser ? QSize(aTarget.Browser->BrowserWidth(),
                                                   aTarget.Browser->BrowserHeight())
                                           : ScreenSize();
        ApplyMapServiceSettings(ReadMapServiceSettings(), aMap);
        aMap.SetMapName(aMapName);
        // A browser of 800 by 600 pixels gets a map of 777 by 595.
        aMap.SetWidth(room.width() - GMapMarginWidth);
        aMap.SetHeight(room.height() - GMapMarginHeight);
        aMap.SetZoom(aZoom);
        aMap.SetLatLong(aLatLong);
        // An embedded page keeps whatever title the map already has.
        if (!aTarget.Browser)
            aMap.SetTitle(aTarget.PageTitle);

        // The script is split and joined again so that its line ends become CR LF throughout. The
        // file name is fixed, so each map page replaces the last one.
        const QString path = WritePage(MapPageFileName, SplitLines(aMap.GenerateScript()));
        if (aTarget.Browser)
            aTarget.Browser->Navigate(QUrl::fromLocalFile(path));
        // The plain path only when the desktop refused the file address, so
        // the page never opens twice.
        else if (!OpenInShell(QUrl::fromLocalFile(path)))
            OpenInShell(QUrl(path));
    }
    catch (const std::exception&)
    {
        // A page that cannot be made is not shown; the user sees the old one.
    }
}

// Errors here are left to the caller's handler of unhandled errors.
void ShowErrorPage(const TPageTarget& aTarget, const QString& aText)
{
    // WritePage may throw here, and unlike in ShowMapPage nothing catches it.
    const QString path = WritePage(ErrorPageFileName, BuildErrorPage(aText));
    if (aTarget.Browser)
        aTarget.Browser->Navigate(QUrl::fromLocalFile(path));
    else
        OpenInShell(QUrl::fromLocalFile(path));
}

void ShowAddress(const TPageTarget& aTarget, const QString& aMapName, TGMapZoom aZoom,
                 const QString& aAddress, TGMap& aMap, QString& aLatitude, QString& aLongitude)
{
    // Cleared before the lookup, so that a failure or an exception does not leave the caller with
    // the coordinates of an earlier address.
    aLatitude.clear();
    aLongitude.clear();
    const TGeocodeResult found = GeocodeAddress(aAddress, aMap);
    if (!found.Error.isEmpty())
    {
        // The page names the address as it was given, not in its folded form.
        ShowErrorPage(aTarget, aAddress);
        return;
    }
    SplitLatLong(found.LatLong, aLatitude, aLongitude);
    // Only the address is made plain; the coordinates keep their points and signs. "Ilica 5,
    // Zagreb" at "45.8,15.9" becomes "Ilica 5  Zagreb Lat: 45.8 Long: 15.9".
    const QString title =
        MakePlainText(aAddress) + " " + "Lat: " + aLatitude + " Long: " + aLongitude;
    ShowMapPage(aTarget, aMap, aMapName, title, found.LatLong, aZoom);
}

void ShowLatLong(const TPageTarget& aTarget, const QString& aMapName, TGMapZoom aZoom, TGMap& aMap,
                 const QString& aLatitude, const QString& aLongitude, const QString& aAddress)
{
    // No lookup is made here: the coordinates are checked and used as the caller wrote them, and
    // aAddress serves only as a label.
    const QString coordinates = "Latitude: " + aLatitude + " Longitude: " + aLongitude;
    const QString title = aAddress.isEmpty() ? coordinates : MakePlainText(aAddress);
    // With latitude "95", longitude "15" and address "Graz", the error page reads "Graz at GPS
    // Location: Latitude: 95 Longitude: 15".
    if (IsValidLatitude(aLatitude) && IsValidLongitude(aLongitude))
        ShowMapPage(aTarget, aMap, aMapName, title, JoinLatLong(aLatitude, aLongitude), aZoom);
    else
        ShowErrorPage(aTarget, aAddress.isEmpty() ? coordinates
                                                  : title + " at GPS Location: " + coordinates);
}

// True when aText reads as a number from -aBound to aBound, both ends included. Empty or
// unreadable text gives false, not an exception.
bool IsCoordinateWithin(const QString& aText, double aBound)
{
    if (aText.isEmpty())
        return false;
    double value = 0;
    try
    {
        value = GReadFloat(aText);
    }
    catch (const EConvertError&)
    {
        return false;
    }
    // Far out of range values are refused before they could overflow a float.
    if (std::abs(value) > 2 * aBound)
        return false;
    // The limits apply to the value rounded to a float: 90.000001 becomes 90 and passes as a
    // latitude, 90.1 does not. A NaN fails both comparisons.
    const float stored = static_cast<float>(value);
    return stored >= -aBound && stored <= aBound;
}

// Replaces one character by exactly one other, so the text keeps its length. Letters outside this
// table, such as U+00E9, come back unchanged.
QChar FoldLetter(QChar aChar)
{
    switch (aChar.unicode())
    {
    case 0x0106:
    case 0x010C:
        return u'C';
    case 0x0107:
    case 0x010D:
        return u'c';
    // The stroked D has no decomposition in Unicode, so removing accents by normalisation would
    // miss it.
    case 0x0110:
        return u'D';
    case 0x0111:
        return u'd';
    case 0x0160:
        return u'S';
    case 0x0161:
        return u's';
    case 0x017D:
        return u'Z';
    case 0x017E:
        return u'z';
    default:
        return aChar;
    }
}

bool IsAsciiLetterOrDigit(QChar aChar)
{
    // Compared by code, because QChar's own letter test also accepts letters outside ASCII.
    const char16_t c = aChar.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

TGMap* CreateMapGoogle(QObject* aOwner)
{
    auto* map = new TGMap(aOwner);
    map->setObjectName(QStringLiteral("mapGoogle"));
    // These are starting values. ShowMapPage sets name, size, position and zoom anew for each
    // page; the title stays until an external page brings its own.
    map->SetMapName(QStringLiteral("map"));
    map->SetTitle(QStringLiteral("QorContacts Map"));
    map->SetWidth(500);
    map->SetHeight(300);
    map->SetLatitude(-35.31f);
    map->SetLongitude(149.12f);
    map->SetInfoLatitude(-35.31f);
    map->SetInfoLongitude(149.12f);
    return map;
}

void ShowAddressInBrowser(const QString& aAddress, TGMap& aMap, TMapBrowser& aBrowser,
                          QString& aLatitude, QString& aLongitude)
{
    // The empty page title is not used, since ShowMapPage sets a title only when there is no
    // browser.
    ShowAddress({&aBrowser, {}}, GEmbeddedAddressMapName, GEmbeddedZoom, aAddress, aMap, aLatitude,
                aLongitude);
}

void ShowLatLongInBrowser(TGMap& aMap, TMapBrowser& aBrowser, const QString& aLatitude,
                          const QString& aLongitude, const QString& aAddress)
{
    ShowLatLong({&aBrowser, {}}, GEmbeddedLatLongMapName, GEmbeddedZoom, aMap, aLatitude,
                aLongitude, aAddress);
}

void ShowAddressExternal(const QString& aMapName, const QString& aPageTitle,
                         const QString& aAddress, TGMap& aMap, QString& aLatitude,
                         QString& aLongitude)
{
    // The null browser sends the page to the desktop and makes the map as large as the primary
    // screen allows.
    ShowAddress({nullptr, aPageTitle}, aMapName, GExternalZoom, aAddress, aMap, aLatitude,
                aLongitude);
}

void ShowLatLongExternal(const QString& aMapName, const QString& aPageTitle, TGMap& aMap,
                         const QString& aLatitude, const QString& aLongitude,
                         const QString& aAddress)
{
    ShowLatLong({nullptr, aPageTitle}, aMapName, GExternalZoom, aMap, aLatitude, aLongitude,
                aAddress);
}

void ClearMapBrowser(TMapBrowser& aBrowser)
{
    // Goes through Navigate like a real page, so a TWebBrowser also takes the blank page as the
    // one address it accepts. The page files on disk stay.
    aBrowser.Navigate(QUrl(QStringLiteral("about:blank")));
}

QString JoinLatLong(const QString& aLatitude, const QString& aLongitude)
{
    // Half a pair is no position, so the result is empty instead of "45.8,".
    if (aLatitude.isEmpty() || aLongitude.isEmpty())
        return {};
    return aLatitude + "," + aLongitude;
}

void SplitLatLong(const QString& aLatLong, QString& aLatitude, QString& aLongitude)
{
    // The first comma divides and nothing is trimmed: "45.8, 15.9" gives "45.8" and " 15.9". Text
    // without a comma empties both parts.
    const qsizetype comma = aLatLong.indexOf(u',');
    if (comma < 0)
    {
        aLatitude.clear();
        aLongitude.clear();
        return;
    }
    // aLatitude is written before aLongitude is read from aLatLong, so the two outputs must not be
    // the same string as the input.
    aLatitude = aLatLong.left(comma);
    aLongitude = aLatLong.mid(comma + 1);
}

bool IsValidLatitude(const QString& aText)
{
    return IsCoordinateWithin(aText, 90);
}

bool IsValidLongitude(const QString& aText)
{
    return IsCoordinateWithin(aText, 180);
}

QString FoldLetters(const QString& aText)
{
    QString result = aText;
    for (QChar& c : result)
        c = FoldLetter(c);
    return result;
}

// Leaves only ASCII letters, digits and blanks, so quotes, backslashes and angle brackets
// disappear from a marker title. Folding comes first to save the letters it knows: "Žižka 5/a"
// becomes "Zizka 5 a", while "Müller" becomes "M ller". Neighbouring blanks are not merged.
QString MakePlainText(const QString& aText)
{
    const QString folded = FoldLetters(aText);
    QString result;
    result.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i)
    {
        const QChar c = folded.at(i);
        // A character outside the basic plane is one blank, not two.
        if (c.isHighSurrogate() && i + 1 < folded.size() && folded.at(i + 1).isLowSurrogate())
            ++i;
        // After a surrogate pair c still holds the high half, which is not ASCII and so gives the
        // single blank.
        result += IsAsciiLetterOrDigit(c) ? c : QChar(u' ');
    }
    return result;
}

QStringList BuildErrorPage(const QString& aText)
{
    // The lines carry no line ends, because WritePage adds them. aText is the only variable part
    // and is escaped, so "A & <B>" shows as typed and is not read as markup.
    return {
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title> Error</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral(
            "<h1 align=\"center\"><font color=\"gray\">Sorry, but the address:</font></h1>"),
        QStringLiteral("<p align=\"center\">"),
        "<font color=\"darkmagenta\" size=4>" + aText.toHtmlEscaped() + "</font><br>",
        QStringLiteral("<font size=4 color=\"gray\">Could not be retreived!</font>"),
        QStringLiteral("</p>"),
        QStringLiteral("<p align=\"center\">"),
        QStringLiteral("<font color=\"gray\"size=5>Maybe:</font><br>"),
        QStringLiteral(
            "<font color=\"gray\" size=4>You are not connected to the internet.</font><br>"),
        QStringLiteral("<font color=\"gray\" size=4>You might try typing the address "
                       "differently.</font>"),
        QStringLiteral("</p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
}

TMapShellOpen SetMapShellOpen(TMapShellOpen aOpen)
{
    // The old opener is handed back so that the caller can restore it later; passing an empty
    // function returns to the desktop's opener.
    TMapShellOpen previous = std::move(ShellOpen());
    ShellOpen() = std::move(aOpen);
    return previous;
}
