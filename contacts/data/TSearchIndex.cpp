#include "TSearchIndex.h"

#include "uLikeMatch.h"

#include <algorithm>

namespace
{
// The literal pieces of a LIKE pattern: the runs between "%" and "_".
std::vector<std::u32string> LikePieces(const std::u32string& aPattern)
{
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

// Visits the candidates, or every position below aCount when the index could
// not narrow them.
template <class TVisit>
void ForEachCandidate(const std::optional<std::vector<quint32>>& aCandidates, size_t aCount,
                      TVisit aVisit)
{
    if (aCandidates)
        for (quint32 position : *aCandidates)
            aVisit(position);
    else
        for (quint32 position = 0; position < aCount; ++position)
            aVisit(position);
}

// Empty values first, then texts by code points (the order of their UTF-8
// bytes, the engine's binary order).
int CompareText(bool aLeftPresent, std::u32string_view aLeft, bool aRightPresent,
                std::u32string_view aRight)
{
    if (aLeftPresent != aRightPresent)
        return aLeftPresent ? 1 : -1;
    return aLeftPresent ? aLeft.compare(aRight) : 0;
}

int CompareInt(bool aLeftPresent, qint64 aLeft, bool aRightPresent, qint64 aRight)
{
    if (aLeftPresent != aRightPresent)
        return aLeftPresent ? 1 : -1;
    if (!aLeftPresent || aLeft == aRight)
        return 0;
    return aLeft < aRight ? -1 : 1;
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

void TSearchIndex::Clear()
{
    FText.clear();
    FNames.clear();
    FNameIndex.clear();
    FRows.clear();
    FNameTrigrams.Clear();
    FNumberTrigrams.Clear();
}

void TSearchIndex::Reserve(size_t aRows)
{
    FText.reserve(aRows * 40);
    FRows.reserve(aRows);
    FNames.reserve(aRows / 2);
    FNameIndex.reserve(qsizetype(aRows / 2));
    FNameTrigrams.Reserve(aRows / 2);
    FNumberTrigrams.Reserve(aRows);
}

TSearchIndex::TSpan TSearchIndex::Store(const std::u32string& aText)
{
    const TSpan span{quint32(FText.size()), quint32(aText.size())};
    FText.insert(FText.end(), aText.begin(), aText.end());
    return span;
}

void TSearchIndex::AddRow(qint64 aID, const QVariant& aName, const QVariant& aNumber,
                          const QVariant& aItemTypeID, const QVariant& aPhoneTypeID)
{
    TRow row;
    row.ID = aID;
    if (!aName.isNull())
    {
        const QString name = aName.toString();
        auto found = FNameIndex.constFind(name);
        if (found == FNameIndex.constEnd())
        {
            found = FNameIndex.insert(name, int(FNames.size()));
            const std::u32string key = NameKey(name);
            FNameTrigrams.AddRow(key);
            TName entry;
            entry.Text = Store(TTrigramIndex::CodePoints(name));
            entry.Key = Store(key);
            FNames.push_back(std::move(entry));
        }
        row.Name = found.value();
        FNames[size_t(row.Name)].Rows.push_back(quint32(FRows.size()));
    }
    row.HasNumber = !aNumber.isNull();
    std::u32string numberKey;
    if (row.HasNumber)
    {
        const QString number = aNumber.toString();
        numberKey = NumberKey(number);
        row.Number = Store(TTrigramIndex::CodePoints(number));
        row.NumberKey = Store(numberKey);
    }
    FNumberTrigrams.AddRow(numberKey);
    row.HasItemType = !aItemTypeID.isNull();
    row.ItemType = aItemTypeID.toLongLong();
    row.HasPhoneType = !aPhoneTypeID.isNull();
    row.PhoneType = aPhoneTypeID.toLongLong();
    FRows.push_back(row);
}

bool TSearchIndex::RowLess(quint32 aLeft, quint32 aRight) const
{
    const TRow& a = FRows[aLeft];
    const TRow& b = FRows[aRight];
    if (a.Name != b.Name)
    {
        const bool leftNamed = a.Name >= 0;
        const bool rightNamed = b.Name >= 0;
        const int order = CompareText(
            leftNamed, leftNamed ? View(FNames[size_t(a.Name)].Text) : std::u32string_view(),
            rightNamed, rightNamed ? View(FNames[size_t(b.Name)].Text) : std::u32string_view());
        if (order != 0)
            return order < 0;
    }
    if (const int order = CompareText(a.HasNumber, View(a.Number), b.HasNumber, View(b.Number)))
        return order < 0;
    if (const int order = CompareInt(a.HasItemType, a.ItemType, b.HasItemType, b.ItemType))
        return order < 0;
    if (const int order = CompareInt(a.HasPhoneType, a.PhoneType, b.HasPhoneType, b.PhoneType))
        return order < 0;
    return a.ID < b.ID;
}

TSearchIndex::TFound TSearchIndex::Find(const QString& aText) const
{
    TFound found;
    if (aText.isEmpty())
        return found;
    const QString pattern = '%' + aText + '%';
    std::vector<char> taken(FRows.size(), 0);
    std::vector<quint32> rows;

    const std::u32string namePattern = NameKey(pattern);
    auto matchName = [&](quint32 aName)
    {
        const TName& name = FNames[aName];
        if (!LikeMatch(namePattern, View(name.Key)))
            return;
        for (quint32 row : name.Rows)
            if (!taken[row])
            {
                taken[row] = 1;
                rows.push_back(row);
            }
    };
    ForEachCandidate(FNameTrigrams.Candidates(LikePieces(namePattern)), FNames.size(), matchName);

    const std::u32string numberPattern = NumberKey(pattern);
    auto matchNumber = [&](quint32 aRow)
    {
        const TRow& row = FRows[aRow];
        if (!taken[aRow] && row.HasNumber && LikeMatch(numberPattern, View(row.NumberKey)))
        {
            taken[aRow] = 1;
            rows.push_back(aRow);
        }
    };
    ForEachCandidate(FNumberTrigrams.Candidates(LikePieces(numberPattern)), FRows.size(),
                     matchNumber);

    std::sort(rows.begin(), rows.end(), [this](quint32 a, quint32 b) { return RowLess(a, b); });
    found.IDs.reserve(rows.size());
    std::vector<char> nameSeen(FNames.size(), 0);
    bool emptyNameSeen = false;
    for (quint32 row : rows)
    {
        const TRow& entry = FRows[row];
        found.IDs.push_back(entry.ID);
        if (entry.Name < 0)
            emptyNameSeen = true;
        else if (!nameSeen[size_t(entry.Name)])
        {
            nameSeen[size_t(entry.Name)] = 1;
            ++found.NameCount;
        }
    }
    found.NameCount += emptyNameSeen ? 1 : 0;
    return found;
}
