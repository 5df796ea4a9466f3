#include "TLookupDelegate.h"

#include "TEditorTable.h"
#include "TEditorTableModel.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

TLookupDelegate::TLookupDelegate(TEditorTable* aTable, QString aNameColumn, QString aPictureColumn,
                                 QObject* aParent)
    : QStyledItemDelegate(aParent), FTable(aTable), FNameColumn(std::move(aNameColumn)),
      FPictureColumn(std::move(aPictureColumn))
{
}

QWidget* TLookupDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const
{
    auto* combo = new QComboBox(aParent);
    combo->addItem(QString(), QVariant());
    if (!FTable)
        return combo;
    for (int row = 0; row < FTable->RecordCount(); ++row)
    {
        if (FTable->Id(row).isNull())
            continue;
        QIcon icon;
        if (!FPictureColumn.isEmpty())
        {
            const QImage image =
                QImage::fromData(FTable->Value(row, FPictureColumn).toByteArray(), "PNG");
            if (!image.isNull())
                icon = QIcon(QPixmap::fromImage(image));
        }
        combo->addItem(icon, FTable->Value(row, FNameColumn).toString(), FTable->Id(row));
    }
    return combo;
}

void TLookupDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    const QVariant id = aIndex.data(TEditorTableModel::IdRole);
    const int found = id.isNull() ? 0 : combo->findData(id);
    combo->setCurrentIndex(found < 0 ? 0 : found);
}

void TLookupDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                                   const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    aModel->setData(aIndex, combo->currentData(), TEditorTableModel::IdRole);
}
