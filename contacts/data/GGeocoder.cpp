#include "GGeocoder.h"

#include "EQorException.h"
#include "GMapBuiltIns.h"
#include "GMapText.h"
#include "TGGeocodeMatch.h"

#include <QDomDocument>
#include <QUrl>
#include <QXmlStreamReader>
#include <initializer_list>

const QString GGeocodeMissingKeyText = QStringLiteral("Missing Google Map key");
const QString GGeocodeAccessText = QStringLiteral("Couldn't access the Google geocoding service");
const QString GGeocodeParseErrorText = QStringLiteral("Parse error: ");
const QString GGeocodeErrorText = QStringLiteral("Geocode error: ");
const QString GGeocodeInvalidDocumentText = QStringLiteral("invalid document");

namespace
{
// The latitude of the coordinates text is cut to this length.
constexpr int GMaxLatitudeLength = 30;
// The geocoder's answers nest a few levels deep. The document object model
// frees its nodes recursively, so a deeper document could end the program.
constexpr int GMaxElementDepth = 64;

// Well-formed and not nested deeper than GMaxElementDepth.
bool IsShallowXml(const QByteArray& aAnswer)
{
    QXmlStreamReader reader(aAnswer);
    int depth = 0;
    while (!reader.atEnd())
    {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > GMaxElementDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// Follows the first child of each name; a last step "@name" reads an attribute.
// Missing parts read as empty text.
QString TextAt(const QDomNode& aStart, std::initializer_list<QString> aPath)
{
    QDomNode node = aStart;
    for (const QString& step : aPath)
    {
        if (step.startsWith(u'@'))
            return node.toElement().attribute(step.mid(1));
        node = node.firstChildElement(step);
        if (node.isNull())
            return {};
    }
    return node.firstChild().nodeValue();
}

QDomNode FirstPlacemark(const QDomElement& aRoot)
{
    for (QDomNode node = aRoot.firstChild().firstChild(); !node.isNull(); node = node.nextSibling())
    {
        if (node.isElement() && node.nodeName() == u"Placemark")
            return node;
    }
    return {};
}

bool IsNumberWithin(const QString& aText, double aBound)
{
    try
    {
        const double value = GReadFloat(aText);
        return value >= -aBound && value <= aBound;
    }
    catch (const EQorException&)
    {
        return false;
    }
}
} // namespace

QString GGeocodeRequestURL(const QString& aKey, const QString& aAddress)
{
    return GMapHostURL(GGeocoderHost()) +
           "/maps/geo?q=" + QString::fromLatin1(QUrl::toPercentEncoding(aAddress)) +
           "&output=xml&key=" + QString::fromLatin1(QUrl::toPercentEncoding(aKey));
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

std::unique_ptr<TGGeocodeMatch> GReadGeocodeAnswer(const QByteArray& aAnswer, QString& aErrorStr)
{
    QDomDocument document;
    if (!IsShallowXml(aAnswer) || !document.setContent(aAnswer, false) ||
        document.documentElement().isNull())
    {
        aErrorStr = GGeocodeParseErrorText;
        return nullptr;
    }
    const QDomElement root = document.documentElement();

    const QString code = TextAt(root, {"Response", "Status", "code"});
    if (code.isEmpty())
        aErrorStr = GGeocodeErrorText + GGeocodeInvalidDocumentText;
    else if (code != u"200")
        aErrorStr = GGeocodeErrorText + code + " " + GGeocodeStatusMessage(code);

    const QDomNode placemark = FirstPlacemark(root);
    if (placemark.isNull())
        return nullptr;

    bool accuracyOk = false;
    int accuracy = TextAt(placemark, {"AddressDetails", "@Accuracy"}).toInt(&accuracyOk, 10);
    if (!accuracyOk)
        accuracy = 0;
    const QString address = TextAt(placemark, {"address"});

    // The geocoder writes longitude, latitude and an optional altitude.
    const QString coordinates = TextAt(placemark, {"Point", "coordinates"});
    const qsizetype comma = coordinates.indexOf(u',');
    const QString longitude = coordinates.left(comma).trimmed();
    QString latitude = coordinates.mid(comma + 1);
    latitude = latitude.left(latitude.indexOf(u',')).left(GMaxLatitudeLength).trimmed();
    // A placemark without usable coordinates would hand the caller a position
    // that nothing can show; it is no match.
    if (comma < 0 || !IsNumberWithin(latitude, 90.0) || !IsNumberWithin(longitude, 180.0))
    {
        if (aErrorStr.isEmpty())
            aErrorStr = GGeocodeErrorText + GGeocodeInvalidDocumentText;
        return nullptr;
    }
    return std::make_unique<TGGeocodeMatch>(address, accuracy, latitude + "," + longitude);
}
