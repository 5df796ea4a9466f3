/*
 * Passes the table's records to a grid and the grid's edits back to the table, keeping no values
 * of its own. Reading goes through data(), writing through setData(), insertRows() and
 * removeRows(), which ask the table for the change. Views learn of changes from the table's
 * signals, connected in the constructor, so changes made elsewhere reach them by the same path.
 * FFieldOfColumn, filled once, translates a column to a field index, and a negative index stands
 * for the record number.
 */
#include "TMemDataModel.h"

#include "TMemData.h"

TMemDataModel::TMemDataModel(TMemData* aData, QList<TColumn> aColumns, QObject* aParent)
    : QAbstractTableModel(aParent), FData(aData), FColumns(std::move(aColumns))
{
    for (const TColumn& column : FColumns)
        FFieldOfColumn << FData->FieldIndex(column.FieldName);

    // Qt requires the begin call before the row count changes and the end call after it, and
    // rowCount() reads the table live, hence a pair of signals around each change.
    connect(FData, &TMemData::AboutToInsert, this,
            [this](int aRow) { beginInsertRows(QModelIndex(), aRow, aRow); });
    connect(FData, &TMemData::Inserted, this,
            [this](int aRow)
            {
                endInsertRows();
                // The insertion itself announces the new row, so the rows whose numbers moved
                // start one below it.
                RecordNumbersChanged(aRow + 1);
            });
    connect(FData, &TMemData::AboutToDelete, this,
            [this](int aRow) { beginRemoveRows(QModelIndex(), aRow, aRow); });
    connect(FData, &TMemData::Deleted, this,
            [this](int aRow)
            {
                endRemoveRows();
                // After a deletion the following record sits at aRow itself.
                RecordNumbersChanged(aRow);
            });
    connect(FData, &TMemData::ValueChanged, this,
            [this](int aRow, int aField)
            {
                // Two columns may show the same field, so the search does not stop at the first.
                for (int column = 0; column < FFieldOfColumn.size(); ++column)
                {
                    if (FFieldOfColumn[column] == aField)
                        emit dataChanged(index(aRow, column), index(aRow, column));
                }
            });
    connect(FData, &TMemData::AboutToReset, this, [this] { beginResetModel(); });
    connect(FData, &TMemData::Reset, this, [this] { endResetModel(); });
}

int TMemDataModel::FieldOfColumn(int aColumn) const
{
    return FFieldOfColumn.value(aColumn, -1);
}

void TMemDataModel::RecordNumbersChanged(int aFromRow)
{
    // The record numbers below an inserted or deleted row move.
    for (int column = 0; column < FFieldOfColumn.size(); ++column)
    {
        // Appending to 5 rows calls this with 6 while rowCount() is 6 as well, so no signal with
        // an invalid index goes out.
        if (FFieldOfColumn[column] < 0 && aFromRow < rowCount())
            emit dataChanged(index(aFromRow, column), index(rowCount() - 1, column));
    }
}

int TMemDataModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() || !FData ? 0 : FData->RecordCount();
}

int TMemDataModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

bool TMemDataModel::IsBoolean(int aColumn) const
{
    const int field = FieldOfColumn(aColumn);
    return field >= 0 && FData->Fields()[field].Kind == mfkBoolean;
}

QVariant TMemDataModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || !checkIndex(aIndex) || !FData)
        return {};
    const int row = aIndex.row();
    const int field = FieldOfColumn(aIndex.column());
    const QVariant value =
        field < 0 ? FData->Value(row, TMemData::RecIdFieldName) : FData->Value(row, field);
    if (IsBoolean(aIndex.column()))
    {
        if (aRole == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        // A Boolean gives no text, so the cell shows just its check box.
        return {};
    }
    if (aRole == Qt::DisplayRole || aRole == Qt::EditRole)
        return value.isNull() ? QVariant(QString()) : value;
    return {};
}

bool TMemDataModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!aIndex.isValid() || !checkIndex(aIndex) || !FData)
        return false;
    const int field = FieldOfColumn(aIndex.column());
    if (field < 0)
        return false;
    QVariant value;
    if (IsBoolean(aIndex.column()))
    {
        if (aRole != Qt::CheckStateRole && aRole != Qt::EditRole)
            return false;
        // A view sends a Qt::CheckState, where Checked is 2 and Unchecked is 0; PartiallyChecked,
        // 1, counts as false.
        value = aRole == Qt::CheckStateRole ? QVariant(aValue.toInt() == Qt::Checked)
                                            : QVariant(aValue.toBool());
    }
    else
    {
        if (aRole != Qt::EditRole)
            return false;
        value = aValue;
    }
    const QString problem = FData->CheckValue(field, value);
    if (!problem.isEmpty())
    {
        emit ErrorOccurred(problem);
        return false;
    }
    // dataChanged is not emitted here; that is left to the ValueChanged connection.
    FData->SetValue(aIndex.row(), field, value);
    return true;
}

QVariant TMemDataModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FColumns.size())
        return FColumns[aSection].Caption;
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TMemDataModel::flags(const QModelIndex& aIndex) const
{
    // Without a table rowCount() is 0 and checkIndex() fails, so IsBoolean() below does not meet a
    // null FData.
    if (!aIndex.isValid() || !checkIndex(aIndex))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FieldOfColumn(aIndex.column()) < 0)
        return result;
    return result | (IsBoolean(aIndex.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TMemDataModel::insertRows(int aRow, int aCount, const QModelIndex& aParent)
{
    if (aParent.isValid() || !FData || aRow < 0 || aRow > rowCount() || aCount < 1)
        return false;
    // Inserting 3 rows at 2 calls Insert() with 2, 3 and 4, one record at a time.
    for (int i = 0; i < aCount; ++i)
        FData->Insert(aRow + i);
    return true;
}

bool TMemDataModel::removeRows(int aRow, int aCount, const QModelIndex& aParent)
{
    if (aParent.isValid() || !FData || aRow < 0 || aCount < 1 || aRow + aCount > rowCount())
        return false;
    // The index stays the same, as the rows below move up after each deletion.
    for (int i = 0; i < aCount; ++i)
        FData->Delete(aRow);
    return true;
}
