/*
 * Offers the rows of a lookup table in a combo box, showing names while carrying ids. The view
 * calls createEditor to fill the list, setEditorData to select the cell's id and setModelData to
 * write the chosen id back. Both transfers use TGridModel::IdRole, so the displayed name is never
 * stored.
 */
#include "TLookupDelegate.h"

#include "TDataset.h"
#include "TGridModel.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

TLookupDelegate::TLookupDelegate(TDataset* aTable, QString aNameField, QString aPictureField,
                                 QObject* aParent)
    : QStyledItemDelegate(aParent), FTable(aTable), FNameField(std::move(aNameField)),
      FPictureField(std::move(aPictureField))
{
}

QWidget* TLookupDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const
{
    auto* combo = new QComboBox(aParent);
    // This entry must stay at index 0 with a null value: setEditorData falls back to it, and
    // choosing it stores a null id.
    combo->addItem(QString(), QVariant());
    if (!FTable || !FTable->Active())
        return combo;
    const int id = FTable->FieldByName(QStringLiteral("id")).Index();
    const int name = FTable->FieldByName(FNameField).Index();
    // FindField lets the picture field be absent; the entries then simply have no icon.
    const TField* picture = FPictureField.isEmpty() ? nullptr : FTable->FindField(FPictureField);
    for (int row = 0; row < FTable->RecordCount(); ++row)
    {
        QIcon icon;
        if (picture)
        {
            const QImage image =
                QImage::fromData(FTable->RowValue(row, picture->Index()).toByteArray(), "PNG");
            if (!image.isNull())
                icon = QIcon(QPixmap::fromImage(image));
        }
        combo->addItem(icon, FTable->RowValue(row, name).toString(), FTable->RowValue(row, id));
    }
    return combo;
}

void TLookupDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    const QVariant id = aIndex.data(TGridModel::IdRole);
    // An id that is not in the table gives -1 from findData and selects the empty entry.
    const int found = id.isNull() ? 0 : combo->findData(id);
    combo->setCurrentIndex(found < 0 ? 0 : found);
}

void TLookupDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                                   const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    aModel->setData(aIndex, combo->currentData(), TGridModel::IdRole);
}
