#pragma once

#include "TShortPieceIndex.h"
#include "TTrigramIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <bitset>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

struct TLikePattern;

// One row of the search cache table fulltextsearch. An empty (NULL) text is a
// null QString, an empty id -1.
struct TSearchRow
{
    qint64 ID = -1;
    QString Name;       // the person's composed search name
    QString Number;     // the number with its extension
    QString FullNumber; // the number with country and area code
    QString CountryCode;
    QString AreaCode;
    // The pictures of the row's types, from the type tables (the table's
    // picture columns stay empty).
    QByteArray ItemTypePicture;
    QByteArray PhoneTypePicture;
    int ContactID = -1;
    int CompanyID = -1;
    int NumberID = -1; // -1 for a person without numbers
    int ItemTypeID = -1;
    int PhoneTypeID = -1;
};

// The rows of the search cache held in memory, with what a search needs to
// choose among them at once. Find gives the rows whose number contains the
// text or whose name in lower case contains the text in lower case (LIKE
// "%text%": "%" any run, "_" one character, letter case ignored for all of
// Unicode), in the results order (name, item type, number, phone type, id;
// empty values first, texts by code points), exactly as a LIKE over the table
// would find them. Under one name the rows of one item type stand together,
// as the results list shows them. The order of all rows is worked out once,
// in Finish, so a search only lists the rows it finds.
class TSearchIndex
{
public:
    // The columns of a row, in the table's order.
    enum TColumn
    {
        colID,
        colName,
        colNumber,
        colFullNumber,
        colCountryCode,
        colAreaCode,
        colItemTypePicture,
        colPhoneTypePicture,
        colContactID,
        colCompanyID,
        colNumberID,
        colItemTypeID,
        colPhoneTypeID,
        ColumnCount
    };

    struct TFound
    {
        std::vector<quint32> Rows; // positions, in the results order
        int NameCount = 0;         // distinct names among them (an empty name counts once)
        // Where each name's run of Rows begins (NameCount entries).
        std::vector<quint32> NameStarts;
    };

    void Reserve(size_t aRows);
    void AddRow(const TSearchRow& aRow);
    // Orders the rows; call after the last AddRow (none may follow) and
    // before any search.
    void Finish();
    size_t RowCount() const { return FRows.size(); }

    // Memory a search works in, kept from one search to the next, and the
    // memory of the next answer (moved from: made anew).
    struct TWorkspace
    {
        std::vector<quint32> NameStarts;
        std::vector<quint32> Names;       // the names found, in their order
        std::vector<quint32> NumberRanks; // the ranks of the numbers found, ascending
        TFound NextAnswer;
    };
    TFound Find(const QString& aText) const
    {
        TWorkspace workspace;
        return Find(aText, workspace);
    }
    TFound Find(const QString& aText, TWorkspace& aWorkspace) const;
    // Distinct names of all rows.
    int NameCount() const { return FNameCount; }
    // Every row, in the results order.
    TFound AllRows() const { return {FOrder, FNameCount, FAllNameStarts}; }

    TSearchRow Row(quint32 aPosition) const;
    int ContactID(quint32 aPosition) const { return FRows[aPosition].ContactID; }
    // The ids of the rows of person aContactID: the lowest and the highest;
    // {0, -1} when the person has none.
    std::pair<qint64, qint64> ContactRowIDs(int aContactID) const;
    // A value as the table holds it: empty values are null.
    QVariant Value(quint32 aPosition, TColumn aColumn) const;

    // What LIKE compares: the case-folded code points; the name side is lowered
    // first, as the statement lowers it.
    static std::u32string NameKey(const QString& aText);
    static std::u32string NumberKey(const QString& aText);

private:
    struct TSpan
    {
        quint32 Offset = 0;
        quint32 Length = 0;
    };
    struct TName
    {
        quint32 Text = 0; // FChars offset
        qint32 Length = 0;
        TSpan Key;
    };
    // Texts of a row are spans of FChars (-1 length: empty), shared small
    // values (codes, pictures) indexes into FCodes and FPictures.
    struct TRow
    {
        qint64 ID = 0;
        qint32 Name = -1; // into FNames
        qint32 NumberLength = -1;
        qint32 FullNumberLength = -1;
        quint32 Number = 0; // FChars offset
        quint32 FullNumber = 0;
        qint32 CountryCode = -1;
        qint32 AreaCode = -1;
        qint32 ItemTypePicture = -1;
        qint32 PhoneTypePicture = -1;
        qint32 ContactID = -1;
        qint32 CompanyID = -1;
        qint32 NumberID = -1;
        qint32 ItemTypeID = -1;
        qint32 PhoneTypeID = -1;
    };

    // A key in UTF-16: half the memory of code points, and a substring of
    // code points is a substring of their UTF-16 units.
    // The keys of one side (names or numbers), one after the other, so a
    // scan of a side reads nothing else; and every UTF-16 unit they hold: a
    // text with a unit that no key holds finds nothing there, without a look.
    struct TKeyPool
    {
        std::vector<char16_t> Units;
        std::bitset<0x10000> Present;
        std::u16string_view View(TSpan aSpan) const
        {
            return {Units.data() + aSpan.Offset, aSpan.Length};
        }
    };
    QStringView CharsView(quint32 aOffset, qint32 aLength) const
    {
        return {FChars.data() + aOffset, qsizetype(aLength)};
    }
    QString Text(quint32 aOffset, qint32 aLength) const;
    static TSpan StoreKey(const std::u32string& aKey, TKeyPool& aPool);
    quint32 StoreChars(const QString& aText);
    qint32 Intern(const QString& aText);
    qint32 Intern(const QByteArray& aPicture);
    bool RowLess(const TRow& aLeft, const TRow& aRight) const;
    // Puts the names in their order: a name's index is then its place.
    void OrderNames(size_t aParts);
    // The names (indexes, ascending) that aNames finds among those its
    // trigrams give; false when they cannot narrow the pattern.
    bool ListNames(const TLikePattern& aNames, std::vector<quint32>& aList) const;
    // The ranks of the rows whose numbers aNumbers finds among those its
    // trigrams give, ascending; false when they cannot narrow the pattern.
    bool ListNumbers(const TLikePattern& aNumbers, std::vector<quint32>& aRanks) const;
    // The rows of the names that aEachName gives (it calls its argument with
    // each, ascending, each time it is called) and of the rows at the ranks
    // aNumberRanks gives (a cursor: AtEnd, Position, Next, Left), each
    // once, in the results order.
    template <class TEachName, class TNumberRanks>
    void ListFound(const TEachName& aEachName, TNumberRanks aNumberRanks, TFound& aFound) const;
    // The names (indexes) and the rows that may match a pattern with
    // wildcards: those its trigrams give, else those that hold its rarest
    // piece of one or two units; none when nothing narrows it.
    std::optional<std::vector<quint32>> NameCandidates(const TLikePattern& aNames) const;
    std::optional<std::vector<quint32>> NumberCandidates(const TLikePattern& aNumbers) const;
    // Every key checked against the patterns, in parts on several threads.
    void Scan(const TLikePattern& aNames, const TLikePattern& aNumbers, TWorkspace& aWorkspace,
              TFound& aFound) const;
    // The first rank after aRank where a name's run begins; the row count
    // when none does.
    size_t NextRunStart(size_t aRank) const;

    TKeyPool FNameKeyPool;
    TKeyPool FNumberKeyPool;
    std::vector<QChar> FChars; // every name and number text, one after the other
    std::vector<TName> FNames; // once finished, in the names' order
    QHash<QString, qint32> FNameIndex; // while rows are added
    std::vector<QString> FCodes;
    QHash<QString, qint32> FCodeIndex;
    std::vector<QByteArray> FPictures;
    QHash<QByteArray, qint32> FPictureIndex;
    std::vector<TRow> FRows;
    bool FRowsByContact = false; // rows in the order of their person ids
    // Row -> the LIKE key of its number, apart from the rows so that a scan
    // of the numbers reads nothing else (NoKey: no number).
    std::vector<TSpan> FNumberKeys;
    static constexpr quint32 NoKey = 0xFFFFFFFF;
    // The rows of a name are one run of ranks: name -> its ranks; and a bit
    // for each rank that begins a run.
    struct TRanks
    {
        quint32 First = 0;
        quint32 End = 0;
    };
    std::vector<TRanks> FNameRanks;
    std::vector<quint64> FRunStarts;
    std::vector<quint32> FOrder;         // rank -> row
    std::vector<quint32> FRank;          // row -> rank
    int FNameCount = 0;                  // distinct names of all rows
    std::vector<quint32> FAllNameStarts; // run -> its first rank
    TTrigramIndex FNameTrigrams;         // positions are names
    TTrigramIndex FNumberTrigrams;       // positions are rows
    TShortPieceIndex FNameShortPieces;   // positions are names
    TShortPieceIndex FNumberShortPieces; // positions are ranks
};
