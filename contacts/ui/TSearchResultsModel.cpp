/*
 * Groups the rows of a dataset by name for a tree view, holding only each group's name, first row
 * and count. Rebuild() scans the rows once per reset and fills FGroups; index() and parent() then
 * encode the tree in internalId, and DatasetRow() turns an index back into a dataset row for
 * data(). Cell values are read from the dataset on request, so the groups have to match its
 * present rows, which is why the connected change signals end in a model reset.
 */
#include "TSearchResultsModel.h"

#include "TDataset.h"
#include "TField.h"

#include <QPixmap>
#include <QSize>

TSearchResultsModel::TSearchResultsModel(TDataset* aDataset, QObject* aParent)
    : QAbstractItemModel(aParent)
{
    FGroupFont.setBold(true);
    SetDataset(aDataset);
}

void TSearchResultsModel::SetDataset(TDataset* aDataset)
{
    // Without this the old dataset would go on resetting the model.
    if (FDataset)
        disconnect(FDataset, nullptr, this, nullptr);
    beginResetModel();
    FDataset = aDataset;
    Rebuild();
    endResetModel();
    if (!FDataset)
        return;
    // The dataset's two reset signals bracket one model reset, so they have to come as a pair:
    // AboutToReset begins it while the old groups still stand, ResetDone rebuilds them and ends
    // it.
    connect(FDataset, &TDataset::AboutToReset, this, [this] { beginResetModel(); });
    connect(FDataset, &TDataset::ResetDone, this,
            [this]
            {
                Rebuild();
                endResetModel();
            });
    // The search rows are read only; anything else that changes them is a
    // whole new set for the grouping.
    const auto reset = [this]
    {
        beginResetModel();
        Rebuild();
        endResetModel();
    };
    connect(FDataset, &TDataset::RowsInserted, this, reset);
    connect(FDataset, &TDataset::RowsRemoved, this, reset);
    connect(FDataset, &TDataset::RowsChanged, this, reset);
}

void TSearchResultsModel::Rebuild()
{
    FGroups.clear();
    if (!FDataset || !FDataset->Active())
        return;
    const TField* name = FDataset->FindField("name");
    if (!name)
        return;
    for (int row = 0; row < FDataset->RecordCount(); ++row)
    {
        // Only neighbouring rows are joined: the names A, A, B give {A, 0, 2} and {B, 2, 1}, while
        // A, B, A gives three groups.
        const QString value = FDataset->RowValue(row, name->Index()).toString();
        if (FGroups.empty() || FGroups.back().Name != value)
            FGroups.push_back({value, row, 0});
        ++FGroups.back().Count;
    }
}

int TSearchResultsModel::VisibleRowCount() const
{
    int rows = 0;
    for (const TGroup& group : FGroups)
        rows += 1 + group.Count;
    return rows;
}

bool TSearchResultsModel::IsGroup(const QModelIndex& aIndex) const
{
    return aIndex.isValid() && aIndex.internalId() == GroupId;
}

int TSearchResultsModel::DatasetRow(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return -1;
    if (IsGroup(aIndex))
        return FGroups.at(size_t(aIndex.row())).FirstRow;
    // A data index carries its group's number in internalId: in a group with FirstRow 5, row 2 is
    // dataset row 7.
    return FGroups.at(size_t(aIndex.internalId())).FirstRow + aIndex.row();
}

QModelIndex TSearchResultsModel::index(int aRow, int aColumn, const QModelIndex& aParent) const
{
    if (aColumn < 0 || aColumn >= colCount || aRow < 0)
        return {};
    if (!aParent.isValid())
        return aRow < int(FGroups.size()) ? createIndex(aRow, aColumn, GroupId) : QModelIndex();
    if (!IsGroup(aParent) || aRow >= FGroups.at(size_t(aParent.row())).Count)
        return {};
    return createIndex(aRow, aColumn, quintptr(aParent.row()));
}

QModelIndex TSearchResultsModel::parent(const QModelIndex& aChild) const
{
    if (!aChild.isValid() || IsGroup(aChild))
        return {};
    // Children hang under column 0 of the group row, matching rowCount(), which gives the other
    // columns none.
    return createIndex(int(aChild.internalId()), 0, GroupId);
}

int TSearchResultsModel::rowCount(const QModelIndex& aParent) const
{
    if (!aParent.isValid())
        return int(FGroups.size());
    if (IsGroup(aParent) && aParent.column() == 0)
        return FGroups.at(size_t(aParent.row())).Count;
    return 0;
}

int TSearchResultsModel::columnCount(const QModelIndex&) const
{
    return colCount;
}

QVariant TSearchResultsModel::Value(int aDatasetRow, const char* aField) const
{
    const TField* field = FDataset ? FDataset->FindField(aField) : nullptr;
    return field ? FDataset->RowValue(aDatasetRow, field->Index()) : QVariant();
}

QVariant TSearchResultsModel::Picture(int aDatasetRow, const char* aField) const
{
    const QByteArray bytes = Value(aDatasetRow, aField).toByteArray();
    QPixmap picture;
    // Empty or undecodable bytes give an invalid variant, so the cell shows no picture.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return {};
    return picture;
}

QVariant TSearchResultsModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || !FDataset || !FDataset->Active())
        return {};
    if (aRole == Qt::SizeHintRole)
        return QSize(-1, FRowHeight);
    if (IsGroup(aIndex))
    {
        const TGroup& group = FGroups.at(size_t(aIndex.row()));
        // DatasetRow() would return the group's first data row; asking by role gives -1, which
        // tells a group from data.
        if (aRole == DatasetRowRole)
            return -1;
        if (aIndex.column() != 0)
            return {};
        if (aRole == Qt::DisplayRole)
            return group.Name;
        if (aRole == Qt::FontRole)
            return FGroupFont;
        return {};
    }
    const int row = DatasetRow(aIndex);
    if (aRole == DatasetRowRole)
        return row;
    // The row test keeps the comparison inside the group: aIndex.row() counts from the group's
    // start, so row - 1 is never below FirstRow.
    const bool merged =
        aIndex.row() > 0 && Value(row, "item_type_id") == Value(row - 1, "item_type_id");
    switch (aIndex.column())
    {
    case colItemType:
        if (aRole == MergedRole)
            return merged;
        if (aRole == Qt::DecorationRole && !merged)
            return Picture(row, "item_type_picture");
        break;
    case colPhoneType:
        if (aRole == Qt::DecorationRole)
            return Picture(row, "phone_type_picture");
        break;
    case colNumber:
        if (aRole == Qt::DisplayRole)
            return Value(row, "fullnumber").toString();
        break;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags TSearchResultsModel::flags(const QModelIndex& aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsGroup(aIndex))
        result |= Qt::ItemNeverHasChildren;
    return result;
}
