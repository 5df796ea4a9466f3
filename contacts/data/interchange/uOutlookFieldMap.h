#pragma once

#include "TOutlookContact.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TMailItem;
class TdmABSData;

// Which field of a mail-client contact goes where in the contacts database,
// and the text conversions on the way in and out.

enum class TItemKind
{
    Private,
    Business
};
enum class TPhoneKind
{
    Fix,
    Mobile,
    Fax,
    // Stored without a phone type, so that it goes out as the kind it came as.
    None
};
enum class TNetKind
{
    Email,
    Website,
    FTP
};

struct TPhoneSource
{
    TOutlookField Field;
    TItemKind Item;
    TPhoneKind Phone;
};
// Where each number of a mail-client contact goes, in this order.
extern const std::array<TPhoneSource, 16> PhoneSources;

struct TNetSource
{
    TOutlookField Field;
    TNetKind Net;
    TItemKind Item;
};
extern const std::array<TNetSource, 7> NetSources;

struct TAddressSource
{
    TOutlookField City, Country, PostalCode, State, Street;
    TItemKind Item;
};
extern const std::array<TAddressSource, 3> AddressSources;

// The person texts besides name and last name: column, its size in the
// schema, and source, in writing order.
struct TPersonText
{
    const char* Column;
    int Size;
    TOutlookField Field;
};
extern const std::array<TPersonText, 8> PersonTexts;

// Properties a number of the database may take, the first empty one wins.
// Each kind first takes the property the import reads that kind from, so a
// number goes out as the kind it came in as: a business number as a
// business number, a home number as a home number.
QStringList PhoneTargets(bool aBusiness, int aPhoneType, const TdmABSData& aData);

// Splits an extension off a number as people and programs write it:
// "555 1234 ext. 12", "555 1234 x12", "+1 555 1234;ext=12".
void SplitExtension(const QString& aText, QString& aNumber, QString& aExtension);

// Splits the house number off a street as the import finds it: the last
// word when it holds a digit ("Große Straße 12", "Elm 5a"), else a first
// word that starts with one ("221B Baker Street"). A street without
// either stays whole.
void SplitStreetNumber(const QString& aText, QString& aStreet, QString& aNumber);

// Texts joined by a blank, the empty ones left out.
QString JoinNonEmpty(const QStringList& aParts);

bool PropertyEmpty(TMailItem* aItem, const QString& aName);

// Writes aValue into the first of aNames that is empty; false when all are filled.
bool SetFirstEmpty(TMailItem* aItem, const QStringList& aNames, const QString& aValue);

// The name a person is stored under: the first name, else the first of the
// other texts that is not empty (some with a word added), else "Unknown".
QString PersonName(const std::function<QString(TOutlookField)>& aText);

// True for a birthday the mail client gave: not its "no date", not invalid.
bool IsBirthday(const QDateTime& aBirthday);
