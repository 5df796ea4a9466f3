// The page of a map description, line by line.
#include "EGMapException.h"
#include "GMapBuiltIns.h"
#include "GMapTestSupport.h"
#include "TGIcon.h"
#include "TGMap.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <functional>
#include <gtest/gtest.h>

namespace
{
const QString GOsmLayer =
    "    mapTypes[\"Map\"] = L.tileLayer(\"https://tile.openstreetmap.org/{z}/{x}/{y}.png\", "
    "{attribution: \"&copy; \\u003Ca href=\\\"https://www.openstreetmap.org/copyright\\\"\\u003E"
    "OpenStreetMap\\u003C/a\\u003E contributors\"});";

QString DefaultPage()
{
    return Lines({
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
               "<head>",
               "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>",
               "<title>Map</title>",
               "<link rel=\"stylesheet\" type=\"text/css\" "
               "href=\"file:///usr/share/javascript/leaflet/leaflet.css\"/>",
               "<script type=\"text/javascript\" "
               "src=\"file:///usr/share/javascript/leaflet/leaflet.js\"></script>",
               "<script type=\"text/javascript\">",
               "//<![CDATA[",
           }) +
           GMapEventAdapterScript() +
           Lines({
               "var map = null;",
               "",
               "function load() {",
               "  if (window.L) {",
               "    map = L.map(\"map\", {",
               "      zoomControl: false,",
               "      dragging: true,",
               "      infoWindows: true,",
               "      doubleClickZoom: false,",
               "      zoomAnimation: false",
               "    });",
               "    map.setView(L.latLng(-35.310001,149.119995), 12);",
               "    mapTypes = {};",
               GOsmLayer,
               "    map.addLayer(mapTypes[\"Map\"]);",
               "    map.addControl(L.control.zoom());",
               "",
               "  }",
               "  else {",
               "    document.getElementById(\"map\").innerHTML = \"Unable to load <a "
               "href='https://leafletjs.com/'>Leaflet</a> from /usr/share/javascript/leaflet. "
               "Please check your browser's compatibility.\";",
               "  }",
               "}",
               "//]]>",
               "</script>",
               "",
               "</head>",
               "<body onload=\"load()\" style=\"margin: 0px; padding: 0px;\">",
               "",
               "<div id=\"map\" style=\"width: 500px; height: 300px;\"></div>",
               "",
               "</body>",
           }) +
           "</html>";
}

// The text between the end of the controls and the "OtherLoad" text: what
// markers, polylines, events and the info window wrote.
QString LoadBody(const TGMap& aMap)
{
    const QString page = aMap.GenerateScript();
    const QString begin = "map.addControl(L.control.zoom());\r";
    const qsizetype start = page.indexOf(begin) + begin.size();
    const qsizetype end = page.indexOf("\r  }\r  else {") + 1;
    return page.mid(start, end - start);
}

struct TPageCase
{
    const char* Name;
    std::function<void(TGMap&)> Setup;
    // The script of the load function after the controls, up to and with the
    // CR after the "OtherLoad" text.
    QString Expected;
};

class GMapPageTest : public ::testing::TestWithParam<TPageCase>
{
};

TEST_P(GMapPageTest, WritesTheLoadScript)
{
    TGMap map;
    GetParam().Setup(map);
    EXPECT_EQ(LoadBody(map), GetParam().Expected);
}

const TPageCase GPageCases[] = {
    {"MarkerWithOneLetterTitle", [](TGMap& aMap) { AddMarker(aMap, 45.5f, 15.25f).SetTitle("A"); },
     Lines({"    marker = L.marker(L.latLng( 45.500000, 15.250000), {title: \"A\"});",
            "    map.addLayer(marker);", ""})},
    {"MarkerWithDefaultsOnly", [](TGMap& aMap) { AddMarker(aMap, -1.0f, 2.0f); },
     Lines({"    marker = L.marker(L.latLng( -1.000000,  2.000000));", "    map.addLayer(marker);",
            ""})},
    // Leaflet markers do not bounce: leaving moBouncy out writes nothing.
    {"MarkerClickableAndDraggable",
     [](TGMap& aMap) {
         AddMarker(aMap, 0.0f, 0.0f).SetOptions({moClickable, moDraggable});
     },
     Lines({"    marker = L.marker(L.latLng(  0.000000,  0.000000), {draggable: true});",
            "    map.addLayer(marker);", ""})},
    {"MarkerWithEveryOption",
     [](TGMap& aMap)
     {
         TGMarker& marker = AddMarker(aMap, 1.0f, 1.0f);
         marker.SetName("m1");
         marker.SetOptions({moDraggable, moDragCrossMove});
         marker.SetTitle("T");
     },
     Lines({"    m1 = L.marker(L.latLng(  1.000000,  1.000000), {interactive: false, "
            "draggable: true, title: \"T\"});",
            "    map.addLayer(m1);", ""})},
    {"MarkerWithEmptyNameUsesMarker", [](TGMap& aMap) { AddMarker(aMap, 1.0f, 1.0f).SetName(""); },
     Lines({"    marker = L.marker(L.latLng(  1.000000,  1.000000));", "    map.addLayer(marker);",
            ""})},
    {"MarkerWithOneInfoTabOpenedAtOnce",
     [](TGMap& aMap)
     {
         TGMarker& marker = AddMarker(aMap, 45.5f, 15.25f);
         marker.SetOptions({moAutoInfo, moBouncy, moClickable});
         AddTab(marker.Info(), "Home", {"<b>say \"hi\"</b>", "there"});
     },
     Lines({"    marker = L.marker(L.latLng( 45.500000, 15.250000));",
            "    markerInfo = \"\\u003Cb\\u003Esay \\\"hi\\\"\\u003C/b\\u003Ethere\";",
            "    marker.bindPopup(markerInfo);", "    map.addLayer(marker);",
            "    marker.openPopup();", ""})},
    // Several tabs share one popup, each under its title.
    {"MarkerWithTwoInfoTabs",
     [](TGMap& aMap)
     {
         TGMarker& marker = AddMarker(aMap, 1.0f, 2.0f);
         AddTab(marker.Info(), "One & more", {"first"});
         AddTab(marker.Info(), "Two", {"second"});
     },
     Lines({"    marker = L.marker(L.latLng(  1.000000,  2.000000));", "markerInfo = [",
            "  \"\\u003Ch4\\u003EOne &amp; more\\u003C/h4\\u003Efirst\",",
            "  \"\\u003Ch4\\u003ETwo\\u003C/h4\\u003Esecond\"", "].join(\"<hr/>\");",
            "    marker.bindPopup(markerInfo);", "    map.addLayer(marker);", ""})},
    {"MarkerAutoInfoWithoutTabsOpensNothing",
     [](TGMap& aMap) {
         AddMarker(aMap, 1.0f, 2.0f).SetOptions({moAutoInfo, moBouncy, moClickable});
     },
     Lines({"    marker = L.marker(L.latLng(  1.000000,  2.000000));", "    map.addLayer(marker);",
            ""})},
    {"MarkerWithIconOnABase",
     [](TGMap& aMap)
     {
         static TGIcon base;
         base.SetShadowURL("https://icons.example/shadow.png");
         base.SetImageSize({20, 34});
         base.SetShadowSize({37, 34});
         base.SetImageAnchor({9, 34});
         base.SetShadowAnchor({18, 25});
         base.SetInfoAnchor({9, 2});
         static TGIcon icon(&base);
         icon.SetImageURL("https://icons.example/b.png");
         AddMarker(aMap, 1.0f, 2.0f).SetIcon(&icon);
     },
     Lines({"    icon = L.icon({", "      iconUrl: \"https://icons.example/b.png\",",
            "      shadowUrl: \"https://icons.example/shadow.png\",", "      iconSize: [20,34],",
            "      shadowSize: [37,34],", "      iconAnchor: [9,34],",
            "      shadowAnchor: [18,25],", "      popupAnchor: [0,-32]", "    });",
            "    marker = L.marker(L.latLng(  1.000000,  2.000000), {icon: icon});",
            "    map.addLayer(marker);", ""})},
    {"MarkerEvents",
     [](TGMap& aMap)
     {
         TGMarker& marker = AddMarker(aMap, 1.0f, 2.0f);
         AddEvent(marker.Events(), "dragend", {"a();", "b();"});
         AddEvent(marker.Events(), "click", {});
     },
     Lines({"    marker = L.marker(L.latLng(  1.000000,  2.000000));",
            "    QorMap.addListener(marker, \"dragend\", function() {", "a();\r\nb();\r\n",
            "    });", "    QorMap.addListener(marker, \"click\", function() {", "", "    });",
            "    map.addLayer(marker);", ""})},
    {"MapEventsGetTheirArguments",
     [](TGMap& aMap)
     {
         AddEvent(aMap.Events(), "click", {"x();"});
         AddEvent(aMap.Events(), "ZoomEnd", {"y();"});
         AddEvent(aMap.Events(), "moveend", {"z();"});
     },
     Lines({"    QorMap.addListener(map, \"click\", function(overlay, point) {", "x();\r\n",
            "    });", "    QorMap.addListener(map, \"ZoomEnd\", function(oldLevel, newLevel) {",
            "y();\r\n", "    });", "    QorMap.addListener(map, \"moveend\", function() {",
            "z();\r\n", "    });", ""})},
    {"PolylineInRedHalfOpaque",
     [](TGMap& aMap)
     {
         TGPolyLine& line = AddLine(aMap, {{45.5f, 15.25f}, {46.0f, 16.0f}});
         line.SetColour(0xFF0000);
         line.SetOpacity(50);
         line.SetWeight(3);
     },
     Lines({"    points = [];", "    points.push(L.latLng( 45.500000, 15.250000));",
            "    points.push(L.latLng( 46.000000, 16.000000));",
            "    polyline = L.polyline(points, {color: \"#FF0000\", weight: 3, opacity: 0.5});",
            "    map.addLayer(polyline);", ""})},
    // The page gets the points of an encoded line too: Leaflet reads no
    // encoded form.
    {"PolylineEncodedIsWrittenAsPoints",
     [](TGMap& aMap)
     {
         TGPolyLine& line =
             AddLine(aMap, {{38.5f, -120.2f}, {40.7f, -120.95f}, {43.252f, -126.453f}});
         line.SetName("route");
         line.SetEncoded(true);
         line.SetColour(0x0A0B0C);
         line.SetOpacity(25);
         AddEvent(line.Events(), "click", {"r();"});
     },
     Lines({"    points = [];", "    points.push(L.latLng( 38.500000,-120.199997));",
            "    points.push(L.latLng( 40.700001,-120.949997));",
            "    points.push(L.latLng( 43.251999,-126.453003));",
            "    route = L.polyline(points, {color: \"#0A0B0C\", weight: 1, opacity: 0.25});",
            "    QorMap.addListener(route, \"click\", function() {", "r();\r\n", "    });",
            "    map.addLayer(route);", ""})},
    {"MapInfoWithOneTab",
     [](TGMap& aMap)
     {
         AddTab(aMap.Info(), "Only", {"Hello"});
         aMap.SetInfoLatitude(10.0f);
         aMap.SetInfoLongitude(-20.0f);
     },
     Lines({"    mapInfo = \"Hello\";",
            "    map.openPopup(mapInfo, L.latLng( 10.000000,-20.000000));", ""})},
    {"MapInfoWithThreeTabs",
     [](TGMap& aMap)
     {
         AddTab(aMap.Info(), "A", {"1"});
         AddTab(aMap.Info(), "B", {"2"});
         AddTab(aMap.Info(), "C", {"3"});
     },
     Lines({"    mapInfo = [", "      \"\\u003Ch4\\u003EA\\u003C/h4\\u003E1\",",
            "      \"\\u003Ch4\\u003EB\\u003C/h4\\u003E2\",",
            "      \"\\u003Ch4\\u003EC\\u003C/h4\\u003E3\"", "    ].join(\"<hr/>\");",
            "    map.openPopup(mapInfo, L.latLng(-35.310001,149.119995));", ""})},
    {"OtherLoadLines",
     [](TGMap& aMap) {
         aMap.OtherLoad() = QStringList{"one();", "two();"};
     },
     "one();\r\ntwo();\r\n\r"},
    {"MarkersBeforePolylinesBeforeInfo",
     [](TGMap& aMap)
     {
         AddTab(aMap.Info(), "I", {"i"});
         AddLine(aMap, {{1.0f, 1.0f}});
         AddMarker(aMap, 2.0f, 2.0f);
     },
     Lines({"    marker = L.marker(L.latLng(  2.000000,  2.000000));", "    map.addLayer(marker);",
            "    points = [];", "    points.push(L.latLng(  1.000000,  1.000000));",
            "    polyline = L.polyline(points, {color: \"#000000\", weight: 1, opacity: 1});",
            "    map.addLayer(polyline);", "    mapInfo = \"i\";",
            "    map.openPopup(mapInfo, L.latLng(-35.310001,149.119995));", ""})},
};

INSTANTIATE_TEST_SUITE_P(Cases, GMapPageTest, ::testing::ValuesIn(GPageCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(GMapPage, DefaultMapWritesTheWholePageWithoutAKey)
{
    TGMap map;
    EXPECT_EQ(map.GenerateScript(), DefaultPage());
}

struct TLayersCase
{
    const char* Name;
    std::function<void(TGMap&)> Setup;
    // From the tile layers to the end of the load branch.
    QString Expected;
};

class GMapLayersTest : public ::testing::TestWithParam<TLayersCase>
{
};

TEST_P(GMapLayersTest, WritesTileLayersAndControls)
{
    TGMap map;
    GetParam().Setup(map);
    const QString page = map.GenerateScript();
    const qsizetype start = page.indexOf("    mapTypes = {};\r");
    const qsizetype end = page.indexOf("\r  }\r  else {") + 1;
    ASSERT_GE(start, 0);
    EXPECT_EQ(page.mid(start, end - start), GetParam().Expected);
}

const QString GSatelliteLayer = "    mapTypes[\"Satellite\"] = L.tileLayer("
                                "\"http://127.0.0.1:8080/sat/{z}/{x}/{y}.jpg\", "
                                "{attribution: \"Imagery \\u003Cb\\u003Eowner\\u003C/b\\u003E\"});";

void AddSatellite(TGMap& aMap)
{
    aMap.SetTileURLTemplate(mtSatellite, "http://127.0.0.1:8080/sat/{z}/{x}/{y}.jpg");
    aMap.SetTileAttribution(mtSatellite, "Imagery <b>owner</b>");
}

const TLayersCase GLayersCases[] = {
    {"TwoTypesGetTheLayersControl",
     [](TGMap& aMap)
     {
         AddSatellite(aMap);
         aMap.SetControls({mcMapType});
     },
     Lines({"    mapTypes = {};", GOsmLayer, GSatelliteLayer,
            "    map.addLayer(mapTypes[\"Map\"]);",
            "    map.addControl(L.control.layers(mapTypes));", ""})},
    {"ChosenTypeIsShown",
     [](TGMap& aMap)
     {
         AddSatellite(aMap);
         aMap.SetMapType(mtSatellite);
         aMap.SetControls({mcScale});
     },
     Lines({"    mapTypes = {};", GOsmLayer, GSatelliteLayer,
            "    map.addLayer(mapTypes[\"Satellite\"]);", "    map.addControl(L.control.scale());",
            ""})},
    // One layer needs no choice.
    {"TypeWithoutTilesShowsTheNormalMap",
     [](TGMap& aMap)
     {
         aMap.SetMapType(mtHybrid);
         aMap.SetControls({mcMapType});
     },
     Lines({"    mapTypes = {};", GOsmLayer, "    map.addLayer(mapTypes[\"Map\"]);", ""})},
    // The three zoom controls are Leaflet's one; the overview has no
    // counterpart.
    {"EveryControl",
     [](TGMap& aMap) {
         aMap.SetControls({mcLargeMap, mcSmallMap, mcSmallZoom, mcScale, mcMapType, mcOverviewMap});
     },
     Lines({"    mapTypes = {};", GOsmLayer, "    map.addLayer(mapTypes[\"Map\"]);",
            "    map.addControl(L.control.zoom());", "    map.addControl(L.control.scale());",
            ""})},
    {"KeyFilledInEncoded",
     [](TGMap& aMap)
     {
         aMap.SetKey("a b\"c");
         aMap.SetTileURLTemplate(mtMap, "https://{s}.tiles.example/{z}/{x}/{y}{r}.png?k={key}");
         aMap.SetTileAttribution(mtMap, "");
         aMap.SetControls({});
     },
     Lines({"    mapTypes = {};",
            "    mapTypes[\"Map\"] = L.tileLayer(\"https://{s}.tiles.example/{z}/{x}/{y}{r}.png"
            "?k=a%20b%22c\", {attribution: \"\"});",
            "    map.addLayer(mapTypes[\"Map\"]);", ""})},
    {"NoTilesAtAll",
     [](TGMap& aMap)
     {
         aMap.SetTileURLTemplate(mtMap, "");
         aMap.SetControls({mcMapType});
     },
     Lines({"    mapTypes = {};", ""})},
};

INSTANTIATE_TEST_SUITE_P(Cases, GMapLayersTest, ::testing::ValuesIn(GLayersCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(GMapPage, KeyIsNeededOnlyByATemplateThatAsksForIt)
{
    TGMap map;
    EXPECT_NO_THROW((void)map.GenerateScript());
    map.SetTileURLTemplate(mtSatellite, "https://tiles.example/{z}/{x}/{y}.png?key={key}");
    try
    {
        (void)map.GenerateScript();
        FAIL() << "no error";
    }
    catch (const EGMapException& aError)
    {
        EXPECT_EQ(aError.Message(), "Missing map service key");
    }
    map.SetKey("KEY");
    EXPECT_TRUE(map.GenerateScript().contains("/{z}/{x}/{y}.png?key=KEY\""));
}

TEST(GMapPage, MapSettingsReachThePage)
{
    TGMap map(nullptr, 100.0f, 15.25f, 640, 480, mz17Street, {mcSmallZoom}, mtHybrid);
    map.SetMapName("GoogleMap");
    map.SetOptions({moDoubleClickZoom, moContinuousZoom});
    map.SetLeafletPath("/opt/leaflet 1.9");
    map.OtherHeader() = QStringList{"<link rel=\"x\"/>"};
    map.OtherHTMLBefore() = QStringList{"<p>before</p>"};
    map.OtherHTMLAfter() = QStringList{"<p>after</p>", "<p>end</p>"};
    const QString page = map.GenerateScript();

    EXPECT_TRUE(page.contains(
        "<link rel=\"stylesheet\" type=\"text/css\" "
        "href=\"file:///opt/leaflet%201.9/leaflet.css\"/>"
        "\r<script type=\"text/javascript\" src=\"file:///opt/leaflet%201.9/leaflet.js\">"
        "</script>\r"));
    // The constructor keeps the centre as given, beyond the bounds.
    EXPECT_TRUE(page.contains(Lines({
                                  "var GoogleMap = null;",
                                  "",
                                  "function load() {",
                                  "  if (window.L) {",
                                  "    GoogleMap = L.map(\"map\", {",
                                  "      zoomControl: false,",
                                  "      dragging: false,",
                                  "      infoWindows: false,",
                                  "      doubleClickZoom: true,",
                                  "      zoomAnimation: true",
                                  "    });",
                                  "    GoogleMap.setView(L.latLng(100.000000, 15.250000), 17);",
                                  "    GoogleMapTypes = {};",
                              }) +
                              "    GoogleMapTypes[\"Map\"] = L.tileLayer("));
    EXPECT_TRUE(page.contains("    GoogleMap.addLayer(GoogleMapTypes[\"Map\"]);\r"
                              "    GoogleMap.addControl(L.control.zoom());\r"));
    EXPECT_TRUE(page.contains("Leaflet</a> from /opt/leaflet 1.9. Please check"));
    EXPECT_TRUE(page.contains("</script>\r<link rel=\"x\"/>\r\n\r</head>\r"));
    EXPECT_TRUE(page.endsWith("padding: 0px;\">\r<p>before</p>\r\n\r"
                              "<div id=\"map\" style=\"width: 640px; height: 480px;\"></div>\r"
                              "<p>after</p>\r\n<p>end</p>\r\n\r</body>\r</html>"));
}

TEST(GMapPage, GeneratingChangesNothing)
{
    TGMap map;
    AddMarker(map, 1.0f, 2.0f).SetTitle("x");
    const QString first = map.GenerateScript();
    EXPECT_EQ(map.GenerateScript(), first);
}

// Texts from data are escaped so that they cannot close the script or the
// CDATA section, end a string or add markup; handlers and fragments are the
// caller's own script and HTML and stay as they are.
TEST(GMapPage, HostileTextsStayInsideTheirStrings)
{
    TGMap map;
    map.SetKey("KEY\"><script>bad()</script>&x=1");
    map.SetTileURLTemplate(mtMap, "https://t.example/{z}/{x}/{y}.png?k={key}&q=\"</script>");
    map.SetTileAttribution(mtMap, "<b>\"</script><script>alert(4)</script>");
    map.SetLeafletPath("/x\"></script><script>alert(5)</script>");
    map.SetTitle("A & B </title><script>alert(\"t\")</script>");
    TGMarker& marker = AddMarker(map, 1.0f, 2.0f);
    marker.SetTitle("Main St \"5\" \\ </script><script>alert(1)</script> ]]> \u2028end");
    AddTab(marker.Info(), "Tab", {"<i>x</i>\");alert(2);//", "</script>"});
    AddTab(marker.Info(), "</h4></script>", {"y"});
    AddEvent(map.Events(), "click\");alert(3);//", {"handler();"});
    const QString page = map.GenerateScript();

    EXPECT_EQ(page.count("</script>"), 2);
    EXPECT_EQ(page.count("<script"), 2);
    EXPECT_EQ(page.count("]]>"), 1);
    EXPECT_TRUE(page.contains("<title>A &amp; B &lt;/title&gt;&lt;script&gt;alert(&quot;t&quot;)"
                              "&lt;/script&gt;</title>\r"));
    EXPECT_TRUE(page.contains("src=\"file:///x%22%3E%3C/script%3E%3Cscript%3Ealert(5)%3C/script"
                              "%3E/leaflet.js\"></script>\r"));
    EXPECT_TRUE(page.contains("?k=KEY%22%3E%3Cscript%3Ebad%28%29%3C%2Fscript%3E%26x%3D1"
                              "&q=\\\"\\u003C/script\\u003E\", {attribution: \"\\u003Cb\\u003E\\\""
                              "\\u003C/script\\u003E\\u003Cscript\\u003Ealert(4)\\u003C/script"
                              "\\u003E\"});\r"));
    EXPECT_TRUE(page.contains(
        "{title: \"Main St \\\"5\\\" \\\\ \\u003C/script\\u003E\\u003Cscript\\u003Ealert(1)"
        "\\u003C/script\\u003E ]]\\u003E \\u2028end\"});\r"));
    EXPECT_TRUE(page.contains("  \"\\u003Ch4\\u003ETab\\u003C/h4\\u003E\\u003Ci\\u003Ex\\u003C/i"
                              "\\u003E\\\");alert(2);//\\u003C/script\\u003E\",\r"));
    EXPECT_TRUE(
        page.contains("  \"\\u003Ch4\\u003E&lt;/h4&gt;&lt;/script&gt;\\u003C/h4\\u003Ey\"\r"));
    EXPECT_TRUE(page.contains("QorMap.addListener(map, \"click\\\");alert(3);//\", function() {\r"
                              "handler();\r\n\r"));
}

TEST(GMapPage, EncodedFormsEscapeNothingThemselves)
{
    TGPointCollection points;
    TGPoint& point = points.Add();
    point.SetLatitude(-0.00015f);
    point.SetLevel(29);
    EXPECT_EQ(TGPolyLine::EncodePath(points), "\\?");
    EXPECT_EQ(TGPolyLine::EncodeLevels(points), "\\");
}

TEST(GMapPage, NumbersUseFullStopsUnderAGermanLocale)
{
    // A German numeric locale of the C library, made in the temporary home so
    // the test needs none installed.
    QTemporaryDir locales;
    const int made = QProcess::execute(
        "localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    const QByteArray savedLocPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    const std::string savedNumeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool cLocaleSwitched = made == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QLocale savedDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    TGMap map;
    AddMarker(map, 45.5f, 15.25f).SetTitle("A");
    map.SetLatLong("45.5,15.25");
    TGPolyLine& line = AddLine(map, {{1.5f, 2.5f}});
    line.SetOpacity(50);
    const QString page = map.GenerateScript();
    const QString display = map.Markers().Items(0).DisplayName();
    const std::string decimalPoint = std::localeconv()->decimal_point;

    QLocale::setDefault(savedDefault);
    std::setlocale(LC_NUMERIC, savedNumeric.c_str());
    qputenv("LOCPATH", savedLocPath);

    EXPECT_TRUE(cLocaleSwitched) << "localedef could not make de_DE.UTF-8";
    if (cLocaleSwitched)
    {
        EXPECT_EQ(decimalPoint, ",");
    }
    EXPECT_TRUE(page.contains("map.setView(L.latLng( 45.500000, 15.250000), 12);\r"));
    EXPECT_TRUE(page.contains("L.marker(L.latLng( 45.500000, 15.250000), {title: \"A\"});"));
    EXPECT_TRUE(page.contains("points.push(L.latLng(  1.500000,  2.500000));\r"));
    EXPECT_TRUE(page.contains("{color: \"#000000\", weight: 1, opacity: 0.5});\r"));
    EXPECT_EQ(display, " 45.500, 15.250");
}
} // namespace
