#pragma once

#include "TComposedRows.h"
#include "TSearchIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <vector>

class TABSDatabase;

// What the search cache is made of, read from the live tables, and the cache
// rows composed from it: a row per (person, number) and one per person
// without numbers, in the order the engine numbers them (by person id, then
// number id). The small tables (companies, codes, pictures) are read at once;
// the people and their numbers are read and composed in one pass, in parts by
// person id.
class TSearchCacheSource
{
public:
    // Reads the small tables. Raises EDatabaseError.
    explicit TSearchCacheSource(TABSDatabase& aDatabase);

    // The rows without their ids, read on aDatabase. Raises EDatabaseError.
    TComposedRows Compose(TABSDatabase& aDatabase) const;
    // The same, read in parts at the same time on connections of their own
    // to aFileName. Every connection sees the same rows only while the
    // caller's connection holds the write lock and has written nothing yet.
    // The caller's connection is not touched, so it may go on meanwhile.
    // When *aStop turns true the parts end early, with the rows so far.
    TComposedRows ComposeApart(const QString& aFileName, int aBusyTimeoutMs,
                               const std::atomic<bool>* aStop = nullptr) const;

    // The pictures of the types of table aTable (item_types, phone_types) by
    // id: the pictures the cache rows show. Raises EDatabaseError.
    static QHash<qint64, QByteArray> TypePictures(TABSDatabase& aDatabase, const QString& aTable);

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
    // The small tables by id.
    struct TLookups
    {
        QHash<qint64, QString> CompanyNames;
        QHash<qint64, QString> CountryCodes;
        QHash<qint64, QString> AreaCodes;
        QHash<qint64, QByteArray> ItemPictures;
        QHash<qint64, QByteArray> PhonePictures;
    };

    // The rows of the people with ids in [aFirst, aLast].
    std::vector<TSearchRow> ComposePart(TABSDatabase& aDatabase, qint64 aFirst, qint64 aLast,
                                        const std::atomic<bool>* aStop = nullptr) const;
    // A copy of the lookups that shares no text with them: the rows of a part
    // then share texts only with one another, and the threads composing
    // parts do not count references on the same texts.
    TLookups OwnLookups() const;

    TLookups FLookups;
    qint64 FFirstContact = 0;
    qint64 FLastContact = -1;
};
