#pragma once

#include "GMapHttp.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

class TGGeocodeMatch;

// The geocoder's request and the reading of its answer (a Nominatim search
// answer in XML), apart from the transport.

// The error texts a geocoding call gives back.
extern const QString GGeocodeAccessText;
extern const QString GGeocodeParseErrorText;
extern const QString GGeocodeErrorText;
extern const QString GGeocodeInvalidDocumentText;

// An element with more attributes than this makes the answer unreadable:
// the XML reader's time grows with the square of an element's attributes,
// and no geocoder answer needs more than a few dozen.
constexpr int GMaxGeocodeAttributes = 256;

// The search request for aAddress at the geocoder's search address: the
// address as one query value, the first match only, as XML. A query that
// aGeocoderURL already holds is kept.
QUrl GGeocodeRequestURL(const QString& aGeocoderURL, const QString& aAddress);

// The message for a status code ("602" -> "Unknown address").
QString GGeocodeStatusMessage(const QString& aCode);

// The accuracy class of a place of Nominatim's address rank and type: 1
// country, 2 region, 3 county, 4 town, 5 postcode, 6 street, 8 address, 0
// anything else.
int GGeocodeAccuracy(int aAddressRank, const QString& aType);

// Reads the transport's reply: the HTTP status first (429 and 403 give the
// over-limit code 620, 5xx the server error 500, any other failure or an
// answer too large the access text), then the answer.
std::unique_ptr<TGGeocodeMatch> GReadGeocodeReply(const TGHttpReply& aReply, QString& aErrorStr);

// Reads the geocoder's answer in one pass: the first place, or none. An
// answer that is no XML, holds a document type, nests deeper than a
// geocoder's answer ever does or has an element with more than
// GMaxGeocodeAttributes attributes gives "Parse error: "; an answer without a
// place gives code 602; a place without usable coordinates the invalid
// document text. aErrorStr is set on failure and left as it was otherwise.
std::unique_ptr<TGGeocodeMatch> GReadGeocodeAnswer(const QByteArray& aAnswer, QString& aErrorStr);
