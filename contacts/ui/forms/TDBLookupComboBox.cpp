/*
 * Keeps a combo box and a key field in step. A user's choice goes from row to key and through the
 * data link into the field; a change of the field or of the list comes back through DataChange,
 * which looks up the row for the key. FShownKey remembers the last key told, so PropertiesChange
 * is emitted for a new key and not for a mere move of its row.
 */
#include "TDBLookupComboBox.h"

#include "TField.h"
#include "TFieldDataLink.h"
#include "TLookupListModel.h"

#include <QHeaderView>
#include <QTableView>

TDBLookupComboBox::TDBLookupComboBox(QWidget* aParent)
    : QComboBox(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); })),
      FList(new TLookupListModel(this))
{
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    setModel(FList);
    setView(view);
    setModelColumn(0);
    setMinimumContentsLength(8);
    // activated comes from the user's choice and not from setCurrentIndex, so DataChange can set
    // the row without writing to the field.
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::UserChose);
    // The list read again loses the shown row: find it anew.
    connect(FList, &QAbstractItemModel::modelReset, this, &TDBLookupComboBox::DataChange);
    connect(FList, &QAbstractItemModel::rowsInserted, this, &TDBLookupComboBox::DataChange);
    connect(FList, &QAbstractItemModel::rowsRemoved, this, &TDBLookupComboBox::DataChange);
    connect(FList, &QAbstractItemModel::rowsMoved, this, &TDBLookupComboBox::DataChange);
}

void TDBLookupComboBox::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBLookupComboBox::SetListSource(TDataset* aListSource, const QString& aKeyField,
                                      const QStringList& aListFields, const QStringList& aCaptions,
                                      const QStringList& aPictureFields)
{
    FKeyField = aKeyField;
    FList->SetList(aListSource, aListFields, aCaptions, aPictureFields);
    // The cast holds because the constructor installed a QTableView.
    auto* table = static_cast<QTableView*>(view());
    table->horizontalHeader()->setVisible(!aCaptions.isEmpty());
    DataChange();
}

QVariant TDBLookupComboBox::EditValue() const
{
    return FList->KeyOfRow(FKeyField, currentIndex());
}

void TDBLookupComboBox::DataChange()
{
    const TField* field = FDataLink->Field();
    setEnabled(field && !field->ReadOnly());
    const QVariant key = field ? field->Value() : QVariant();
    const int row = FList->RowOfKey(FKeyField, key);
    // A null key and an empty text both read as "", so nullness is compared too.
    const bool sameKey =
        key.isNull() == FShownKey.isNull() && key.toString() == FShownKey.toString();
    // Done before the test for the same key: a row inserted above moves key 7 from row 2 to 3
    // though the key is unchanged.
    if (row != currentIndex())
        setCurrentIndex(row);
    if (sameKey)
        return;
    FShownKey = key;
    emit PropertiesChange();
}

void TDBLookupComboBox::UserChose(int aIndex)
{
    ChooseKey(FList->KeyOfRow(FKeyField, aIndex));
}

bool TDBLookupComboBox::ChooseKey(const QVariant& aKey)
{
    const int row = FList->RowOfKey(FKeyField, aKey);
    // A null key has no row but is let through, which empties the field.
    if (row < 0 && !aKey.isNull())
        return false;
    // The written row tells the box (DataChange), which shows and tells on.
    return FDataLink->WriteValue(aKey);
}
