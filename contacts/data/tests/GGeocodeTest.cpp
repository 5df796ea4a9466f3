// Geocoding against canned answers: the request, the answer's reading and the
// error texts.
#include "GGeocoder.h"
#include "TGGeocodeMatch.h"
#include "TGMap.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "uMapServiceKey.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
QByteArray Placemark(const QByteArray& aAddress, const QByteArray& aAccuracy,
                     const QByteArray& aCoordinates)
{
    return "<Placemark id=\"p\"><address>" + aAddress + "</address><AddressDetails Accuracy=\"" +
           aAccuracy +
           "\" xmlns=\"urn:oasis:names:tc:ciq:xsdschema:xAL:2.0\"><Country><CountryNameCode>HR"
           "</CountryNameCode></Country></AddressDetails><ExtendedData/><Point><coordinates>" +
           aCoordinates + "</coordinates></Point></Placemark>\n";
}

QByteArray Answer(const QByteArray& aCode, const QByteArray& aPlacemarks)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<kml xmlns=\"http://earth.google.com/kml/2.0\"><Response>\n"
           "  <name>query</name>\n"
           "  <Status>\n    <code>" +
           aCode + "</code>\n    <request>geocode</request>\n  </Status>\n" + aPlacemarks +
           "</Response></kml>\n";
}

const QByteArray GZagreb =
    Placemark("Ilica 1, 10000 Zagreb, Croatia", "8", "15.9819189,45.8150108,0");

TGHttpReply Reply(const QByteArray& aBody, bool aOk = true, int aStatus = 200)
{
    return {aOk, aStatus, aBody};
}

struct TAnswerCase
{
    const char* Name;
    TGHttpReply Reply;
    QString Error;
    // Empty when no match is expected.
    QString LatLong;
    QString Address;
    int Accuracy;
};

class GGeocodeAnswerTest : public ::testing::TestWithParam<TAnswerCase>
{
};

TEST_P(GGeocodeAnswerTest, GivesTheMatchAndTheErrorText)
{
    TGMap map;
    map.SetKey("KEY");
    int requests = 0;
    map.SetHttpGet(
        [&](const QUrl&)
        {
            ++requests;
            return GetParam().Reply;
        });
    QString error = "stale";
    const std::unique_ptr<TGGeocodeMatch> match = map.Geocode("Ilica 1, Zagreb", error);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(error, GetParam().Error);
    if (GetParam().LatLong.isEmpty())
    {
        EXPECT_EQ(match, nullptr);
        return;
    }
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->LatLong(), GetParam().LatLong);
    EXPECT_EQ(match->Address(), GetParam().Address);
    EXPECT_EQ(match->Accuracy(), GetParam().Accuracy);
}

const QString GAccess = "Couldn't access the Google geocoding service";
const QString GInvalid = "Geocode error: invalid document";

const TAnswerCase GAnswerCases[] = {
    {"FirstOfTwoPlacemarks", Reply(Answer("200", GZagreb + Placemark("Other", "4", "1,2,0"))), "",
     "45.8150108,15.9819189", "Ilica 1, 10000 Zagreb, Croatia", 8},
    {"CoordinatesWithoutAltitude", Reply(Answer("200", Placemark("A", "6", "15.98,45.81"))), "",
     "45.81,15.98", "A", 6},
    {"LatitudeCutToThirtyCharacters",
     Reply(Answer("200", Placemark("A", "6", "15.98,45.810000000000000000000000000001,0"))), "",
     "45.810000000000000000000000000,15.98", "A", 6},
    {"UnknownAddress", Reply(Answer("602", "")), "Geocode error: 602 Unknown address", "", "", 0},
    {"ServerError", Reply(Answer("500", "")), "Geocode error: 500 Server error", "", "", 0},
    {"MissingAddress", Reply(Answer("601", "")), "Geocode error: 601 Missing address", "", "", 0},
    {"UnavailableAddress", Reply(Answer("603", "")), "Geocode error: 603 Unavailable address", "",
     "", 0},
    {"InvalidKey", Reply(Answer("610", "")), "Geocode error: 610 Invalid key", "", "", 0},
    {"CodeNotInTheTable", Reply(Answer("620", "")), "Geocode error: 620 Unknown error", "", "", 0},
    // The placemark is still read; the caller goes by the error text.
    {"ErrorStatusWithPlacemark", Reply(Answer("602", GZagreb)),
     "Geocode error: 602 Unknown address", "45.8150108,15.9819189",
     "Ilica 1, 10000 Zagreb, Croatia", 8},
    {"EmptyCode", Reply(Answer("", GZagreb)), GInvalid, "45.8150108,15.9819189",
     "Ilica 1, 10000 Zagreb, Croatia", 8},
    {"NoStatus", Reply("<kml><Response><Placemark/></Response></kml>"), GInvalid, "", "", 0},
    // Only the first Status is looked into.
    {"CodeInSecondStatus",
     Reply("<kml><Response><Status/><Status><code>200</code></Status></Response></kml>"), GInvalid,
     "", "", 0},
    {"NoPlacemark", Reply(Answer("200", "")), "", "", "", 0},
    // Placemarks are looked for below the root's first child only.
    {"PlacemarkBelowSecondChild",
     Reply("<kml><Other/><Response><Status><code>200</code></Status>" + GZagreb +
           "</Response></kml>"),
     "", "", "", 0},
    {"AccuracyMissing",
     Reply(Answer("200", "<Placemark><address>A</address><Point><coordinates>1.5,2.5,0"
                         "</coordinates></Point></Placemark>")),
     "", "2.5,1.5", "A", 0},
    {"AccuracyNotANumber", Reply(Answer("200", Placemark("A", "high", "1,2"))), "", "2,1", "A", 0},
    {"AddressMissing",
     Reply(Answer("200", "<Placemark><Point><coordinates>1,2</coordinates></Point></Placemark>")),
     "", "2,1", "", 0},
    {"CoordinatesMissing", Reply(Answer("200", "<Placemark><address>A</address></Placemark>")),
     GInvalid, "", "", 0},
    {"CoordinatesWithoutComma", Reply(Answer("200", Placemark("A", "8", "15.98"))), GInvalid, "",
     "", 0},
    {"CoordinatesNotNumbers", Reply(Answer("200", Placemark("A", "8", "east,north,0"))), GInvalid,
     "", "", 0},
    {"CoordinatesOutOfRange", Reply(Answer("200", Placemark("A", "8", "15.98,95.5,0"))), GInvalid,
     "", "", 0},
    {"BrokenPlacemarkKeepsStatusText", Reply(Answer("602", Placemark("A", "8", "x"))),
     "Geocode error: 602 Unknown address", "", "", 0},
    {"MalformedXml", Reply("<kml><Response><Status><code>200</code></Status>"), "Parse error: ", "",
     "", 0},
    {"NotXml", Reply("<html><body>Moved</body>"), "Parse error: ", "", "", 0},
    {"EmptyBody", Reply(""), "Parse error: ", "", "", 0},
    {"EntityExpansion",
     Reply("<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
           "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
           "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
           "<kml><Response><Status><code>&e;</code></Status></Response></kml>"),
     "Parse error: ", "", "", 0},
    {"DeeplyNested", Reply("<kml>" + QByteArray("<a>").repeated(150000) + "</kml>"),
     "Parse error: ", "", "", 0},
    {"DeeplyNestedAndClosed",
     Reply(QByteArray("<a>").repeated(140000) + QByteArray("</a>").repeated(140000)),
     "Parse error: ", "", "", 0},
    {"HttpFailure", Reply("", false, 0), GAccess, "", "", 0},
    {"HttpErrorStatus", Reply(Answer("200", GZagreb), false, 503), GAccess, "", "", 0},
    {"AnswerTooLarge", Reply(Answer("200", GZagreb) + QByteArray(GMaxHttpAnswerBytes, ' ')),
     GAccess, "", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Answers, GGeocodeAnswerTest, ::testing::ValuesIn(GAnswerCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(GGeocode, RequestCarriesTheEncodedAddressAndKey)
{
    TGMap map;
    map.SetKey("ABCdef-_012");
    QList<QUrl> requested;
    map.SetHttpGet(
        [&](const QUrl& aURL)
        {
            requested.append(aURL);
            return Reply(Answer("200", GZagreb));
        });
    QString error;
    EXPECT_NE(map.Geocode("Ilica 1 & #2, Zagreb", error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_NE(map.Geocode(QString::fromUtf8("Šubićeva 5/a?x=1+2~._-"), error), nullptr);

    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested[0].toEncoded(),
              "https://maps.google.com/maps/geo?q=Ilica%201%20%26%20%232%2C%20Zagreb"
              "&output=xml&key=ABCdef-_012");
    EXPECT_EQ(requested[0].query(QUrl::FullyDecoded),
              "q=Ilica 1 & #2, Zagreb&output=xml&key=ABCdef-_012");
    EXPECT_EQ(requested[1].toEncoded(),
              "https://maps.google.com/maps/geo?q=%C5%A0ubi%C4%87eva%205%2Fa%3Fx%3D1%2B2~._-"
              "&output=xml&key=ABCdef-_012");
    EXPECT_EQ(GGeocodeRequestURL("a&b=c", "x"),
              "https://maps.google.com/maps/geo?q=x&output=xml&key=a%26b%3Dc");
    EXPECT_EQ(map.Key(), "ABCdef-_012");
}

TEST(GGeocode, EmptyKeyStillAsksAndKeepsItsTextUnlessTheAnswerReplacesIt)
{
    TGMap map;
    QByteArray answer = Answer("200", GZagreb);
    QList<QUrl> requested;
    map.SetHttpGet(
        [&](const QUrl& aURL)
        {
            requested.append(aURL);
            return Reply(answer);
        });
    QString error;
    EXPECT_NE(map.Geocode("Zagreb", error), nullptr);
    EXPECT_EQ(error, "Missing Google Map key");
    ASSERT_EQ(requested.size(), 1);
    EXPECT_TRUE(requested[0].toEncoded().endsWith("&output=xml&key="));

    answer = Answer("610", "");
    EXPECT_EQ(map.Geocode("Zagreb", error), nullptr);
    EXPECT_EQ(error, "Geocode error: 610 Invalid key");
}

TEST(GGeocode, TransportThatThrowsCountsAsNoAccess)
{
    TGMap map;
    map.SetKey("KEY");
    map.SetHttpGet([](const QUrl&) -> TGHttpReply { throw std::runtime_error("down"); });
    QString error;
    EXPECT_EQ(map.Geocode("Zagreb", error), nullptr);
    EXPECT_EQ(error, "Couldn't access the Google geocoding service");
}

TEST(GGeocode, StatusMessages)
{
    EXPECT_EQ(GGeocodeStatusMessage("602"), "Unknown address");
    EXPECT_EQ(GGeocodeStatusMessage("200"), "Unknown error");
    EXPECT_EQ(GGeocodeStatusMessage(""), "Unknown error");
}

TEST(GMapServiceKey, ReadFromTheRegistryStore)
{
    TTempHome home;
    EXPECT_EQ(ReadMapServiceKey(), "");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString("MapServiceKey", "Abc-_0123456789");
    }
    EXPECT_EQ(ReadMapServiceKey(), "Abc-_0123456789");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString("MapServiceKey", "");
    }
    EXPECT_EQ(ReadMapServiceKey(), "");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteInteger("MapServiceKey", 5);
    }
    EXPECT_EQ(ReadMapServiceKey(), "");
}
} // namespace
