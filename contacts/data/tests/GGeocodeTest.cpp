// Geocoding against canned answers: the request, the answer's reading and the
// error texts; and the map service settings.
#include "GGeocoder.h"
#include "GMapBuiltIns.h"
#include "TGGeocodeMatch.h"
#include "TGMap.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "uMapServiceKey.h"

#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
// Adds two attributes of its own, place_id and osm_type, which matter to the cases that count
// attributes up to the limit.
QByteArray Place(const QByteArray& aAttributes)
{
    return "<place place_id=\"1\" osm_type=\"way\" " + aAttributes + "/>\n";
}

// The complete place that most tests answer with. Rank 30 is what makes its expected accuracy 8.
const QByteArray GIlica = Place("address_rank=\"30\" lat=\"45.8150108\" lon=\"15.9819189\" "
                                "display_name=\"Ilica 1, Zagreb, Croatia\" class=\"building\" "
                                "type=\"yes\" importance=\"0.3\"");

// Wraps aPlaces in the root element of a search answer. With an empty aPlaces it is still a
// well-formed document, just one without a match. The querystring is fixed, whatever address a
// test asks for.
QByteArray Answer(const QByteArray& aPlaces)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<searchresults timestamp=\"Thu, 17 Dec 26 10:00:00 +0000\" attribution=\"Data &#169; "
           "OpenStreetMap contributors, ODbL 1.0. http://osm.org/copyright\" "
           "querystring=\"Ilica 1, Zagreb\" exclude_place_ids=\"1\">\n" +
           aPlaces + "</searchresults>\n";
}

// The defaults describe a successful request, so only the failing cases spell out aOk and the
// status; status 0 goes with no answer at all.
TGHttpReply Reply(const QByteArray& aBody, bool aOk = true, int aStatus = 200)
{
    return {aOk, aStatus, aBody};
}

// An element with aCount attributes.
QByteArray ManyAttributes(int aCount)
{
    // The names are numbered because XML forbids repeating an attribute name in one element; with
    // repeats the document would be refused for that and not for its size. A count of 2 gives a0
    // and a1.
    QByteArray attributes;
    for (int i = 0; i < aCount; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    return attributes;
}

// One canned reply and what Geocode must make of it. The fields are filled by position in
// GAnswerCases, so their order matters.
struct TAnswerCase
{
    const char* Name;
    TGHttpReply Reply;
    // The whole error text, empty when a match is expected.
    QString Error;
    // Empty when no match is expected.
    QString LatLong;
    QString Address;
    // Compared only when a match is expected; the failing cases put 0 here.
    int Accuracy;
};

// Adds nothing to the base class: it only ties the parameter type to the suite name that TEST_P
// and the instantiation share.
class GGeocodeAnswerTest : public ::testing::TestWithParam<TAnswerCase>
{
};

// Runs each case through TGMap::Geocode with the HTTP request replaced, so no network is needed.
TEST_P(GGeocodeAnswerTest, GivesTheMatchAndTheErrorText)
{
    TGMap map;
    int requests = 0;
    // Replaces the transport: whatever URL is asked for, the case's reply comes back and the call
    // is counted.
    map.SetHttpGet(
        [&](const QUrl&)
        {
            ++requests;
            return GetParam().Reply;
        });
    // Starts with a leftover text, so that a successful call is seen to clear it and not merely to
    // leave it alone.
    QString error = "stale";
    const std::unique_ptr<TGGeocodeMatch> match = map.Geocode("Ilica 1, Zagreb", error);
    // Exactly one request, also for replies such as 429 and 503: a failed lookup is not tried
    // again.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(error, GetParam().Error);
    // An empty LatLong marks the cases that must give no match; there is nothing more to compare
    // for them.
    if (GetParam().LatLong.isEmpty())
    {
        EXPECT_EQ(match, nullptr);
        return;
    }
    // ASSERT ends the test here when there is no match, before the lines below would use a null
    // pointer.
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->LatLong(), GetParam().LatLong);
    EXPECT_EQ(match->Address(), GetParam().Address);
    EXPECT_EQ(match->Accuracy(), GetParam().Accuracy);
}

// These texts are defined above GAnswerCases on purpose: objects at namespace scope are
// initialized from top to bottom within a file, and the table copies them.
const QString GAccess = "Couldn't access the geocoding service";
const QString GInvalid = "Geocode error: invalid document";
const QString GUnknown = "Geocode error: 602 Unknown address";
// Compared as a whole, so a parse error must end after the colon and the space, without details
// from the XML reader.
const QString GParse = "Parse error: ";

// Each case changes one thing about the reply. AsManyAttributesAsAllowed puts exactly
// GMaxGeocodeAttributes on its place: the limit less 4 numbered ones, lat and lon, and the two
// that Place adds. AnswerTooLarge pads a good answer with spaces, so that only its size can be the
// reason for refusal. Among the statuses, 403 and 429 give code 620, while 500, 502 and 503 give
// 500; 404 counts as no access, even though its body carries an error code.
const TAnswerCase GAnswerCases[] = {
    {"FirstOfTwoPlaces",
     Reply(Answer(GIlica + Place("address_rank=\"16\" lat=\"1\" lon=\"2\" display_name=\"B\""))),
     "", "45.8150108,15.9819189", "Ilica 1, Zagreb, Croatia", 8},
    {"Town", Reply(Answer(Place("lat=\"45.81\" lon=\"15.98\" address_rank=\"16\" type=\"city\""))),
     "", "45.81,15.98", "", 4},
    {"LatitudeCutToThirtyCharacters",
     Reply(Answer(Place("lat=\"45.810000000000000000000000000001\" lon=\"15.98\""))), "",
     "45.810000000000000000000000000,15.98", "", 0},
    {"NoPlace", Reply(Answer("")), GUnknown, "", "", 0},
    // Only children of the root are places.
    {"PlaceFurtherDown", Reply(Answer("<more>" + GIlica + "</more>")), GUnknown, "", "", 0},
    {"ErrorDocument",
     Reply("<?xml version=\"1.0\"?><error><code>400</code><message>Bad</message></error>"),
     "Geocode error: 400 Unknown error", "", "", 0},
    {"ErrorDocumentWithoutCode", Reply("<error><message>Bad</message></error>"), GInvalid, "", "",
     0},
    {"RankNotANumber", Reply(Answer(Place("lat=\"1.5\" lon=\"2.5\" address_rank=\"high\""))), "",
     "1.5,2.5", "", 0},
    {"CoordinatesMissing", Reply(Answer(Place("display_name=\"A\" address_rank=\"30\""))), GInvalid,
     "", "", 0},
    {"LongitudeMissing", Reply(Answer(Place("lat=\"1\""))), GInvalid, "", "", 0},
    {"CoordinatesNotNumbers", Reply(Answer(Place("lat=\"north\" lon=\"east\""))), GInvalid, "", "",
     0},
    {"LatitudeOutOfRange", Reply(Answer(Place("lat=\"95.5\" lon=\"15.98\""))), GInvalid, "", "", 0},
    {"LongitudeOutOfRange", Reply(Answer(Place("lat=\"45\" lon=\"-180.5\""))), GInvalid, "", "", 0},
    {"MalformedXml", Reply("<searchresults>" + GIlica), GParse, "", "", 0},
    {"NotXml", Reply("<html><body>Moved</body>"), GParse, "", "", 0},
    {"EmptyBody", Reply(""), GParse, "", "", 0},
    {"DocumentType",
     Reply("<?xml version=\"1.0\"?><!DOCTYPE searchresults [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
           "<searchresults><place lat=\"1\" lon=\"2\" display_name=\"&c;\"/></searchresults>"),
     GParse, "", "", 0},
    {"DeeplyNested", Reply("<searchresults>" + QByteArray("<a>").repeated(150000) + "</kml>"),
     GParse, "", "", 0},
    {"DeeplyNestedAndClosed",
     Reply(QByteArray("<a>").repeated(140000) + QByteArray("</a>").repeated(140000)), GParse, "",
     "", 0},
    // One element with tens of thousands of attributes, well within the size
    // limit, is refused before the XML reader spends minutes on it.
    {"EightyThousandAttributes", Reply(Answer(Place(ManyAttributes(80000)))), GParse, "", "", 0},
    {"OneAttributeTooMany",
     Reply(Answer(Place(ManyAttributes(GMaxGeocodeAttributes - 1) + " lat=\"1\" lon=\"2\""))),
     GParse, "", "", 0},
    {"AsManyAttributesAsAllowed",
     Reply(Answer(Place(ManyAttributes(GMaxGeocodeAttributes - 4) + " lat=\"1\" lon=\"2\""))), "",
     "1,2", "", 0},
    // Only "=" between attributes counts: not those inside values, comments,
    // CDATA sections or processing instructions.
    {"EqualsSignsOutsideTagsDoNotCount",
     Reply(Answer("<!-- " + QByteArray(5000, '=') + " -->\n<?pi " + QByteArray(5000, '=') + "?>\n" +
                  Place("lat=\"1\" lon=\"2\" display_name=\"" + QByteArray(5000, '=') +
                        "\" type='" + QByteArray(5000, '=') + "'") +
                  "<x><![CDATA[" + QByteArray(5000, '=') + "]]></x>")),
     "", "1,2", QString(5000, u'='), 0},
    {"NoAnswer", Reply("", false, 0), GAccess, "", "", 0},
    {"TooManyRequests", Reply("", false, 429), "Geocode error: 620 Unknown error", "", "", 0},
    {"Forbidden", Reply("", false, 403), "Geocode error: 620 Unknown error", "", "", 0},
    {"ServerError", Reply("", false, 500), "Geocode error: 500 Server error", "", "", 0},
    {"ServiceUnavailable", Reply("", false, 503), "Geocode error: 500 Server error", "", "", 0},
    // The status is looked at before the body.
    {"ServerErrorWithAPlace", Reply(Answer(GIlica), false, 502), "Geocode error: 500 Server error",
     "", "", 0},
    {"NotFound", Reply("<error><code>404</code></error>", false, 404), GAccess, "", "", 0},
    {"AnswerTooLarge", Reply(Answer(GIlica) + QByteArray(GMaxHttpAnswerBytes, ' ')), GAccess, "",
     "", 0},
};

// The case's Name becomes part of the test's name, so each must be unique and made of characters
// that GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, GGeocodeAnswerTest, ::testing::ValuesIn(GAnswerCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A rank and a type of place, with the accuracy they must give.
struct TAccuracyCase
{
    const char* Name;
    // -1 stands for a place without a rank.
    int Rank;
    // Empty where the rank alone decides.
    const char* Type;
    int Accuracy;
};

class GGeocodeAccuracyTest : public ::testing::TestWithParam<TAccuracyCase>
{
};

// Calls the function directly, without a map or an XML answer, so a failure here points at the
// mapping itself.
TEST_P(GGeocodeAccuracyTest, FollowsTheAddressRank)
{
    EXPECT_EQ(GGeocodeAccuracy(GetParam().Rank, GetParam().Type), GetParam().Accuracy);
}

// The cases sit on both edges of each band: rank 4 gives 1, 5 to 9 give 2, 10 to 12 give 3, 13 to
// 24 give 4, 25 to 27 give 6 and 28 to 30 give 8. Ranks outside these give 0. A postcode type goes
// before the rank: rank 21 would give 4 and rank 11 would give 3, yet both give 5, as does a
// postcode without a rank.
INSTANTIATE_TEST_SUITE_P(
    Ranks, GGeocodeAccuracyTest,
    ::testing::Values(
        TAccuracyCase{"Continent", 2, "continent", 0}, TAccuracyCase{"BelowCountry", 3, "", 0},
        TAccuracyCase{"Country", 4, "country", 1}, TAccuracyCase{"RegionFirst", 5, "state", 2},
        TAccuracyCase{"RegionLast", 9, "", 2}, TAccuracyCase{"CountyFirst", 10, "", 3},
        TAccuracyCase{"CountyLast", 12, "county", 3}, TAccuracyCase{"TownFirst", 13, "", 4},
        TAccuracyCase{"TownLast", 24, "village", 4}, TAccuracyCase{"Postcode", 21, "postcode", 5},
        TAccuracyCase{"PostalBoundary", 11, "postal_code", 5},
        TAccuracyCase{"PostcodeWithoutRank", -1, "postcode", 5},
        TAccuracyCase{"StreetFirst", 25, "residential", 6}, TAccuracyCase{"StreetLast", 27, "", 6},
        TAccuracyCase{"AddressFirst", 28, "", 8}, TAccuracyCase{"AddressLast", 30, "house", 8},
        TAccuracyCase{"BeyondAddress", 31, "", 0}, TAccuracyCase{"NoRank", -1, "", 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Compares the whole encoded URL, since both the order of the parameters and the escaping are part
// of what is expected.
TEST(GGeocode, RequestCarriesTheEncodedAddressButNeverTheKey)
{
    TGMap map;
    // A long run of one letter, so that even a piece of the key in a URL would be noticed by the
    // search for "kkkk" at the end.
    map.SetKey(QString(86, u'k'));
    QList<QUrl> requested;
    map.SetHttpGet(
        [&](const QUrl& aURL)
        {
            // The URLs are gathered here and compared after both calls.
            requested.append(aURL);
            return Reply(Answer(GIlica));
        });
    QString error;
    // No geocoder URL has been set yet, so this request goes to the default one. The "&" and "#"
    // in the address would end the parameter or the query if they were not escaped.
    EXPECT_NE(map.Geocode("Ilica 1 & #2, Zagreb", error), nullptr);
    EXPECT_EQ(error, "");
    // This address already has a query, so the parameters must be joined on with "&" and not with
    // a second "?".
    map.SetGeocoderURL("http://127.0.0.1:9/search?accept-language=hr");
    // Mixes letters outside ASCII, characters with a meaning in URLs, and the four marks "~._-",
    // which need no escaping and must stay as they are.
    EXPECT_NE(map.Geocode(QString::fromUtf8("Šubićeva 5/a?x=1+2~._-"), error), nullptr);

    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested[0].toEncoded(),
              "https://nominatim.openstreetmap.org/search?q=Ilica%201%20%26%20%232%2C%20Zagreb"
              "&format=xml&limit=1");
    // Decoding must give back the address exactly as it was passed in.
    EXPECT_EQ(QUrlQuery(requested[0]).queryItemValue("q", QUrl::FullyDecoded),
              "Ilica 1 & #2, Zagreb");
    // Letters outside ASCII are escaped byte by byte from UTF-8, so "Š" becomes %C5%A0. "+" must
    // become %2B, as servers commonly read a bare plus in a query as a space.
    EXPECT_EQ(requested[1].toEncoded(),
              "http://127.0.0.1:9/search?accept-language=hr&q=%C5%A0ubi%C4%87eva%205%2Fa%3Fx%3D1"
              "%2B2~._-&format=xml&limit=1");
    for (const QUrl& url : requested)
        EXPECT_FALSE(url.toEncoded().contains("kkkk"));
}

// The transport would answer with a good place, so a missing check would show up as a match and as
// a counted request.
TEST(GGeocode, EmptyAddressIsNotSent)
{
    TGMap map;
    int requests = 0;
    map.SetHttpGet(
        [&](const QUrl&)
        {
            ++requests;
            return Reply(Answer(GIlica));
        });
    // An address of nothing but blanks and tabs is treated like an empty one.
    for (const QString address : {"", "  \t "})
    {
        QString error;
        EXPECT_EQ(map.Geocode(address, error), nullptr);
        EXPECT_EQ(error, "Geocode error: 601 Missing address");
    }
    // Checked after both addresses: neither may reach the transport.
    EXPECT_EQ(requests, 0);
}

// An exception from the transport must not leave Geocode: it ends as a null match with the same
// text as a request without an answer.
TEST(GGeocode, TransportThatThrowsCountsAsNoAccess)
{
    TGMap map;
    // The return type is written out because a lambda that only throws would otherwise return void
    // and not fit the handler.
    map.SetHttpGet([](const QUrl&) -> TGHttpReply { throw std::runtime_error("down"); });
    QString error;
    EXPECT_EQ(map.Geocode("Zagreb", error), nullptr);
    EXPECT_EQ(error, "Couldn't access the geocoding service");
}

TEST(GGeocode, StatusMessages)
{
    // 602 has a text of its own; a code without one, and an empty code, fall back to the general
    // text.
    EXPECT_EQ(GGeocodeStatusMessage("602"), "Unknown address");
    EXPECT_EQ(GGeocodeStatusMessage("200"), "Unknown error");
    EXPECT_EQ(GGeocodeStatusMessage(""), "Unknown error");
}

// --- Settings ---

struct TSettingsCase
{
    // Used as the last part of the test's name.
    const char* Name;
    // Values written as strings before reading; an empty list writes nothing.
    QList<std::pair<QString, QString>> Values;
    // A function for each case rather than a list of expected values, so that a case looks only at
    // the settings it is about.
    std::function<void(const TMapServiceSettings&)> Check;
};

class GMapServiceSettingsTest : public ::testing::TestWithParam<TSettingsCase>
{
protected:
    // GoogleTest makes a new fixture for each case, so each one gets its own TTempHome, set up
    // before the body stores or reads a setting.
    TTempHome FHome;
};

TEST_P(GMapServiceSettingsTest, ReadWithChecksAndDefaults)
{
    // A case without values does not even open the key, so reading is also tried where this test
    // has created nothing.
    if (!GetParam().Values.isEmpty())
    {
        TRegistry registry;
        // The same key that ReadMapServiceSettings reads from. If it cannot be opened, the case
        // stops here rather than checking defaults by mistake.
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        for (const auto& [name, value] : GetParam().Values)
            registry.WriteString(name, value);
    }
    // The registry object above is already gone at this point, so the settings are read after the
    // writer has finished.
    GetParam().Check(ReadMapServiceSettings());
}

// 80 letters and 6 more characters make 86, the length the key cases are built around; "-" and "_"
// are among them to show that both are accepted. It must stay above GSettingsCases, which copies
// it.
const QString GGoodKey = QString(80, u'k') + "-_0123";

// Each case stores some values and checks what is read back. The bad keys each miss in one way: 15
// characters are too few, 87 too many, and the third has the right 86 but ends in "+".
const TSettingsCase GSettingsCases[] = {
    {"NothingStored",
     {},
     [](const TMapServiceSettings& aSettings)
     {
         // No default exists for the key, nor for the satellite and hybrid tiles: without a stored
         // value they stay empty, while the plain map, the geocoder and Leaflet get theirs.
         EXPECT_EQ(aSettings.Key, "");
         EXPECT_EQ(aSettings.TileURLTemplate, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
         EXPECT_EQ(aSettings.TileAttribution, GDefaultTileAttribution());
         EXPECT_EQ(aSettings.SatelliteTileURLTemplate, "");
         EXPECT_EQ(aSettings.HybridTileURLTemplate, "");
         EXPECT_EQ(aSettings.GeocoderURL, "https://nominatim.openstreetmap.org/search");
         EXPECT_EQ(aSettings.LeafletPath, "/usr/share/javascript/leaflet");
     }},
    {"EverythingStored",
     {{"MapServiceKey", " " + GGoodKey + " "},
      {"TileURLTemplate", "http://127.0.0.1:8000/{z}/{x}/{y}.png"},
      {"TileAttribution", "Local tiles"},
      {"SatelliteTileURLTemplate", "https://{s}.sat.example/{z}/{y}/{x}{r}.jpg?key={key}"},
      {"HybridTileURLTemplate", "https://hyb.example/{z}/{x}/{y}.png"},
      {"HybridTileAttribution", "Hybrid owner"},
      {"GeocoderURL", "http://127.0.0.1:8001/search"},
      {"LeafletPath", "/opt/leaflet"}},
     [](const TMapServiceSettings& aSettings)
     {
         // Stored with a blank on either side, which reading must remove; with them it would be 88
         // characters long.
         EXPECT_EQ(aSettings.Key, GGoodKey);
         EXPECT_EQ(aSettings.TileURLTemplate, "http://127.0.0.1:8000/{z}/{x}/{y}.png");
         EXPECT_EQ(aSettings.TileAttribution, "Local tiles");
         // Besides the three tile numbers, which may come in any order, a template may hold {s},
         // {r} and {key}. Reading leaves the placeholders unfilled.
         EXPECT_EQ(aSettings.SatelliteTileURLTemplate,
                   "https://{s}.sat.example/{z}/{y}/{x}{r}.jpg?key={key}");
         // No attribution was stored for the satellite tiles, so the default one is given even
         // though the template is not the default.
         EXPECT_EQ(aSettings.SatelliteTileAttribution, GDefaultTileAttribution());
         EXPECT_EQ(aSettings.HybridTileURLTemplate, "https://hyb.example/{z}/{x}/{y}.png");
         EXPECT_EQ(aSettings.HybridTileAttribution, "Hybrid owner");
         EXPECT_EQ(aSettings.GeocoderURL, "http://127.0.0.1:8001/search");
         EXPECT_EQ(aSettings.LeafletPath, "/opt/leaflet");
     }},
    {"KeyTooShort",
     {{"MapServiceKey", "Abc-_0123456789"}},
     [](const TMapServiceSettings& aSettings) { EXPECT_EQ(aSettings.Key, ""); }},
    {"KeyNotUrlSafe",
     {{"MapServiceKey", QString(85, u'k') + "+"}},
     [](const TMapServiceSettings& aSettings) { EXPECT_EQ(aSettings.Key, ""); }},
    {"KeyTooLong",
     {{"MapServiceKey", GGoodKey + "k"}},
     [](const TMapServiceSettings& aSettings) { EXPECT_EQ(aSettings.Key, ""); }},
    // A template that cannot make tile addresses gives the default tiles with
    // their own attribution.
    {"TemplateWithoutTileNumbers",
     {{"TileURLTemplate", "https://tiles.example/{z}/{x}.png"}, {"TileAttribution", "Mine"}},
     [](const TMapServiceSettings& aSettings)
     {
         // {y} is missing, so the stored template is dropped, and the stored "Mine" goes with it.
         EXPECT_EQ(aSettings.TileURLTemplate, GDefaultTileURLTemplate());
         EXPECT_EQ(aSettings.TileAttribution, GDefaultTileAttribution());
     }},
    {"TemplateWithUnknownPlaceholder",
     {{"TileURLTemplate", "https://tiles.example/{z}/{x}/{y}.png?{token}"},
      {"SatelliteTileURLTemplate", "https://sat.example/{z}/{x}/{y}.png?{"}},
     [](const TMapServiceSettings& aSettings)
     {
         // All three tile numbers are there, but {token} is not a known placeholder, and that
         // alone is enough to refuse the template.
         EXPECT_EQ(aSettings.TileURLTemplate, GDefaultTileURLTemplate());
         // A "{" that is never closed is refused as well. There are no default satellite tiles to
         // fall back on, so the result is empty.
         EXPECT_EQ(aSettings.SatelliteTileURLTemplate, "");
     }},
    {"TemplateOfAnotherScheme",
     {{"TileURLTemplate", "file:///tiles/{z}/{x}/{y}.png"},
      {"HybridTileURLTemplate", "javascript:alert(1)//{z}/{x}/{y}"}},
     [](const TMapServiceSettings& aSettings)
     {
         // Both templates hold the three tile numbers, so only their schemes can be the reason for
         // refusal.
         EXPECT_EQ(aSettings.TileURLTemplate, GDefaultTileURLTemplate());
         EXPECT_EQ(aSettings.HybridTileURLTemplate, "");
     }},
    {"GeocoderThatIsNoWebAddress",
     {{"GeocoderURL", "nominatim"}},
     [](const TMapServiceSettings& aSettings)
     { EXPECT_EQ(aSettings.GeocoderURL, GDefaultGeocoderURL()); }},
    // The places looked up and the key travel only encrypted, but to this machine.
    {"PlainHttpToAnotherMachine",
     {{"TileURLTemplate", "http://tiles.example/{z}/{x}/{y}.png"},
      {"SatelliteTileURLTemplate", "http://127.0.0.2/{z}/{x}/{y}.png"},
      {"HybridTileURLTemplate", "http://localhost.example/{z}/{x}/{y}.png"},
      {"GeocoderURL", "http://nominatim.example/search"}},
     [](const TMapServiceSettings& aSettings)
     {
         EXPECT_EQ(aSettings.TileURLTemplate, GDefaultTileURLTemplate());
         EXPECT_EQ(aSettings.SatelliteTileURLTemplate, "");
         // The host merely begins with "localhost", so the whole host name has to be compared and
         // not just its beginning.
         EXPECT_EQ(aSettings.HybridTileURLTemplate, "");
         EXPECT_EQ(aSettings.GeocoderURL, GDefaultGeocoderURL());
     }},
    {"PlainHttpToThisMachine",
     {{"TileURLTemplate", "http://LOCALHOST:8000/{z}/{x}/{y}.png"},
      {"GeocoderURL", "http://localhost/search"}},
     [](const TMapServiceSettings& aSettings)
     {
         // Letter case in the host name does not matter to the check, and the value is kept as it
         // was written.
         EXPECT_EQ(aSettings.TileURLTemplate, "http://LOCALHOST:8000/{z}/{x}/{y}.png");
         EXPECT_EQ(aSettings.GeocoderURL, "http://localhost/search");
     }},
};

INSTANTIATE_TEST_SUITE_P(Values, GMapServiceSettingsTest, ::testing::ValuesIn(GSettingsCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Numbers are stored where texts are expected: reading must treat them as absent and neither fail
// nor turn 5 into "5".
TEST(GMapServiceSettings, ValueOfAnotherTypeCountsAsNotSet)
{
    // A plain TEST has no fixture, so it makes its own temporary home, before anything touches the
    // registry.
    TTempHome home;
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteInteger("MapServiceKey", 5);
        registry.WriteInteger("TileURLTemplate", 5);
        // A proper text beside the two numbers shows that a value of the wrong type does not spoil
        // the reading of the others.
        registry.WriteString("GeocoderURL", "http://127.0.0.1:1/search");
    }
    const TMapServiceSettings settings = ReadMapServiceSettings();
    EXPECT_EQ(settings.Key, "");
    // The key has a reader of its own, which must follow the same rule.
    EXPECT_EQ(ReadMapServiceKey(), "");
    EXPECT_EQ(settings.TileURLTemplate, GDefaultTileURLTemplate());
    EXPECT_EQ(settings.GeocoderURL, "http://127.0.0.1:1/search");
}

// The settings are filled in by hand, so this covers only the way from the structure to the map,
// without the registry or its checks.
TEST(GMapServiceSettings, AppliedToTheMap)
{
    TMapServiceSettings settings;
    settings.Key = GGoodKey;
    // Each address has a port of its own, 2, 3 or 4, so that values put into the wrong field would
    // be noticed.
    settings.TileURLTemplate = "http://127.0.0.1:2/{z}/{x}/{y}.png";
    settings.TileAttribution = "A";
    settings.HybridTileURLTemplate = "http://127.0.0.1:3/{z}/{x}/{y}.png";
    settings.HybridTileAttribution = "H";
    settings.GeocoderURL = "http://127.0.0.1:4/search";
    settings.LeafletPath = "/opt/leaflet";
    TGMap map;
    ApplyMapServiceSettings(settings, map);
    EXPECT_EQ(map.Key(), GGoodKey);
    EXPECT_EQ(map.TileURLTemplate(mtMap), "http://127.0.0.1:2/{z}/{x}/{y}.png");
    EXPECT_EQ(map.TileAttribution(mtMap), "A");
    // The satellite template was left empty in the settings and must stay empty on the map, not
    // turn into the plain map's tiles.
    EXPECT_EQ(map.TileURLTemplate(mtSatellite), "");
    EXPECT_EQ(map.TileURLTemplate(mtHybrid), "http://127.0.0.1:3/{z}/{x}/{y}.png");
    EXPECT_EQ(map.TileAttribution(mtHybrid), "H");
    EXPECT_EQ(map.GeocoderURL(), "http://127.0.0.1:4/search");
    EXPECT_EQ(map.LeafletPath(), "/opt/leaflet");

    TGMap copy;
    copy.Assign(map);
    // Comparing the generated scripts covers in one go whatever settings go into them; the
    // geocoder's address is compared separately below.
    EXPECT_EQ(copy.GenerateScript(), map.GenerateScript());
    EXPECT_EQ(copy.GeocoderURL(), "http://127.0.0.1:4/search");
}
} // namespace
