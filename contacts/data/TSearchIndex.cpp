#include "TSearchIndex.h"

#include "uLikeMatch.h"

#include <algorithm>
#include <bit>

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
    FKeys.reserve(aRows * 24);
    FChars.reserve(aRows * 30);
    FRows.reserve(aRows);
    FNames.reserve(aRows / 2);
    FNameIndex.reserve(qsizetype(aRows / 2));
    FNameTrigrams.Reserve(aRows / 2);
    FNumberTrigrams.Reserve(aRows);
}

TSearchIndex::TSpan TSearchIndex::StoreKey(const std::u32string& aKey)
{
    const TSpan span{quint32(FKeys.size()), quint32(aKey.size())};
    FKeys.insert(FKeys.end(), aKey.begin(), aKey.end());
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
            const std::u32string key = NameKey(aRow.Name);
            FNameTrigrams.AddRow(key);
            FNames.push_back({aRow.Name.isEmpty() ? QStringLiteral("") : aRow.Name, StoreKey(key)});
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

void TSearchIndex::SetIDs(const std::vector<qint64>& aIDs)
{
    for (size_t i = 0; i < FRows.size() && i < aIDs.size(); ++i)
        FRows[i].ID = aIDs[i];
}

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
    if (aLeft.NumberLength >= 0)
        if (const int order = CompareCodePoints(CharsView(aLeft.Number, aLeft.NumberLength),
                                                CharsView(aRight.Number, aRight.NumberLength)))
            return order < 0;
    if (aLeft.PhoneTypeID != aRight.PhoneTypeID)
        return aLeft.PhoneTypeID < aRight.PhoneTypeID;
    return aLeft.ID < aRight.ID;
}

void TSearchIndex::Finish()
{
    std::vector<quint32> names(FNames.size());
    for (quint32 i = 0; i < names.size(); ++i)
        names[i] = i;
    std::sort(names.begin(), names.end(),
              [this](quint32 a, quint32 b)
              { return CompareCodePoints(FNames[a].Text, FNames[b].Text) < 0; });
    FNameRank.assign(names.size(), 0);
    for (quint32 rank = 0; rank < names.size(); ++rank)
        FNameRank[names[rank]] = rank;

    FOrder.resize(FRows.size());
    for (quint32 i = 0; i < FOrder.size(); ++i)
        FOrder[i] = i;
    std::sort(FOrder.begin(), FOrder.end(),
              [this](quint32 a, quint32 b) { return RowLess(FRows[a], FRows[b]); });
    FRank.assign(FRows.size(), 0);
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
        FRank[FOrder[rank]] = rank;

    // Rows of one name stand together in the order (the empty name first).
    FAllNameStarts.clear();
    for (quint32 rank = 0; rank < FOrder.size(); ++rank)
        if (rank == 0 || FRows[FOrder[rank]].Name != FRows[FOrder[rank - 1]].Name)
            FAllNameStarts.push_back(rank);
    FNameCount = int(FAllNameStarts.size());

    // The rows of each name, by counting.
    FNameRowStart.assign(FNames.size() + 1, 0);
    for (const TRow& row : FRows)
        if (row.Name >= 0)
            ++FNameRowStart[size_t(row.Name) + 1];
    for (size_t i = 1; i < FNameRowStart.size(); ++i)
        FNameRowStart[i] += FNameRowStart[i - 1];
    FNameRows.assign(FNameRowStart.back(), 0);
    std::vector<quint32> next(FNameRowStart.begin(), FNameRowStart.end() - 1);
    for (quint32 i = 0; i < FRows.size(); ++i)
        if (FRows[i].Name >= 0)
            FNameRows[next[size_t(FRows[i].Name)]++] = i;
}

TSearchIndex::TFound TSearchIndex::Find(const QString& aText) const
{
    TFound found;
    if (aText.isEmpty())
        return found;
    const QString pattern = '%' + aText + '%';
    // The rows found, marked at their rank: reading the marks in turn gives
    // them in the results order, each once.
    std::vector<quint64> marks((FRows.size() + 63) / 64, 0);
    auto mark = [&](quint32 aRow)
    {
        const quint32 rank = FRank[aRow];
        marks[rank / 64] |= quint64(1) << (rank % 64);
    };

    const std::u32string namePattern = NameKey(pattern);
    ForEachCandidate(FNameTrigrams.Candidates(LikePieces(namePattern)), FNames.size(),
                     [&](quint32 aName)
                     {
                         if (!LikeMatch(namePattern, KeyView(FNames[aName].Key)))
                             return;
                         for (quint32 i = FNameRowStart[aName]; i < FNameRowStart[aName + 1]; ++i)
                             mark(FNameRows[i]);
                     });

    const std::u32string numberPattern = NumberKey(pattern);
    ForEachCandidate(FNumberTrigrams.Candidates(LikePieces(numberPattern)), FRows.size(),
                     [&](quint32 aRow)
                     {
                         const TRow& row = FRows[aRow];
                         if (row.NumberLength >= 0 &&
                             LikeMatch(numberPattern, KeyView(row.NumberKey)))
                             mark(aRow);
                     });

    // Rows of one name stand together in the order, so a name is new where it
    // differs from the row before.
    qint64 lastName = -2;
    for (size_t word = 0; word < marks.size(); ++word)
        for (quint64 bits = marks[word]; bits != 0; bits &= bits - 1)
        {
            const quint32 row = FOrder[word * 64 + size_t(std::countr_zero(bits))];
            const qint64 name = FRows[row].Name;
            if (name != lastName)
                found.NameStarts.push_back(quint32(found.Rows.size()));
            lastName = name;
            found.Rows.push_back(row);
        }
    found.NameCount = int(found.NameStarts.size());
    return found;
}

TSearchRow TSearchIndex::Row(quint32 aPosition) const
{
    const TRow& row = FRows[aPosition];
    TSearchRow result;
    result.ID = row.ID;
    if (row.Name >= 0)
        result.Name = FNames[size_t(row.Name)].Text;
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

QVariant TSearchIndex::Value(quint32 aPosition, TColumn aColumn) const
{
    const TRow& row = FRows[aPosition];
    switch (aColumn)
    {
    case colID:
        return row.ID;
    case colName:
        return row.Name < 0 ? QVariant() : QVariant(FNames[size_t(row.Name)].Text);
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
