#include "TSearchIndex.h"

#include "TLikePattern.h"
#include "uSearchThreads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <future>
#include <optional>

namespace
{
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
    if (aLeft.size() == aRight.size())
        return 0;
    return aLeft.size() < aRight.size() ? -1 : 1;
}

// Whether any of the bits aFirst to aLast (aFirst <= aLast) is set.
bool AnyBit(const std::vector<quint64>& aBits, size_t aFirst, size_t aLast)
{
    const size_t firstWord = aFirst / 64;
    const size_t lastWord = aLast / 64;
    const quint64 from = ~quint64(0) << (aFirst % 64);
    const quint64 to = ~quint64(0) >> (63 - aLast % 64);
    if (firstWord == lastWord)
        return (aBits[firstWord] & from & to) != 0;
    if (aBits[firstWord] & from)
        return true;
    for (size_t word = firstWord + 1; word < lastWord; ++word)
        if (aBits[word])
            return true;
    return (aBits[lastWord] & to) != 0;
}

// Ranks of a list, as a cursor like TShortPieceIndex::TCursor.
struct TRankCursor
{
    const quint32* At = nullptr;
    const quint32* End = nullptr;
    bool AtEnd() const { return At == End; }
    quint32 Position() const { return *At; }
    void Next() { ++At; }
    size_t Left() const { return size_t(End - At); }
};

QVariant IDValue(qint32 aID)
{
    return aID < 0 ? QVariant() : QVariant(qint64(aID));
}

// The place of aValue in aValues, added when new.
template <class T>
qint32 InternValue(std::vector<T>& aValues, QHash<T, qint32>& aIndex, const T& aValue)
{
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
// The literal piece of aPattern of one or two UTF-16 units that the fewest of
// aPieces' aPositions texts hold, where they are few enough to be worth
// looking up (a text that matches holds every piece); empty when none is.
std::u16string NarrowestShortPiece(const TLikePattern& aPattern, const TShortPieceIndex& aPieces,
                                   size_t aPositions)
{
    std::u16string narrowest;
    size_t fewest = aPositions / 4 + 1;
    for (const std::u32string& piece : aPattern.Pieces)
    {
        std::u16string units = TLikePattern::Utf16(piece);
        if (!TShortPieceIndex::Covers(units))
            continue;
        const size_t count = aPieces.Count(units);
        if (count < fewest)
        {
            fewest = count;
            narrowest = std::move(units);
        }
    }
    return narrowest;
}
} // namespace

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
    FNameKeyPool.Units.reserve(aRows * 12);
    FNumberKeyPool.Units.reserve(aRows * 12);
    FChars.reserve(aRows * 40);
    FRows.reserve(aRows);
    FNumberKeys.reserve(aRows);
    FNames.reserve(aRows / 2);
    FNameIndex.reserve(qsizetype(aRows / 2));
}

TSearchIndex::TSpan TSearchIndex::StoreKey(const std::u32string& aKey, TKeyPool& aPool)
{
    const std::u16string units = TLikePattern::Utf16(aKey);
    for (char16_t unit : units)
        aPool.Present.set(unit);
    const TSpan span{quint32(aPool.Units.size()), quint32(units.size())};
    aPool.Units.insert(aPool.Units.end(), units.begin(), units.end());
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
    if (aPicture.isNull())
        return -1;
    // Rows mostly carry the very same pictures of a few types: the same data
    // is found without reading it.
    for (size_t i = FPictures.size(); i-- > 0 && i + 8 >= FPictures.size();)
        if (FPictures[i].constData() == aPicture.constData() &&
            FPictures[i].size() == aPicture.size())
            return qint32(i);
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
            found = FNameIndex.insert(aRow.Name, qint32(FNames.size()));
            FNames.push_back({StoreChars(aRow.Name), qint32(aRow.Name.size()),
                              StoreKey(NameKey(aRow.Name), FNameKeyPool)});
        }
        row.Name = found.value();
    }
    TSpan numberKeySpan{NoKey, 0};
    if (!aRow.Number.isNull())
    {
        numberKeySpan = StoreKey(NumberKey(aRow.Number), FNumberKeyPool);
        row.Number = StoreChars(aRow.Number);
        row.NumberLength = qint32(aRow.Number.size());
    }
    FNumberKeys.push_back(numberKeySpan);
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

bool TSearchIndex::RowLess(const TRow& aLeft, const TRow& aRight) const
{
    // Empty names, numbers and ids (-1) come first.
    // A name's index is its place among the names (OrderNames).
    if (aLeft.Name != aRight.Name)
        return aLeft.Name < aRight.Name;
    if (aLeft.ItemTypeID != aRight.ItemTypeID)
        return aLeft.ItemTypeID < aRight.ItemTypeID;
    if ((aLeft.NumberLength < 0) != (aRight.NumberLength < 0))
        return aLeft.NumberLength < 0;
    if (aLeft.NumberLength >= 0)
        if (const int order = CompareCodePoints(CharsView(aLeft.Number, aLeft.NumberLength),
                                                CharsView(aRight.Number, aRight.NumberLength)))
            return order < 0;
    if (aLeft.PhoneTypeID != aRight.PhoneTypeID)
        return aLeft.PhoneTypeID < aRight.PhoneTypeID;
    return aLeft.ID < aRight.ID;
}

void TSearchIndex::OrderNames(size_t aParts)
{
    std::vector<quint32> names(FNames.size());
    for (quint32 i = 0; i < names.size(); ++i)
        names[i] = i;
    SortInParts(names, aParts,
                [this](quint32 a, quint32 b)
                {
                    return CompareCodePoints(CharsView(FNames[a].Text, FNames[a].Length),
                                             CharsView(FNames[b].Text, FNames[b].Length)) < 0;
                });
    // The keys move into the same order: names found one after the other
    // are checked one after the other in memory.
    std::vector<qint32> place(names.size());
    std::vector<TName> ordered(names.size());
    std::vector<char16_t> keys;
    keys.reserve(FNameKeyPool.Units.size());
    for (quint32 rank = 0; rank < names.size(); ++rank)
    {
        TName& name = ordered[rank];
        name = FNames[names[rank]];
        const std::u16string_view key = FNameKeyPool.View(name.Key);
        name.Key.Offset = quint32(keys.size());
        keys.insert(keys.end(), key.begin(), key.end());
        place[names[rank]] = qint32(rank);
    }
    FNames.swap(ordered);
    FNameKeyPool.Units.swap(keys);
    for (TRow& row : FRows)
        if (row.Name >= 0)
            row.Name = place[size_t(row.Name)];
    FNameIndex = {};
}

void TSearchIndex::Finish()
{
    FRowsByContact = std::is_sorted(FRows.begin(), FRows.end(), [](const TRow& aLeft, const TRow& aRight)
                                    { return aLeft.ContactID < aRight.ContactID; });
    const size_t parts = FRows.size() < 40000 ? 1 : SearchParts();
    OrderNames(parts);
    // The lists of the keys are made in parts at the same time, and packed
    // on threads of their own while the rows are ordered.
    std::vector<TTrigramIndex::TPart> nameParts(parts);
    std::vector<TShortPieceIndex::TPart> nameShortParts(parts);
    std::vector<TTrigramIndex::TPart> numberParts(parts);
    RunParts(parts,
             [&](size_t aPart)
             {
                 for (size_t name = FNames.size() * aPart / parts,
                             end = FNames.size() * (aPart + 1) / parts;
                      name < end; ++name)
                 {
                     const std::u16string_view key = FNameKeyPool.View(FNames[name].Key);
                     nameParts[aPart].AddRow(quint32(name), key);
                     nameShortParts[aPart].Add(quint32(name), key);
                 }
                 for (size_t row = FRows.size() * aPart / parts,
                             end = FRows.size() * (aPart + 1) / parts;
                      row < end; ++row)
                     if (FNumberKeys[row].Offset != NoKey)
                         numberParts[aPart].AddRow(quint32(row),
                                                   FNumberKeyPool.View(FNumberKeys[row]));
             });
    // A future waits for its thread when it goes, also on an error here.
    std::future<void> namesPacked = std::async(std::launch::async,
                                               [&]
                                               {
                                                   FNameTrigrams.Build(nameParts);
                                                   FNameShortPieces.Build(nameShortParts,
                                                                          FNames.size());
                                               });
    std::future<void> numbersPacked =
        std::async(std::launch::async, [&] { FNumberTrigrams.Build(numberParts); });

    FOrder.resize(FRows.size());
    for (quint32 i = 0; i < FOrder.size(); ++i)
        FOrder[i] = i;
    SortInParts(FOrder, parts,
                [this](quint32 a, quint32 b) { return RowLess(FRows[a], FRows[b]); });
    FRank.assign(FRows.size(), 0);
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
        FRank[FOrder[rank]] = rank;

    // Rows of one name stand together in the order (the empty name first):
    // each name has one run of ranks.
    FAllNameStarts.clear();
    FRunStarts.assign((FOrder.size() + 63) / 64, 0);
    FNameRanks.assign(FNames.size(), TRanks());
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
    {
        const qint32 name = FRows[FOrder[rank]].Name;
        if (rank == 0 || name != FRows[FOrder[rank - 1]].Name)
        {
            FAllNameStarts.push_back(rank);
            FRunStarts[rank / 64] |= quint64(1) << (rank % 64);
            if (name >= 0)
                FNameRanks[size_t(name)].First = rank;
        }
        if (name >= 0)
            FNameRanks[size_t(name)].End = rank + 1;
    }
    FNameCount = int(FAllNameStarts.size());

    // The numbers' pieces by the ranks of their rows, so that what a piece
    // finds comes in the results order.
    std::vector<TShortPieceIndex::TPart> numberShortParts(parts);
    RunParts(parts,
             [&](size_t aPart)
             {
                 for (size_t rank = FOrder.size() * aPart / parts,
                             end = FOrder.size() * (aPart + 1) / parts;
                      rank < end; ++rank)
                     if (const TSpan key = FNumberKeys[FOrder[rank]]; key.Offset != NoKey)
                         numberShortParts[aPart].Add(quint32(rank), FNumberKeyPool.View(key));
             });
    FNumberShortPieces.Build(numberShortParts, FOrder.size());

    // What only adding rows and ordering them needed goes, and the pools
    // lose their slack, side by side: each is a copy or many frees.
    RunParts(4,
             [&](size_t aTask)
             {
                 switch (aTask)
                 {
                 case 0:
                     FCodeIndex = {};
                     FPictureIndex = {};
                     break;
                 case 1:
                     FChars.shrink_to_fit();
                     break;
                 case 2:
                     FNameKeyPool.Units.shrink_to_fit();
                     FNumberKeyPool.Units.shrink_to_fit();
                     break;
                 default:
                     FNames.shrink_to_fit();
                     FRows.shrink_to_fit();
                     FNumberKeys.shrink_to_fit();
                     break;
                 }
             });
    namesPacked.get();
    numbersPacked.get();
    // The search threads start now, while the rows are made ready, rather
    // than at the first key stroke.
    RunParts(SearchParts(), [](size_t) {});
}

size_t TSearchIndex::NextRunStart(size_t aRank) const
{
    const size_t from = aRank + 1;
    size_t word = from / 64;
    if (word >= FRunStarts.size())
        return FOrder.size();
    quint64 bits = FRunStarts[word] & (~quint64(0) << (from % 64));
    while (bits == 0)
    {
        if (++word == FRunStarts.size())
            return FOrder.size();
        bits = FRunStarts[word];
    }
    return word * 64 + size_t(std::countr_zero(bits));
}

bool TSearchIndex::ListNames(const TLikePattern& aNames, std::vector<quint32>& aList) const
{
    const std::optional<std::vector<quint32>> candidates = FNameTrigrams.Candidates(aNames.Pieces);
    if (!candidates)
        return false;
    // A text of three characters is found where its one trigram is.
    if (aNames.Plain && aNames.Pieces.front().size() == 3)
        aList.insert(aList.end(), candidates->begin(), candidates->end());
    else
        for (quint32 name : *candidates)
            if (aNames.Matches(FNameKeyPool.View(FNames[name].Key)))
                aList.push_back(name);
    return true;
}

bool TSearchIndex::ListNumbers(const TLikePattern& aNumbers, std::vector<quint32>& aRanks) const
{
    const std::optional<std::vector<quint32>> candidates =
        FNumberTrigrams.Candidates(aNumbers.Pieces);
    if (!candidates)
        return false;
    const bool exact = aNumbers.Plain && aNumbers.Pieces.front().size() == 3;
    for (quint32 row : *candidates)
        if (exact || aNumbers.Matches(FNumberKeyPool.View(FNumberKeys[row])))
            aRanks.push_back(FRank[row]);
    std::sort(aRanks.begin(), aRanks.end());
    return true;
}

template <class TEachName, class TNumberRanks>
void TSearchIndex::ListFound(const TEachName& aEachName, TNumberRanks aNumberRanks,
                             TFound& aFound) const
{
    size_t most = aNumberRanks.Left();
    size_t names = 0;
    aEachName(
        [&](quint32 aName)
        {
            most += FNameRanks[aName].End - FNameRanks[aName].First;
            ++names;
        });
    aFound.Rows.resize(most);
    aFound.NameStarts.resize(names + aNumberRanks.Left());
    quint32* rows = aFound.Rows.data();
    quint32* starts = aFound.NameStarts.data();
    size_t count = 0;
    size_t startCount = 0;
    // Where the next run begins after the last row listed: a row from there
    // on begins a name.
    size_t nextRun = 0;
    // In locals: the compiler cannot tell that the answer's memory is none
    // of these.
    const quint32* const order = FOrder.data();
    const quint64* const runStarts = FRunStarts.data();
    const size_t runWords = FRunStarts.size();
    const auto listNumbersBefore = [&](size_t aEnd)
    {
        for (; !aNumberRanks.AtEnd() && aNumberRanks.Position() < aEnd; aNumberRanks.Next())
        {
            // Without a branch: whether a name begins here is a coin toss
            // where a text finds every other row. The next run after a row
            // of the same name is the one known already.
            const quint32 rank = aNumberRanks.Position();
            starts[startCount] = quint32(count);
            startCount += rank >= nextRun ? 1 : 0;
            const size_t from = size_t(rank) + 1;
            const quint64 later =
                from / 64 < runWords ? runStarts[from / 64] & (~quint64(0) << (from % 64)) : 0;
            nextRun = later ? from / 64 * 64 + size_t(std::countr_zero(later)) : NextRunStart(rank);
            rows[count++] = order[rank];
        }
    };
    // Names whose runs follow one another, most of them where a text finds
    // many, are listed in one copy: the stretch of ranks first to end.
    quint32 first = 0;
    quint32 end = 0;
    const auto listStretch = [&]
    {
        std::copy(order + first, order + end, rows + count);
        count += end - first;
        // The names' rows found by their numbers too are listed already.
        while (!aNumberRanks.AtEnd() && aNumberRanks.Position() < end)
            aNumberRanks.Next();
        nextRun = std::max<size_t>(nextRun, end);
        first = end;
    };
    aEachName(
        [&](quint32 aName)
        {
            const TRanks ranks = FNameRanks[aName];
            if (ranks.First != end)
            {
                listStretch();
                listNumbersBefore(ranks.First);
                first = ranks.First;
            }
            starts[startCount++] = quint32(count + ranks.First - first);
            end = ranks.End;
        });
    listStretch();
    listNumbersBefore(FOrder.size());
    aFound.Rows.resize(count);
    aFound.NameStarts.resize(startCount);
    aFound.NameCount = int(startCount);
}

TSearchIndex::TFound TSearchIndex::Find(const QString& aText, TWorkspace& aWorkspace) const
{
    TFound found = std::move(aWorkspace.NextAnswer);
    found.Rows.clear();
    found.NameStarts.clear();
    found.NameCount = 0;
    if (aText.isEmpty())
        return found;
    // "%" alone (or several) finds every row: each has a name, if only an
    // empty one, and LIKE's "%" matches the empty text too.
    if (std::all_of(aText.begin(), aText.end(), [](QChar aChar) { return aChar == u'%'; }))
    {
        found.Rows.assign(FOrder.begin(), FOrder.end());
        found.NameStarts.assign(FAllNameStarts.begin(), FAllNameStarts.end());
        found.NameCount = FNameCount;
        return found;
    }
    const QString pattern = '%' + aText + '%';
    const TLikePattern names(NameKey(pattern));
    const TLikePattern numbers(NumberKey(pattern));
    // Each side's rows looked up in its lists where they narrow the search
    // (nearly always), and read from them as they are listed; the keys are
    // looked through only where the lists do not narrow it.
    std::vector<quint32>& nameList = aWorkspace.Names;
    std::vector<quint32>& numberRanks = aWorkspace.NumberRanks;
    nameList.clear();
    numberRanks.clear();
    const bool namesMayMatch = names.MayMatch(FNameKeyPool.Present);
    const bool numbersMayMatch = numbers.MayMatch(FNumberKeyPool.Present);
    const auto listWith = [&](const auto& aNumberRanks)
    {
        if (namesMayMatch && names.Plain && TShortPieceIndex::Covers(names.Piece))
            ListFound([&](const auto& aVisit) { FNameShortPieces.ForEach(names.Piece, aVisit); },
                      aNumberRanks, found);
        else if (!namesMayMatch || ListNames(names, nameList))
            ListFound(
                [&](const auto& aVisit)
                {
                    for (quint32 name : nameList)
                        aVisit(name);
                },
                aNumberRanks, found);
        else
            return false;
        return true;
    };
    const bool listed =
        numbersMayMatch && numbers.Plain && TShortPieceIndex::Covers(numbers.Piece)
            ? listWith(FNumberShortPieces.Cursor(numbers.Piece))
            : (!numbersMayMatch || ListNumbers(numbers, numberRanks)) &&
                  listWith(TRankCursor{numberRanks.data(), numberRanks.data() + numberRanks.size()});
    if (!listed)
        Scan(names, numbers, aWorkspace, found);
    return found;
}

std::optional<std::vector<quint32>> TSearchIndex::NameCandidates(const TLikePattern& aNames) const
{
    std::optional<std::vector<quint32>> names = FNameTrigrams.Candidates(aNames.Pieces);
    if (names)
        return names;
    const std::u16string piece = NarrowestShortPiece(aNames, FNameShortPieces, FNames.size());
    if (!piece.empty())
        FNameShortPieces.Positions(piece, names.emplace());
    return names;
}

std::optional<std::vector<quint32>>
TSearchIndex::NumberCandidates(const TLikePattern& aNumbers) const
{
    std::optional<std::vector<quint32>> rows = FNumberTrigrams.Candidates(aNumbers.Pieces);
    if (rows)
        return rows;
    const std::u16string piece = NarrowestShortPiece(aNumbers, FNumberShortPieces, FRows.size());
    if (piece.empty())
        return rows;
    FNumberShortPieces.Positions(piece, rows.emplace());
    for (quint32& rank : *rows)
        rank = FOrder[rank];
    return rows;
}

void TSearchIndex::Scan(const TLikePattern& aNames, const TLikePattern& aNumbers,
                        TWorkspace& aWorkspace, TFound& aFound) const
{
    const bool namesMayMatch = aNames.MayMatch(FNameKeyPool.Present);
    const bool numbersMayMatch = aNumbers.MayMatch(FNumberKeyPool.Present);
    const std::optional<std::vector<quint32>> nameCandidates =
        namesMayMatch ? NameCandidates(aNames) : std::vector<quint32>();
    const std::optional<std::vector<quint32>> numberCandidates =
        numbersMayMatch ? NumberCandidates(aNumbers) : std::vector<quint32>();
    const size_t nameCount = nameCandidates ? nameCandidates->size() : FNames.size();
    const size_t numberCount = numberCandidates ? numberCandidates->size() : FRows.size();

    // The rows found, marked at their rank: reading the marks in turn gives
    // them in the results order, each once. The keys are checked in parts
    // on several threads, each with marks of its own.
    const size_t wordCount = (FRows.size() + 63) / 64;
    const size_t work = nameCount + numberCount;
    const size_t parts = work < 40000 ? 1 : SearchParts();
    std::vector<std::vector<quint64>> marks(parts, std::vector<quint64>(wordCount, 0));
    const auto markPart = [&](size_t aPart)
    {
        std::vector<quint64>& own = marks[aPart];
        const auto mark = [&](quint32 aRow)
        {
            const quint32 rank = FRank[aRow];
            own[rank / 64] |= quint64(1) << (rank % 64);
        };

        const auto range = [&](size_t aCount)
        { return std::pair(aCount * aPart / parts, aCount * (aPart + 1) / parts); };
        const auto [firstName, endName] = range(nameCount);
        for (size_t i = firstName; i < endName; ++i)
        {
            const quint32 name = nameCandidates ? (*nameCandidates)[i] : quint32(i);
            if (!aNames.Matches(FNameKeyPool.View(FNames[name].Key)))
                continue;
            const TRanks ranks = FNameRanks[name];
            for (quint32 rank = ranks.First; rank < ranks.End; ++rank)
                own[rank / 64] |= quint64(1) << (rank % 64);
        }
        const auto [firstRow, endRow] = range(numberCount);
        for (size_t i = firstRow; i < endRow; ++i)
        {
            const quint32 position = numberCandidates ? (*numberCandidates)[i] : quint32(i);
            const TSpan key = FNumberKeys[position];
            if (key.Offset != NoKey && aNumbers.Matches(FNumberKeyPool.View(key)))
                mark(position);
        }
    };
    RunParts(parts, markPart);
    // The marks read in turn, in parts on the same threads: each part counts
    // the rows of its own stretch of ranks, then lists them in its own slice
    // of the answer. The answer is made once, on this thread, in the
    // workspace's memory where it can: memory new to a thread comes from the
    // system page by page, which took longer than the search itself. A name
    // is new where a run begins after the row before.
    struct TPartRows
    {
        size_t First = 0; // of the answer's rows
        size_t Count = 0;
        size_t NameStarts = 0;
        size_t FirstRank = 0;
        size_t LastRank = 0;
    };
    std::vector<TPartRows> listed(parts);
    // The first part's marks with the others' merged in.
    const std::vector<quint64>& merged = marks[0];
    const auto words = [&](size_t aPart)
    { return std::pair(wordCount * aPart / parts, wordCount * (aPart + 1) / parts); };
    RunParts(parts,
             [&](size_t aPart)
             {
                 const auto [firstWord, endWord] = words(aPart);
                 size_t count = 0;
                 for (size_t word = firstWord; word < endWord; ++word)
                 {
                     for (size_t other = 1; other < marks.size(); ++other)
                         marks[0][word] |= marks[other][word];
                     count += size_t(std::popcount(merged[word]));
                 }
                 listed[aPart].Count = count;
             });
    size_t total = 0;
    for (TPartRows& part : listed)
    {
        part.First = total;
        total += part.Count;
    }
    aFound.Rows.resize(total);
    // At most one name starts at each row: a part notes its starts in its
    // own slice of the workspace, and the slices then close up.
    std::vector<quint32>& nameStarts = aWorkspace.NameStarts;
    nameStarts.resize(total);
    RunParts(parts,
             [&](size_t aPart)
             {
                 const auto [firstWord, endWord] = words(aPart);
                 TPartRows& own = listed[aPart];
                 quint32* rows = aFound.Rows.data() + own.First;
                 quint32* names = nameStarts.data() + own.First;
                 size_t count = 0;
                 std::optional<size_t> last;
                 for (size_t word = firstWord; word < endWord; ++word)
                     for (quint64 bits = merged[word]; bits != 0; bits &= bits - 1)
                     {
                         const size_t rank = word * 64 + size_t(std::countr_zero(bits));
                         if (!last)
                             own.FirstRank = rank;
                         if (!last || AnyBit(FRunStarts, *last + 1, rank))
                             names[own.NameStarts++] = quint32(own.First + count);
                         last = rank;
                         rows[count++] = FOrder[rank];
                     }
                 own.LastRank = last.value_or(0);
             });
    size_t starts = 0;
    for (const TPartRows& part : listed)
        starts += part.NameStarts;
    aFound.NameStarts.reserve(starts);
    std::optional<size_t> last;
    for (const TPartRows& part : listed)
    {
        if (part.Count == 0)
            continue;
        // A part's first row goes on with the name before when no run
        // begins in between.
        const bool goesOn = last && !AnyBit(FRunStarts, *last + 1, part.FirstRank);
        const auto first = nameStarts.begin() + std::ptrdiff_t(part.First);
        aFound.NameStarts.insert(aFound.NameStarts.end(), first + (goesOn ? 1 : 0),
                                first + std::ptrdiff_t(part.NameStarts));
        last = part.LastRank;
    }
    aFound.NameCount = int(aFound.NameStarts.size());
}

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

std::pair<qint64, qint64> TSearchIndex::ContactRowIDs(int aContactID) const
{
    // A build adds the rows person by person: a person's rows are one run,
    // found by halving. Rows added in another order are looked through.
    const auto byContact = [](const TRow& aLeft, const TRow& aRight)
    { return aLeft.ContactID < aRight.ContactID; };
    TRow key;
    key.ContactID = aContactID;
    qint64 low = 0;
    qint64 high = -1;
    const auto take = [&](const TRow& aRow)
    {
        if (aRow.ContactID != aContactID)
            return;
        low = high < low ? aRow.ID : std::min(low, aRow.ID);
        high = std::max(high, aRow.ID);
    };
    if (FRowsByContact)
    {
        const auto [first, last] = std::equal_range(FRows.begin(), FRows.end(), key, byContact);
        std::for_each(first, last, take);
    }
    else
        std::for_each(FRows.begin(), FRows.end(), take);
    return {low, high};
}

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
