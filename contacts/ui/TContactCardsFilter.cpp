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

bool TContactCardsFilter::Matches(const QVariant& aValue) const
{
    return LikeMatch(FPattern, Folded(aValue.toString()));
}

bool TContactCardsFilter::filterAcceptsRow(int aSourceRow, const QModelIndex& aSourceParent) const
{
    if (!Filtering())
        return true;
    const QModelIndex row = sourceModel()->index(aSourceRow, 0, aSourceParent);
    if (FIds)
    {
        bool ok = false;
        const int id = row.data(TDatasetModel::FieldRole + FIdField).toInt(&ok);
        if (!ok || !FIds->contains(id))
            return false;
    }
    if (FPattern.empty())
        return true;
    return Matches(row.data(TDatasetModel::FieldRole + FNameField)) ||
           Matches(row.data(TDatasetModel::FieldRole + FCompanyField));
}
