#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class TGGeocodeMatch;

// The geocoder's request and the reading of its XML answer, apart from the
// transport.

// The error texts a geocoding call gives back.
extern const QString GGeocodeMissingKeyText;
extern const QString GGeocodeAccessText;
extern const QString GGeocodeParseErrorText;
extern const QString GGeocodeErrorText;
extern const QString GGeocodeInvalidDocumentText;

// The request address for aAddress, the address and the key percent-encoded
// as query values.
QString GGeocodeRequestURL(const QString& aKey, const QString& aAddress);

// The message for a status code of the geocoder ("602" -> "Unknown address").
QString GGeocodeStatusMessage(const QString& aCode);

// Reads the geocoder's answer: the first placemark, or none. aErrorStr is set
// for a parse error or an error status and otherwise left as it was; a match
// can come back with an error status too.
std::unique_ptr<TGGeocodeMatch> GReadGeocodeAnswer(const QByteArray& aAnswer, QString& aErrorStr);
