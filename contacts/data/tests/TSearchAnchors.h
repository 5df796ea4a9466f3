#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's own answers to a search of the search cache, built as well as the
// engine allows, for the benchmarks to measure the cache against: on a
// connection of its own to the file, the cache table's rows are numbered in
// the results order (the number's high bits are the name's place, so the
// distinct names are counted from the numbers alone) and their case-folded
// keys, the ones the cache compares, are indexed, in FTS5's fastest layout
// for them (one column per index)
// - by an FTS5 trigram index of the name key, a separator and the number key
//   (texts of three characters or more),
// - by an FTS5 index without positions (detail=none) of every piece of one
//   and two characters of either key, marked by its side (shorter texts),
// - not at all, for SQLite's LIKE scan of the keys.
// Each answer gives the counts and the rows a list shows first, read from the
// cache table: what the search bar needs of a key stroke.
class TSearchAnchors
{
public:
    // Rows a list shows at once.
    static constexpr int Shown = 50;

    struct TAnswer
    {
        int Rows = 0;
        int Names = 0;
        std::vector<qint64> ShownIDs; // the first Shown rows' ids, in order
        bool Scanned = false;         // the full-text index cannot answer: scanned
    };

    // Reads the cache table of aFile (raises std::runtime_error).
    explicit TSearchAnchors(const QString& aFile);
    ~TSearchAnchors();
    TSearchAnchors(const TSearchAnchors&) = delete;
    TSearchAnchors& operator=(const TSearchAnchors&) = delete;

    // Through the full-text indexes; a text with "%" or "_" is scanned.
    TAnswer FullText(const QString& aText);
    // SQLite's LIKE scan of every row's keys.
    TAnswer Scan(const QString& aText);

    size_t RowCount() const { return FRowCount; }

private:
    void Exec(const char* aSQL);
    sqlite3_stmt* Prepare(const QString& aSQL);
    // Steps aStatement, whose first column is the row number, in the results
    // order, and reads the first rows in full.
    TAnswer Answer(sqlite3_stmt* aStatement);

    sqlite3* FHandle = nullptr;
    int FNameShift = 0; // row number >> FNameShift: the name's place
    size_t FRowCount = 0;
    sqlite3_stmt* FShownRow = nullptr;
};
