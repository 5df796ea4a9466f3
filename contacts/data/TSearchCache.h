#pragma once

#include "TTrigramIndex.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <vector>

class TABSDatabase;
class TABSQuery;

// One row of the search cache table fulltextsearch, empty ids as -1.
struct TSearchRow
{
    qint64 ID = -1;
    QString Name;       // the person's composed search name
    QString Number;     // the number with its extension
    QString FullNumber; // the number with country and area code
    QString CountryCode;
    QString AreaCode;
    QByteArray ItemTypePicture;
    QByteArray PhoneTypePicture;
    int ContactID = -1;
    int CompanyID = -1;
    int NumberID = -1; // -1 for a person without numbers
    int ItemTypeID = -1;
    int PhoneTypeID = -1;
};

// What a search found: the rows in the results order, their count (items) and
// the count of distinct names among them (contacts).
struct TSearchResult
{
    std::vector<TSearchRow> Rows;
    int ItemCount = 0;
    int NameCount = 0;
};

// A statement with its named parameters (names without the colon).
struct TSearchStatement
{
    QString SQL;
    QVariantMap Params;
};

// The search cache: a flat table with one row per (person, number) and one
// per person without numbers, so the search bar reads one table while the user
// types. Rebuild replaces its whole contents from the live tables.
//
// A search finds the rows whose number contains the text or whose name in
// lower case contains the text in lower case; "%" and "_" in the text keep
// their LIKE meaning and letter case is ignored for all of Unicode. An index
// kept in memory narrows the rows to read for texts with runs of three or more
// characters; the exact condition is always checked by the engine, so the
// rows are those of the plain LIKE scan.
class TSearchCache
{
public:
    // The text of the module's search dataset before any search: every row of
    // the cache in the results order.
    static constexpr char AllRowsSQL[] =
        "select * from fulltextsearch\norder by name, number, item_type_id, phone_type_id; ";

    explicit TSearchCache(TABSDatabase& aDatabase);

    // Replaces the cache's rows in one transaction (work tables that an
    // interrupted build of older versions left are dropped) and indexes them.
    // Raises EDatabaseError; the old rows then stay.
    void Rebuild();

    // The statement for the search dataset: every column of the rows that
    // aText finds, ordered by name, number, item type and phone type. An empty
    // text finds nothing.
    TSearchStatement SearchStatement(const QString& aText);
    // Gives aQuery (the module's search dataset) that statement and its
    // parameters; the caller opens it.
    void PrepareSearchQuery(TABSQuery& aQuery, const QString& aText);
    // The count of distinct names among the rows that aText finds.
    int CountNames(const QString& aText);
    // Runs both and reads every row.
    TSearchResult Search(const QString& aText);

    // The same search as one scan of the whole table, without the index: the
    // reference the indexed search must equal.
    static TSearchStatement PlainSearchStatement(const QString& aText);

private:
    struct TIndexStamp
    {
        QString FileName;
        qint64 MinID = 0;
        qint64 MaxID = 0;
        bool operator==(const TIndexStamp&) const = default;
    };

    // The statement that limits the rows to the index's candidates; the plain
    // one when the index cannot narrow the text.
    TSearchStatement Statement(const QString& aText, const QString& aSelect, const QString& aOrder);
    // Indexes the table again when it changed since it was indexed (another
    // build, another file).
    void CheckIndex();
    void LoadIndex();
    TIndexStamp CurrentStamp();

    TABSDatabase& FDatabase;
    TTrigramIndex FNameIndex;
    TTrigramIndex FNumberIndex;
    std::vector<qint64> FRowIDs;
    bool FIndexed = false;
    TIndexStamp FStamp;
};
