/*
 * Presents a flat dataset model as a two-level tree, with a group for each distinct value of one
 * field and the source rows of that value beneath it. Rebuild fills FGroups from the source, and
 * the index methods translate between tree positions and source rows through it, while reads and
 * edits of rows pass on to the source. A group's index carries GroupId and a row's index the
 * position of its group, so indexes hold only until the next Rebuild, which resets the model.
 */
#include "TGroupedRowsModel.h"

#include "TDataset.h"
#include "TDatasetModel.h"

#include <map>

TGroupedRowsModel::TGroupedRowsModel(TDatasetModel* aSource, int aGroupField, TGroupLookFn aLook,
                                     QObject* aParent)
    : QAbstractItemModel(aParent), FSource(aSource), FGroupField(aGroupField),
      FLook(std::move(aLook))
{
    // The groups store source row numbers, which any of these changes can shift, so the whole tree
    // is built anew.
    connect(FSource, &QAbstractItemModel::modelReset, this, &TGroupedRowsModel::Rebuild);
    connect(FSource, &QAbstractItemModel::layoutChanged, this, &TGroupedRowsModel::Rebuild);
    connect(FSource, &QAbstractItemModel::rowsInserted, this, &TGroupedRowsModel::Rebuild);
    connect(FSource, &QAbstractItemModel::rowsRemoved, this, &TGroupedRowsModel::Rebuild);
    connect(FSource, &QAbstractItemModel::rowsMoved, this, &TGroupedRowsModel::Rebuild);
    connect(FSource, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& aFirst, const QModelIndex& aLast)
            {
                // A changed group value moves the row to another group.
                for (int row = aFirst.row(); row <= aLast.row(); ++row)
                {
                    const QModelIndex shown = IndexOfSourceRow(row);
                    const QVariant value =
                        FSource->index(row, 0).data(TDatasetModel::FieldRole + FGroupField);
                    // The row is in no group yet, or its group stands for another value than it
                    // now has.
                    if (!shown.isValid() || FGroups[size_t(shown.parent().row())].Value != value)
                    {
                        Rebuild();
                        return;
                    }
                }
                const QModelIndex first = IndexOfSourceRow(aFirst.row(), aFirst.column());
                const QModelIndex last = IndexOfSourceRow(aLast.row(), aLast.column());
                // Qt expects both corners of a changed range under one parent; corners in
                // different groups cause a reset instead.
                if (first.parent() == last.parent())
                    emit dataChanged(first, last);
                else
                    Rebuild();
            });
    Rebuild();
}

void TGroupedRowsModel::Rebuild()
{
    beginResetModel();
    FGroups.clear();
    std::map<QString, size_t> byValue;
    std::vector<std::pair<QVariant, std::vector<int>>> groups;
    for (int row = 0; row < FSource->rowCount(); ++row)
    {
        const QVariant value = FSource->index(row, 0).data(TDatasetModel::FieldRole + FGroupField);
        // Null and empty text share one key and so one group, which keeps the value of its first
        // row.
        const QString key = value.isNull() ? QString() : value.toString();
        auto found = byValue.find(key);
        if (found == byValue.end())
        {
            found = byValue.emplace(key, FGroups.size()).first;
            FGroups.push_back({value, {}});
        }
        // Values 2, 1, 2 in rows 0 to 2 give group 2 with rows 0 and 2, and group 1 with row 1;
        // the sort then puts group 1 first.
        FGroups[found->second].Rows.push_back(row);
    }
    // Groups in the order of their values; the rows keep the source's order.
    std::stable_sort(FGroups.begin(), FGroups.end(),
                     [](const TGroup& aLeft, const TGroup& aRight)
                     {
                         // The group without a value comes before the others.
                         if (aLeft.Value.isNull() != aRight.Value.isNull())
                             return aLeft.Value.isNull();
                         // Values are compared as whole numbers. Text that is no number counts as
                         // 0, and the stable sort keeps such groups in the order they were found.
                         return aLeft.Value.toLongLong() < aRight.Value.toLongLong();
                     });
    endResetModel();
}

bool TGroupedRowsModel::IsGroup(const QModelIndex& aIndex) const
{
    // GroupId must differ from every group position, or the rows of that group would pass for
    // groups.
    return aIndex.isValid() && aIndex.internalId() == GroupId;
}

int TGroupedRowsModel::SourceRow(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || IsGroup(aIndex))
        return -1;
    const TGroup& group = FGroups.at(size_t(aIndex.internalId()));
    return group.Rows.at(size_t(aIndex.row()));
}

QModelIndex TGroupedRowsModel::IndexOfSourceRow(int aSourceRow, int aColumn) const
{
    // The search runs through the groups until it meets the row; a row in none of them gives an
    // invalid index.
    for (size_t g = 0; g < FGroups.size(); ++g)
    {
        const std::vector<int>& rows = FGroups[g].Rows;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == aSourceRow)
                return createIndex(int(r), aColumn, quintptr(g));
    }
    return {};
}

QModelIndex TGroupedRowsModel::index(int aRow, int aColumn, const QModelIndex& aParent) const
{
    if (aRow < 0 || aColumn < 0 || aColumn >= columnCount())
        return {};
    if (!aParent.isValid())
        return aRow < int(FGroups.size()) ? createIndex(aRow, aColumn, GroupId) : QModelIndex();
    // Rows have no children, so only a group is accepted as parent.
    if (!IsGroup(aParent) || aRow >= int(FGroups.at(size_t(aParent.row())).Rows.size()))
        return {};
    // Row 1 under the group at position 3 gets internal id 3, from which parent and SourceRow find
    // the group again.
    return createIndex(aRow, aColumn, quintptr(aParent.row()));
}

QModelIndex TGroupedRowsModel::parent(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid() || IsGroup(aIndex))
        return {};
    // By Qt's convention children hang under column 0 of their parent.
    return createIndex(int(aIndex.internalId()), 0, GroupId);
}

int TGroupedRowsModel::rowCount(const QModelIndex& aParent) const
{
    if (!aParent.isValid())
        return int(FGroups.size());
    if (IsGroup(aParent) && aParent.column() == 0)
        return int(FGroups.at(size_t(aParent.row())).Rows.size());
    return 0;
}

int TGroupedRowsModel::columnCount(const QModelIndex&) const
{
    // Both levels have the source's columns, so a column number needs no translation.
    return FSource->columnCount();
}

QVariant TGroupedRowsModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid())
        return {};
    if (IsGroup(aIndex))
    {
        // A group shows its caption and picture in the first column only.
        if (aIndex.column() != 0)
            return {};
        // FLook runs on each request for a group's data, so it should be quick; without it the
        // caption is empty.
        const TGroupLook look =
            FLook ? FLook(FGroups.at(size_t(aIndex.row())).Value) : TGroupLook{};
        if (aRole == Qt::DisplayRole)
            return look.Caption;
        if (aRole == Qt::DecorationRole && !look.Picture.isNull())
            return look.Picture;
        return {};
    }
    return FSource->index(SourceRow(aIndex), aIndex.column()).data(aRole);
}

bool TGroupedRowsModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    // Group lines cannot be edited. For a row this model emits nothing itself and relies on the
    // source's dataChanged, which may also regroup the row.
    if (IsGroup(aIndex) || !aIndex.isValid())
        return false;
    return FSource->setData(FSource->index(SourceRow(aIndex), aIndex.column()), aValue, aRole);
}

Qt::ItemFlags TGroupedRowsModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    // Enabled but not selectable, so a selection holds rows only.
    if (IsGroup(aIndex))
        return Qt::ItemIsEnabled;
    return FSource->flags(FSource->index(SourceRow(aIndex), aIndex.column()));
}

QVariant TGroupedRowsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    return FSource->headerData(aSection, aOrientation, aRole);
}
