/*
 * Decides which contact rows stay visible under a text pattern and a set of ids. Each setter
 * stores its filter and invalidates the proxy, which then asks filterAcceptsRow about the rows
 * again. The case-folded names and companies are cached by source row in FFolded, filled on demand
 * or ahead of time by PrepareMoreRows, and forgotten when rows are inserted, removed or reset.
 */
#include "TContactCardsFilter.h"

#include "TDataset.h"
#include "TDatasetModel.h"
#include "uLikeMatch.h"

namespace
{
// UTF-32 gives one element per code point, so a character beyond U+FFFF counts as one and not as
// two.
std::u32string Folded(const QString& aText)
{
    const QList<uint> points = aText.toCaseFolded().toUcs4();
    return std::u32string(points.begin(), points.end());
}
} // namespace

TContactCardsFilter::TContactCardsFilter(std::function<int(int)> aIdOfRow, int aNameField,
                                         int aCompanyField, QObject* aParent)
    : QSortFilterProxyModel(aParent), FIdOfRow(std::move(aIdOfRow)), FNameField(aNameField),
      FCompanyField(aCompanyField)
{
}

void TContactCardsFilter::SetNameCompanyPattern(const QString& aPattern)
{
    FPattern = Folded(aPattern);
    invalidateFilter();
}

void TContactCardsFilter::SetContactIds(std::optional<QSet<int>> aIds)
{
    FIds = std::move(aIds);
    invalidateFilter();
}

void TContactCardsFilter::ClearFilters()
{
    if (!Filtering())
        return;
    FPattern.clear();
    FIds.reset();
    invalidateFilter();
}

void TContactCardsFilter::setSourceModel(QAbstractItemModel* aSourceModel)
{
    QSortFilterProxyModel::setSourceModel(aSourceModel);
    // Rows come, go and change: their folded texts are read again when needed.
    connect(aSourceModel, &QAbstractItemModel::modelAboutToBeReset, this,
            &TContactCardsFilter::ForgetFolded);
    connect(aSourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &TContactCardsFilter::ForgetFolded);
    connect(aSourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TContactCardsFilter::ForgetFolded);
    connect(aSourceModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& aFirst, const QModelIndex& aLast)
            {
                // The cache may be empty or shorter than the model, hence the second bound. Only
                // the changed rows are marked for reading again.
                for (int row = aFirst.row(); row <= aLast.row() && row < int(FFolded.size()); ++row)
                    FFolded[size_t(row)].Read = false;
            });
}

// With 250 rows and aCount 100, successive calls leave FPrepared at 100, 200 and 250 and return
// true, true and false.
bool TContactCardsFilter::PrepareMoreRows(int aCount) const
{
    if (!sourceModel())
        return false;
    const int rows = sourceModel()->rowCount();
    if (FFolded.size() != size_t(rows))
        FPrepared = 0;
    const int last = std::min(rows, FPrepared + aCount);
    for (; FPrepared < last; ++FPrepared)
        FoldedRow(FPrepared);
    return FPrepared < rows;
}

const TContactCardsFilter::TFolded& TContactCardsFilter::FoldedRow(int aSourceRow) const
{
    // The cache is indexed by source row, so a size that differs from the model's makes all of it
    // useless.
    if (FFolded.size() != size_t(sourceModel()->rowCount()))
    {
        FFolded.assign(size_t(sourceModel()->rowCount()), {});
        FPrepared = 0;
    }
    TFolded& folded = FFolded[size_t(aSourceRow)];
    if (!folded.Read)
    {
        const QModelIndex row = sourceModel()->index(aSourceRow, 0);
        folded.Name = Folded(row.data(TDatasetModel::FieldRole + FNameField).toString());
        folded.Company = Folded(row.data(TDatasetModel::FieldRole + FCompanyField).toString());
        folded.Read = true;
    }
    return folded;
}

bool TContactCardsFilter::filterAcceptsRow(int aSourceRow, const QModelIndex& aSourceParent) const
{
    if (!Filtering())
        return true;
    // The id test comes first: it spares reading and folding the texts of rows the tag filter
    // drops anyway.
    if (FIds && !FIds->contains(FIdOfRow(aSourceRow)))
        return false;
    if (FPattern.empty())
        return true;
    const TFolded& folded = FoldedRow(aSourceRow);
    return LikeMatch(FPattern, folded.Name) || LikeMatch(FPattern, folded.Company);
}
