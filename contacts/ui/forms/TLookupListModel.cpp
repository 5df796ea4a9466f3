/*
 * Presents a dataset as a drop-down list by putting a proxy over a TDatasetModel. SetList chooses
 * the columns, and data and headerData change what picture columns and captions show. RowOfKey and
 * KeyOfRow translate between list rows and key values; they read the key by field index, so the
 * key field need not be among the shown columns.
 */
#include "TLookupListModel.h"

#include "TDataset.h"
#include "TDatasetModel.h"
#include "uUtilGraphic.h"

#include <QPixmap>

TLookupListModel::TLookupListModel(QObject* aParent)
    : QIdentityProxyModel(aParent), FModel(new TDatasetModel(nullptr, this))
{
    setSourceModel(FModel);
}

void TLookupListModel::SetList(TDataset* aDataSet, const QStringList& aFields,
                               const QStringList& aCaptions, const QStringList& aPictureFields)
{
    beginResetModel();
    FCaptions = aCaptions;
    FPictureColumns.clear();
    for (int i = 0; i < aFields.size(); ++i)
    {
        // Kept by column position: a picture field second in aFields gives 1.
        if (aPictureFields.contains(aFields.at(i)))
            FPictureColumns.insert(i);
    }
    endResetModel();
    FModel->SetColumns(aFields);
    FModel->SetDataset(aDataSet);
}

int TLookupListModel::FieldIndex(const QString& aFieldName) const
{
    const TDataset* dataSet = FModel->Dataset();
    const TField* field = dataSet ? dataSet->FindField(aFieldName) : nullptr;
    return field ? field->Index() : -1;
}

int TLookupListModel::RowOfKey(const QString& aKeyField, const QVariant& aKey) const
{
    // A null key matches no row, not even one whose own key is empty.
    if (aKey.isNull() || !aKey.isValid())
        return -1;
    const int field = FieldIndex(aKeyField);
    if (field < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row)
    {
        // Compared as text, so a number 7 finds a key stored as "7". Rows are scanned from the top
        // and the first match wins.
        if (FModel->data(FModel->index(row, 0), TDatasetModel::FieldRole + field).toString() ==
            aKey.toString())
            return row;
    }
    return -1;
}

QVariant TLookupListModel::KeyOfRow(const QString& aKeyField, int aRow) const
{
    const int field = FieldIndex(aKeyField);
    // A combo box with nothing chosen passes -1 and gets an empty value.
    if (field < 0 || aRow < 0 || aRow >= rowCount())
        return QVariant();
    return FModel->data(FModel->index(aRow, 0), TDatasetModel::FieldRole + field);
}

QVariant TLookupListModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (aIndex.isValid() && FPictureColumns.contains(aIndex.column()))
    {
        if (aRole == Qt::DecorationRole)
        {
            const QImage picture =
                BlobToBitmap(QIdentityProxyModel::data(aIndex, Qt::EditRole).toByteArray());
            return picture.isNull() ? QVariant() : QVariant(QPixmap::fromImage(picture));
        }
        // The raw bytes must not appear as text beside the picture.
        if (aRole == Qt::DisplayRole)
            return QVariant();
    }
    return QIdentityProxyModel::data(aIndex, aRole);
}

QVariant TLookupListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Columns beyond the captions keep the header of the source model.
    if (aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole && aSection >= 0 &&
        aSection < FCaptions.size())
        return FCaptions.at(aSection);
    return QIdentityProxyModel::headerData(aSection, aOrientation, aRole);
}
