#pragma once

#include "TSearchIndex.h"

#include <QString>
#include <QVariantMap>
#include <vector>

class TABSDatabase;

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
// per person without numbers, so the search bar finds people while the user
// types. Rebuild replaces the table's whole contents from the live tables.
//
// A search finds the rows whose number contains the text or whose name in
// lower case contains the text in lower case; "%" and "_" in the text keep
// their LIKE meaning and letter case is ignored for all of Unicode. The rows
// are held in memory as well (TSearchIndex): a build keeps what it writes, so
// a search never reads the table and gives what the plain LIKE scan of the
// table would (PlainSearchStatement).
class TSearchCache
{
public:
    explicit TSearchCache(TABSDatabase& aDatabase);

    // Replaces the cache's rows in one transaction: the new rows fill a table
    // of their own, which then takes the old table's place with its indexes
    // and triggers (work tables that an interrupted build left are dropped).
    // Raises EDatabaseError; the old rows then stay, in the table and in
    // memory.
    void Rebuild();

    // The rows (positions in the index) that aText finds, in the results order
    // (name, item type, number, phone type), with the count of distinct names.
    // An empty text finds nothing.
    TSearchIndex::TFound Find(const QString& aText);
    // Every row in the results order, as the table sorted by those columns.
    TSearchIndex::TFound AllRows();
    // Both counts, with every row read.
    TSearchResult Search(const QString& aText);
    // The rows as of the last Find, AllRows or Search (which follow a build by
    // another connection).
    const TSearchIndex& Index() const { return FIndex; }
    // Changes whenever the rows in memory are replaced: positions of rows
    // found before then no longer hold.
    quint64 Generation() const { return FGeneration; }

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

    // Reads the table again when it changed since it was read or written
    // (another build, another file).
    const TSearchIndex& CheckedIndex();
    void LoadIndex();
    TIndexStamp CurrentStamp();

    TABSDatabase& FDatabase;
    TSearchIndex FIndex;
    bool FIndexed = false;
    quint64 FGeneration = 0;
    TIndexStamp FStamp;
};
