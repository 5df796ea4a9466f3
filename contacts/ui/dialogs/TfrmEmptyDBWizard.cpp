/*
 * Builds a small modal notice: a title, a picture and a group box listing two ways to add
 * contacts, closed with mrOk by its one button. The constructor creates and arranges every widget
 * but leaves the title label blank, and FormShow supplies its text. The code touches no contact
 * data, so the caller gets nothing back but the modal result.
 */
#include "TfrmEmptyDBWizard.h"

#include "uDialogPictures.h"
#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The row is a child of aParent, and its layout and labels are children of the row, so deleting
// the group box frees them all. The text label's object name is derived from the row's:
// "lblNewContact" gives "lblNewContactText".
QWidget* Entry(QWidget* aParent, const char* aName, TDialogPicture aPicture, const QString& aText)
{
    auto* entry = new QWidget(aParent);
    entry->setObjectName(QString::fromLatin1(aName));
    auto* layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(entry);
    picture->setPixmap(DrawDialogPicture(aPicture, QSize(24, 24)));
    auto* text = new QLabel(aText, entry);
    text->setObjectName(QString::fromLatin1(aName) + QStringLiteral("Text"));
    layout->addWidget(picture);
    layout->addWidget(text, 1);
    return entry;
}
} // namespace

TfrmEmptyDBWizard::TfrmEmptyDBWizard(QWidget* aParent) : TModalForm(aParent)
{
    setObjectName(QStringLiteral("frmEmptyDBWizard"));
    setWindowTitle(QStringLiteral("Empty Database"));
    // Changing a window flag hides a widget that is already visible, so this has to happen before
    // exec shows the dialog.
    setWindowFlag(Qt::Tool);
    resize(460, 260);

    auto* layout = new QVBoxLayout(this);
    aslTitle = new QLabel(this);
    aslTitle->setObjectName(QStringLiteral("aslTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(27);
    aslTitle->setFont(titleFont);
    layout->addWidget(aslTitle);

    // Starts without a parent; addLayout further down hands it to the outer layout, which then
    // owns it.
    auto* middle = new QHBoxLayout();
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgEmpty"));
    picture->setPixmap(DrawDialogPicture(TDialogPicture::EmptyDatabase, QSize(110, 110)));
    middle->addWidget(picture);
    auto* group = new QGroupBox(QStringLiteral("You May Add Contacts By:"), this);
    group->setObjectName(QStringLiteral("grpAddContacts"));
    auto* entries = new QVBoxLayout(group);
    entries->addWidget(Entry(group, "lblNewContact", TDialogPicture::NewContact,
                             QStringLiteral("Choosing \"New Contact\" Action")));
    entries->addWidget(Entry(group, "lblImportOutlook", TDialogPicture::Import,
                             QStringLiteral("Importing Contacts From Outlook")));
    // Takes up the spare height, so the two rows stay together at the top of the group.
    entries->addStretch(1);
    middle->addWidget(group, 1);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    cxBtnOK->setDefault(true);
    connect(cxBtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    bottom->addWidget(cxBtnOK);
    layout->addLayout(bottom);
}

void TfrmEmptyDBWizard::FormShow()
{
    aslTitle->setText(QStringLiteral("You Have No Contacts"));
}

int ShowEmptyDBWizard()
{
    TfrmEmptyDBWizard dialog;
    return dialog.exec();
}
