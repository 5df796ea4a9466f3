#pragma once

#include "TModalForm.h"
#include <QPointer>

class QAbstractItemView;
class TdmABSData;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the new-item dialog adds to the current person.
enum TAddItemType
{
    atNumber,
    atNetItem
};

// Asks for a phone number or a net item and adds it to the current person's
// numbers or net items with the module's default types. Enter confirms, even
// while OK is disabled; an empty text adds nothing.
class TfrmAddItem : public TModalForm
{
    Q_OBJECT

public:
    // aTV: the grid showing the person's numbers or net items; its painting
    // stops while the row is added. May be null.
    TfrmAddItem(TdmABSData& aData, TAddItemType aAddItemType, QAbstractItemView* aTV);

    TAddItemType AddItemType() const { return FAddItemType; }
    QString ItemText() const;
    // Adds the typed item (see ShowAddItemDialog).
    void AddItem();

private:
    TdmABSData& FData;
    void FormShow() override;
    void HideAllImages();
    void cxTEItemPropertiesChange();
    void AddNumber();
    void AddNetItem();

    QLabel* cxImgNumber;
    QLabel* cxImgNetItem;
    QGroupBox* dxLCGrp;
    QLabel* dxLCItem;
    QLineEdit* cxTEItem;
    QPushButton* cxBtnOK;
    QPushButton* cxBtnCancel;

    QPointer<QAbstractItemView> FTV;
    TAddItemType FAddItemType;
};

// Shows the dialog; on OK with a text, a new number (country, city, phone and
// item type defaults of the database module) or net item (default item and
// net item type) is posted for the current person. A failed post is reported
// by the module's post error handler and nothing is saved.
void ShowAddItemDialog(TdmABSData& aData, TAddItemType aAddItemType, QAbstractItemView* aTV);
