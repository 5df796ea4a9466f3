/*
 * Builds the contact editor from data-bound widgets, ties the editors to fields of the contacts
 * table, and writes picture and company changes straight into the current row. The constructor
 * only creates and lays out the widgets; until Bind has run they have no table, and
 * PostContactValue refuses to write. What is typed travels through the bindings, while the two
 * buttons take their own path: a chosen file goes through LoadPicture, which limits its size and
 * turns it into PNG bytes, and ClearCompany passes an empty value. Both end in PostContactValue,
 * which edits and posts the row.
 */
#include "TContactPanel.h"

#include "EAbort.h"
#include "TDBDateTimeEdit.h"
#include "TDBImage.h"
#include "TDBImageComboBox.h"
#include "TDBLabel.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDBTextEdit.h"
#include "TTagPanel.h"
#include "TdmABSData.h"
#include "TfrmShowError.h"
#include "uFileDialogFolder.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Names a widget and hands back the same pointer in its own type, so that creating, naming and
// assigning to a typed member fit in one expression.
template <class T> T* Named(T* aWidget, const char* aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}
} // namespace

// The widgets are created without a parent; the layouts give them one once they belong to a
// widget, and Qt then deletes them with the panel. A widget left out of the layouts would have no
// owner.
TContactPanel::TContactPanel(QWidget* aParent) : QGroupBox(QStringLiteral("Contact"), aParent)
{
    setObjectName(QStringLiteral("dxDockPanelContact"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    cxDBLblName = Named(new TDBLabel, "cxDBLblName");
    cxDBLblName->setAlignment(Qt::AlignCenter);
    QFont nameFont = cxDBLblName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    cxDBLblName->setFont(nameFont);
    column->addWidget(cxDBLblName);

    auto* body = new QHBoxLayout;
    // The stretch of 1 gives spare height to the body, so the name above and the tag strip below
    // keep theirs.
    column->addLayout(body, 1);
    auto* pictureColumn = new QVBoxLayout;
    cxDBImgContact = Named(new TDBImage, "cxDBImgContact");
    // The fixed size keeps the panel's layout independent of the stored picture, which may be up
    // to MaxPictureSide on a side.
    cxDBImgContact->setFixedSize(128, 128);
    cxDBImgContact->setScaledContents(true);
    cxDBImgContact->setFrameShape(QFrame::StyledPanel);
    pictureColumn->addWidget(cxDBImgContact);
    cxBtnChangePicture =
        Named(new QPushButton(QStringLiteral("Change Picture")), "cxBtnChangePicture");
    connect(cxBtnChangePicture, &QPushButton::clicked, this,
            &TContactPanel::cxBtnChangePictureClick);
    pictureColumn->addWidget(cxBtnChangePicture);
    pictureColumn->addStretch(1);
    body->addLayout(pictureColumn);

    cxPageControlContact = Named(new QTabWidget, "cxPageControlContact");
    cxPageControlContact->setTabPosition(QTabWidget::South);
    body->addWidget(cxPageControlContact, 1);

    auto* mainPage = new QWidget;
    mainPage->setObjectName(QStringLiteral("tsMain"));
    auto* main = new QFormLayout(mainPage);
    cxDBTxtName = Named(new TDBTextEdit, "cxDBTxtName");
    cxDBTxtLastName = Named(new TDBTextEdit, "cxDBTxtLastName");
    cxDBTxtMiddleName = Named(new TDBTextEdit, "cxDBTxtMiddleName");
    cxDBTxtNickName = Named(new TDBTextEdit, "cxDBTxtNickName");
    cxDBTxtTitle = Named(new TDBTextEdit, "cxDBTxtTitle");
    main->addRow(QStringLiteral("First Name"), cxDBTxtName);
    main->addRow(QStringLiteral("Last Name"), cxDBTxtLastName);
    main->addRow(QStringLiteral("Middle Name"), cxDBTxtMiddleName);
    main->addRow(QStringLiteral("Nick Name"), cxDBTxtNickName);
    main->addRow(QStringLiteral("Title"), cxDBTxtTitle);
    // This row has no parent until addRow takes it into the form; the combo box and the button get
    // the page as their parent at that moment.
    auto* company = new QHBoxLayout;
    cxDBLookCompany = Named(new TDBLookupComboBox, "cxDBLookCompany");
    cxBtnClearCompany = Named(new QPushButton(QStringLiteral("-")), "cxBtnClearCompany");
    cxBtnClearCompany->setFixedWidth(28);
    connect(cxBtnClearCompany, &QPushButton::clicked, this, &TContactPanel::ClearCompany);
    company->addWidget(cxDBLookCompany, 1);
    company->addWidget(cxBtnClearCompany);
    main->addRow(QStringLiteral("Company"), company);
    cxPageControlContact->addTab(mainPage, QStringLiteral("Main"));

    auto* infoPage = new QWidget;
    infoPage->setObjectName(QStringLiteral("tsInformation"));
    auto* info = new QFormLayout(infoPage);
    cxDBDateBirthday = Named(new TDBDateTimeEdit, "cxDBDateBirthday");
    cxDBImgComboSex = Named(new TDBImageComboBox, "cxDBImgComboSex");
    cxDBTxtHobby = Named(new TDBTextEdit, "cxDBTxtHobby");
    cxDBTxtProffesion = Named(new TDBTextEdit, "cxDBTxtProffesion");
    cxDBTxtSpouse = Named(new TDBTextEdit, "cxDBTxtSpouse");
    cxDBTxtJobTitle = Named(new TDBTextEdit, "cxDBTxtJobTitle");
    cxDBMemoDesc = Named(new TDBMemo, "cxDBMemoDesc");
    info->addRow(QStringLiteral("Birthday"), cxDBDateBirthday);
    info->addRow(QStringLiteral("Gender"), cxDBImgComboSex);
    info->addRow(QStringLiteral("Hobby"), cxDBTxtHobby);
    info->addRow(QStringLiteral("Proffession"), cxDBTxtProffesion);
    info->addRow(QStringLiteral("Spouse"), cxDBTxtSpouse);
    info->addRow(QStringLiteral("Job Title"), cxDBTxtJobTitle);
    info->addRow(QStringLiteral("Description:"), cxDBMemoDesc);
    cxPageControlContact->addTab(infoPage, QStringLiteral("Information"));

    pnlTags = Named(new TTagPanel, "pnlTags");
    pnlTags->setFixedHeight(33);
    pnlTags->setProperty("Tag", -1);
    column->addWidget(pnlTags);

    // The default chooser is held by the panel itself, so the captured pointer lives as long as
    // the function does. A replacement must also return an empty string for "nothing chosen".
    OnChoosePictureFile = [this]
    {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Change Picture"), FileDialogFolder(),
            QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
        RememberFileDialogFolder(file);
        return file;
    };
}

// Keeps the address of aData for later writes, so the module must outlive the use of this panel.
void TContactPanel::Bind(TdmABSData& aData)
{
    FData = &aData;
    TDataset* contacts = &aData.tblContacts;
    cxDBLblName->SetDataBinding(contacts, QStringLiteral("calc_name_wide"));
    cxDBImgContact->SetDataBinding(contacts, QStringLiteral("picture"));
    // The strings are field names of the contacts table and have to match its spelling,
    // "proffesion" included.
    const std::pair<TDBTextEdit*, const char*> texts[] = {{cxDBTxtName, "name"},
                                                          {cxDBTxtLastName, "lastname"},
                                                          {cxDBTxtMiddleName, "middlename"},
                                                          {cxDBTxtNickName, "nickname"},
                                                          {cxDBTxtTitle, "title"},
                                                          {cxDBTxtHobby, "hobby"},
                                                          {cxDBTxtProffesion, "proffesion"},
                                                          {cxDBTxtSpouse, "spouse"},
                                                          {cxDBTxtJobTitle, "job_title"}};
    for (const auto& [edit, field] : texts)
        edit->SetDataBinding(contacts, QString::fromLatin1(field));
    // The contact stores only the company's id; the list translates it into a name. A company_id
    // of 7 shows the name of the company whose id is 7.
    cxDBLookCompany->SetListSource(&aData.tblCompanies, QStringLiteral("id"),
                                   {QStringLiteral("name")});
    cxDBLookCompany->SetDataBinding(contacts, QStringLiteral("company_id"));
    cxDBDateBirthday->SetDataBinding(contacts, QStringLiteral("birthday"));
    cxDBImgComboSex->SetItems(aData.cxEditImgComboSex);
    cxDBImgComboSex->SetDataBinding(contacts, QStringLiteral("gender"));
    cxDBMemoDesc->SetDataBinding(contacts, QStringLiteral("desc"));
}

// Returns true only when the row has been posted. Both failure paths end here with false, so
// callers need not catch or report anything.
bool TContactPanel::PostContactValue(const QString& aField, const QVariant& aValue)
{
    // The order matters: the table can be asked only once Bind has set FData, and the row only
    // means something while the table is open. A negative row means there is no current contact.
    if (!FData || !FData->tblContacts.Active() || FData->tblContacts.CurrentRow() < 0)
        return false;
    TABSTable& contacts = FData->tblContacts;
    try
    {
        contacts.Edit();
        contacts.FieldByName(aField).SetValue(aValue);
        contacts.Post();
        return true;
    }
    catch (const EAbort&)
    {
        return false; // the table's error handler has told why and undone it
    }
    catch (const std::exception& error)
    {
        // Drops the half-made edit before the dialog opens, so the row is not left in editing
        // while the user reads the message.
        contacts.Cancel();
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Contact"),
                        QString::fromUtf8(error.what()));
        return false;
    }
}

bool TContactPanel::LoadPicture(const QString& aFileName)
{
    QImageReader reader(aFileName);
    // Applies the orientation stored in a photo to its pixels, so the PNG made from them stands
    // upright without it.
    reader.setAutoTransform(true);
    // Decoding a huge picture only to shrink it would take all the memory.
    const QSize size = reader.size();
    // A picture of 8000 by 6000 is read as 4096 by 3072; one of 3000 by 2000 is left alone. The
    // box is square, so the limit still holds when the orientation swaps width and height. A
    // format that cannot tell its size beforehand gives an invalid size and is read unscaled.
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide))
        reader.setScaledSize(size.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Change Picture"),
                        QStringLiteral("The file is not a picture that can be read: ") + aFileName +
                            QStringLiteral("\n") + reader.errorString());
        return false;
    }
    // Whatever the file's format was, the field receives PNG, which loses nothing of the decoded
    // pixels.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return PostContactValue(QStringLiteral("picture"), png);
}

void TContactPanel::ClearCompany()
{
    // No company is stored as no reference at all.
    PostContactValue(QStringLiteral("company_id"), QVariant());
}

void TContactPanel::cxBtnChangePictureClick()
{
    // An unset chooser counts as a cancelled one; calling an empty std::function would throw.
    const QString file = OnChoosePictureFile ? OnChoosePictureFile() : QString();
    if (!file.isEmpty())
        LoadPicture(file);
}
