/*
 * Shows a dataset field as the selected item of a pictured list and writes the user's choice back.
 * DataChange selects the item whose data matches the field, and UserChose passes a chosen item's
 * data to FDataLink. FShowingRow marks changes made by the code, which must not be written.
 */
#include "TDBImageComboBox.h"

#include "TField.h"
#include "TFieldDataLink.h"
#include "TImageCombo.h"

#include <QIcon>
#include <QPixmap>

TDBImageComboBox::TDBImageComboBox(QWidget* aParent)
    : QComboBox(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    connect(this, &QComboBox::activated, this, &TDBImageComboBox::UserChose);
}

void TDBImageComboBox::SetItems(const TImageCombo& aItems)
{
    FShowingRow = true;
    clear();
    for (const TImageCombo::TItem& item : aItems.Items)
    {
        QIcon icon;
        // An image index outside the list gives an item without a picture.
        if (aItems.Images && item.ImageIndex >= 0 && item.ImageIndex < aItems.Images->size())
            icon = QIcon(QPixmap::fromImage(aItems.Images->at(item.ImageIndex)));
        addItem(icon, item.Description, item.Value);
    }
    FShowingRow = false;
    // Refilling lost the selection, so it is looked up again.
    DataChange();
}

void TDBImageComboBox::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBImageComboBox::DataChange()
{
    const TField* field = FDataLink->Field();
    setEnabled(field && !field->ReadOnly());
    // A null or unmatched value leaves nothing selected.
    int index = -1;
    if (field && !field->IsNull())
    {
        // Stored as text or as a number: the value's text identifies the item.
        const QString value = field->AsString();
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i).toString() == value)
                index = i;
    }
    FShowingRow = true;
    setCurrentIndex(index);
    FShowingRow = false;
}

void TDBImageComboBox::UserChose(int aIndex)
{
    if (FShowingRow || aIndex < 0)
        return;
    // After a refused write the field's own value is selected again.
    if (!FDataLink->WriteValue(itemData(aIndex)))
        DataChange();
}
