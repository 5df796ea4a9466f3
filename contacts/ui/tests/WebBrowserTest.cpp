// The embedded web view loading the pages of the address map view, with a tile
// server and a geocoder of its own on the loopback interface. Every request
// for another machine is blocked, so no public map service is ever reached.
#include "GGeocoder.h"
#include "GMapBuiltIns.h"
#include "GMapHttp.h"
#include "TGGeocodeMatch.h"
#include "TGMap.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "TWebBrowser.h"
#include "uGoogleMap.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// This is the longest time in milliseconds that a wait lasts by default. A condition that comes
// true ends the wait at once, so only a failing test uses all of it.
constexpr int GLoadTimeoutMs = 30000;

// Lets local pages and the loopback servers through and blocks the rest,
// noting what was asked for.
class TLocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override
    {
        const QUrl url = aInfo.requestUrl();
        if (url.scheme() == "file" || url.scheme() == "about" || url.scheme() == "data" ||
            url.host() == "127.0.0.1")
            return;
        aInfo.block(true);
        // The list is written here and read by the test through Blocked(), so both go through the
        // mutex and need not run on one thread.
        QMutexLocker lock(&FMutex);
        FBlocked << url;
    }

    // Hands out a copy made under the lock, so a test can loop over it while further requests are
    // being noted.
    QList<QUrl> Blocked()
    {
        QMutexLocker lock(&FMutex);
        return FBlocked;
    }

private:
    QMutex FMutex;
    QList<QUrl> FBlocked;
};

// One request as a loopback server saw it.
struct TSeenRequest
{
    QUrl URL;
    QByteArray UserAgent;
};

// An HTTP server on 127.0.0.1 that answers each request with what aAnswer
// makes of its address, or never when that is empty. One request per
// connection.
class TLoopbackServer
{
public:
    using TAnswer = std::function<QByteArray(const QUrl& aURL)>;

    // Listening on port 0 lets the system pick a free port, so several servers and test runs can
    // exist side by side. Address() reads the chosen port back, which is why tests build their
    // URLs from it.
    explicit TLoopbackServer(TAnswer aAnswer) : FAnswer(std::move(aAnswer))
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer,
                         [this]
                         {
                             // One newConnection signal can stand for several waiting connections,
                             // so the loop takes sockets until nextPendingConnection() gives null.
                             while (QTcpSocket* socket = FServer.nextPendingConnection())
                                 Serve(socket);
                         });
        FServer.listen(QHostAddress::LocalHost, 0);
    }

    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort());
    }
    QList<TSeenRequest> Seen() const { return FSeen; }

    // Builds a complete response whose Content-Length is computed from the body: "Too many
    // requests" gives 17. The reason phrase is a plain X, since clients go by the status number.
    static QByteArray Http(int aStatus, const QByteArray& aType, const QByteArray& aBody)
    {
        return "HTTP/1.1 " + QByteArray::number(aStatus) + " X\r\nContent-Type: " + aType +
               "\r\nContent-Length: " + QByteArray::number(aBody.size()) +
               "\r\nConnection: close\r\n\r\n" + aBody;
    }

private:
    // Gathers bytes until the blank line that ends the headers, notes the request, then sends the
    // answer and closes. A request body is not read, which is enough for the GET requests of tiles
    // and geocoding.
    void Serve(QTcpSocket* aSocket)
    {
        // A request can arrive in several pieces, so the buffer has to outlive one readyRead call.
        // The lambda's shared pointer keeps it alive as long as the connection to the signal
        // exists.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(aSocket, &QTcpSocket::disconnected, aSocket, &QObject::deleteLater);
        QObject::connect(
            aSocket, &QTcpSocket::readyRead, aSocket,
            [this, aSocket, buffer]
            {
                *buffer += aSocket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0 || buffer->isEmpty())
                    return;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                // Emptied before answering, so that bytes arriving later are not parsed together
                // with this request.
                buffer->clear();
                TSeenRequest seen;
                // The request line "GET /search?q=x HTTP/1.1" splits at the spaces, and its second
                // part is the address. value(1) gives an empty array for a malformed line where an
                // index would be out of range.
                seen.URL = QUrl(Address() + QString::fromLatin1(lines.first().split(' ').value(1)));
                // Header names are case-insensitive, hence the lowered copy for the comparison.
                // The 11 skips "user-agent:", and trimmed() drops the carriage return left by
                // splitting at the line feed alone.
                for (const QByteArray& line : lines)
                    if (line.toLower().startsWith("user-agent:"))
                        seen.UserAgent = line.mid(11).trimmed();
                // Noted before the answer is made, so a request that gets no reply still counts in
                // Seen().
                FSeen << seen;
                const QByteArray answer = FAnswer(seen.URL);
                // The socket stays open here. The client therefore meets silence and must run into
                // its own time limit, not a closed connection.
                if (answer.isEmpty())
                    return;
                aSocket->write(answer);
                // Closes only after the pending bytes are written; the disconnected signal then
                // deletes the socket.
                aSocket->disconnectFromHost();
            });
    }

    QTcpServer FServer;
    TAnswer FAnswer;
    QList<TSeenRequest> FSeen;
};

// A 256-pixel tile that shows its own numbers.
QByteArray TilePng(const QString& aName)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xF0, 0xD8));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x90, 0xA0));
    // With a one-pixel pen, a rectangle of 255 by 255 draws its far edges on pixel 255, the last
    // one of the tile.
    painter.drawRect(0, 0, 255, 255);
    painter.drawText(image.rect(), Qt::AlignCenter, aName);
    // The painter must let go of the image before it is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Gives a picture for whatever path is asked, so tests tell tile kinds and zoom levels apart by
// the addresses in Seen(), not by the status.
QByteArray TileAnswer(const QUrl& aURL)
{
    return TLoopbackServer::Http(200, "image/png", TilePng(aURL.path()));
}

// The geocoder: "Nowhere" is not found, "Busy" is over the limit, "Silent"
// gets no answer, anything else is Ilica 1 in Zagreb.
QByteArray GeocoderAnswer(const QUrl& aURL)
{
    // Full decoding turns "Nowhere%205" back into "Nowhere 5" before the words are looked for.
    const QString query = QUrlQuery(aURL).queryItemValue("q", QUrl::FullyDecoded);
    if (query.contains("Silent"))
        return {};
    if (query.contains("Busy"))
        return TLoopbackServer::Http(429, "text/plain", "Too many requests");
    QByteArray places;
    // An unknown address is still a 200 answer, only with no place element in it. This keeps "not
    // found" distinct from the 429 of the limit.
    if (!query.contains("Nowhere"))
        places = "<place place_id=\"1\" address_rank=\"30\" lat=\"45.8131\" lon=\"15.9733\" "
                 "display_name=\"Ilica 1, Zagreb, Croatia\" class=\"building\" type=\"yes\"/>";
    return TLoopbackServer::Http(200, "text/xml",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><searchresults>" +
                                     places + "</searchresults>");
}

// Runs the event loop until aDone holds or the time is up. The loopback servers live on this same
// thread, so sleeping instead would stop them from answering. The condition is checked once more
// at the end, so one that came true in the last round still counts.
bool WaitFor(const std::function<bool()>& aDone, int aTimeoutMs = GLoadTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!aDone() && timer.elapsed() < aTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return aDone();
}

class WebBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before any page is loaded, so that no request can slip past it.
        FBrowser.page()->profile()->setUrlRequestInterceptor(&FLocalOnly);
        FBrowser.SetConsoleHandler(
            [this](int aLevel, const QString& aMessage, int aLine, const QString& aSource)
            {
                // Messages below level 2 are dropped, so they cannot fail the tests that expect
                // this list to be empty. An entry reads source:line: message.
                if (aLevel >= 2)
                    FConsoleErrors
                        << QStringLiteral("%1:%2: %3").arg(aSource).arg(aLine).arg(aMessage);
            });
        // ShowsTheMapPageSizedToTheBrowserAndClearsIt computes its expected map size from these
        // numbers, so change both together.
        FBrowser.resize(400, 300);
        FBrowser.show();
        FMap = CreateMapGoogle(&FBrowser);
        SetSetting("MapServiceKey", QString(86, u'k'));
    }

    void SetSetting(const QString& aName, const QString& aValue)
    {
        TRegistry registry;
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
        // setting unwritten.
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString(aName, aValue);
    }

    // Tiles and geocoding from the loopback servers.
    void UseLoopbackServices()
    {
        // The port differs on each run, so the addresses are put together here. Tests call this
        // before they show a page.
        SetSetting("TileURLTemplate", FTiles.Address() + "/tiles/{z}/{x}/{y}.png");
        SetSetting("TileAttribution", "Loopback tiles");
        SetSetting("GeocoderURL", FGeocoder.Address() + "/search");
    }

    // runJavaScript() answers through a callback, so the event loop is run until it has come. This
    // gives tests a plain return value to compare.
    QVariant Evaluate(const QString& aScript)
    {
        QVariant result;
        bool done = false;
        FBrowser.page()->runJavaScript(aScript,
                                       [&](const QVariant& aResult)
                                       {
                                           result = aResult;
                                           done = true;
                                       });
        WaitFor([&] { return done; });
        return result;
    }

    int Count(const QString& aSelector)
    {
        // The selector is placed between single quotes in the script, so it must not contain one
        // itself.
        return Evaluate("document.querySelectorAll('" + aSelector + "').length").toInt();
    }
    // The profile does not own the interceptor, so it is detached before the fixture's member goes
    // away.
    void TearDown() override { FBrowser.page()->profile()->setUrlRequestInterceptor(nullptr); }

    // Runs aShow and waits until the page it started has loaded.
    bool Loads(const std::function<void()>& aShow)
    {
        // The spy has to exist before aShow runs, or a loadFinished sent during that call would be
        // missed. Only the first signal is judged: its argument tells whether the load succeeded.
        // An error page of the program's own is a normal local file and so counts as loaded.
        QSignalSpy finished(&FBrowser, &QWebEngineView::loadFinished);
        aShow();
        return WaitFor([&] { return !finished.isEmpty(); }) && finished.first().first().toBool();
    }

    QString PlainText()
    {
        QString text;
        bool done = false;
        FBrowser.page()->toPlainText(
            [&](const QString& aText)
            {
                text = aText;
                done = true;
            });
        WaitFor([&] { return done; });
        return text;
    }

    // Members are destroyed in reverse order, so the browser goes first, then the servers and the
    // interceptor, and the home folder that holds its pages and cache goes last.
    TTempHome FHome;
    TLocalOnly FLocalOnly;
    TLoopbackServer FTiles{TileAnswer};
    TLoopbackServer FGeocoder{GeocoderAnswer};
    TWebBrowser FBrowser;
    TGMap* FMap = nullptr;
    QStringList FConsoleErrors;
};

TEST_F(WebBrowserTest, ShowsTheErrorPageForUnusableCoordinates)
{
    EXPECT_EQ(FBrowser.objectName(), "webBrowser");
    // A latitude ends at 90 degrees, so 95 cannot be shown, while the longitude of 15.25 is fine.
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "95", "15.25", "Ilica 1"); }));
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleError.html"));
    EXPECT_EQ(FBrowser.title(), "Error");
    const QString text = PlainText();
    EXPECT_TRUE(text.contains("Sorry, but the address:"));
    EXPECT_TRUE(text.contains("Ilica 1 at GPS Location: Latitude: 95 Longitude: 15.25"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Could not be retreived!"));
}

TEST_F(WebBrowserTest, ShowsTheMapPageSizedToTheBrowserAndClearsIt)
{
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", ""); }));
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleTemp.html"));
    EXPECT_EQ(FBrowser.title(), "QorContacts Map");
    // The page is made smaller than the 400 by 300 view: 377 wide and 295 high.
    EXPECT_EQ(FMap->Width(), 400 - 23);
    EXPECT_EQ(FMap->Height(), 300 - 5);
    // The page asked the default tile server for tiles, which never left the
    // machine.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (const QUrl& url : FLocalOnly.Blocked())
                if (url.host() == "tile.openstreetmap.org")
                    return true;
            return false;
        }));

    ASSERT_TRUE(Loads([&] { ClearMapBrowser(FBrowser); }));
    EXPECT_EQ(FBrowser.url(), QUrl("about:blank"));
}
TEST_F(WebBrowserTest, FoundAddressIsDrawnOnLoopbackTilesAndItsCoordinatesComeBack)
{
    UseLoopbackServices();
    QString latitude;
    QString longitude;
    // The geocoder runs on this thread, so the lookup succeeds only if events are handled while it
    // waits for the answer.
    ASSERT_TRUE(Loads(
        [&] { ShowAddressInBrowser("Ilica 1, Zagreb", *FMap, FBrowser, latitude, longitude); }));
    EXPECT_EQ(latitude, "45.8131");
    EXPECT_EQ(longitude, "15.9733");
    // Showing one address must cost exactly one lookup.
    ASSERT_EQ(FGeocoder.Seen().size(), 1);
    EXPECT_EQ(FGeocoder.Seen().first().UserAgent, GMapUserAgent().toLatin1());
    EXPECT_EQ(FGeocoder.Seen().first().URL.path(), "/search");

    // Tiles arrive, every request naming the program.
    ASSERT_TRUE(WaitFor([&] { return Count(".leaflet-tile-loaded") > 0; }));
    ASSERT_FALSE(FTiles.Seen().isEmpty());
    for (const TSeenRequest& seen : FTiles.Seen())
    {
        // The template puts the zoom level first, so this checks that an address is shown at level
        // 15.
        EXPECT_TRUE(seen.URL.path().startsWith("/tiles/15/")) << seen.URL.toString().toStdString();
        EXPECT_EQ(seen.UserAgent, GMapUserAgent().toLatin1());
    }
    EXPECT_EQ(Count(".leaflet-marker-icon"), 1);
    EXPECT_EQ(Count(".leaflet-marker-shadow"), 1);
    // The comma of "Ilica 1, Zagreb" has become a space, which makes two spaces before the city.
    EXPECT_EQ(Evaluate("document.querySelector('.leaflet-marker-icon').title").toString(),
              "Ilica 1  Zagreb Lat: 45.8131 Long: 15.9733");
    EXPECT_EQ(Count(".leaflet-control-zoom"), 1);
    EXPECT_TRUE(Evaluate("document.querySelector('.leaflet-control-attribution').textContent")
                    .toString()
                    .contains("Loopback tiles"));
    // An empty list means that scripts, styles and marker pictures came from local files or the
    // loopback servers too.
    EXPECT_TRUE(FLocalOnly.Blocked().isEmpty());
    EXPECT_TRUE(FConsoleErrors.isEmpty()) << FConsoleErrors.join("\n").toStdString();

    // Tiles are kept on disk between runs, in the user's own folders.
    const QWebEngineProfile* profile = FBrowser.page()->profile();
    EXPECT_EQ(profile, FBrowser.Profile());
    EXPECT_EQ(profile->storageName(), "QorContactsMap");
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::DiskHttpCache);
    // The added slash keeps a sibling folder whose name merely starts the same from passing.
    EXPECT_TRUE(profile->cachePath().startsWith(FHome.Path() + "/"))
        << profile->cachePath().toStdString();
}

// The view shows the page it was given and nothing it leads to: a clicked
// link (the attribution's) opens in the desktop's browser, nothing loads in
// a frame.
TEST_F(WebBrowserTest, TheViewNeverLeavesItsPage)
{
    UseLoopbackServices();
    // Must follow UseLoopbackServices(), which writes the same setting. The id gives the scripts
    // below something to click and to count.
    SetSetting("TileAttribution", "<a id='owner' href='https://tiles.example/about'>Tiles</a>");
    QList<QUrl> outside;
    // Replaces the opener, so that a link is recorded and no desktop browser is started by the
    // test.
    FBrowser.SetOutsideOpener([&outside](const QUrl& aURL) { outside << aURL; });
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", ""); }));
    const QUrl page = QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleTemp.html");
    ASSERT_EQ(FBrowser.url(), page);
    ASSERT_EQ(Count("#owner"), 1);

    Evaluate("document.getElementById('owner').click()");
    ASSERT_TRUE(WaitFor([&] { return !outside.isEmpty(); }));
    EXPECT_EQ(outside, QList<QUrl>{QUrl("https://tiles.example/about")});

    // Adding a frame and setting the location are two different ways off the page, so both are
    // tried before the one wait that follows.
    Evaluate("var f = document.createElement('iframe'); f.src = 'https://frame.example/';"
             "document.body.appendChild(f); true");
    Evaluate("window.location.href = 'https://elsewhere.example/'; true");
    // Time for a navigation that would have started.
    WaitFor([] { return false; }, 1000);
    // The address alone could stay the same over a changed document, so the link is looked up in
    // the page as well.
    EXPECT_EQ(FBrowser.url(), page);
    EXPECT_EQ(Count("#owner"), 1);
    // A frame's address must not be handed to the desktop either. For elsewhere.example this loop
    // makes no demand.
    for (const QUrl& url : outside)
        EXPECT_NE(url.host(), "frame.example");
    // A navigation that got as far as a request would have been noted by the interceptor. No such
    // host here means it was refused earlier.
    for (const QUrl& url : FLocalOnly.Blocked())
        EXPECT_FALSE(url.host().endsWith("example")) << url.toString().toStdString();

    // The next page the program shows loads as before.
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "95", "15.25", ""); }));
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleError.html"));
}

TEST_F(WebBrowserTest, AddressTheGeocoderDoesNotKnowShowsTheErrorPage)
{
    UseLoopbackServices();
    // Starting from "old" shows that a failed lookup overwrites an earlier result.
    QString latitude = "old";
    QString longitude = "old";
    ASSERT_TRUE(
        Loads([&] { ShowAddressInBrowser("Nowhere 1", *FMap, FBrowser, latitude, longitude); }));
    EXPECT_EQ(latitude, "");
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleError.html"));
    EXPECT_TRUE(PlainText().contains("Nowhere 1"));
}

struct TLoopbackGeocodeCase
{
    const char* Name;
    QString Address;
    QString Error;
    // Empty where no match is expected, since the test turns a null match into an empty string.
    QString LatLong;
};

class LoopbackGeocodeTest : public WebBrowserTest,
                            public ::testing::WithParamInterface<TLoopbackGeocodeCase>
{
};

TEST_P(LoopbackGeocodeTest, GivesTheMatchOrTheErrorText)
{
    FMap->SetGeocoderURL(FGeocoder.Address() + "/search");
    // The limit of 1500 is what ends the "Silent" case, where the server keeps the connection open
    // without a word.
    FMap->SetHttpGet(GNetworkHttpGet(1500));
    // A leftover text here shows that Geocode() sets the error on success as well, to an empty
    // string.
    QString error = "stale";
    const std::unique_ptr<TGGeocodeMatch> match = FMap->Geocode(GetParam().Address, error);
    EXPECT_EQ(error, GetParam().Error);
    EXPECT_EQ(match ? match->LatLong() : QString(), GetParam().LatLong);
    // Holds for the failing cases too: neither a 429 nor silence may lead to a second try.
    EXPECT_EQ(FGeocoder.Seen().size(), 1);
}

// The reply decides the error: an empty result list becomes 602 and the 429 status becomes 620.
// The lambda makes Name the last part of the test's name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoopbackGeocodeTest,
    ::testing::Values(TLoopbackGeocodeCase{"Found", "Ilica 1, Zagreb", "", "45.8131,15.9733"},
                      TLoopbackGeocodeCase{"NotFound", "Nowhere 5",
                                           "Geocode error: 602 Unknown address", ""},
                      TLoopbackGeocodeCase{"OverTheLimit", "Busy Street 1",
                                           "Geocode error: 620 Unknown error", ""},
                      TLoopbackGeocodeCase{"NoAnswerInTime", "Silent Street 1",
                                           "Couldn't access the geocoding service", ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The page's event adapter hands the map's handlers the arguments their
// names promise, keeps popups shut when info windows are off, and offers a
// choice of map types when there are two.
TEST_F(WebBrowserTest, PageScriptsRunThroughTheEventAdapter)
{
    TGMap map;
    map.SetTileURLTemplate(mtMap, FTiles.Address() + "/tiles/{z}/{x}/{y}.png");
    map.SetTileURLTemplate(mtSatellite, FTiles.Address() + "/sat/{z}/{x}/{y}.png");
    map.SetLatLong("45.8,15.97");
    // The list names dragging alone, which leaves info windows off. The marker below still gets
    // content, so that the popup check at the end has something to hold back.
    map.SetOptions({moAllowDrag});
    map.SetControls({mcSmallMap, mcScale, mcMapType, mcOverviewMap});
    TGEvent& zoom = map.Events().Add();
    zoom.SetAction("zoomend");
    // The handler reports through the page title, which the test can read without a further
    // script. It uses oldLevel and newLevel by name, so it fails if the adapter does not supply
    // them.
    zoom.SetHandler({"document.title = 'zoom ' + oldLevel + '-' + newLevel;"});
    TGEvent& click = map.Events().Add();
    click.SetAction("click");
    click.SetHandler({"document.title = 'click ' + overlay + ' ' + point.lat;"});
    TGMarker& marker = map.Markers().Add();
    marker.SetLatLong("45.8,15.97");
    marker.Info().Add().Content() << "Hello";
    marker.SetIcon(GLetterMarkerIcon(u'A'));
    TGMarker& sunny = map.Markers().Add();
    sunny.SetName("sunny");
    sunny.SetLatLong("45.801,15.975");
    sunny.SetIcon(GWeatherIcon("sun"));
    TGPolyLine& line = map.PolyLines().Add();
    line.Points().Add().SetLatLong("45.8,15.97");
    line.Points().Add().SetLatLong("45.81,15.98");

    QTemporaryDir folder;
    QFile file(folder.filePath("map.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(map.GenerateScript().toUtf8());
    // Closing writes out the buffered text, which must be on disk before the browser reads the
    // file.
    file.close();
    ASSERT_TRUE(Loads([&] { FBrowser.Navigate(QUrl::fromLocalFile(file.fileName())); }));

    // The built-in pictures draw without any server.
    EXPECT_EQ(Count(".leaflet-marker-icon"), 2);
    EXPECT_EQ(Count(".leaflet-marker-shadow"), 2);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            // An image that failed to load is "complete" as well; only a natural width above zero
            // shows that it was decoded.
            return Evaluate("Array.from(document.querySelectorAll('.leaflet-marker-icon, "
                            ".leaflet-marker-shadow')).every(function (i) { return i.complete "
                            "&& i.naturalWidth > 0; })")
                .toBool();
        }));
    EXPECT_EQ(Evaluate("document.querySelector('.leaflet-marker-icon').naturalWidth").toInt(), 20);
    // This control appears because both the map and the satellite type were given a tile template.
    EXPECT_EQ(Count(".leaflet-control-layers"), 1);
    EXPECT_EQ(Count(".leaflet-control-scale"), 1);
    EXPECT_EQ(Count(".leaflet-control-zoom"), 1);
    EXPECT_EQ(Count("path.leaflet-interactive"), 1);
    // Without animation the level changes in one step, from 12 to 14, and the handler writes "zoom
    // 12-14".
    Evaluate("map.setZoom(14, {animate: false});");
    EXPECT_TRUE(WaitFor([&] { return FBrowser.title() == "zoom 12-14"; }))
        << FBrowser.title().toStdString();
    // A click fired on the map itself hits no marker, so overlay is null, and point.lat is the 1.5
    // passed in.
    Evaluate("map.fire('click', {latlng: L.latLng(1.5, 2)});");
    EXPECT_TRUE(WaitFor([&] { return FBrowser.title() == "click null 1.5"; }))
        << FBrowser.title().toStdString();
    Evaluate("marker.openPopup();");
    EXPECT_EQ(Count(".leaflet-popup"), 0);
    EXPECT_TRUE(FLocalOnly.Blocked().isEmpty());
    EXPECT_TRUE(FConsoleErrors.isEmpty()) << FConsoleErrors.join("\n").toStdString();
}

TEST_F(WebBrowserTest, WithoutTheMapScriptThePageSaysWhy)
{
    TGMap map;
    // The page itself still loads from its file, so Loads() succeeds and the failure shows only in
    // the page's text.
    map.SetLeafletPath("/nonexistent/leaflet");
    map.SetTileURLTemplate(mtMap, FTiles.Address() + "/tiles/{z}/{x}/{y}.png");
    QTemporaryDir folder;
    QFile file(folder.filePath("map.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(map.GenerateScript().toUtf8());
    file.close();
    ASSERT_TRUE(Loads([&] { FBrowser.Navigate(QUrl::fromLocalFile(file.fileName())); }));
    EXPECT_TRUE(PlainText().contains("Unable to load Leaflet from /nonexistent/leaflet."))
        << PlainText().toStdString();
}
} // namespace

int main(int argc, char** argv)
{
    // Set only when the caller has not chosen a platform, so a run can still be watched on a real
    // screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's sandbox cannot start as root or without user namespaces.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has effect only when set before
    // the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Created before the application and destroyed after it, so the application never runs without
    // the temporary home.
    TTempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
