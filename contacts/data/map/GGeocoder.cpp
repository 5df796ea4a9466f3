/*
 * Builds the search request for a geocoder and turns its reply into a match or an error text.
 * GReadGeocodeReply judges the HTTP status and size first and hands the body to
 * GReadGeocodeAnswer. There ReadAnswer counts attributes on the raw bytes, then makes one
 * streaming pass that fills a TAnswer with the root name, the first place and any error code. Only
 * after that are the coordinates checked and the match built. A null result comes with aErrorStr
 * set; no state is kept between calls.
 */
#include "GGeocoder.h"

#include "EQorException.h"
#include "GMapText.h"
#include "TGGeocodeMatch.h"

#include <QXmlStreamReader>

const QString GGeocodeAccessText = QStringLiteral("Couldn't access the geocoding service");
const QString GGeocodeParseErrorText = QStringLiteral("Parse error: ");
const QString GGeocodeErrorText = QStringLiteral("Geocode error: ");
const QString GGeocodeInvalidDocumentText = QStringLiteral("invalid document");

namespace
{
// The latitude is cut to this length.
constexpr int GMaxLatitudeLength = 30;
// The geocoder's answers nest a few levels deep.
constexpr int GMaxElementDepth = 64;

// Code "602" gives "Geocode error: 602 Unknown address"; a code without a message of its own, such
// as "400", ends in "Unknown error".
QString StatusText(const QString& aCode)
{
    return GGeocodeErrorText + aCode + " " + GGeocodeStatusMessage(aCode);
}

// Whether no tag of aText holds more than aMax attributes, told by counting
// the "=" outside quotes in each tag: one linear look that spares the XML
// reader the elements it would take quadratic time over. Comments, CDATA
// sections and processing instructions are stepped over; what is not XML is
// left for the reader to refuse.
bool AttributesWithin(const QByteArray& aText, int aMax)
{
    const qsizetype size = aText.size();
    const char* text = aText.constData();
    qsizetype at = 0;
    // Each round starts at the next "<". The position is moved past it first, so that the search
    // cannot find the same one again.
    while ((at = aText.indexOf('<', at)) >= 0)
    {
        ++at;
        const QByteArrayView rest(text + at, size - at);
        const char* closing = nullptr;
        if (rest.startsWith("!--"))
            closing = "-->";
        else if (rest.startsWith("![CDATA["))
            closing = "]]>";
        else if (rest.startsWith("?"))
            closing = "?>";
        if (closing)
        {
            at = aText.indexOf(closing, at);
            // Without an end mark the rest belongs to the comment, section or instruction, so no
            // further tag can start.
            if (at < 0)
                return true;
            continue;
        }
        int count = 0;
        char quote = 0;
        // Signs inside quotes are skipped, so a "=" or ">" in an attribute value neither counts
        // nor ends the tag. A "<" outside quotes ends the tag as well, and since the position
        // stays on it, the outer search takes it up as the start of the next one. Exactly aMax
        // attributes still pass.
        for (; at < size; ++at)
        {
            const char c = text[at];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=')
            {
                if (++count > aMax)
                    return false;
            }
            else if (c == '>' || c == '<')
                break;
        }
    }
    return true;
}

bool IsNumberWithin(const QString& aText, double aBound)
{
    try
    {
        const double value = GReadFloat(aText);
        // Both bounds are included. Written as two positive comparisons, the test is also false
        // for a value that is not a number.
        return value >= -aBound && value <= aBound;
    }
    catch (const EQorException&)
    {
        return false;
    }
}

// What one pass over the answer keeps.
struct TAnswer
{
    QString RootName;
    bool HasPlace = false;
    QXmlStreamAttributes Place;
    // The code of an error document ("<error><code>400</code>...").
    QString ErrorCode;
};

// Returns false for anything that ends in the parse error text; aResult may then be partly filled
// and must not be used.
bool ReadAnswer(const QByteArray& aAnswer, TAnswer& aResult)
{
    // Must run before the reader sees the bytes, since the reader would already spend the time on
    // collecting the attributes.
    if (!AttributesWithin(aAnswer, GMaxGeocodeAttributes))
        return false;
    QXmlStreamReader reader(aAnswer);
    int depth = 0;
    bool inErrorCode = false;
    while (!reader.atEnd())
    {
        switch (reader.readNext())
        {
        case QXmlStreamReader::DTD:
            // No answer needs one, and entities are where expansion attacks live.
            return false;
        case QXmlStreamReader::StartElement:
            if (++depth > GMaxElementDepth)
                return false;
            // The root has depth 1 and its children depth 2. Only the first place among those
            // children is kept; a place nested deeper or coming later is ignored.
            if (depth == 1)
                aResult.RootName = reader.name().toString();
            else if (depth == 2 && !aResult.HasPlace && reader.name() == u"place")
            {
                aResult.HasPlace = true;
                aResult.Place = reader.attributes();
            }
            else if (depth == 2 && aResult.RootName == u"error" && reader.name() == u"code")
                inErrorCode = true;
            break;
        case QXmlStreamReader::Characters:
            // The text can arrive in several pieces, for instance around a CDATA section, so it is
            // appended. Text of elements inside the code element has depth 3 and is left out.
            if (inErrorCode && depth == 2)
                aResult.ErrorCode += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // The depth still includes the element that is closing, so 2 means that a child of the
            // root ends here.
            if (depth == 2)
                inErrorCode = false;
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on a reader error, such as a document cut off in the middle, so reaching
    // this line alone does not mean the answer was complete.
    return !reader.hasError();
}
} // namespace

// With "key=1" already in the URL, the address "Elm 5" gives the query
// "key=1&q=Elm%205&format=xml&limit=1".
QUrl GGeocodeRequestURL(const QString& aGeocoderURL, const QString& aAddress)
{
    QUrl url(aGeocoderURL.trimmed(), QUrl::StrictMode);
    QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        query += u'&';
    // Percent-encoding turns "&", "=", "#" and "+" in the address into plain data, so they cannot
    // end the value or add parameters.
    query += "q=" + QString::fromLatin1(QUrl::toPercentEncoding(aAddress)) + "&format=xml&limit=1";
    // The query is already encoded at this point. DecodedMode would encode its percent signs a
    // second time.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString GGeocodeStatusMessage(const QString& aCode)
{
    if (aCode == u"500")
        return QStringLiteral("Server error");
    if (aCode == u"601")
        return QStringLiteral("Missing address");
    if (aCode == u"602")
        return QStringLiteral("Unknown address");
    if (aCode == u"603")
        return QStringLiteral("Unavailable address");
    if (aCode == u"610")
        return QStringLiteral("Invalid key");
    return QStringLiteral("Unknown error");
}

int GGeocodeAccuracy(int aAddressRank, const QString& aType)
{
    // Tested before the rank, because a postcode has a rank too: with rank 21 it would otherwise
    // come out as 4, a town.
    if (aType == u"postcode" || aType == u"postal_code")
        return 5;
    if (aAddressRank == 4)
        return 1;
    if (aAddressRank >= 5 && aAddressRank <= 9)
        return 2;
    if (aAddressRank >= 10 && aAddressRank <= 12)
        return 3;
    if (aAddressRank >= 13 && aAddressRank <= 24)
        return 4;
    if (aAddressRank >= 25 && aAddressRank <= 27)
        return 6;
    if (aAddressRank >= 28 && aAddressRank <= 30)
        return 8;
    // Ranks below 4 or above 30 end here, as does the -1 that stands for a missing rank.
    return 0;
}

std::unique_ptr<TGGeocodeMatch> GReadGeocodeReply(const TGHttpReply& aReply, QString& aErrorStr)
{
    // The service's own refusals come as HTTP statuses, before any body.
    if (aReply.Status == 429 || aReply.Status == 403)
    {
        aErrorStr = StatusText(QStringLiteral("620"));
        return nullptr;
    }
    if (aReply.Status >= 500 && aReply.Status <= 599)
    {
        aErrorStr = StatusText(QStringLiteral("500"));
        return nullptr;
    }
    // Comes after the status checks so that they keep their own messages; a failure without a
    // matching status gets the general access text. A body of exactly the limit is still read.
    if (!aReply.Ok || aReply.Body.size() > GMaxHttpAnswerBytes)
    {
        aErrorStr = GGeocodeAccessText;
        return nullptr;
    }
    return GReadGeocodeAnswer(aReply.Body, aErrorStr);
}

std::unique_ptr<TGGeocodeMatch> GReadGeocodeAnswer(const QByteArray& aAnswer, QString& aErrorStr)
{
    TAnswer answer;
    if (!ReadAnswer(aAnswer, answer))
    {
        aErrorStr = GGeocodeParseErrorText;
        return nullptr;
    }
    // An error document holds no place either, so it has to be told apart before the check for
    // one. An empty or missing code gives the invalid document text instead of a status message.
    if (answer.RootName == u"error")
    {
        const QString code = answer.ErrorCode.trimmed();
        aErrorStr =
            code.isEmpty() ? GGeocodeErrorText + GGeocodeInvalidDocumentText : StatusText(code);
        return nullptr;
    }
    if (!answer.HasPlace)
    {
        aErrorStr = StatusText(QStringLiteral("602"));
        return nullptr;
    }
    const QXmlStreamAttributes& place = answer.Place;
    // Cut before the range check, so that the text tested is the very text passed on in the match.
    const QString latitude =
        place.value(QLatin1String("lat")).toString().left(GMaxLatitudeLength).trimmed();
    const QString longitude = place.value(QLatin1String("lon")).toString().trimmed();
    // A place without usable coordinates would hand the caller a position
    // that nothing can show; it is no match.
    if (!IsNumberWithin(latitude, 90.0) || !IsNumberWithin(longitude, 180.0))
    {
        aErrorStr = GGeocodeErrorText + GGeocodeInvalidDocumentText;
        return nullptr;
    }
    // A missing or unreadable rank does not reject the place. It becomes -1, which gives accuracy
    // 0 unless the type is a postcode.
    bool rankOk = false;
    int rank = place.value(QLatin1String("address_rank")).toInt(&rankOk);
    if (!rankOk)
        rank = -1;
    const int accuracy = GGeocodeAccuracy(rank, place.value(QLatin1String("type")).toString());
    // The position keeps the coordinates as the service wrote them, latitude first: "52.5" and
    // "13.4" become "52.5,13.4".
    return std::make_unique<TGGeocodeMatch>(place.value(QLatin1String("display_name")).toString(),
                                            accuracy, latitude + "," + longitude);
}
