/*
 * Presents a dataset model's rows to a view with its own captions, pictures and looked-up names,
 * and sends edits back to the dataset. Reads go through data(), which decides by the kind of
 * column before falling back to the source model. Writes take one of two paths: values for the row
 * being inserted go straight into the dataset's fields, while other rows are changed through the
 * source model. Database errors caught in Attempt and errors signalled by the source model meet in
 * Fail, which keeps the message and emits it.
 */
#include "TGridModel.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "TDataset.h"
#include "TDatasetModel.h"

TGridModel::TGridModel(TDatasetModel* aSource, QList<TColumn> aColumns, bool aReadOnly,
                       QObject* aParent)
    : QIdentityProxyModel(aParent), FSource(aSource), FColumns(std::move(aColumns)),
      FReadOnly(aReadOnly)
{
    setSourceModel(aSource);
    // The source model announces its refusals by signal, outside Attempt; routing them to Fail
    // puts them in FLastError as well.
    connect(aSource, &TDatasetModel::ErrorOccurred, this, &TGridModel::Fail);
    // A lookup shows another dataset's names: follow that dataset's changes too.
    for (const TColumn& column : FColumns)
    {
        if (!column.Lookup)
            continue;
        auto refresh = [this]
        {
            // An empty grid has no valid corner indexes to announce. The whole grid is refreshed
            // because the changed name may stand in several rows.
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        };
        connect(column.Lookup, &TDataset::RowsChanged, this, refresh);
        connect(column.Lookup, &TDataset::RowsRemoved, this, refresh);
        connect(column.Lookup, &TDataset::ResetDone, this, refresh);
    }
}

TDataset* TGridModel::Dataset() const
{
    return FSource ? FSource->Dataset() : nullptr;
}

QVariant TGridModel::Value(int aRow, const QString& aFieldName) const
{
    TDataset* dataset = Dataset();
    if (!dataset || aRow < 0 || aRow >= dataset->RecordCount())
        return {};
    const TField* field = dataset->FindField(aFieldName);
    return field ? dataset->RowValue(aRow, field->Index()) : QVariant();
}

void TGridModel::Fail(const QString& aMessage)
{
    FLastError = aMessage;
    emit ErrorOccurred(aMessage);
}

// EAbort is a quiet refusal: the result is false, but nothing is emitted. Exceptions of other
// types pass on to the caller.
bool TGridModel::Attempt(const std::function<void()>& aOperation)
{
    try
    {
        aOperation();
        FLastError.clear();
        return true;
    }
    catch (const EAbort&)
    {
    }
    catch (const EDatabaseError& error)
    {
        Fail(error.Message());
    }
    return false;
}

QImage TGridModel::Picture(const QByteArray& aPng) const
{
    if (aPng.isEmpty())
        return {};
    auto found = FPictures.constFind(aPng);
    if (found != FPictures.cend())
        return *found;
    const QImage image = QImage::fromData(aPng, "PNG");
    // A blob that cannot be decoded is kept as a null image, so it is not tried again at every
    // repaint.
    FPictures.insert(aPng, image);
    return image;
}

QVariant TGridModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.column() >= FColumns.size())
        return QIdentityProxyModel::data(aIndex, aRole);
    const TColumn& column = FColumns[aIndex.column()];
    if (column.Picture)
    {
        // Other roles get nothing, so the view does not draw the blob's bytes as text.
        if (aRole != Qt::DecorationRole)
            return {};
        const QImage image = Picture(QIdentityProxyModel::data(aIndex, Qt::EditRole).toByteArray());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (column.Lookup)
    {
        const QVariant id = QIdentityProxyModel::data(aIndex, Qt::EditRole);
        // The raw id is returned before the null test, so an editor can tell "no id" from an empty
        // name.
        if (aRole == Qt::EditRole || aRole == IdRole)
            return id;
        if (id.isNull())
            return aRole == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        if (aRole == Qt::DisplayRole)
            return column.Lookup->Lookup(QStringLiteral("id"), id, QStringLiteral("name"))
                .toString();
        if (aRole == Qt::DecorationRole && !column.LookupPicture.isEmpty())
        {
            const QImage image =
                Picture(column.Lookup->Lookup(QStringLiteral("id"), id, column.LookupPicture)
                            .toByteArray());
            return image.isNull() ? QVariant() : QVariant(image);
        }
        return {};
    }
    return QIdentityProxyModel::data(aIndex, aRole);
}

// Fills one field of the row being inserted and posts the row once it is complete. With two
// required fields empty, setting the first leaves the operation early, which Attempt counts as
// success; setting the second reaches Post.
bool TGridModel::SetPendingValue(const QModelIndex& aIndex, const QVariant& aValue)
{
    TDataset* dataset = Dataset();
    TField* field = FSource->FieldOfColumn(aIndex.column());
    if (!field)
        return false;
    return Attempt(
        [dataset, field, &aValue]
        {
            field->SetValue(aValue);
            for (int i = 0; i < dataset->FieldCount(); ++i)
            {
                const TField& each = dataset->Fields(i);
                // Read-only fields are passed over: waiting for one the user cannot fill would
                // keep the row from being posted.
                if (each.Required() && !each.ReadOnly() && each.IsNull())
                    return; // written once the required fields are filled
            }
            dataset->Post();
        });
}

bool TGridModel::setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole)
{
    if (FReadOnly || !aIndex.isValid() || !(flags(aIndex) & Qt::ItemIsEditable))
        return false;
    if (aRole == IdRole)
        aRole = Qt::EditRole;
    if (aRole != Qt::EditRole)
        return false;
    TDataset* dataset = Dataset();
    if (dataset && dataset->State() == dsInsert && dataset->CurrentRow() == aIndex.row())
        return SetPendingValue(aIndex, aValue);
    // Cleared first, so that a message found after the call belongs to this edit.
    FLastError.clear();
    return QIdentityProxyModel::setData(aIndex, aValue, aRole);
}

QVariant TGridModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FColumns.size())
        return FColumns[aSection].Caption;
    return QIdentityProxyModel::headerData(aSection, aOrientation, aRole);
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& aIndex) const
{
    Qt::ItemFlags result = QIdentityProxyModel::flags(aIndex);
    if (FReadOnly || (aIndex.isValid() && aIndex.column() < FColumns.size() &&
                      FColumns[aIndex.column()].Picture))
        result &= ~Qt::ItemIsEditable;
    return result;
}

bool TGridModel::insertRows(int aRow, int aCount, const QModelIndex& aParent)
{
    TDataset* dataset = Dataset();
    // One new row at a time, at the end.
    if (FReadOnly || aParent.isValid() || !dataset || !dataset->Active() || aCount != 1 ||
        aRow != rowCount())
        return false;
    return Attempt([dataset] { dataset->Append(); });
}

bool TGridModel::removeRows(int aRow, int aCount, const QModelIndex& aParent)
{
    TDataset* dataset = Dataset();
    if (FReadOnly || aParent.isValid() || !dataset || aCount != 1 || aRow < 0 || aRow >= rowCount())
        return false;
    // The row being inserted is dropped by cancelling the insert, not by a delete.
    if (dataset->State() == dsInsert && dataset->CurrentRow() == aRow)
        return Attempt([dataset] { dataset->Cancel(); });
    // The id is noted before the cursor moves. If the cursor then stands on a row with another id,
    // the delete is refused instead of hitting the wrong record.
    const qint64 wanted = dataset->RowId(aRow);
    return Attempt(
        [dataset, aRow, wanted]
        {
            dataset->SetCurrentRow(aRow);
            if (dataset->CurrentRow() < 0 || dataset->RowId(dataset->CurrentRow()) != wanted)
                throw EDatabaseError(QStringLiteral("The row to delete is gone"));
            dataset->Delete();
        });
}
