// The address map view against a recording browser, a recording desktop and
// canned geocoder answers: which page is shown where, what it holds, and the
// coordinates handed back.
#include "EQorException.h"
#include "GMapText.h"
#include "TGMap.h"
#include "TMapBrowser.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "uGoogleMap.h"
#include "uTestFiles.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QScreen>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// An 86-character key whose last part holds "-" and "_". Both pass through URL encoding unchanged,
// so the same text can be searched for in an encoded request and in the page's script.
const QString GServiceKey = QString(80, u'k') + "-_0123";

// Navigate loads nothing, so a test learns which page was shown from Visited and what it holds by
// reading the file. The fixed 640 x 480 size makes the map 617 x 475 in the embedded tests, after
// 23 and 5 pixels are taken off.
class TRecordingBrowser : public TMapBrowser
{
public:
    void Navigate(const QUrl& aURL) override { Visited << aURL; }
    int BrowserWidth() const override { return 640; }
    int BrowserHeight() const override { return 480; }

    QList<QUrl> Visited;
};

// A geocoder's answer with one place at aLatitude, aLongitude, or none when
// aLatitude is empty.
QByteArray GeocoderAnswer(const QByteArray& aLatitude, const QByteArray& aLongitude)
{
    QByteArray place;
    // An empty latitude leaves the searchresults element without children: still well-formed XML,
    // but without a hit. The longitude is then ignored.
    if (!aLatitude.isEmpty())
        place = "<place address_rank=\"30\" display_name=\"Somewhere\" lat=\"" + aLatitude +
                "\" lon=\"" + aLongitude + "\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><searchresults>" + place + "</searchresults>";
}

// Nine significant digits, more than a 32-bit float reliably holds, so the text handed back to the
// caller can be told from the float the map keeps.
const QByteArray GZagrebAnswer = GeocoderAnswer("45.8150108", "15.9819189");

// Each test gets a fresh home folder, map and set of records, so a page file found in a test was
// written by that test. The settings go through TRegistry, the geocoder through AnswerWith and the
// desktop through the hook set in SetUp.
class GoogleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is set outside the fixture and captures this, so the one it replaces is kept
        // for TearDown. FDesktopTakesIt is read at each call, which lets a test refuse addresses
        // by changing it after SetUp.
        FPreviousOpen = SetMapShellOpen(
            [this](const QUrl& aURL)
            {
                FOpened << aURL;
                return FDesktopTakesIt;
            });
        FMap = CreateMapGoogle(&FOwner);
        SetServiceKey(GServiceKey);
    }
    // Must run before the fixture is destroyed: the hook set in SetUp would otherwise keep a
    // pointer to a dead object.
    void TearDown() override { SetMapShellOpen(FPreviousOpen); }

    // May be called again in the middle of a test: a key changed after the map was created still
    // decides whether the next page can be made. A failed ASSERT_TRUE leaves only this helper, and
    // the test goes on.
    void SetServiceKey(const QString& aKey)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString("MapServiceKey", aKey);
    }

    // Answers with aBody and the HTTP status aStatus (0: no answer at all).
    void AnswerWith(const QByteArray& aBody, int aStatus = 200)
    {
        // aBody and aStatus are captured by value because the request comes after AnswerWith has
        // returned. The address is recorded before the outcome is decided, so failed requests
        // count in FRequests too.
        FMap->SetHttpGet(
            [this, aBody, aStatus](const QUrl& aURL)
            {
                FRequests << aURL;
                // The cursor can only be checked from inside the request, while the caller is
                // waiting. Qt returns a null pointer when no override is set, hence the test
                // before shape().
                const QCursor* cursor = QGuiApplication::overrideCursor();
                FWaitCursorShown = cursor && cursor->shape() == Qt::WaitCursor;
                // Only 200 is a success. With any other status the body is dropped, so a case that
                // names a good answer with 429 still delivers an empty one.
                const bool ok = aStatus == 200;
                return TGHttpReply{ok, aStatus, ok ? aBody : QByteArray()};
            });
    }

    void SetSetting(const QString& aName, const QString& aValue)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString(aName, aValue);
    }

    // The map and the error page have different file names, so a test can tell from the files
    // alone which of them was written.
    QString MapPage() const { return FHome.DataHome() + "/QorGoogleTemp.html"; }
    QString ErrorPage() const { return FHome.DataHome() + "/QorGoogleError.html"; }
    QString Marker(int aIndex = 0) const { return FMap->Markers().Items(aIndex).Title(); }

    TTempHome FHome;
    QObject FOwner;
    // Owned by FOwner as its QObject parent and deleted with it, so the fixture must not delete
    // it.
    TGMap* FMap = nullptr;
    TRecordingBrowser FBrowser;
    TMapShellOpen FPreviousOpen;
    QList<QUrl> FOpened;
    bool FDesktopTakesIt = true;
    QList<QUrl> FRequests;
    bool FWaitCursorShown = false;
};

// --- Text helpers ---

struct TFoldCase
{
    const char* Name;
    QString Text;
    QString Folded;
    QString Plain;
};

class FoldLettersTest : public ::testing::TestWithParam<TFoldCase>
{
};

TEST_P(FoldLettersTest, FoldsAndMakesPlainText)
{
    EXPECT_EQ(FoldLetters(GetParam().Text), GetParam().Folded);
    // MakePlainText gets the unfolded text and has to fold it itself: "Đ" must come out as "D" and
    // not as a blank.
    const QString plain = MakePlainText(GetParam().Text);
    EXPECT_EQ(plain, GetParam().Plain);
}

// Folded changes only the listed letters; Plain also turns what is then no basic letter or digit
// into a blank, one for one. The comma and blank in "Đakovo, Šibenik" give two blanks, and "é",
// the blank and "Ñ" in "Café Ñ" give three. The emoji takes two UTF-16 units but gives a single
// blank.
const TFoldCase GFoldCases[] = {
    {"PlaceNames", u"Đakovo, Šibenik"_qs, "Dakovo, Sibenik", "Dakovo  Sibenik"},
    {"EveryFoldedLetter", u"ĆČćčĐđŠšŽž"_qs, "CCccDdSsZz", "CCccDdSsZz"},
    {"AbbreviationAndComma", "Main St. 5, Springfield", "Main St. 5, Springfield",
     "Main St  5  Springfield"},
    {"OtherAccentsStayButAreNotPlain", u"Café Ñ"_qs, u"Café Ñ"_qs, "Caf   "},
    {"CharacterBeyondBasicPlaneIsOneBlank", u"A😀B"_qs, u"A😀B"_qs, "A B"},
    {"Empty", "", "", ""},
};

// The case's Name becomes part of the test's name, so within a table it must be unique and made of
// ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, FoldLettersTest, ::testing::ValuesIn(GFoldCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

struct TCoordinateCase
{
    const char* Name;
    QString Text;
    bool Latitude;
    bool Longitude;
};

class CoordinateCheckTest : public ::testing::TestWithParam<TCoordinateCase>
{
};

TEST_P(CoordinateCheckTest, AcceptsNumbersWithinTheRange)
{
    EXPECT_EQ(IsValidLatitude(GetParam().Text), GetParam().Latitude);
    EXPECT_EQ(IsValidLongitude(GetParam().Text), GetParam().Longitude);
}

const TCoordinateCase GCoordinateCases[] = {
    {"North", "90", true, true},
    {"South", "-90", true, true},
    {"BeyondThePole", "90.5", false, true},
    {"WestEnd", "-180", false, true},
    {"EastEnd", "180", false, true},
    {"BeyondTheEastEnd", "180.01", false, false},
    // Held as a 32-bit float, the excess is lost.
    {"TinyExcessRoundsToTheBound", "90.000001", true, true},
    {"Empty", "", false, false},
    {"NoNumber", "abc", false, false},
    {"DecimalComma", "45,5", false, false},
    {"BlanksAround", " 45.5 ", true, true},
    {"Huge", "1e300", false, false},
    {"NotANumber", "nan", false, false},
};

INSTANTIATE_TEST_SUITE_P(Texts, CoordinateCheckTest, ::testing::ValuesIn(GCoordinateCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(LatLongText, JoinsOnlyBothAndSplitsAtTheFirstComma)
{
    EXPECT_EQ(JoinLatLong("45.81", "15.97"), "45.81,15.97");
    EXPECT_EQ(JoinLatLong("45.81", ""), "");
    EXPECT_EQ(JoinLatLong("", "15.97"), "");

    // The "old" values show that both outputs are overwritten even when the text has no comma, so
    // a caller never keeps a stale coordinate.
    QString latitude = "old";
    QString longitude = "old";
    SplitLatLong("45.81 15.97", latitude, longitude);
    EXPECT_EQ(latitude, "");
    EXPECT_EQ(longitude, "");
    SplitLatLong("45.81,15.97", latitude, longitude);
    EXPECT_EQ(latitude, "45.81");
    EXPECT_EQ(longitude, "15.97");
    // Everything after the first comma goes to the longitude, further commas included; nothing is
    // dropped.
    SplitLatLong("1,2,3", latitude, longitude);
    EXPECT_EQ(latitude, "1");
    EXPECT_EQ(longitude, "2,3");
}

TEST(ErrorPage, HoldsTheEscapedTextOnItsNinthLine)
{
    const QStringList page = BuildErrorPage("<b>Tom & \"Jerry\"</b>");
    // Stops the test before at() and last() could reach past the end of a shorter list.
    ASSERT_EQ(page.size(), 18);
    EXPECT_EQ(page.first(), "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">");
    EXPECT_EQ(page.at(3), "<title> Error</title>");
    // Each special character is escaped once. If "&" were replaced after "<", the result would be
    // "&amp;lt;" and the reader would see the entity instead of the character.
    EXPECT_EQ(page.at(8), "<font color=\"darkmagenta\" size=4>&lt;b&gt;Tom &amp; "
                          "&quot;Jerry&quot;&lt;/b&gt;</font><br>");
    EXPECT_EQ(page.at(9), "<font size=4 color=\"gray\">Could not be retreived!</font>");
    EXPECT_EQ(page.at(12), "<font color=\"gray\"size=5>Maybe:</font><br>");
    EXPECT_EQ(page.last(), "</html>");
}

TEST_F(GoogleMapTest, MapObjectStartsWithTheStoredSettings)
{
    EXPECT_EQ(FMap->objectName(), "mapGoogle");
    EXPECT_EQ(FMap->parent(), &FOwner);
    EXPECT_EQ(FMap->MapName(), "map");
    EXPECT_EQ(FMap->Width(), 500);
    EXPECT_EQ(FMap->Height(), 300);
    // EXPECT_FLOAT_EQ allows four units in the last place of a float. The map's centre and its
    // info position start at the same point.
    EXPECT_FLOAT_EQ(FMap->Latitude(), -35.31f);
    EXPECT_FLOAT_EQ(FMap->Longitude(), 149.12f);
    EXPECT_FLOAT_EQ(FMap->InfoLatitude(), -35.31f);
    EXPECT_FLOAT_EQ(FMap->InfoLongitude(), 149.12f);
    EXPECT_EQ(FMap->Zoom(), mz12City);
    EXPECT_EQ(FMap->Markers().Count(), 0);
}

TEST_F(GoogleMapTest, ClearingTheBrowserShowsABlankPage)
{
    ClearMapBrowser(FBrowser);
    ASSERT_EQ(FBrowser.Visited.size(), 1);
    EXPECT_EQ(FBrowser.Visited.first(), QUrl("about:blank"));
}

// --- Geocoded addresses ---

TEST_F(GoogleMapTest, FoundAddressIsShownWithOneMarkerAndItsCoordinatesComeBack)
{
    AnswerWith(GZagrebAnswer);
    QString latitude = "old";
    QString longitude = "old";
    ShowAddressInBrowser(u"Ulica Đure Šporera 5, Zagreb, Croatia"_qs, *FMap, FBrowser, latitude,
                         longitude);

    ASSERT_EQ(FRequests.size(), 1);
    const QUrlQuery query(FRequests.first());
    // The request carries the folded address with its commas kept, whereas the marker title below
    // uses the plain text, where a comma and the blank after it become two blanks.
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded),
              "Ulica Dure Sporera 5, Zagreb, Croatia");
    // The geocoder needs no key and gets none.
    EXPECT_FALSE(FRequests.first().toEncoded().contains(GServiceKey.toLatin1()));
    EXPECT_TRUE(FWaitCursorShown);
    // Qt keeps override cursors on a stack, so one that was set and not restored would still be
    // found here and would stay for the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The answer's text comes back digit for digit; only the map's own positions go through a
    // float.
    EXPECT_EQ(latitude, "45.8150108");
    EXPECT_EQ(longitude, "15.9819189");
    ASSERT_EQ(FMap->Markers().Count(), 1);
    EXPECT_EQ(Marker(), "Ulica Dure Sporera 5  Zagreb  Croatia Lat: 45.8150108 Long: 15.9819189");
    EXPECT_FLOAT_EQ(FMap->Markers().Items(0).Latitude(), 45.8150108f);
    EXPECT_EQ(FMap->MapName(), "GoogleMap");
    EXPECT_EQ(FMap->Width(), 640 - 23);
    EXPECT_EQ(FMap->Height(), 480 - 5);
    EXPECT_EQ(FMap->Zoom(), mz15);
    EXPECT_FLOAT_EQ(FMap->Latitude(), 45.8150108f);
    EXPECT_FLOAT_EQ(FMap->Longitude(), 15.9819189f);

    ASSERT_EQ(FBrowser.Visited.size(), 1);
    EXPECT_EQ(FBrowser.Visited.first(), QUrl::fromLocalFile(MapPage()));
    const QByteArray page = FileBytes(MapPage());
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""));
    // The map's name is also the script variable the page calls. The expected position is
    // formatted by GPositionScript from the same floats, so the check does not depend on how they
    // round.
    EXPECT_TRUE(page.contains("GoogleMap.setView(" +
                              GPositionScript(45.8150108f, 15.9819189f).toLatin1() + ", 15);\r\n"));
    EXPECT_TRUE(page.contains("<div id=\"map\" style=\"width: 617px; height: 475px;\"></div>"));
    EXPECT_TRUE(page.contains("L.tileLayer(\"https://tile.openstreetmap.org/{z}/{x}/{y}.png\""));
    EXPECT_TRUE(FOpened.isEmpty());
}

TEST_F(GoogleMapTest, PageFileHasEveryLineEndedByCarriageReturnAndLineFeed)
{
    // Lines in OtherLoad land at the end of the page's load code, followed by an empty line and
    // the closing brace.
    FMap->OtherLoad() << "    // loaded";
    ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", "");
    const QByteArray page = FileBytes(MapPage());
    // In an empty page the counts below would all be 0 and agree without proving anything.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.endsWith("</html>\r\n"));
    // Equal counts mean that no carriage return or line feed stands alone. A doubled ending
    // "\r\r\n" would show here as two carriage returns against one pair.
    EXPECT_EQ(page.count("\r"), page.count("\r\n"));
    EXPECT_EQ(page.count("\n"), page.count("\r\n"));
    EXPECT_TRUE(page.contains("\r\n    // loaded\r\n\r\n  }\r\n"));
}

struct TFailedGeocodeCase
{
    const char* Name;
    QByteArray Answer;
    int Status;
};

class FailedGeocodeTest : public GoogleMapTest,
                          public ::testing::WithParamInterface<TFailedGeocodeCase>
{
};

TEST_P(FailedGeocodeTest, ShowsTheAddressAsPassedOnTheErrorPage)
{
    AnswerWith(GetParam().Answer, GetParam().Status);
    QString latitude = "old";
    QString longitude = "old";
    ShowAddressInBrowser(u"Šubićeva <5>, Zagreb"_qs, *FMap, FBrowser, latitude, longitude);

    // One request even after 429 or 503: a failure is not retried.
    EXPECT_EQ(FRequests.size(), 1);
    EXPECT_EQ(latitude, "");
    EXPECT_EQ(longitude, "");
    ASSERT_EQ(FBrowser.Visited.size(), 1);
    EXPECT_EQ(FBrowser.Visited.first(), QUrl::fromLocalFile(ErrorPage()));
    // The error page shows the address neither folded nor made plain, only escaped: "Š" and "ć"
    // stay, and "<5>" becomes "&lt;5&gt;".
    EXPECT_TRUE(QString::fromUtf8(FileBytes(ErrorPage()))
                    .contains(u"size=4>Šubićeva &lt;5&gt;, Zagreb</font><br>\r\n"_qs));
    EXPECT_FALSE(QFile::exists(MapPage()));
    EXPECT_EQ(FMap->Markers().Count(), 0);
}

// A place at latitude 95 counts as not found, because it lies beyond 90. "<html>down" never closes
// its element, so it is no complete XML document.
const TFailedGeocodeCase GFailedGeocodeCases[] = {
    {"UnknownAddress", GeocoderAnswer("", ""), 200},
    {"PlaceWithoutUsableCoordinates", GeocoderAnswer("95", "15.98"), 200},
    {"TooManyRequests", GZagrebAnswer, 429},
    {"ServerError", GZagrebAnswer, 503},
    {"NoConnection", "", 0},
    {"NotXml", "<html>down", 200},
};

INSTANTIATE_TEST_SUITE_P(Answers, FailedGeocodeTest, ::testing::ValuesIn(GFailedGeocodeCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(GoogleMapTest, WithoutServiceKeyTheAddressIsStillFoundAndShown)
{
    // The tile address used here has no {key} placeholder, so an empty key does not stop the page.
    // SettingsReachTheRequestAndThePage covers a template that asks for one.
    SetServiceKey("");
    AnswerWith(GZagrebAnswer);
    QString latitude;
    QString longitude;
    ShowAddressInBrowser("Ilica 1, Zagreb, Croatia", *FMap, FBrowser, latitude, longitude);

    EXPECT_EQ(FRequests.size(), 1);
    EXPECT_EQ(latitude, "45.8150108");
    EXPECT_EQ(longitude, "15.9819189");
    ASSERT_EQ(FBrowser.Visited.size(), 1);
    EXPECT_EQ(FBrowser.Visited.first(), QUrl::fromLocalFile(MapPage()));
}

TEST_F(GoogleMapTest, EmptyAddressIsNotSentAndShowsTheErrorPage)
{
    // The canned answer would succeed if it were asked for, so the error page comes from the empty
    // address alone.
    AnswerWith(GZagrebAnswer);
    QString latitude = "old";
    QString longitude = "old";
    ShowAddressInBrowser("", *FMap, FBrowser, latitude, longitude);
    EXPECT_TRUE(FRequests.isEmpty());
    EXPECT_EQ(latitude, "");
    ASSERT_EQ(FBrowser.Visited.size(), 1);
    EXPECT_EQ(FBrowser.Visited.first(), QUrl::fromLocalFile(ErrorPage()));
}

TEST_F(GoogleMapTest, SettingsReachTheRequestAndThePage)
{
    SetSetting("GeocoderURL", "http://127.0.0.1:9/search");
    // {key} is filled in when the page is written; {z}, {x} and {y} must reach the page untouched,
    // since Leaflet replaces them for each tile.
    SetSetting("TileURLTemplate", "http://127.0.0.1:9/tiles/{z}/{x}/{y}.png?k={key}");
    SetSetting("TileAttribution", "Local <b>tiles</b>");
    SetSetting("SatelliteTileURLTemplate", "http://127.0.0.1:9/sat/{z}/{x}/{y}.jpg");
    SetSetting("LeafletPath", "/opt/leaflet");
    AnswerWith(GZagrebAnswer);
    QString latitude;
    QString longitude;
    ShowAddressInBrowser("Ilica 1, Zagreb", *FMap, FBrowser, latitude, longitude);

    ASSERT_EQ(FRequests.size(), 1);
    EXPECT_TRUE(FRequests.first().toString().startsWith("http://127.0.0.1:9/search?q=Ilica"));
    const QByteArray page = FileBytes(MapPage());
    EXPECT_TRUE(page.contains("src=\"file:///opt/leaflet/leaflet.js\""));
    EXPECT_TRUE(page.contains(
        "L.tileLayer(\"http://127.0.0.1:9/tiles/{z}/{x}/{y}.png?k=" + GServiceKey.toLatin1() +
        "\", {attribution: \"Local \\u003Cb\\u003Etiles"));
    EXPECT_TRUE(page.contains("GoogleMapTypes[\"Satellite\"] = L.tileLayer("));
    EXPECT_TRUE(page.contains("GoogleMap.addControl(L.control.layers(GoogleMapTypes));"));

    // Without the key the template asks for, no page can be made; the browser
    // keeps what it showed.
    SetServiceKey("");
    ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", "");
    EXPECT_EQ(FBrowser.Visited.size(), 1);
}

// --- Stored coordinates ---

struct TLatLongCase
{
    const char* Name;
    QString Latitude;
    QString Longitude;
    QString Address;
    // The marker title, or empty when the error page is expected.
    QString MarkerTitle;
    // The text on the error page.
    QString ErrorText;
};

// Every case runs through both the embedded and the default browser. ExpectPage checks what they
// share; map name, zoom and size differ and are checked in the tests.
class LatLongPageTest : public GoogleMapTest, public ::testing::WithParamInterface<TLatLongCase>
{
protected:
    void ExpectPage(const QUrl& aShown)
    {
        if (GetParam().MarkerTitle.isEmpty())
        {
            EXPECT_EQ(aShown, QUrl::fromLocalFile(ErrorPage()));
            // The file ends with a line break, so a plain split would give an empty 19th piece;
            // skipping empty parts leaves the 18 lines, with the text again at index 8.
            const QStringList lines =
                QString::fromUtf8(FileBytes(ErrorPage())).split("\r\n", Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 18);
            EXPECT_EQ(lines.at(8),
                      "<font color=\"darkmagenta\" size=4>" + GetParam().ErrorText + "</font><br>");
            EXPECT_FALSE(QFile::exists(MapPage()));
        }
        else
        {
            EXPECT_EQ(aShown, QUrl::fromLocalFile(MapPage()));
            ASSERT_EQ(FMap->Markers().Count(), 1);
            EXPECT_EQ(Marker(), GetParam().MarkerTitle);
            EXPECT_FALSE(QFile::exists(ErrorPage()));
        }
    }
};

TEST_P(LatLongPageTest, EmbeddedBrowser)
{
    ShowLatLongInBrowser(*FMap, FBrowser, GetParam().Latitude, GetParam().Longitude,
                         GetParam().Address);
    ASSERT_EQ(FBrowser.Visited.size(), 1);
    ExpectPage(FBrowser.Visited.first());
    EXPECT_TRUE(FOpened.isEmpty());
    if (!GetParam().MarkerTitle.isEmpty())
    {
        // Stored coordinates use this name in the embedded browser, while a geocoded address uses
        // "GoogleMap".
        EXPECT_EQ(FMap->MapName(), "aMapName");
        EXPECT_EQ(FMap->Zoom(), mz15);
        EXPECT_EQ(FMap->Width(), 617);
    }
}

TEST_P(LatLongPageTest, DefaultBrowser)
{
    ShowLatLongExternal("QorContactsMap", "QorContacts MAP for Ann", *FMap, GetParam().Latitude,
                        GetParam().Longitude, GetParam().Address);
    EXPECT_TRUE(FBrowser.Visited.isEmpty());
    ASSERT_EQ(FOpened.size(), 1);
    ExpectPage(FOpened.first());
    if (!GetParam().MarkerTitle.isEmpty())
    {
        // With no browser control to measure, the map is sized from the primary screen, less the
        // same 23 and 5 pixels as in the embedded browser.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        EXPECT_EQ(FMap->MapName(), "QorContactsMap");
        EXPECT_EQ(FMap->Title(), "QorContacts MAP for Ann");
        EXPECT_EQ(FMap->Zoom(), mz14Suburb);
        EXPECT_EQ(FMap->Width(), screen.width() - 23);
        EXPECT_EQ(FMap->Height(), screen.height() - 5);
        EXPECT_TRUE(FileBytes(MapPage()).contains("<title>QorContacts MAP for Ann</title>"));
    }
}

// The address is made plain on both pages: "A & B" turns into "A", three blanks and "B", so no "&"
// is left to escape. An invalid or empty coordinate is quoted as passed, which is why the last
// text ends in a blank.
const TLatLongCase GLatLongCases[] = {
    {"ValidWithAddress", "45.5", "15.25", "Main St. 5, Zagreb", "Main St  5  Zagreb", ""},
    {"ValidWithoutAddress", "45.5", "15.25", "", "Latitude: 45.5 Longitude: 15.25", ""},
    {"LatitudeOutOfRangeWithAddress", "95", "15.25", "Main St. 5, Zagreb", "",
     "Main St  5  Zagreb at GPS Location: Latitude: 95 Longitude: 15.25"},
    {"LongitudeOutOfRangeWithoutAddress", "45.5", "180.01", "", "",
     "Latitude: 45.5 Longitude: 180.01"},
    {"NoNumberWithAddress", "north", "15.25", "A & B", "",
     "A   B at GPS Location: Latitude: north Longitude: 15.25"},
    {"EmptyLongitude", "45.5", "", "", "", "Latitude: 45.5 Longitude: "},
};

INSTANTIATE_TEST_SUITE_P(Coordinates, LatLongPageTest, ::testing::ValuesIn(GLatLongCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(GoogleMapTest, DecimalCommaLocaleChangesNoNumberAndIsKept)
{
    // The default locale belongs to the whole process. Page and decimal point are therefore read
    // first, the old locale is put back, and only then are the results checked.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", "");
    const QByteArray page = FileBytes(MapPage());
    const QString afterwards = QLocale().decimalPoint();
    QLocale::setDefault(previous);

    // With a decimal comma the script would read "45,500000" as two arguments and place the map
    // elsewhere.
    EXPECT_TRUE(page.contains("aMapName.setView(L.latLng( 45.500000, 15.250000), 15);"));
    EXPECT_TRUE(page.contains("L.marker(L.latLng( 45.500000, 15.250000)"));
    EXPECT_EQ(afterwards, ",");
}

// --- Default browser ---

TEST_F(GoogleMapTest, DefaultBrowserGetsThePageOnceAndTheTitleStays)
{
    AnswerWith(GZagrebAnswer);
    QString latitude;
    QString longitude;
    ShowAddressExternal("QorContactsMap", "QorContacts MAP for Ann Ilica 1", "Ilica 1, Zagreb",
                        *FMap, latitude, longitude);
    EXPECT_EQ(latitude, "45.8150108");
    EXPECT_EQ(longitude, "15.9819189");
    ASSERT_EQ(FOpened.size(), 1);
    EXPECT_EQ(FOpened.first(), QUrl::fromLocalFile(MapPage()));
    EXPECT_EQ(Marker(), "Ilica 1  Zagreb Lat: 45.8150108 Long: 15.9819189");
    EXPECT_EQ(FMap->Zoom(), mz14Suburb);

    // A later embedded page keeps the title of the last external one.
    ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", "");
    EXPECT_EQ(FMap->Title(), "QorContacts MAP for Ann Ilica 1");
    EXPECT_TRUE(FileBytes(MapPage()).contains("<title>QorContacts MAP for Ann Ilica 1</title>"));
}

TEST_F(GoogleMapTest, DefaultBrowserGetsThePlainPathWhenTheFileAddressIsRefused)
{
    FDesktopTakesIt = false;
    ShowLatLongExternal("QorContactsMap", "T", *FMap, "45.5", "15.25", "");
    // The desktop refuses both attempts, and there is no third: first the file address, then the
    // bare path without a scheme.
    ASSERT_EQ(FOpened.size(), 2);
    EXPECT_EQ(FOpened.at(0), QUrl::fromLocalFile(MapPage()));
    EXPECT_EQ(FOpened.at(1).scheme(), "");
    EXPECT_EQ(FOpened.at(1).path(), MapPage());
}

TEST_F(GoogleMapTest, DefaultBrowserGetsTheErrorPageOnceWhenGeocodingFails)
{
    FDesktopTakesIt = false;
    AnswerWith(GeocoderAnswer("", ""));
    QString latitude;
    QString longitude;
    ShowAddressExternal("QorContactsMap", "T", "Nowhere", *FMap, latitude, longitude);
    // Unlike the map page, a refused error page is not offered again as a plain path.
    ASSERT_EQ(FOpened.size(), 1);
    EXPECT_EQ(FOpened.first(), QUrl::fromLocalFile(ErrorPage()));
    EXPECT_EQ(latitude, "");
}

// --- Pages that cannot be written ---

TEST_F(GoogleMapTest, MapPageThatCannotBeWrittenLeavesTheBrowserAsItWas)
{
    // A file where the folder should be: nothing can be written below it.
    const QString blocked = FHome.Path() + "/blocked";
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());

    // The two pages fail differently: a map page that cannot be written is given up silently,
    // while an error page that cannot be written, here for latitude 95, throws. In neither case is
    // the browser sent to a missing file.
    EXPECT_NO_THROW(ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", ""));
    EXPECT_TRUE(FBrowser.Visited.isEmpty());
    EXPECT_THROW(ShowLatLongInBrowser(*FMap, FBrowser, "95", "15.25", ""), EQorException);
    EXPECT_TRUE(FBrowser.Visited.isEmpty());
}

TEST_F(GoogleMapTest, WithoutDataFolderNoPageLandsInTheRoot)
{
    // With both variables empty there is no data folder, and joining an empty folder with
    // "/QorGoogleTemp.html" would name a file in the root directory.
    qputenv("XDG_DATA_HOME", "");
    qputenv("HOME", "");
    EXPECT_NO_THROW(ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", ""));
    EXPECT_THROW(ShowLatLongInBrowser(*FMap, FBrowser, "95", "15.25", ""), EQorException);
    EXPECT_TRUE(FBrowser.Visited.isEmpty());
    EXPECT_FALSE(QFile::exists("/QorGoogleTemp.html"));
    EXPECT_FALSE(QFile::exists("/QorGoogleError.html"));
}
} // namespace
