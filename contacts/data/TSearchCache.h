#pragma once

#include "TSearchIndex.h"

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
// their LIKE meaning and letter case is ignored for all of Unicode. The names,
// numbers and order keys of the rows are held in memory (TSearchIndex), so a
// search decides there which rows it finds and in what order, and the engine
// only reads those rows by id. The result equals the plain LIKE scan of the
// table (PlainSearchStatement).
class TSearchCache
{
public:
    // The text of the module's search dataset before any search: every row of
    // the cache in the results order.
    static constexpr char AllRowsSQL[] =
        "select * from fulltextsearch\norder by name, number, item_type_id, phone_type_id; ";

    explicit TSearchCache(TABSDatabase& aDatabase);

    // Replaces the cache's rows in one transaction (work tables that an
    // interrupted build of older versions left are dropped) and reads them
    // into memory. Raises EDatabaseError; the old rows then stay.
    void Rebuild();

    // The statement for the search dataset: every column of the rows that
    // aText finds, in the results order (name, number, item type, phone type).
    // An empty text finds nothing. The rows are chosen when the statement is
    // made; a statement made before the next Rebuild stays valid. aNameCount,
    // when given, receives the count of distinct names among those rows.
    TSearchStatement SearchStatement(const QString& aText, int* aNameCount = nullptr);
    // Gives aQuery (the module's search dataset) that statement and its
    // parameters; the caller opens it.
    void PrepareSearchQuery(TABSQuery& aQuery, const QString& aText, int* aNameCount = nullptr);
    // The count of distinct names among the rows that aText finds.
    int CountNames(const QString& aText);
    // Both at once, with every row read.
    TSearchResult Search(const QString& aText);

    // The same search as one LIKE scan of the whole table, without the index:
    // the reference the search must equal, and its speed the one to beat.
    static TSearchStatement PlainSearchStatement(const QString& aText);

private:
    struct TIndexStamp
    {
        QString FileName;
        qint64 MinID = 0;
        qint64 MaxID = 0;
        bool operator==(const TIndexStamp&) const = default;
    };

    TSearchStatement RowsStatement(const std::vector<qint64>& aIDs) const;
    // Reads the table again when it changed since it was read (another build,
    // another file).
    const TSearchIndex& CheckedIndex();
    void LoadIndex();
    TIndexStamp CurrentStamp();

    TABSDatabase& FDatabase;
    TSearchIndex FIndex;
    bool FIndexed = false;
    TIndexStamp FStamp;
};
