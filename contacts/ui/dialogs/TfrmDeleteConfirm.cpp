/*
 * Asks a yes or no question whose picture and wording depend on the kind of object. The
 * constructor builds a picture for each kind, and FormShow reveals the matching one and sets the
 * message just before the window appears. Nothing is deleted here: ShowDeleteConfirm only passes
 * the answer back as a modal result.
 */
#include "TfrmDeleteConfirm.h"

#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QLabel>
#include <QPushButton>

namespace
{
// Every picture gets the same rectangle, so they lie on top of each other and only one may be
// visible at a time. The label belongs to aParent, which deletes it.
QLabel* MakePicture(QWidget* aParent, const char* aName, TDialogPicture aPicture)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setGeometry(8, 8, 78, 82);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(DrawDialogPicture(aPicture, QSize(64, 64)));
    return label;
}
} // namespace

TfrmDeleteConfirm::TfrmDeleteConfirm(TObjectType aObjectType)
    : TModalForm(nullptr), FObjectType(aObjectType)
{
    setObjectName(QStringLiteral("frmDeleteConfirm"));
    setFixedSize(336, 117);

    cxImgContact = MakePicture(this, "cxImgContact", TDialogPicture::Contact);
    cxImgCities = MakePicture(this, "cxImgCities", TDialogPicture::Cities);
    cxImgStates = MakePicture(this, "cxImgStates", TDialogPicture::States);
    cxImgCompanies = MakePicture(this, "cxImgCompanies", TDialogPicture::Companies);
    cxImgTags = MakePicture(this, "cxImgTags", TDialogPicture::Tag);

    aslMessage = new QLabel(this);
    aslMessage->setObjectName(QStringLiteral("aslMessage"));
    aslMessage->setGeometry(96, 8, 232, 74);
    aslMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(19);
    aslMessage->setFont(font);

    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnOK->setGeometry(172, 86, 75, 25);
    // ConfirmWithEnter is not used in this dialog, so Enter works through the default button. When
    // Cancel has the focus, Enter presses Cancel instead.
    cxBtnOK->setDefault(true);
    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });

    cxBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cxBtnCancel->setObjectName(QStringLiteral("cxBtnCancel"));
    cxBtnCancel->setGeometry(253, 86, 75, 25);
    connect(cxBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmDeleteConfirm::HideAllImages()
{
    // A new kind's picture has to be added to this list too, or it would show together with the
    // chosen one.
    for (QLabel* image : {cxImgContact, cxImgCities, cxImgStates, cxImgCompanies, cxImgTags})
        image->hide();
}

void TfrmDeleteConfirm::FormShow()
{
    setWindowTitle(QStringLiteral("Delete"));
    // Child widgets appear with their parent unless hidden explicitly, so all are hidden before
    // one is picked.
    HideAllImages();
    // Stays null for a value outside the cases below; the dialog then shows no picture and an
    // empty message, but its buttons still work.
    QLabel* image = nullptr;
    QString message;
    switch (FObjectType)
    {
    case otContact:
        image = cxImgContact;
        message = QStringLiteral("Delete Contact?");
        break;
    case otCities:
        image = cxImgCities;
        message = QStringLiteral("Delete Cities/Providers?");
        break;
    case otStates:
        image = cxImgStates;
        message = QStringLiteral("Delete States?");
        break;
    case otCompanies:
        image = cxImgCompanies;
        message = QStringLiteral("Delete Companies?");
        break;
    case otTags:
        image = cxImgTags;
        message = QStringLiteral("Delete Tags?");
        break;
    }
    if (image)
        image->show();
    aslMessage->setText(message);
}

int ShowDeleteConfirm(TObjectType aObjectType)
{
    TfrmDeleteConfirm dialog(aObjectType);
    // Closing the window by its frame or with Escape arrives as mrCancel through
    // TModalForm::reject, so mrOk comes only from the OK button.
    return dialog.exec();
}
