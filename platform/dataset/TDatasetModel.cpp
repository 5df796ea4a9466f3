/*
 * Passes a dataset's announcements on as Qt model signals and keeps a bound selection model on the
 * dataset's current row. A before signal opens a change and the matching after signal closes it,
 * with FRowCount or FColumns brought up to date in between. Cell reads and edits go through
 * FColumns, which maps a column to a field index. The current row travels both ways: SyncSelection
 * carries it to the selection, and the selection's own signal calls SetCurrentRow. FSyncing and
 * FRowChanges keep a move made by the model or by the view itself from going back to the dataset.
 */
#include "TDatasetModel.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TDataset.h"
#include "TField.h"

#include <QItemSelectionModel>

TDatasetModel::TDatasetModel(TDataset* aDataset, QObject* aParent) : QAbstractTableModel(aParent)
{
    const auto begin = [this] { ++FRowChanges; };
    const auto end = [this]
    {
        // Changes are counted because they may nest: with counts 0, 1, 2, 1, 0 the selection is
        // synced only at the last step.
        if (--FRowChanges == 0)
            SyncSelection();
    };
    // Connected in the constructor, ahead of any view, so FRowChanges is already raised when a
    // selection model moves its current row during a removal.
    connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(this, &QAbstractItemModel::rowsInserted, this, end);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(this, &QAbstractItemModel::rowsRemoved, this, end);
    connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(this, &QAbstractItemModel::rowsMoved, this, end);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(this, &QAbstractItemModel::modelReset, this, end);
    SetDataset(aDataset);
}

TDatasetModel::~TDatasetModel()
{
    // Left to the QObject base, the connections would outlive the members that their lambdas use.
    Disconnect();
}

void TDatasetModel::SetDataset(TDataset* aDataset)
{
    beginResetModel();
    // Dropping the old connections first keeps a dataset that is set twice from being connected
    // twice.
    Disconnect();
    FDataset = aDataset;
    Connect();
    TakeColumns();
    endResetModel();
    SyncSelection();
}

// The names are kept so that each later reset can look them up again; a name without a field gives
// no column.
void TDatasetModel::SetColumns(const QStringList& aFieldNames)
{
    beginResetModel();
    FColumnNames = aFieldNames;
    TakeColumns();
    endResetModel();
}

void TDatasetModel::TakeColumns()
{
    FColumns.clear();
    FRowCount = FDataset ? FDataset->RecordCount() : 0;
    if (!FDataset)
        return;
    if (FColumnNames.isEmpty())
    {
        // With fields 0 and 2 visible and 1 hidden, FColumns becomes {0, 2}, so column 1 shows
        // field 2.
        for (int i = 0; i < FDataset->FieldCount(); ++i)
            if (FDataset->Fields(i).Visible())
                FColumns.push_back(i);
        return;
    }
    for (const QString& name : FColumnNames)
        if (TField* field = FDataset->FindField(name))
            FColumns.push_back(field->Index());
}

void TDatasetModel::Connect()
{
    if (!FDataset)
        return;
    TDataset* dataset = FDataset;
    // The handles are kept so that Disconnect ends just these connections. For a move, row 2 going
    // to 5 is passed to Qt as destination 6, while row 5 going to 2 stays 2.
    FConnections = {
        connect(dataset, &TDataset::AboutToReset, this, [this] { beginResetModel(); }),
        connect(dataset, &TDataset::ResetDone, this,
                [this]
                {
                    TakeColumns();
                    endResetModel();
                    SyncSelection();
                    emit CurrentRowChanged(CurrentRow());
                }),
        connect(dataset, &TDataset::RowsAboutToBeInserted, this,
                [this](int aFirst, int aLast) { beginInsertRows(QModelIndex(), aFirst, aLast); }),
        connect(dataset, &TDataset::RowsInserted, this,
                [this](int aFirst, int aLast)
                {
                    // Both ends are inclusive: rows 3 to 5 add 3. The count must change before
                    // endInsertRows, whose listeners may ask for rowCount at once.
                    FRowCount += aLast - aFirst + 1;
                    endInsertRows();
                }),
        connect(dataset, &TDataset::RowsAboutToBeRemoved, this,
                [this](int aFirst, int aLast) { beginRemoveRows(QModelIndex(), aFirst, aLast); }),
        connect(dataset, &TDataset::RowsRemoved, this,
                [this](int aFirst, int aLast)
                {
                    FRowCount -= aLast - aFirst + 1;
                    endRemoveRows();
                }),
        connect(dataset, &TDataset::RowsAboutToBeMoved, this,
                [this](int aFrom, int aTo)
                {
                    // Qt counts the destination before the move.
                    beginMoveRows(QModelIndex(), aFrom, aFrom, QModelIndex(),
                                  aTo > aFrom ? aTo + 1 : aTo);
                }),
        connect(dataset, &TDataset::RowsMoved, this, [this](int, int) { endMoveRows(); }),
        connect(dataset, &TDataset::RowsChanged, this, &TDatasetModel::DatasetRowsChanged),
        connect(dataset, &TDataset::CurrentChanged, this,
                [this](int aRow)
                {
                    SyncSelection();
                    emit CurrentRowChanged(aRow);
                }),
        connect(dataset, &QObject::destroyed, this, [this] { SetDataset(nullptr); }),
    };
}

void TDatasetModel::Disconnect()
{
    for (const QMetaObject::Connection& connection : FConnections)
        disconnect(connection);
    FConnections.clear();
}

void TDatasetModel::DatasetRowsChanged(int aFirst, int aLast)
{
    // Keeps the range within the rows the model has told its views about: with 10 rows, 8 to 12
    // becomes 8 to 9. With no rows aLast becomes -1 and nothing is emitted.
    aLast = std::min(aLast, FRowCount - 1);
    if (aFirst > aLast || FColumns.empty())
        return;
    emit dataChanged(index(aFirst, 0), index(aLast, int(FColumns.size()) - 1));
}

TField* TDatasetModel::FieldOfColumn(int aColumn) const
{
    if (!FDataset || aColumn < 0 || size_t(aColumn) >= FColumns.size())
        return nullptr;
    return &FDataset->Fields(FColumns[size_t(aColumn)]);
}

// Gives -1 both for an unknown field and for one not shown; a field listed twice gives its first
// column.
int TDatasetModel::ColumnOfField(const QString& aFieldName) const
{
    TField* field = FDataset ? FDataset->FindField(aFieldName) : nullptr;
    if (!field)
        return -1;
    const auto found = std::find(FColumns.begin(), FColumns.end(), field->Index());
    return found == FColumns.end() ? -1 : int(found - FColumns.begin());
}

int TDatasetModel::CurrentRow() const
{
    return FDataset ? FDataset->CurrentRow() : -1;
}

bool TDatasetModel::SetCurrentRow(int aRow)
{
    if (!FDataset || !FDataset->Active())
        return false;
    try
    {
        FDataset->SetCurrentRow(aRow);
        return true;
    }
    catch (const EAbort&)
    {
    }
    catch (const EDatabaseError& error)
    {
        emit ErrorOccurred(error.Message());
    }
    // Both failures end here: the view may already stand on aRow, so its selection is put back on
    // the dataset's row.
    SyncSelection();
    return false;
}

void TDatasetModel::BindSelectionModel(QItemSelectionModel* aSelection)
{
    FSelection = aSelection;
    if (!aSelection)
        return;
    connect(aSelection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent)
            {
                // Moves made by SyncSelection, or by the view while rows change, are not the
                // user's and must not move the dataset. A row that is already current is skipped
                // too, as moving to it could post a pending change for nothing.
                if (FSyncing || FRowChanges > 0 || !aCurrent.isValid() ||
                    aCurrent.row() == CurrentRow())
                    return;
                SetCurrentRow(aCurrent.row());
            });
    SyncSelection();
}

void TDatasetModel::SyncSelection()
{
    if (!FSelection || FSyncing)
        return;
    // setCurrentIndex emits currentRowChanged before it returns; the flag makes the handler in
    // BindSelectionModel ignore it.
    FSyncing = true;
    const int row = CurrentRow();
    // The view's own column stays: only the row follows the dataset.
    const QModelIndex current = FSelection->currentIndex();
    // Column 3 is kept while there are at least 4 columns; with fewer it falls back to 0.
    const int column =
        current.isValid() && current.column() < int(FColumns.size()) ? current.column() : 0;
    // The dataset's row can lie beyond FRowCount while its announcements are suspended; there is
    // no index for it then, so the current index is cleared.
    if (row >= 0 && row < FRowCount && !FColumns.empty())
        FSelection->setCurrentIndex(index(row, column), QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    else
        FSelection->clearCurrentIndex();
    FSyncing = false;
}

int TDatasetModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : FRowCount;
}

int TDatasetModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDatasetModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!FDataset || !checkIndex(aIndex, CheckIndexOption::IndexIsValid))
        return QVariant();
    // These roles name the field themselves, so the column is ignored: FieldRole + 2 reads field 2
    // from any cell of the row.
    if (aRole >= FieldRole)
        return FDataset->RowValue(aIndex.row(), aRole - FieldRole);
    const int field = FColumns[size_t(aIndex.column())];
    // A picture has no text; leave it unread for the display.
    if (aRole == Qt::DisplayRole && FDataset->Fields(field).DataType() == ftBlob)
        return QVariant();
    const QVariant value = FDataset->RowValue(aIndex.row(), field);
    switch (aRole)
    {
    case Qt::DisplayRole:
        if (value.typeId() == QMetaType::QByteArray)
            return QVariant();
        // The display stops at seconds: 12:30:05.250 shows as 12:30:05, while EditRole still gives
        // the full value.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value;
    case Qt::EditRole:
        return value;
    default:
        return QVariant();
    }
}

QVariant TDatasetModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole)
        if (TField* field = FieldOfColumn(aSection))
            return field->DisplayLabel();
    return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TDatasetModel::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(aIndex);
    if (TField* field = aIndex.isValid() ? FieldOfColumn(aIndex.column()) : nullptr)
        if (!field->ReadOnly())
            result |= Qt::ItemIsEditable;
    return result;
}

bool TDatasetModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (aRole != Qt::EditRole || !checkIndex(aIndex, CheckIndexOption::IndexIsValid))
        return false;
    TField* field = FieldOfColumn(aIndex.column());
    if (!field || field->ReadOnly())
        return false;
    try
    {
        // checkIndex compares with the model's own count, which can be larger than the dataset's
        // while announcements are suspended.
        if (aIndex.row() >= FDataset->RecordCount())
            return false;
        // Moving to the row may first post a pending change and so reorder the rows. If row 3 held
        // id 42 before the move and the current row has id 57 after it, the edit is given up
        // rather than written to the wrong row.
        const qint64 wanted = FDataset->RowId(aIndex.row());
        FDataset->SetCurrentRow(aIndex.row());
        if (FDataset->CurrentRow() < 0 || FDataset->RowId(FDataset->CurrentRow()) != wanted)
            return false;
        FDataset->Edit();
        field->SetValue(aValue);
        FDataset->Post();
        return true;
    }
    catch (const EAbort&)
    {
    }
    catch (const EDatabaseError& error)
    {
        FDataset->Cancel();
        emit ErrorOccurred(error.Message());
    }
    return false;
}

QHash<int, QByteArray> TDatasetModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    // Roles follow the field index, so hidden fields get one too.
    if (FDataset)
        for (int i = 0; i < FDataset->FieldCount(); ++i)
            names.insert(FieldRole + i, FDataset->Fields(i).FieldName().toUtf8());
    return names;
}
