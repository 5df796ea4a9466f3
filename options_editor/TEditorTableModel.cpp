/*
 * Presents a TEditorTable to Qt views without keeping a copy of its rows. Reads go to the table by
 * way of FTableColumns, which maps each model column to a table column. Edits also go straight to
 * the table, and the views learn of them through the table's signals, which the constructor turns
 * into the model's begin, end and changed notifications. Changes made directly on the table
 * therefore reach the grid in the same way as edits made in it.
 */
#include "TEditorTableModel.h"

#include "TEditorTable.h"

// aTable must not be null, as it is used at once. Later the guarded pointer turns null if the
// table is destroyed, and the methods then act as if there were no rows.
TEditorTableModel::TEditorTableModel(TEditorTable* aTable, QList<TColumn> aColumns, bool aReadOnly,
                                     QObject* aParent)
    : QAbstractTableModel(aParent), FTable(aTable), FColumns(std::move(aColumns)),
      FReadOnly(aReadOnly)
{
    // Positions are looked up once and stay parallel to FColumns. A name the table does not list
    // maps to -1, for which the table gives null and refuses edits.
    for (const TColumn& column : FColumns)
        FTableColumns << FTable->ColumnIndex(column.ColumnName);

    // Qt requires the begin call before the rows change and the end call after, which is why the
    // table's signals come in pairs.
    connect(FTable, &TEditorTable::AboutToInsert, this,
            [this](int aRow) { beginInsertRows(QModelIndex(), aRow, aRow); });
    connect(FTable, &TEditorTable::Inserted, this, [this] { endInsertRows(); });
    connect(FTable, &TEditorTable::AboutToDelete, this,
            [this](int aRow) { beginRemoveRows(QModelIndex(), aRow, aRow); });
    connect(FTable, &TEditorTable::Deleted, this, [this] { endRemoveRows(); });
    connect(FTable, &TEditorTable::ValueChanged, this,
            [this](int aRow, int aColumn)
            {
                // Several model columns may show the same table column, so the search goes on
                // after the first match.
                for (int column = 0; column < FTableColumns.size(); ++column)
                {
                    if (FTableColumns[column] == aColumn)
                        emit dataChanged(index(aRow, column), index(aRow, column));
                }
            });
    connect(FTable, &TEditorTable::AboutToReset, this, [this] { beginResetModel(); });
    connect(FTable, &TEditorTable::Reset, this, [this] { endResetModel(); });
    // A lookup shows another table's names: follow that table's changes too.
    for (const TColumn& column : FColumns)
    {
        if (!column.LookupTable)
            continue;
        // A changed name may appear in many rows, so the whole grid is repainted. The row test
        // avoids building indexes into an empty model.
        auto refresh = [this]
        {
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        };
        connect(column.LookupTable, &TEditorTable::ValueChanged, this, refresh);
        connect(column.LookupTable, &TEditorTable::Deleted, this, refresh);
        connect(column.LookupTable, &TEditorTable::Reset, this, refresh);
    }
}

int TEditorTableModel::TableColumn(int aColumn) const
{
    return FTableColumns.value(aColumn, -1);
}

int TEditorTableModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() || !FTable ? 0 : FTable->RecordCount();
}

int TEditorTableModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

// The blob itself is the cache key. Bytes that cannot be decoded are stored as a null image, so
// they are not tried again.
QImage TEditorTableModel::Picture(const QByteArray& aPng) const
{
    if (aPng.isEmpty())
        return {};
    auto found = FPictures.constFind(aPng);
    if (found != FPictures.cend())
        return *found;
    const QImage image = QImage::fromData(aPng, "PNG");
    FPictures.insert(aPng, image);
    return image;
}

QVariant TEditorTableModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!checkIndex(aIndex, CheckIndexOption::IndexIsValid) || !FTable)
        return {};
    const TColumn& column = FColumns[aIndex.column()];
    // For a lookup column this is the id, not the text shown.
    const QVariant value = FTable->Value(aIndex.row(), TableColumn(aIndex.column()));
    if (column.Picture)
        return aRole == Qt::DecorationRole ? QVariant(Picture(value.toByteArray())) : QVariant();
    if (column.LookupTable)
    {
        if (aRole == Qt::EditRole || aRole == IdRole)
            return value;
        // A null id must not be searched for, as it would convert to 0. An id of 5 shows the name
        // from the row whose id is 5, or empty text when there is no such row.
        const int row = value.isNull() ? -1 : column.LookupTable->FindId(value.toLongLong());
        if (aRole == Qt::DisplayRole)
            return row < 0 ? QString()
                           : column.LookupTable->Value(row, column.LookupName).toString();
        if (aRole == Qt::DecorationRole && !column.LookupPicture.isEmpty() && row >= 0)
        {
            const QImage image =
                Picture(column.LookupTable->Value(row, column.LookupPicture).toByteArray());
            return image.isNull() ? QVariant() : QVariant(image);
        }
        return {};
    }
    // Null is handed out as an empty string, so an empty integer cell does not read as 0.
    if (aRole == Qt::DisplayRole || aRole == Qt::EditRole)
        return value.isNull() ? QVariant(QString()) : value;
    return {};
}

// A lookup column takes the id, not the name shown. On a refusal it returns false with the table's
// reason in FLastError; the early exit leaves FLastError alone.
bool TEditorTableModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (!checkIndex(aIndex, CheckIndexOption::IndexIsValid) || !FTable || FReadOnly ||
        (aRole != Qt::EditRole && aRole != IdRole) || FColumns[aIndex.column()].Picture)
        return false;
    try
    {
        // No dataChanged is emitted here, because the table's ValueChanged has already caused it
        // by the time this returns.
        FTable->SetValue(aIndex.row(), TableColumn(aIndex.column()), aValue);
        FLastError.clear();
        return true;
    }
    catch (const EEditorTableError& e)
    {
        FLastError = e.Message();
        return false;
    }
}

QVariant TEditorTableModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FColumns.size())
        return FColumns[aSection].Caption;
    // Row headers and other roles keep Qt's defaults, which number the rows from 1.
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TEditorTableModel::flags(const QModelIndex& aIndex) const
{
    if (!checkIndex(aIndex, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Must agree with what setData accepts, so that a view does not open an editor whose value
    // would be turned down.
    if (!FReadOnly && !FColumns[aIndex.column()].Picture)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TEditorTableModel::insertRows(int aRow, int aCount, const QModelIndex& aParent)
{
    // New rows go to the end, as the table keeps its rows by id.
    if (aParent.isValid() || !FTable || FReadOnly || aRow != rowCount() || aCount < 1)
        return false;
    try
    {
        for (int i = 0; i < aCount; ++i)
            FTable->Append();
        return true;
    }
    catch (const EEditorTableError& e)
    {
        FLastError = e.Message();
        return false;
    }
}

bool TEditorTableModel::removeRows(int aRow, int aCount, const QModelIndex& aParent)
{
    if (aParent.isValid() || !FTable || FReadOnly || aRow < 0 || aCount < 1 ||
        aRow + aCount > rowCount())
        return false;
    try
    {
        // The index stays the same because later rows move up: removing 3 rows from row 2 deletes
        // row 2 three times.
        for (int i = 0; i < aCount; ++i)
            FTable->Delete(aRow);
        return true;
    }
    catch (const EEditorTableError& e)
    {
        FLastError = e.Message();
        return false;
    }
}
