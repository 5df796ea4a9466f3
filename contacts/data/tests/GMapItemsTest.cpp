// The items of a map description: positions, markers, icons and their texts.
#include "EConvertError.h"
#include "EGMapException.h"
#include "GMapBuiltIns.h"
#include "GMapTestSupport.h"
#include "GMapText.h"
#include "TGIcon.h"
#include "TGMap.h"

#include <gtest/gtest.h>

namespace
{
struct TLatLongCase
{
    const char* Name;
    QString Text;
    float Latitude;
    float Longitude;
};

class GMapLatLongTest : public ::testing::TestWithParam<TLatLongCase>
{
};

TEST_P(GMapLatLongTest, ReadsAndClamps)
{
    TGMap map;
    map.SetLatLong(GetParam().Text);
    map.SetInfoLatLong(GetParam().Text);
    TGMarker marker;
    marker.SetLatLong(GetParam().Text);
    TGPoint point;
    point.SetLatLong(GetParam().Text);
    EXPECT_FLOAT_EQ(map.Latitude(), GetParam().Latitude);
    EXPECT_FLOAT_EQ(map.Longitude(), GetParam().Longitude);
    EXPECT_FLOAT_EQ(map.InfoLatitude(), GetParam().Latitude);
    EXPECT_FLOAT_EQ(map.InfoLongitude(), GetParam().Longitude);
    EXPECT_FLOAT_EQ(marker.Latitude(), GetParam().Latitude);
    EXPECT_FLOAT_EQ(point.Longitude(), GetParam().Longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GMapLatLongTest,
    ::testing::Values(TLatLongCase{"Plain", "45.81,15.97", 45.81f, 15.97f},
                      TLatLongCase{"Blanks", " -33.5 , 151.25 ", -33.5f, 151.25f},
                      TLatLongCase{"BeyondBounds", "100,-200", 90.0f, -180.0f},
                      TLatLongCase{"BelowBounds", "-90.5,180.01", -90.0f, 180.0f},
                      TLatLongCase{"Exponent", "1e1,2E1", 10.0f, 20.0f},
                      TLatLongCase{"Huge", "1e300,-1e300", 90.0f, -180.0f},
                      TLatLongCase{"Integers", "1,2", 1.0f, 2.0f}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(GMapLatLong, BadTextsRaiseAndKeepThePosition)
{
    TGMap map;
    map.SetLatLong("1,2");
    try
    {
        map.SetLatLong("45.5;15.25");
        FAIL() << "no error";
    }
    catch (const EGMapException& aError)
    {
        EXPECT_EQ(aError.Message(), "Format must be \"lat,long\"");
    }
    for (const QString text : {"abc,1", "1,abc", "1,", ",1", "nan,1", "1,inf", "1,2,3", "1,5 0"})
    {
        EXPECT_THROW(map.SetLatLong(text), EConvertError) << text.toStdString();
        EXPECT_THROW(map.Markers().Add().SetLatLong(text), EConvertError) << text.toStdString();
    }
    EXPECT_FLOAT_EQ(map.Latitude(), 1.0f);
    EXPECT_FLOAT_EQ(map.Longitude(), 2.0f);
}

TEST(GMapLatLong, PositionPropertiesClamp)
{
    TGMap map;
    map.SetLatitude(100.0f);
    map.SetLongitude(-181.0f);
    map.SetInfoLatitude(-95.0f);
    map.SetInfoLongitude(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(map.Latitude(), 90.0f);
    EXPECT_EQ(map.Longitude(), -180.0f);
    EXPECT_EQ(map.InfoLatitude(), -90.0f);
    EXPECT_EQ(map.InfoLongitude(), 0.0f);
    TGPoint point;
    point.SetLatitude(91.0f);
    point.SetLongitude(180.5f);
    EXPECT_EQ(point.Latitude(), 90.0f);
    EXPECT_EQ(point.Longitude(), 180.0f);
}

TEST(GMapItems, DefaultsAndDisplayNames)
{
    TGMap map;
    EXPECT_EQ(map.MapName(), "map");
    EXPECT_EQ(map.Key(), "");
    EXPECT_EQ(map.Version(), 2.0f);
    EXPECT_EQ(map.Width(), 500);
    EXPECT_EQ(map.Height(), 300);
    EXPECT_EQ(map.Zoom(), mz12City);
    EXPECT_EQ(map.Controls(), TGMapControls({mcSmallMap, mcMapType}));
    EXPECT_EQ(map.Options(), TGMapOptions({moAllowDrag, moAllowInfoWins}));

    TGMarker& marker = AddMarker(map, 45.5f, -15.25f);
    EXPECT_EQ(marker.Name(), "marker");
    EXPECT_EQ(marker.Options(), TGMarkerOptions({moBouncy, moClickable}));
    EXPECT_EQ(marker.DisplayName(), " 45.500,-15.250");

    TGPolyLine& line = AddLine(map, {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}});
    EXPECT_EQ(line.DisplayName(), "polyline (3)");
    EXPECT_EQ(line.Points().Items(0).DisplayName(), "  1.000,  2.000");
    EXPECT_EQ(line.Points().Items(0).Level(), 3);
    EXPECT_EQ(TGPolyLine::EncodeLevels(line.Points()), "BBB");

    line.SetWeight(0);
    EXPECT_EQ(line.Weight(), 1);
    line.SetWeight(25);
    EXPECT_EQ(line.Weight(), 20);
    line.SetOpacity(150);
    EXPECT_EQ(line.Opacity(), 100);

    EXPECT_EQ(AddEvent(map.Events(), "click", {}).DisplayName(), "click");
    EXPECT_EQ(AddTab(map.Info(), "Tab", {}).DisplayName(), "Tab");
}

TEST(GMapItems, EncodesThePublishedExampleAndTinyDifferences)
{
    TGPointCollection points;
    for (const auto& [latitude, longitude] :
         {std::pair{38.5f, -120.2f}, {40.7f, -120.95f}, {43.252f, -126.453f}})
    {
        TGPoint& point = points.Add();
        point.SetLatitude(latitude);
        point.SetLongitude(longitude);
    }
    EXPECT_EQ(TGPolyLine::EncodePath(points), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");

    TGPointCollection tiny;
    tiny.Add().SetLatitude(-0.000001f);
    EXPECT_EQ(TGPolyLine::EncodePath(tiny), "??");
    EXPECT_EQ(TGPolyLine::EncodePath(TGPointCollection()), "");

    TGPointCollection bounds;
    bounds.Add().SetLatLong("90,180");
    bounds.Add().SetLatLong("-90,-180");
    EXPECT_EQ(TGPolyLine::EncodePath(bounds), "_cidP_gsia@~fsia@~ngtcA");
}

TEST(GMapItems, AssignCopiesByContentAndSharesIcons)
{
    TGIcon icon;
    icon.SetImageURL("https://example.org/i.png");
    TGMap source;
    source.SetKey("KEY");
    source.SetTitle("Source");
    source.SetMapName("src");
    source.SetZoom(mz05Country);
    source.OtherLoad() = QStringList{"x();"};
    AddEvent(source.Events(), "click", {"c();"});
    TGMarker& marker = AddMarker(source, 1.0f, 2.0f);
    marker.SetIcon(&icon);
    AddTab(marker.Info(), "T", {"c"});
    AddLine(source, {{1.0f, 1.0f}, {2.0f, 2.0f}}).SetColour(0x123456);
    AddTab(source.Info(), "I", {"i"});
    source.SetInfoLatLong("3,4");

    TGMap copy;
    copy.Assign(source);
    EXPECT_EQ(copy.GenerateScript(), source.GenerateScript());
    EXPECT_EQ(copy.Markers().Items(0).Icon(), &icon);

    copy.Markers().Items(0).Info().Items(0).SetTitle("changed");
    copy.PolyLines().Items(0).Points().Add();
    copy.OtherLoad().append("y();");
    EXPECT_EQ(source.Markers().Items(0).Info().Items(0).Title(), "T");
    EXPECT_EQ(source.PolyLines().Items(0).Points().Count(), 2);
    EXPECT_EQ(source.OtherLoad().size(), 1);

    copy.Assign(copy);
    EXPECT_EQ(copy.Markers().Count(), 1);
}

TEST(GMapIcons, InheritedValuesAndBuiltIns)
{
    TGIcon base;
    base.SetImageURL("base.png");
    base.SetShadowURL("shadow.png");
    base.SetImageSize({10, 20});
    base.SetShadowSize({30, 20});
    base.SetImageAnchor({5, 20});
    base.SetShadowAnchor({6, 7});
    base.SetInfoAnchor({1, 2});
    TGIcon icon(&base);
    icon.SetImageURL("own.png");
    EXPECT_EQ(icon.GenerateScript(),
              Lines({"    icon = L.icon({", "      iconUrl: \"own.png\",",
                     "      shadowUrl: \"shadow.png\",", "      iconSize: [10,20],",
                     "      shadowSize: [30,20],", "      iconAnchor: [5,20],",
                     "      shadowAnchor: [6,7],", "      popupAnchor: [-4,-18]", "    });"}));

    // What is not set is left to Leaflet; without a picture its own marker
    // stands in.
    TGIcon bare;
    EXPECT_EQ(bare.GenerateScript(), Lines({"    icon = new L.Icon.Default();"}));
    bare.SetImageURL("a.png");
    EXPECT_EQ(bare.GenerateScript(),
              Lines({"    icon = L.icon({", "      iconUrl: \"a.png\"", "    });"}));
    bare.SetImageSize({20, 30});
    bare.SetInfoAnchor({10, 0});
    EXPECT_EQ(bare.GenerateScript(),
              Lines({"    icon = L.icon({", "      iconUrl: \"a.png\",", "      iconSize: [20,30],",
                     "      popupAnchor: [0,-15]", "    });"}));

    // A loop of base icons ends instead of running for ever.
    TGIcon first;
    TGIcon second(&first);
    first.SetBaseIcon(&second);
    EXPECT_EQ(first.ImageURL(), "");
    EXPECT_EQ(second.InfoAnchor(), QPoint(0, 0));

    // The built-in pictures are SVG drawn in the address itself.
    const auto svg = [](const QString& aURL)
    {
        const QString prefix = "data:image/svg+xml,";
        EXPECT_TRUE(aURL.startsWith(prefix)) << aURL.left(40).toStdString();
        return QUrl::fromPercentEncoding(aURL.mid(prefix.size()).toLatin1());
    };
    const TGIcon* sun = GWeatherIcon("sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(svg(sun->ImageURL()).contains("width='32' height='32'"));
    EXPECT_TRUE(svg(sun->ShadowURL()).contains("width='59' height='32'"));
    EXPECT_NE(svg(GWeatherIcon("storm")->ImageURL()), svg(sun->ImageURL()));
    EXPECT_EQ(sun->ShadowAnchor(), QPoint(0, 0));
    EXPECT_EQ(sun->InfoAnchor(), QPoint(16, 0));
    EXPECT_EQ(sun->BaseIcon(), GWeatherBaseIcon());

    const TGIcon* red = GSmallMarkerIcon("red");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(svg(red->ImageURL()).contains("fill='red'"));
    EXPECT_EQ(red->ShadowURL(), GSmallMarkerBaseIcon()->ShadowURL());
    EXPECT_TRUE(svg(red->ShadowURL()).contains("width='22' height='20'"));
    EXPECT_EQ(red->ImageSize(), QPoint(12, 20));
    EXPECT_EQ(red->BaseIcon(), GSmallMarkerBaseIcon());

    EXPECT_TRUE(svg(GLetterMarkerIcon(u'Z')->ImageURL()).contains(">Z</text>"));
    EXPECT_EQ(GLetterMarkerIcon(u'Z')->ShadowURL(), GMarkerBaseIcon()->ShadowURL());
    EXPECT_EQ(GLetterMarkerIcon(u'Z')->BaseIcon(), GMarkerBaseIcon());
    EXPECT_EQ(GLetterMarkerIcon(u'a'), nullptr);
    EXPECT_EQ(GSmallMarkerIcon("pink"), nullptr);
    EXPECT_EQ(GWeatherIcon("fog"), nullptr);
}

TEST(GMapText, NumberTexts)
{
    EXPECT_EQ(GFormatShortest(1.0), "1");
    EXPECT_EQ(GFormatShortest(0.5), "0.5");
    EXPECT_EQ(GFormatShortest(0.25), "0.25");
    EXPECT_EQ(GFormatShortest(0.0), "0");
    EXPECT_EQ(GPositionScript(-35.31f, 149.12f), "L.latLng(-35.310001,149.119995)");
    EXPECT_EQ(GPositionScript(-90.0f, -180.0f), "L.latLng(-90.000000,-180.000000)");
    EXPECT_EQ(GMapEventArguments("MOUSEMOVE"), "latlng");
    EXPECT_EQ(GMapEventArguments("dblclick"), "");
}
} // namespace
