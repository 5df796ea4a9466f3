/*
 * Translates between the keys held in a model and the names held in a list dataset. Painting looks
 * up one name per key, while an editor is filled with every row of the list, each name carrying
 * its key as item data. The model therefore only ever receives keys from here.
 */
#include "TListLookupDelegate.h"

#include "TDataset.h"
#include "TField.h"
#include "uScreenFit.h"

#include <QComboBox>

TListLookupDelegate::TListLookupDelegate(TDataset* aListSource, const QString& aKeyField,
                                         const QString& aListField, QObject* aParent)
    : QStyledItemDelegate(aParent), FListSource(aListSource), FKeyField(aKeyField),
      FListField(aListField)
{
}

QString TListLookupDelegate::ListText(const QVariant& aKey) const
{
    // The source is a guarded pointer, so a destroyed dataset gives empty text just as a closed
    // one or a null key does.
    if (!FListSource || !FListSource->Active() || aKey.isNull())
        return QString();
    return FListSource->Lookup(FKeyField, aKey, FListField).toString();
}

QString TListLookupDelegate::displayText(const QVariant& aValue, const QLocale&) const
{
    return ListText(aValue);
}

QWidget* TListLookupDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const
{
    auto* combo = new QComboBox(aParent);
    combo->setObjectName(QStringLiteral("LookupEditor"));
    // Item 0 is a blank choice without a key; setEditorData depends on it being first.
    combo->addItem(QString(), QVariant());
    if (FListSource && FListSource->Active())
    {
        const int key = FListSource->FieldByName(FKeyField).Index();
        const int text = FListSource->FieldByName(FListField).Index();
        for (int row = 0; row < FListSource->RecordCount(); ++row)
            combo->addItem(FListSource->RowValue(row, text).toString(),
                           FListSource->RowValue(row, key));
    }
    WidenPopupToItems(combo);
    return combo;
}

void TListLookupDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    const QVariant key = aIndex.data(Qt::EditRole);
    // A null key, or one missing from the list, falls back to the blank item. The search starts at
    // 1 to skip it.
    int found = 0;
    for (int i = 1; i < combo->count(); ++i)
        if (!key.isNull() && combo->itemData(i) == key)
        {
            found = i;
            break;
        }
    combo->setCurrentIndex(found);
}

void TListLookupDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                                       const QModelIndex& aIndex) const
{
    auto* combo = static_cast<QComboBox*>(aEditor);
    // Choosing the blank item writes an invalid QVariant, which clears the key.
    aModel->setData(aIndex, combo->currentData(), Qt::EditRole);
}
