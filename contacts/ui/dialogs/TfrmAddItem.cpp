/*
 * Collects one line of text and posts it as a new row in the current person's numbers or net
 * items. ShowAddItemDialog runs the form modally and calls AddItem only after it has closed with
 * mrOk. The item type given at construction decides the length limit, the picture and captions,
 * and the table written to. Both insert paths keep the dataset's controls and the grid's painting
 * suspended until the row is posted or dropped.
 */
#include "TfrmAddItem.h"

#include "EAbort.h"
#include "TSuspendedControls.h"
#include "TdmABSData.h"
#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// The widths of the number and net item columns.
constexpr int NumberLength = 30;
constexpr int NetItemLength = 200;
} // namespace

TfrmAddItem::TfrmAddItem(TdmABSData& aData, TAddItemType aAddItemType, QAbstractItemView* aTV)
    : TModalForm(nullptr), FData(aData), FTV(aTV), FAddItemType(aAddItemType)
{
    setObjectName(QStringLiteral("frmAddItem"));
    setWindowTitle(QStringLiteral("Add New Item"));
    setFixedSize(341, 139);

    cxImgNumber = new QLabel(this);
    cxImgNumber->setObjectName(QStringLiteral("cxImgNumber"));
    cxImgNumber->setGeometry(8, 8, 78, 104);
    cxImgNumber->setAlignment(Qt::AlignCenter);
    cxImgNumber->setPixmap(DrawDialogPicture(TDialogPicture::Number, QSize(64, 64)));
    // Occupies the same place as the number picture, so FormShow must leave just one of them
    // visible.
    cxImgNetItem = new QLabel(this);
    cxImgNetItem->setObjectName(QStringLiteral("cxImgNetItem"));
    cxImgNetItem->setGeometry(8, 8, 78, 104);
    cxImgNetItem->setAlignment(Qt::AlignCenter);
    cxImgNetItem->setPixmap(DrawDialogPicture(TDialogPicture::NetItem, QSize(64, 64)));

    dxLCGrp = new QGroupBox(this);
    dxLCGrp->setObjectName(QStringLiteral("dxLCGrp"));
    dxLCGrp->setGeometry(92, 4, 241, 94);
    dxLCItem = new QLabel(dxLCGrp);
    dxLCItem->setObjectName(QStringLiteral("dxLCItem"));
    dxLCItem->setGeometry(9, 24, 223, 18);
    cxTEItem = new QLineEdit(dxLCGrp);
    cxTEItem->setObjectName(QStringLiteral("cxTEItem"));
    cxTEItem->setGeometry(9, 44, 223, 22);
    // The type is fixed for the dialog's life, so the limit is set once: 30 characters for a
    // number, 200 for a net item.
    cxTEItem->setMaxLength(aAddItemType == atNumber ? NumberLength : NetItemLength);
    dxLCItem->setBuddy(cxTEItem);
    connect(cxTEItem, &QLineEdit::textChanged, this, &TfrmAddItem::cxTEItemPropertiesChange);

    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnOK->setGeometry(177, 106, 75, 25);
    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    cxBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cxBtnCancel->setObjectName(QStringLiteral("cxBtnCancel"));
    cxBtnCancel->setGeometry(258, 106, 75, 25);
    connect(cxBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Has to come last, since the key filter is installed only on controls that exist by now.
    ConfirmWithEnter();
}

QString TfrmAddItem::ItemText() const
{
    return cxTEItem->text();
}

void TfrmAddItem::HideAllImages()
{
    cxImgNumber->hide();
    cxImgNetItem->hide();
}

void TfrmAddItem::FormShow()
{
    cxBtnOK->setEnabled(false);
    HideAllImages();
    if (FAddItemType == atNumber)
    {
        cxImgNumber->show();
        dxLCItem->setText(QStringLiteral("Phone Number"));
        dxLCGrp->setTitle(QStringLiteral("Add Number"));
    }
    else
    {
        cxImgNetItem->show();
        dxLCItem->setText(QStringLiteral("Net Item"));
        dxLCGrp->setTitle(QStringLiteral("Add Net Item"));
    }
    // Repeats the rule of the change handler, because textChanged does not fire for a text that is
    // already there when the form shows.
    cxBtnOK->setEnabled(!cxTEItem->text().isEmpty());
    cxTEItem->setFocus();
}

// Keeps OK in step with the text. Blanks count as text here, as nothing is trimmed.
void TfrmAddItem::cxTEItemPropertiesChange()
{
    cxBtnOK->setEnabled(!cxTEItem->text().isEmpty());
}

void TfrmAddItem::AddItem()
{
    if (FAddItemType == atNumber)
        AddNumber();
    else
        AddNetItem();
}

void TfrmAddItem::AddNumber()
{
    TABSTable& numbers = FData.tblNumbersByContact;
    // Declared outside the try block so that it outlives the handlers: Cancel below still runs
    // with the controls disabled, and they are enabled again only when the method is left.
    TSuspendedControls suspended({&numbers}, FTV);
    try
    {
        // The master/detail link makes the new row the current person's.
        numbers.Insert();
        // -1 stands for no default country; the field is then left as Insert set it up. The city
        // below follows the same rule.
        if (FData.CountryID() != -1)
            numbers.FieldByName(QStringLiteral("country_id")).SetValue(FData.CountryID());
        if (FData.CityID() != -1)
            numbers.FieldByName(QStringLiteral("city_id")).SetValue(FData.CityID());
        numbers.FieldByName(QStringLiteral("phone_type_id")).SetValue(FData.DefaultPhoneType());
        numbers.FieldByName(QStringLiteral("item_type_id")).SetValue(FData.DefaultItemType());
        numbers.FieldByName(QStringLiteral("number")).SetValue(cxTEItem->text());
        numbers.Post();
    }
    catch (const EAbort&)
    {
        // The module's post error handler has reported it and dropped the row.
    }
    catch (...)
    {
        // Any other failure, from Insert through Post, abandons the unfinished row before the
        // exception goes on to the caller.
        numbers.Cancel();
        throw;
    }
}

// Follows the same insert, post and cancel pattern as AddNumber, but sets only two default types
// and the text; country and city play no part.
void TfrmAddItem::AddNetItem()
{
    TABSTable& netstuff = FData.tblNetstuffByContact;
    TSuspendedControls suspended({&netstuff}, FTV);
    try
    {
        netstuff.Insert();
        netstuff.FieldByName(QStringLiteral("item_type_id")).SetValue(FData.DefaultItemType());
        netstuff.FieldByName(QStringLiteral("netstuff_type_id"))
            .SetValue(FData.DefaultNetStuffType());
        netstuff.FieldByName(QStringLiteral("netitem")).SetValue(cxTEItem->text());
        // An EAbort from here ends the method quietly, as in AddNumber, so the caller gets no sign
        // that nothing was added.
        netstuff.Post();
    }
    catch (const EAbort&)
    {
    }
    catch (...)
    {
        netstuff.Cancel();
        throw;
    }
}

void ShowAddItemDialog(TdmABSData& aData, TAddItemType aAddItemType, QAbstractItemView* aTV)
{
    TfrmAddItem dialog(aData, aAddItemType, aTV);
    // The text is checked again because Enter gives mrOk even while OK is disabled. The line edit
    // outlives exec, so AddItem can still read it.
    if (dialog.exec() == mrOk && !dialog.ItemText().isEmpty())
        dialog.AddItem();
}
