/*
 * Asks for one line of text and returns it as a string. Each change of the edit is copied into
 * FTagName, so the buttons need only choose the modal result. ShowNewTagDialog then returns the
 * stored text for mrOk and a null string for any other result, so a caller that tests isEmpty
 * treats a confirmed blank edit like a cancel.
 */
#include "TfrmNewTag.h"

#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmNewTag::TfrmNewTag(QWidget* aParent) : TModalForm(aParent)
{
    setObjectName(QStringLiteral("frmNewTag"));
    setWindowTitle(QStringLiteral("New Tag"));
    // No layout is used, so size and coordinates must be changed together: the group box (8 + 261)
    // and the OK button (194 + 75) both end at 269, which leaves the same margin of 8 on the right
    // as on the left.
    setFixedSize(277, 151);

    dxLCGroup = new QGroupBox(QStringLiteral("Add New Tag"), this);
    dxLCGroup->setObjectName(QStringLiteral("dxLCGroup"));
    dxLCGroup->setGeometry(8, 4, 261, 104);

    cxImgTag = new QLabel(dxLCGroup);
    cxImgTag->setObjectName(QStringLiteral("cxImgTag"));
    cxImgTag->setGeometry(8, 20, 64, 64);
    cxImgTag->setPixmap(DrawDialogPicture(TDialogPicture::Tag, QSize(56, 56)));

    auto* caption = new QLabel(QStringLiteral("Name:"), dxLCGroup);
    caption->setObjectName(QStringLiteral("dxLCItemName"));
    caption->setGeometry(80, 28, 170, 18);

    cxTEName = new QLineEdit(dxLCGroup);
    cxTEName->setObjectName(QStringLiteral("cxTEName"));
    cxTEName->setGeometry(80, 48, 170, 22);
    // The tag name column holds 30 characters.
    cxTEName->setMaxLength(30);
    caption->setBuddy(cxTEName);
    connect(cxTEName, &QLineEdit::textChanged, this, &TfrmNewTag::cxTENamePropertiesChange);

    cxBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cxBtnCancel->setObjectName(QStringLiteral("cxBtnCancel"));
    cxBtnCancel->setGeometry(113, 117, 75, 25);
    connect(cxBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnOK->setGeometry(194, 117, 75, 25);
    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    ConfirmWithEnter();
    FormCreate();
}

void TfrmNewTag::FormCreate()
{
    FTagName.clear();
}

void TfrmNewTag::FormShow()
{
    cxTEName->setFocus();
}

// Runs for changes made by code as well as by typing, and stores the text untrimmed.
void TfrmNewTag::cxTENamePropertiesChange()
{
    FTagName = cxTEName->text();
}

QString ShowNewTagDialog()
{
    TfrmNewTag dialog;
    if (dialog.exec() == mrOk)
        return dialog.TagName();
    return QString();
}
