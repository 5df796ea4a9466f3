#pragma once

#include "TSearchIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class TABSDatabase;

// What the search cache is made of, read from the live tables in one pass over
// each, and the cache rows composed from it: a row per (person, number) and
// one per person without numbers, in the order the engine numbers them (by
// person id, then number id). Compose touches no database, so it may run on
// another thread (and splits its work over several) while the connection
// prepares the new table.
class TSearchCacheSource
{
public:
    // Raises EDatabaseError.
    explicit TSearchCacheSource(TABSDatabase& aDatabase);

    // The rows without their ids.
    std::vector<TSearchRow> Compose() const;

    // "last, first, middle, nick, company": each part only when present
    // (non-empty); the company only when it does not contain the first name.
    // Cut to the 50 characters of the column.
    static QString ComposeName(const QString& aFirst, const QString& aMiddle, const QString& aLast,
                               const QString& aNick, const QString& aCompany);
    // "number (extension)", the extension only when present; none without a
    // number. Cut to 30 characters.
    static QString ComposeNumber(const QString& aNumber, const QString& aExtension);
    // "+country (area)number", each code only when present; empty text without
    // a number. Cut to 50 characters.
    static QString ComposeFullNumber(const QString& aCountryCode, const QString& aAreaCode,
                                     const QString& aNumber);

private:
    using TID = std::optional<qint64>;
    struct TContact
    {
        qint64 ID = 0;
        QString Name;
        QString MiddleName;
        QString LastName;
        QString Nickname;
        TID CompanyID;
    };
    struct TNumber
    {
        qint64 ID = 0;
        qint64 ContactID = 0;
        QString Number;
        QString Extension;
        TID ItemTypeID;
        TID PhoneTypeID;
        TID CountryID;
        TID CityID;
    };

    template <class T> static T Find(const QHash<qint64, T>& aValues, const TID& aID)
    {
        return aID ? aValues.value(*aID) : T();
    }

    std::vector<TContact> FContacts; // by id
    std::vector<TNumber> FNumbers;   // by person id, then id
    QHash<qint64, QString> FCompanyNames;
    QHash<qint64, QString> FCountryCodes;
    QHash<qint64, QString> FAreaCodes;
    QHash<qint64, QByteArray> FItemPictures;
    QHash<qint64, QByteArray> FPhonePictures;
};
