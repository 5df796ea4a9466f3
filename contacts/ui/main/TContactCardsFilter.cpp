#include "TContactCardsFilter.h"

#include "uLikeMatch.h"

#include <algorithm>

namespace
{
std::u32string Folded(const QString& aText)
{
    const QList<uint> points = aText.toCaseFolded().toUcs4();
    return std::u32string(points.begin(), points.end());
}

// Characters in a block of folded texts (a row longer than that gets a
// block of its own).
constexpr size_t TextBlockChars = 1 << 16;

// The text between a pattern's "%" ends, when it holds no wildcard itself.
std::optional<std::u32string> Literal(const std::u32string& aPattern)
{
    if (aPattern.size() < 2 || aPattern.front() != U'%' || aPattern.back() != U'%')
        return std::nullopt;
    std::u32string inner = aPattern.substr(1, aPattern.size() - 2);
    if (inner.find_first_of(U"%_") != std::u32string::npos)
        return std::nullopt;
    return inner;
}
} // namespace

TContactCardsFilter::TContactCardsFilter(std::function<int(int)> aIdOfRow, TTextsOfRow aTextsOfRow,
                                         QObject* aParent)
    : QSortFilterProxyModel(aParent), FIdOfRow(std::move(aIdOfRow)),
      FTextsOfRow(std::move(aTextsOfRow))
{
}

void TContactCardsFilter::SetNameCompanyPattern(const QString& aPattern)
{
    const std::u32string pattern = Folded(aPattern);
    if (pattern == FPattern)
        return;
    // A pattern holding the previous one within it matches only rows the
    // previous one matched (a match of the longer pattern contains a match
    // of the shorter): typing on only looks at the cards still shown.
    bool narrow = false;
    if (FPattern.size() >= 2 && FPattern.front() == U'%' && FPattern.back() == U'%' &&
        !pattern.empty())
        narrow = pattern.find(FPattern.substr(1, FPattern.size() - 2)) != std::u32string::npos;
    FPattern = pattern;
    FLiteral = Literal(FPattern);
    MatchRows(narrow);
    Refilter();
}

void TContactCardsFilter::SetContactIds(std::optional<QSet<int>> aIds)
{
    if (aIds == FIds)
        return;
    FIds = std::move(aIds);
    Refilter();
}

void TContactCardsFilter::ClearFilters()
{
    if (!Filtering())
        return;
    FPattern.clear();
    FLiteral.reset();
    FIds.reset();
    MatchRows(false);
    Refilter();
}

void TContactCardsFilter::Refilter()
{
    // One layout change instead of a removal or insertion signal for every
    // run of rows that comes or goes: a key stroke can change tens of
    // thousands of scattered rows, and the view would lay itself out again
    // for each run.
    invalidate();
}

QVariant TContactCardsFilter::data(const QModelIndex& aIndex, int aRole) const
{
    if (aRole != Qt::AccessibleTextRole || !aIndex.isValid())
        return QSortFilterProxyModel::data(aIndex, aRole);
    const auto [name, company] = FTextsOfRow(mapToSource(aIndex).row());
    return company.isEmpty() ? name : name + QStringLiteral(", ") + company;
}

bool TContactCardsFilter::filterAcceptsColumn(int aSourceColumn, const QModelIndex&) const
{
    return aSourceColumn == 0;
}

void TContactCardsFilter::setSourceModel(QAbstractItemModel* aSourceModel)
{
    // Rows come, go and change: their folded texts are read again when
    // needed. Connected before the proxy's own handlers, which test a
    // changed row at once and must not see its old texts.
    if (aSourceModel)
    {
        connect(aSourceModel, &QAbstractItemModel::modelAboutToBeReset, this,
                &TContactCardsFilter::ForgetFolded);
        connect(aSourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &TContactCardsFilter::ForgetFolded);
        connect(aSourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &TContactCardsFilter::ForgetFolded);
        connect(aSourceModel, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex&, int aStart, int, const QModelIndex&, int aDestination)
                { MoveRow(aStart, aDestination > aStart ? aDestination - 1 : aDestination); });
        connect(aSourceModel, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& aFirst, const QModelIndex& aLast)
                { ForgetRows(aFirst.row(), aLast.row()); });
    }
    QSortFilterProxyModel::setSourceModel(aSourceModel);
}

void TContactCardsFilter::ForgetFolded()
{
    FFolded.clear();
    FTextBlocks.clear();
    FMatches.clear();
    FPrepared = 0;
}

void TContactCardsFilter::MoveRow(int aFrom, int aTo)
{
    // The texts read stay with their rows; the moved row, a posted one, is
    // read anew.
    const int rows = int(FFolded.size());
    if (aFrom < 0 || aTo < 0 || aFrom >= rows || aTo >= rows)
    {
        ForgetFolded();
        return;
    }
    const auto rotate = [aFrom, aTo](auto& aVector)
    {
        const auto begin = aVector.begin();
        if (aTo > aFrom)
            std::rotate(begin + aFrom, begin + aFrom + 1, begin + aTo + 1);
        else
            std::rotate(begin + aTo, begin + aFrom, begin + aFrom + 1);
    };
    rotate(FFolded);
    rotate(FMatches);
    ForgetRows(aTo, aTo);
}

void TContactCardsFilter::ForgetRows(int aFirst, int aLast)
{
    // The old texts stay in the buffer until the rows are read anew.
    for (int row = std::max(aFirst, 0); row <= aLast && row < int(FFolded.size()); ++row)
    {
        FFolded[size_t(row)].Read = false;
        FMatches[size_t(row)] = mtUnknown;
    }
}

void TContactCardsFilter::FitRows() const
{
    const size_t rows = size_t(sourceModel()->rowCount());
    if (FFolded.size() == rows)
        return;
    // Zeroed memory: the rows are touched as they are read, not all at
    // once here (for a large book tens of milliseconds of page faults).
    FFolded = TFoldedRows(rows);
    FMatches.assign(rows, mtUnknown);
    FTextBlocks.clear();
    FPrepared = 0;
}

bool TContactCardsFilter::PrepareMoreRows(int aCount) const
{
    if (!sourceModel())
        return false;
    FitRows();
    const int rows = int(FFolded.size());
    const int last = std::min(rows, FPrepared + aCount);
    for (; FPrepared < last; ++FPrepared)
        FoldedRow(FPrepared);
    return FPrepared < rows;
}

const TContactCardsFilter::TFolded& TContactCardsFilter::FoldedRow(int aSourceRow) const
{
    FitRows();
    TFolded& folded = FFolded[size_t(aSourceRow)];
    if (!folded.Read)
    {
        const auto [nameText, companyText] = FTextsOfRow(aSourceRow);
        const std::u32string name = Folded(nameText);
        const std::u32string company = Folded(companyText);
        const size_t length = name.size() + company.size();
        if (FTextBlocks.empty() ||
            FTextBlocks.back().size() + length > FTextBlocks.back().capacity())
        {
            FTextBlocks.emplace_back();
            FTextBlocks.back().reserve(std::max(TextBlockChars, length));
        }
        std::u32string& block = FTextBlocks.back();
        folded.Block = quint32(FTextBlocks.size() - 1);
        folded.Start = quint32(block.size());
        folded.NameLength = quint32(name.size());
        folded.CompanyLength = quint32(company.size());
        block.append(name).append(company);
        folded.Read = true;
    }
    return folded;
}

bool TContactCardsFilter::MatchesPattern(int aSourceRow) const
{
    const TFolded& folded = FoldedRow(aSourceRow);
    const std::u32string_view texts(FTextBlocks[folded.Block]);
    const std::u32string_view name = texts.substr(folded.Start, folded.NameLength);
    const std::u32string_view company =
        texts.substr(folded.Start + folded.NameLength, folded.CompanyLength);
    if (FLiteral)
        return name.find(*FLiteral) != std::u32string_view::npos ||
               company.find(*FLiteral) != std::u32string_view::npos;
    return LikeMatch(FPattern, name) || LikeMatch(FPattern, company);
}

void TContactCardsFilter::MatchRows(bool aNarrow)
{
    if (!sourceModel())
        return;
    FitRows();
    for (size_t row = 0; row < FMatches.size(); ++row)
    {
        if (FPattern.empty() || (aNarrow && FMatches[row] == mtNo))
            FMatches[row] = FPattern.empty() ? mtUnknown : mtNo;
        else
            FMatches[row] = MatchesPattern(int(row)) ? mtYes : mtNo;
    }
}

bool TContactCardsFilter::filterAcceptsRow(int aSourceRow, const QModelIndex&) const
{
    if (!Filtering())
        return true;
    if (FIds && !FIds->contains(FIdOfRow(aSourceRow)))
        return false;
    if (FPattern.empty())
        return true;
    FitRows();
    TMatch& match = FMatches[size_t(aSourceRow)];
    if (match == mtUnknown)
        match = MatchesPattern(aSourceRow) ? mtYes : mtNo;
    return match == mtYes;
}
