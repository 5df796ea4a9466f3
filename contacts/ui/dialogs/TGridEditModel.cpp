/*
 * Extends the dataset model with its own captions, read-only columns and held edits. An edit
 * enters through setData, which either leaves it to the base class or, with FHoldEdits on, puts it
 * into the dataset's current edit through SetPendingValue without posting it. Read-only columns
 * are remembered by index and survive SetColumns, so a new column order needs them set again.
 */
#include "TGridEditModel.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TDataset.h"
#include "TField.h"

TGridEditModel::TGridEditModel(TDataset* aDataset, QObject* aParent)
    : TDatasetModel(aDataset, aParent)
{
}

void TGridEditModel::SetColumns(const QStringList& aFieldNames, const QStringList& aCaptions)
{
    // Stored first, so that headers asked for while the base class changes the columns already get
    // the new captions.
    FCaptions = aCaptions;
    TDatasetModel::SetColumns(aFieldNames);
}

void TGridEditModel::SetColumnEditable(int aColumn, bool aEditable)
{
    if (aEditable)
        FReadOnlyColumns.remove(aColumn);
    else
        FReadOnlyColumns.insert(aColumn);
}

bool TGridEditModel::ColumnEditable(int aColumn) const
{
    return !FReadOnlyColumns.contains(aColumn);
}

QVariant TGridEditModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FCaptions.size() && !FCaptions[aSection].isEmpty())
        return FCaptions[aSection];
    return TDatasetModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TGridEditModel::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags result = TDatasetModel::flags(aIndex);
    if (aIndex.isValid() && !ColumnEditable(aIndex.column()))
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool TGridEditModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    // flags() only guides the view; setData can be called directly, so the column is checked again
    // here.
    if (aRole != Qt::EditRole || !checkIndex(aIndex, CheckIndexOption::IndexIsValid) ||
        !ColumnEditable(aIndex.column()))
        return false;
    if (!FHoldEdits)
        return TDatasetModel::setData(aIndex, aValue, aRole);
    return SetPendingValue(aIndex, aValue);
}

bool TGridEditModel::SetPendingValue(const QModelIndex& aIndex, const QVariant& aValue)
{
    TDataset* dataset = Dataset();
    TField* field = FieldOfColumn(aIndex.column());
    if (!dataset || !field || field->ReadOnly() || aIndex.row() >= dataset->RecordCount())
        return false;
    try
    {
        // A second value for the row already being edited skips the move and joins the same
        // pending change.
        const bool editing = dataset->State() == dsEdit || dataset->State() == dsInsert;
        if (!editing || dataset->CurrentRow() != aIndex.row())
        {
            // Another row's pending change is posted first, which may move rows.
            const qint64 wanted = dataset->RowId(aIndex.row());
            // Compares record ids because posting can reorder rows. If row 3 now holds another
            // record, the value is refused instead of being written to the wrong one.
            if (!SetCurrentRow(aIndex.row()) || dataset->CurrentRow() < 0 ||
                dataset->RowId(dataset->CurrentRow()) != wanted)
                return false;
            dataset->Edit();
        }
        field->SetValue(aValue);
        return true;
    }
    catch (const EAbort&)
    {
    }
    catch (const EDatabaseError& error)
    {
        // An EAbort ends quietly, a database error is reported, and both make the edit return
        // false.
        emit ErrorOccurred(error.Message());
    }
    return false;
}
