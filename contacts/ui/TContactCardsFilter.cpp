#include "TContactCardsFilter.h"

#include "TDataset.h"
#include "TDatasetModel.h"
#include "uLikeMatch.h"

namespace
{
std::u32string Folded(const QString& aText)
{
    const QList<uint> points = aText.toCaseFolded().toUcs4();
    return std::u32string(points.begin(), points.end());
}
} // namespace

TContactCardsFilter::TContactCardsFilter(int aIdField, int aNameField, int aCompanyField,
                                         QObject* aParent)
    : QSortFilterProxyModel(aParent), FIdField(aIdField), FNameField(aNameField),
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
                for (int row = aFirst.row(); row <= aLast.row() && row < int(FFolded.size()); ++row)
                    FFolded[size_t(row)].Read = false;
            });
}

void TContactCardsFilter::PrepareRows() const
{
    if (!sourceModel())
        return;
    for (int row = 0; row < sourceModel()->rowCount(); ++row)
        FoldedRow(row);
}

const TContactCardsFilter::TFolded& TContactCardsFilter::FoldedRow(int aSourceRow) const
{
    if (FFolded.size() != size_t(sourceModel()->rowCount()))
        FFolded.assign(size_t(sourceModel()->rowCount()), {});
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
    if (FIds)
    {
        bool ok = false;
        const int id = sourceModel()
                           ->index(aSourceRow, 0, aSourceParent)
                           .data(TDatasetModel::FieldRole + FIdField)
                           .toInt(&ok);
        if (!ok || !FIds->contains(id))
            return false;
    }
    if (FPattern.empty())
        return true;
    const TFolded& folded = FoldedRow(aSourceRow);
    return LikeMatch(FPattern, folded.Name) || LikeMatch(FPattern, folded.Company);
}
