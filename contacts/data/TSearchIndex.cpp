/*
 * Keeps the cache rows in memory in shared pools and answers LIKE searches on name and number.
 * AddRow stores each distinct name once and lets rows refer to texts by offset and to shared
 * values by position; a negative length or position means null. Finish then sorts and derives the
 * tables between rows, ranks and names that Find needs, so it must follow the last AddRow and
 * SetIDs. Find takes candidates from the trigram indexes, checks their keys and marks hits by
 * rank, which yields sorted results without sorting. Row and Value turn a position back into full
 * values.
 */
#include "TSearchIndex.h"

#include "uLikeMatch.h"

#include <algorithm>
#include <bit>
#include <future>
#include <optional>
#include <thread>

namespace
{
// The literal pieces of a LIKE pattern: the runs between "%" and "_".
std::vector<std::u32string> LikePieces(const std::u32string& aPattern)
{
    // Wildcards side by side give no empty piece: "%ab_c%" yields "ab" and "c", and "%%" yields
    // nothing.
    std::vector<std::u32string> pieces;
    std::u32string piece;
    for (char32_t c : aPattern)
    {
        if (c == U'%' || c == U'_')
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

std::u16string Utf16(std::u32string_view aCodePoints)
{
    std::u16string units;
    units.reserve(aCodePoints.size());
    for (char32_t c : aCodePoints)
    {
        // Code points above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600 after the
        // subtraction, whose upper and lower 10 bits give D83D and DE00.
        if (c > 0xFFFF)
        {
            units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(char16_t(c));
    }
    return units;
}

// Threads a search that the index cannot narrow is split over.
constexpr size_t MaxSearchThreads = 4;

// A LIKE pattern of case-folded code points. "%text%" without other
// wildcards, what the search is nearly always given, is a plain substring
// test.
struct TPattern
{
    explicit TPattern(std::u32string aPattern)
        : Pattern(std::move(aPattern)), Pieces(LikePieces(Pattern))
    {
        // The length test rejects further wildcards, which leave no piece of their own: "%ab%" has
        // 2 + 2 characters and is plain, while "%a_%" has one piece of 1 but 4 characters and
        // needs the general match.
        Plain = Pieces.size() == 1 && Pattern.size() == Pieces.front().size() + 2 &&
                Pattern.front() == U'%' && Pattern.back() == U'%';
        if (Plain)
            Piece = Utf16(Pieces.front());
    }
    bool Matches(std::u16string_view aText) const
    {
        // Keys are stored in UTF-16, so the plain test searches them directly, with no conversion
        // for each row.
        if (Plain)
            return aText.find(Piece) != std::u16string_view::npos;
        // "_" is one code point: the general match works on code points.
        return LikeMatch(
            Pattern, TTrigramIndex::CodePoints(QString::fromRawData(
                         reinterpret_cast<const QChar*>(aText.data()), qsizetype(aText.size()))));
    }

    // Must stay declared before Pieces: members are initialised in this order, and Pieces is built
    // from it.
    std::u32string Pattern;
    std::vector<std::u32string> Pieces;
    bool Plain = false;
    std::u16string Piece; // the plain pattern's text, in UTF-16
};

// UTF-16 in code point order (the order of the UTF-8 bytes, the engine's
// binary order): surrogates stand for code points above every other unit.
int CompareCodePoints(QStringView aLeft, QStringView aRight)
{
    const qsizetype common = std::min(aLeft.size(), aRight.size());
    for (qsizetype i = 0; i < common; ++i)
    {
        char16_t a = aLeft[i].unicode();
        char16_t b = aRight[i].unicode();
        if (a == b)
            continue;
        // Moves E000..FFFF down to D800..F7FF and the surrogates up to F800..FFFF. So FF01 weighs
        // F701 and sorts before an emoji starting with D83D, which weighs F83D; the raw units
        // would give the opposite order.
        auto weight = [](char16_t c) -> int
        {
            if (c >= 0xE000)
                return c - 0x800;
            if (c >= 0xD800)
                return c + 0x2000;
            return c;
        };
        return weight(a) < weight(b) ? -1 : 1;
    }
    // With one text the beginning of the other, the shorter comes first.
    if (aLeft.size() == aRight.size())
        return 0;
    return aLeft.size() < aRight.size() ? -1 : 1;
}

QVariant IDValue(qint32 aID)
{
    return aID < 0 ? QVariant() : QVariant(qint64(aID));
}

// The place of aValue in aValues, added when new.
template <class T>
qint32 InternValue(std::vector<T>& aValues, QHash<T, qint32>& aIndex, const T& aValue)
{
    // The hash holds positions in the vector, so the two must grow together. Positions stay valid
    // when the vector moves its contents, as references would not.
    auto found = aIndex.constFind(aValue);
    if (found == aIndex.constEnd())
    {
        found = aIndex.insert(aValue, qint32(aValues.size()));
        aValues.push_back(aValue);
    }
    return found.value();
}

template <class T> T Shared(const std::vector<T>& aValues, qint32 aIndex)
{
    return aIndex < 0 ? T() : aValues[size_t(aIndex)];
}

template <class T> QVariant SharedValue(const std::vector<T>& aValues, qint32 aIndex)
{
    return aIndex < 0 ? QVariant() : QVariant(aValues[size_t(aIndex)]);
}
} // namespace

// Stored names and search patterns both pass through here; a change to one side alone would lose
// matches. Names are put in lower case before folding because the plain scan compares lower(name),
// while NumberKey only folds, as that scan takes the number as it is.
std::u32string TSearchIndex::NameKey(const QString& aText)
{
    return TTrigramIndex::CodePoints(aText.toLower().toCaseFolded());
}

std::u32string TSearchIndex::NumberKey(const QString& aText)
{
    return TTrigramIndex::CodePoints(aText.toCaseFolded());
}

void TSearchIndex::Reserve(size_t aRows)
{
    // Estimates only, with one distinct name for every two rows; the pools grow when they fall
    // short.
    FKeys.reserve(aRows * 24);
    FChars.reserve(aRows * 40);
    FRows.reserve(aRows);
    FNames.reserve(aRows / 2);
    FNameIndex.reserve(qsizetype(aRows / 2));
    FNameTrigrams.Reserve(aRows / 2);
    FNumberTrigrams.Reserve(aRows);
}

TSearchIndex::TSpan TSearchIndex::StoreKey(const std::u32string& aKey)
{
    const std::u16string units = Utf16(aKey);
    // The span is taken before the insertion, while the pool's size is still the start of the new
    // key. Offsets survive a growing pool, which pointers would not.
    const TSpan span{quint32(FKeys.size()), quint32(units.size())};
    FKeys.insert(FKeys.end(), units.begin(), units.end());
    return span;
}

quint32 TSearchIndex::StoreChars(const QString& aText)
{
    const auto offset = quint32(FChars.size());
    FChars.insert(FChars.end(), aText.cbegin(), aText.cend());
    return offset;
}

QString TSearchIndex::Text(quint32 aOffset, qint32 aLength) const
{
    // Restores the difference between null (negative length) and empty text (length 0).
    if (aLength < 0)
        return QString();
    if (aLength == 0)
        return QStringLiteral("");
    return CharsView(aOffset, aLength).toString();
}

qint32 TSearchIndex::Intern(const QString& aText)
{
    return aText.isNull() ? -1 : InternValue(FCodes, FCodeIndex, aText);
}

qint32 TSearchIndex::Intern(const QByteArray& aPicture)
{
    // The loop below compares addresses for the last eight pictures, newest first: with 20 stored,
    // positions 19 down to 12. A stored picture keeps its data alive, so its address cannot pass
    // to other bytes.
    if (aPicture.isNull())
        return -1;
    // Rows mostly carry the very same pictures of a few types: the same data
    // is found without reading it.
    for (size_t i = FPictures.size(); i-- > 0 && i + 8 >= FPictures.size();)
        if (FPictures[i].constData() == aPicture.constData() &&
            FPictures[i].size() == aPicture.size())
            return qint32(i);
    // Equal pictures in different buffers are still recognised here by their bytes.
    return InternValue(FPictures, FPictureIndex, aPicture);
}

void TSearchIndex::AddRow(const TSearchRow& aRow)
{
    TRow row;
    row.ID = aRow.ID;
    if (!aRow.Name.isNull())
    {
        auto found = FNameIndex.constFind(aRow.Name);
        if (found == FNameIndex.constEnd())
        {
            // The position is read before the name is appended. Names and their trigram rows grow
            // only in this branch, once each, so trigram row n is name n.
            found = FNameIndex.insert(aRow.Name, qint32(FNames.size()));
            const std::u32string key = NameKey(aRow.Name);
            FNameTrigrams.AddRow(key);
            FNames.push_back({StoreChars(aRow.Name), qint32(aRow.Name.size()), StoreKey(key)});
        }
        row.Name = found.value();
    }
    std::u32string numberKey;
    if (!aRow.Number.isNull())
    {
        numberKey = NumberKey(aRow.Number);
        row.NumberKey = StoreKey(numberKey);
        row.Number = StoreChars(aRow.Number);
        row.NumberLength = qint32(aRow.Number.size());
    }
    // Called for rows without a number too, with an empty key: trigram rows must keep step with
    // positions in FRows.
    FNumberTrigrams.AddRow(numberKey);
    if (!aRow.FullNumber.isNull())
    {
        row.FullNumber = StoreChars(aRow.FullNumber);
        row.FullNumberLength = qint32(aRow.FullNumber.size());
    }
    row.CountryCode = Intern(aRow.CountryCode);
    row.AreaCode = Intern(aRow.AreaCode);
    row.ItemTypePicture = Intern(aRow.ItemTypePicture);
    row.PhoneTypePicture = Intern(aRow.PhoneTypePicture);
    row.ContactID = aRow.ContactID;
    row.CompanyID = aRow.CompanyID;
    row.NumberID = aRow.NumberID;
    row.ItemTypeID = aRow.ItemTypeID;
    row.PhoneTypeID = aRow.PhoneTypeID;
    FRows.push_back(row);
}

// Ids belong to rows in the order of AddRow. They must be set before Finish, because RowLess uses
// them to settle ties.
void TSearchIndex::SetIDs(const std::vector<qint64>& aIDs)
{
    for (size_t i = 0; i < FRows.size() && i < aIDs.size(); ++i)
        FRows[i].ID = aIDs[i];
}

// Compares names by their rank, which is cheaper than comparing text but requires FNameRank to be
// complete before rows are sorted.
bool TSearchIndex::RowLess(const TRow& aLeft, const TRow& aRight) const
{
    // Empty names, numbers and ids (-1) come first.
    const qint64 leftName = aLeft.Name < 0 ? -1 : qint64(FNameRank[size_t(aLeft.Name)]);
    const qint64 rightName = aRight.Name < 0 ? -1 : qint64(FNameRank[size_t(aRight.Name)]);
    if (leftName != rightName)
        return leftName < rightName;
    if (aLeft.ItemTypeID != aRight.ItemTypeID)
        return aLeft.ItemTypeID < aRight.ItemTypeID;
    if ((aLeft.NumberLength < 0) != (aRight.NumberLength < 0))
        return aLeft.NumberLength < 0;
    // Both numbers are null or both present at this point, so testing one is enough.
    if (aLeft.NumberLength >= 0)
        if (const int order = CompareCodePoints(CharsView(aLeft.Number, aLeft.NumberLength),
                                                CharsView(aRight.Number, aRight.NumberLength)))
            return order < 0;
    if (aLeft.PhoneTypeID != aRight.PhoneTypeID)
        return aLeft.PhoneTypeID < aRight.PhoneTypeID;
    // The id settles full ties, which std::sort alone would leave in an unspecified order.
    return aLeft.ID < aRight.ID;
}

void TSearchIndex::Finish()
{
    // Sorts name positions, then inverts the list: names added as Cy, Al, Bo sort to 1, 2, 0,
    // which gives them the ranks 2, 0, 1.
    std::vector<quint32> names(FNames.size());
    for (quint32 i = 0; i < names.size(); ++i)
        names[i] = i;
    std::sort(names.begin(), names.end(),
              [this](quint32 a, quint32 b)
              {
                  return CompareCodePoints(CharsView(FNames[a].Text, FNames[a].Length),
                                           CharsView(FNames[b].Text, FNames[b].Length)) < 0;
              });
    FNameRank.assign(names.size(), 0);
    for (quint32 rank = 0; rank < names.size(); ++rank)
        FNameRank[names[rank]] = rank;

    // FOrder leads from rank to row and FRank from row to rank; Find needs both directions.
    FOrder.resize(FRows.size());
    for (quint32 i = 0; i < FOrder.size(); ++i)
        FOrder[i] = i;
    std::sort(FOrder.begin(), FOrder.end(),
              [this](quint32 a, quint32 b) { return RowLess(FRows[a], FRows[b]); });
    FRank.assign(FRows.size(), 0);
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
        FRank[FOrder[rank]] = rank;

    // Rows of one name stand together in the order (the empty name first):
    // each name has one run of ranks.
    FAllNameStarts.clear();
    // For ranks with the names A, A, B the starts are 0 and 2 and the runs by rank are 0, 0, 1.
    FRankRun.assign(FOrder.size(), 0);
    FNameRun.assign(FNames.size(), 0);
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
    {
        const qint32 name = FRows[FOrder[rank]].Name;
        if (rank == 0 || name != FRows[FOrder[rank - 1]].Name)
        {
            // Rows without a name form a run too, but no name position can point to it.
            if (name >= 0)
                FNameRun[size_t(name)] = quint32(FAllNameStarts.size());
            FAllNameStarts.push_back(rank);
        }
        FRankRun[rank] = quint32(FAllNameStarts.size() - 1);
    }
    FNameCount = int(FAllNameStarts.size());

    // What only adding rows needed goes, and the pools lose their slack.
    FNameIndex = {};
    // Without these lookups AddRow would no longer recognise values already stored, so all rows
    // have to be in by now.
    FCodeIndex = {};
    FPictureIndex = {};
    FNameTrigrams.Finish();
    FNumberTrigrams.Finish();
    FKeys.shrink_to_fit();
    FChars.shrink_to_fit();
    FNames.shrink_to_fit();
    FRows.shrink_to_fit();
}

TSearchIndex::TFound TSearchIndex::Find(const QString& aText) const
{
    TFound found;
    if (aText.isEmpty())
        return found;
    // Wildcards typed by the user stay in the pattern and keep their meaning.
    const QString pattern = '%' + aText + '%';
    const TPattern names(NameKey(pattern));
    const TPattern numbers(NumberKey(pattern));
    // No list means that the trigrams cannot narrow the search and everything is checked; an empty
    // list means that nothing can match. Candidates are only possible hits, so each still goes
    // through Matches.
    const std::optional<std::vector<quint32>> nameCandidates =
        FNameTrigrams.Candidates(names.Pieces);
    const std::optional<std::vector<quint32>> numberCandidates =
        FNumberTrigrams.Candidates(numbers.Pieces);
    const size_t nameCount = nameCandidates ? nameCandidates->size() : FNames.size();
    const size_t numberCount = numberCandidates ? numberCandidates->size() : FRows.size();

    // The rows found, marked at their rank: reading the marks in turn gives
    // them in the results order, each once. A text the index cannot narrow
    // (one or two characters) is checked against every row, in parts on
    // several threads, each with marks of its own.
    const size_t wordCount = (FRows.size() + 63) / 64;
    const size_t work = nameCount + numberCount;
    const size_t parts =
        work < 40000 ? 1
                     : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxSearchThreads);
    std::vector<std::vector<quint64>> marks(parts, std::vector<quint64>(wordCount, 0));
    const auto markPart = [&](size_t aPart)
    {
        std::vector<quint64>& own = marks[aPart];
        const auto mark = [&](quint32 aRow)
        {
            // Rank 70 is bit 6 of word 1.
            const quint32 rank = FRank[aRow];
            own[rank / 64] |= quint64(1) << (rank % 64);
        };

        const auto range = [&](size_t aCount)
        { return std::pair(aCount * aPart / parts, aCount * (aPart + 1) / parts); };
        // Names are checked once each, however many rows carry them.
        const auto [firstName, endName] = range(nameCount);
        for (size_t i = firstName; i < endName; ++i)
        {
            const quint32 name = nameCandidates ? (*nameCandidates)[i] : quint32(i);
            if (!names.Matches(KeyView(FNames[name].Key)))
                continue;
            // A hit marks the name's whole run of ranks. Each stored name has a run because AddRow
            // stores it along with a row; the last run ends at the end of the order.
            const quint32 run = FNameRun[name];
            const quint32 end =
                run + 1 < FAllNameStarts.size() ? FAllNameStarts[run + 1] : quint32(FOrder.size());
            for (quint32 rank = FAllNameStarts[run]; rank < end; ++rank)
                own[rank / 64] |= quint64(1) << (rank % 64);
        }
        const auto [firstRow, endRow] = range(numberCount);
        for (size_t i = firstRow; i < endRow; ++i)
        {
            const quint32 position = numberCandidates ? (*numberCandidates)[i] : quint32(i);
            const TRow& row = FRows[position];
            // A null number matches nothing, not even "%", as with LIKE in SQL. A row found by
            // both name and number sets the same bit twice and so appears once.
            if (row.NumberLength >= 0 && numbers.Matches(KeyView(row.NumberKey)))
                mark(position);
        }
    };
    {
        // A future waits for its thread when it goes.
        std::vector<std::future<void>> others;
        for (size_t part = 1; part < parts; ++part)
            others.push_back(std::async(std::launch::async, markPart, part));
        markPart(0);
    }
    // Joins the marks of the other parts into the first set; with a single part there is nothing
    // to do.
    for (size_t part = 1; part < parts; ++part)
        for (size_t word = 0; word < wordCount; ++word)
            marks[0][word] |= marks[part][word];

    // Counting the bits first gives the exact size to reserve.
    size_t count = 0;
    for (size_t word = 0; word < wordCount; ++word)
        count += size_t(std::popcount(marks[0][word]));
    found.Rows.reserve(count);
    // A name is new where its run differs from the row before.
    qint64 lastRun = -1;
    for (size_t word = 0; word < wordCount; ++word)
        for (quint64 bits = marks[0][word]; bits != 0; bits &= bits - 1)
        {
            // The lowest set bit is taken, then cleared by bits & (bits - 1): binary 1010 gives
            // rank 1, then rank 3, so ranks come out ascending.
            const size_t rank = word * 64 + size_t(std::countr_zero(bits));
            const qint64 run = FRankRun[rank];
            // NameStarts holds positions in found.Rows. The starting value -1 is no run, so the
            // first row always opens a name.
            if (run != lastRun)
                found.NameStarts.push_back(quint32(found.Rows.size()));
            lastRun = run;
            found.Rows.push_back(FOrder[rank]);
        }
    // Rows without a name count together as one name.
    found.NameCount = int(found.NameStarts.size());
    return found;
}

// Takes a position in FRows, as found in TFound.Rows, not a rank; it must be below the row count,
// since nothing checks it here.
TSearchRow TSearchIndex::Row(quint32 aPosition) const
{
    const TRow& row = FRows[aPosition];
    TSearchRow result;
    result.ID = row.ID;
    if (row.Name >= 0)
        result.Name = Text(FNames[size_t(row.Name)].Text, FNames[size_t(row.Name)].Length);
    result.Number = Text(row.Number, row.NumberLength);
    result.FullNumber = Text(row.FullNumber, row.FullNumberLength);
    result.CountryCode = Shared(FCodes, row.CountryCode);
    result.AreaCode = Shared(FCodes, row.AreaCode);
    result.ItemTypePicture = Shared(FPictures, row.ItemTypePicture);
    result.PhoneTypePicture = Shared(FPictures, row.PhoneTypePicture);
    result.ContactID = row.ContactID;
    result.CompanyID = row.CompanyID;
    result.NumberID = row.NumberID;
    result.ItemTypeID = row.ItemTypeID;
    result.PhoneTypeID = row.PhoneTypeID;
    return result;
}

// Gives the value of one column without building the whole row. Nulls become an invalid QVariant,
// where Row gives a null text or -1, so empty text and null remain distinct for the caller.
QVariant TSearchIndex::Value(quint32 aPosition, TColumn aColumn) const
{
    const TRow& row = FRows[aPosition];
    switch (aColumn)
    {
    case colID:
        return row.ID;
    case colName:
        return row.Name < 0
                   ? QVariant()
                   : QVariant(Text(FNames[size_t(row.Name)].Text, FNames[size_t(row.Name)].Length));
    case colNumber:
        return row.NumberLength < 0 ? QVariant() : QVariant(Text(row.Number, row.NumberLength));
    case colFullNumber:
        return row.FullNumberLength < 0 ? QVariant()
                                        : QVariant(Text(row.FullNumber, row.FullNumberLength));
    case colCountryCode:
        return SharedValue(FCodes, row.CountryCode);
    case colAreaCode:
        return SharedValue(FCodes, row.AreaCode);
    case colItemTypePicture:
        return SharedValue(FPictures, row.ItemTypePicture);
    case colPhoneTypePicture:
        return SharedValue(FPictures, row.PhoneTypePicture);
    case colContactID:
        return IDValue(row.ContactID);
    case colCompanyID:
        return IDValue(row.CompanyID);
    case colNumberID:
        return IDValue(row.NumberID);
    case colItemTypeID:
        return IDValue(row.ItemTypeID);
    case colPhoneTypeID:
        return IDValue(row.PhoneTypeID);
    case ColumnCount:
        break;
    }
    return QVariant();
}
