/*
 * Turns a stored id into an item's description and icon when a cell is drawn, and offers the same
 * items in a combo box when it is edited. Drawing runs through initStyleOption, whose base call
 * asks displayText for the text; editing goes from createEditor to setEditorData and, on commit,
 * to setModelData. FItems is a reference, so the item list must outlive the delegate.
 */
#include "TImageComboDelegate.h"

#include "TImageCombo.h"
#include "uScreenFit.h"

#include <QComboBox>
#include <QPixmap>

namespace
{
// Stored as text or number: the text of the value names the item.
const TImageCombo::TItem* FindItem(const TImageCombo& aItems, const QVariant& aValue)
{
    // A null value reads as empty text, so without this check it would match an item whose value
    // is empty.
    if (aValue.isNull())
        return nullptr;
    const QString text = aValue.toString();
    for (const TImageCombo::TItem& item : aItems.Items)
        if (item.Value.toString() == text)
            return &item;
    return nullptr;
}

QIcon ItemIcon(const TImageCombo& aItems, const TImageCombo::TItem& aItem)
{
    if (!aItems.Images || aItem.ImageIndex < 0 || aItem.ImageIndex >= aItems.Images->size())
        return {};
    return QIcon(QPixmap::fromImage(aItems.Images->at(aItem.ImageIndex)));
}
} // namespace

TImageComboDelegate::TImageComboDelegate(const TImageCombo& aItems, bool aWithPictures,
                                         QObject* aParent)
    : QStyledItemDelegate(aParent), FItems(aItems), FWithPictures(aWithPictures)
{
}

QString TImageComboDelegate::displayText(const QVariant& aValue, const QLocale&) const
{
    const TImageCombo::TItem* item = FindItem(FItems, aValue);
    return item ? item->Description : QString();
}

void TImageComboDelegate::initStyleOption(QStyleOptionViewItem* aOption,
                                          const QModelIndex& aIndex) const
{
    QStyledItemDelegate::initStyleOption(aOption, aIndex);
    // A group row above the items shows its own caption.
    if (aIndex.model()->hasChildren(aIndex))
    {
        // The base call has sent the caption through displayText, which looks it up as an item's
        // value, so the plain caption is put back here.
        aOption->text = aIndex.data(Qt::DisplayRole).toString();
        return;
    }
    if (!FWithPictures)
        return;
    if (const TImageCombo::TItem* item = FindItem(FItems, aIndex.data(Qt::EditRole)))
    {
        aOption->icon = ItemIcon(FItems, *item);
        if (!aOption->icon.isNull())
            aOption->features |= QStyleOptionViewItem::HasDecoration;
    }
}

QWidget* TImageComboDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const
{
    auto* combo = new QComboBox(aParent);
    // Every entry carries its item's value as user data, which setEditorData and setModelData read
    // back.
    for (const TImageCombo::TItem& item : FItems.Items)
        combo->addItem(FWithPictures ? ItemIcon(FItems, item) : QIcon(), item.Description,
                       item.Value);
    WidenPopupToItems(combo);
    return combo;
}

void TImageComboDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    // Compared as text, as in FindItem: a stored number 3 selects an item whose value is "3".
    const QString value = aIndex.data(Qt::EditRole).toString();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == value)
            combo->setCurrentIndex(i);
}

void TImageComboDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                                       const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    // An empty item list leaves the index at -1, and the model then stays untouched.
    if (combo->currentIndex() >= 0)
        aModel->setData(aIndex, combo->currentData(), Qt::EditRole);
}
