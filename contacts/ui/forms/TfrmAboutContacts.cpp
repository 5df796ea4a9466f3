/*
 * Builds and fills the About dialog with its three tabs. The constructor creates the pages and
 * then connects the links on them; the texts that may differ between showings are filled in later,
 * by FormShow, which showEvent runs each time the dialog appears. FOptions and FData supply the
 * folders, database and backups, and either may be null, which leaves its boxes empty. Clicks on
 * the links all go through ShellOpen, which calls OnShellOpen and shows an error dialog when that
 * returns false.
 */
#include "TfrmAboutContacts.h"

#include "SpecialFolders.h"
#include "TFileVersionInfo.h"
#include "TLinkLabel.h"
#include "TPathEdit.h"
#include "TQorApplication.h"
#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "TfrmShowError.h"
#include "uNoProgramToOpen.h"
#include "uZubUtilGui.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// The program's own addresses, set on every showing.
// The project's README beside the programs; without it the link is left out.
const char kQorReadme[] = "README.md";
const char kQorForum[] = "https://forum.qor.example.org";
const char kQorSupportMail[] = "support@qor.example.org";
// The maker's details on the "Credits" page.
const char kMakerName[] = "Ostrel Software";
const char kMakerStreet[] = "12 Linden Lane";
const char kMakerTown[] = "4020 Riverton";
const char kMakerMail[] = "office@ostrel.example.org";
const char kMakerPage[] = "https://www.ostrel.example.org";
const char kDeveloper[] = "Jana Horvat";
const char kProjectManager[] = "Tomas Berg";

// The pieces join without anything between them, so each needs its own trailing space or line
// break. The text is read as Latin-1, so other characters would come out wrong.
const char kLicence[] =
    "Qor Contacts licence agreement\n\n"
    "This program is licensed, not sold. You may install and use it on any computer you "
    "use yourself and make copies for backup.\n\n"
    "You may not sell, rent or lend the program, and you may not remove or change its "
    "copyright notices.\n\n"
    "The program is provided as is, without warranty of any kind. In no event shall the "
    "maker be liable for any damages arising from its use, including lost data; keep "
    "backups of your contacts database.";

const QColor kLinkColor(0, 128, 255);

// An open address book with a person on the left page.
QPixmap AboutPicture(const QSize& aSize, const QColor& aCover)
{
    QPixmap picture(aSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is measured from this frame, so the same drawing serves both sizes used
    // here, 220 by 150 and 120 by 80.
    const QRectF book(8, 8, aSize.width() - 16, aSize.height() - 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(aCover);
    painter.drawRoundedRect(book, 10, 10);
    // At 220 by 150 the book is 204 wide, so a page is 204 / 2 - 10 = 92 wide. The left one runs
    // from 16 to 108 and the right one from 112 to 204, leaving a spine of 4 and a cover edge of
    // 8.
    const QRectF left(book.left() + 8, book.top() + 8, book.width() / 2 - 10, book.height() - 16);
    const QRectF right(book.center().x() + 2, left.top(), left.width(), left.height());
    painter.setBrush(QColor(255, 253, 245));
    painter.drawRoundedRect(left, 4, 4);
    painter.drawRoundedRect(right, 4, 4);
    painter.setBrush(aCover);
    // Head and shoulders scale with the page: 92 wide gives a radius of about 15.
    const qreal radius = left.width() / 6;
    painter.drawEllipse(QPointF(left.center().x(), left.top() + left.height() / 3), radius, radius);
    // The shoulders are 3.6 radii wide and start 1.8 to the left, so they are centred under the
    // head. They begin 1.3 radii below its centre, which leaves a small gap.
    painter.drawRoundedRect(QRectF(left.center().x() - radius * 1.8,
                                   left.top() + left.height() / 3 + radius * 1.3, radius * 3.6,
                                   radius * 2.2),
                            radius, radius);
    painter.setBrush(QColor(180, 180, 170));
    // Five lines of an address, spread over the right page whatever its size.
    const qreal step = right.height() / 6;
    for (int line = 0; line < 5; ++line)
    {
        // With a page 118 high the step is about 19.7; the last line starts 4.7 steps down, at
        // about 92, and ends near 100, still on the page. Odd lines are 14 shorter, so the block
        // looks like written text.
        painter.drawRoundedRect(QRectF(right.left() + 8, right.top() + step * (line + 0.7),
                                       right.width() - (line % 2 ? 30 : 16), step / 2.5),
                                3, 3);
    }
    return picture;
}

// A read-only box in a row of its own, captioned on its left; long folder
// and file names elide in the middle.
QLineEdit* AddReadOnlyRow(QFormLayout* aLayout, const QString& aCaption, const char* aName)
{
    // Made without a parent: the layout gives the box to the widget it is installed on.
    auto* box = new TPathEdit;
    box->setObjectName(QString::fromLatin1(aName));
    aLayout->addRow(aCaption, box);
    return box;
}

QGroupBox* Group(const QString& aTitle, QWidget* aParent)
{
    auto* group = new QGroupBox(aTitle, aParent);
    return group;
}

// A caption above its box.
void AddCaptioned(QFormLayout* aLayout, const QString& aCaption, QWidget* aBox)
{
    // A row of one widget spans both columns, which puts the caption on a line of its own and
    // gives the box the full width.
    aLayout->addRow(new QLabel(aCaption));
    aLayout->addRow(aBox);
}
} // namespace

TfrmAboutContacts::TfrmAboutContacts(TdmZubOptions* aOptions, TdmABSData* aData, QWidget* aParent)
    : QDialog(aParent), FOptions(aOptions), FData(aData)
{
    setObjectName(QStringLiteral("frmAboutContacts"));
    setWindowTitle(QStringLiteral("About QorContacts"));
    resize(351, 481);
    // openUrl returns false when the target could not be opened, and ShellOpen relies on that
    // result.
    OnShellOpen = [](const QString& aTarget) { return QDesktopServices::openUrl(QUrl(aTarget)); };

    auto* layout = new QVBoxLayout(this);
    pgcAbout = new QTabWidget(this);
    pgcAbout->setObjectName(QStringLiteral("pgcAbout"));
    pgcAbout->setTabPosition(QTabWidget::South);
    pgcAbout->setTabShape(QTabWidget::Triangular);
    // The pages must be built before the connections below, because the builders create the link
    // labels that are connected there. addTab also takes over each page, which is made without a
    // parent.
    pgcAbout->addTab(BuildAboutPage(), QStringLiteral("About"));
    pgcAbout->addTab(BuildCreditsPage(), QStringLiteral("Credits"));
    pgcAbout->addTab(BuildApplicationDataPage(), QStringLiteral("Application Data"));
    pgcAbout->setCurrentIndex(0);
    layout->addWidget(pgcAbout, 1);

    // Has no text yet; FormShow sets it, or hides the label when there is no file to link to.
    cxLblQorWeb = new TLinkLabel(this);
    cxLblQorWeb->setObjectName(QStringLiteral("cxLblQorWeb"));
    cxLblQorWeb->SetNormalStyle(kLinkColor, true);
    layout->addWidget(cxLblQorWeb, 0, Qt::AlignHCenter);

    cxBtnOK = new QPushButton(QStringLiteral("OK"), this);
    cxBtnOK->setObjectName(QStringLiteral("cxBtnOK"));
    // Enter then presses this button.
    cxBtnOK->setDefault(true);
    layout->addWidget(cxBtnOK, 0, Qt::AlignRight);

    connect(cxBtnOK, &QPushButton::clicked, this, &TfrmAboutContacts::cxBtnOKClick);
    connect(cxLblQorWeb, &TLinkLabel::Clicked, this, &TfrmAboutContacts::cxLblQorWebClick);
    connect(cxLblQorSupportMail, &TLinkLabel::Clicked, this,
            &TfrmAboutContacts::cxLblQorSupportMailClick);
    connect(cxLabel5, &TLinkLabel::Clicked, this, &TfrmAboutContacts::cxLabel5Click);
    connect(cxLblQorForum, &TLinkLabel::Clicked, this, &TfrmAboutContacts::cxLblQorForumClick);
    connect(cxImage2, &TLinkLabel::Clicked, this, &TfrmAboutContacts::cxImage2Click);
}

QWidget* TfrmAboutContacts::BuildAboutPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabAbout"));
    auto* layout = new QVBoxLayout(page);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("imgAbout"));
    picture->setPixmap(AboutPicture(QSize(220, 150), QColor(44, 92, 150)));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    aslVersion = new QLabel(page);
    aslVersion->setObjectName(QStringLiteral("aslVersion"));
    aslVersion->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    // Set in pixels, so the height does not follow the screen's font resolution.
    font.setPixelSize(19);
    aslVersion->setFont(font);
    layout->addWidget(aslVersion);
    memLicence = new QPlainTextEdit(QString::fromLatin1(kLicence), page);
    memLicence->setObjectName(QStringLiteral("memLicence"));
    memLicence->setReadOnly(true);
    layout->addWidget(memLicence, 1);
    return page;
}

QWidget* TfrmAboutContacts::BuildCreditsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabCredits"));
    auto* layout = new QVBoxLayout(page);

    QGroupBox* company = Group(QStringLiteral("Company"), page);
    auto* companyLayout = new QVBoxLayout(company);
    for (const char* line : {kMakerName, kMakerStreet, kMakerTown})
        companyLayout->addWidget(new QLabel(QString::fromLatin1(line), company));
    // The mail address is a link and so is made apart from the plain lines above. Its text is also
    // what cxLabel5Click opens, so it must stay a bare address.
    cxLabel5 = new TLinkLabel(company);
    cxLabel5->setObjectName(QStringLiteral("cxLabel5"));
    cxLabel5->setText(QString::fromLatin1(kMakerMail));
    companyLayout->addWidget(cxLabel5);
    layout->addWidget(company);

    QGroupBox* team = Group(QStringLiteral("Development Team"), page);
    auto* teamLayout = new QFormLayout(team);
    edtDeveloper = AddReadOnlyRow(teamLayout, QStringLiteral("Developer"), "edtDeveloper");
    edtDeveloper->setText(QString::fromLatin1(kDeveloper));
    edtProjectManager =
        AddReadOnlyRow(teamLayout, QStringLiteral("Project Manager"), "edtProjectManager");
    edtProjectManager->setText(QString::fromLatin1(kProjectManager));
    layout->addWidget(team);

    QGroupBox* support = Group(QStringLiteral("Support"), page);
    auto* supportLayout = new QFormLayout(support);
    // Left empty here; FormShow fills in the address.
    cxLblQorSupportMail = new TLinkLabel(support);
    cxLblQorSupportMail->setObjectName(QStringLiteral("cxLblQorSupportMail"));
    supportLayout->addRow(QStringLiteral("Mail:"), cxLblQorSupportMail);
    // The caption is a label of its own, not a string handed to addRow, so that it can be hidden
    // together with the link.
    lblForum = new QLabel(QStringLiteral("Forum:"), support);
    cxLblQorForum = new TLinkLabel(support);
    cxLblQorForum->setObjectName(QStringLiteral("cxLblQorForum"));
    supportLayout->addRow(lblForum, cxLblQorForum);
    // The forum's line is there but not shown.
    lblForum->hide();
    cxLblQorForum->hide();
    layout->addWidget(support);

    cxImage2 = new TLinkLabel(page);
    cxImage2->setObjectName(QStringLiteral("cxImage2"));
    // The picture goes in before SetNormalStyle, which looks for a pixmap to choose between the
    // text style and the border style. The other way round the transparent border would be missing
    // until the mouse first came over, and the picture would then shift.
    cxImage2->setPixmap(AboutPicture(QSize(120, 80), QColor(150, 70, 44)));
    cxImage2->SetNormalStyle(kLinkColor, false);
    layout->addWidget(cxImage2, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmAboutContacts::BuildApplicationDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabApplicationData"));
    auto* layout = new QVBoxLayout(page);

    QGroupBox* directories = Group(QStringLiteral("Directories"), page);
    auto* dirLayout = new QFormLayout(directories);
    edtApplication = AddReadOnlyRow(dirLayout, QStringLiteral("Application"), "edtApplication");
    edtData = AddReadOnlyRow(dirLayout, QStringLiteral("Data"), "edtData");
    edtBackup = AddReadOnlyRow(dirLayout, QStringLiteral("Backup"), "edtBackup");
    layout->addWidget(directories);

    QGroupBox* database = Group(QStringLiteral("Database"), page);
    auto* dbLayout = new QFormLayout(database);
    edtDatabase = AddReadOnlyRow(dbLayout, QStringLiteral("Database"), "edtDatabase");
    // Not made with AddReadOnlyRow, which puts the caption on the left; here it goes above, so a
    // long file name has the whole width.
    edtLastBackupDatabase = new TPathEdit(database);
    edtLastBackupDatabase->setObjectName(QStringLiteral("edtLastBackupDatabase"));
    AddCaptioned(dbLayout, QStringLiteral("Last Backup Database"), edtLastBackupDatabase);
    memBackupDatabases = new QPlainTextEdit(database);
    memBackupDatabases->setObjectName(QStringLiteral("memBackupDatabases"));
    memBackupDatabases->setReadOnly(true);
    memBackupDatabases->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddCaptioned(dbLayout, QStringLiteral("Backup Databases"), memBackupDatabases);
    // The stretch gives spare height to this group, where the list of backups can use it.
    layout->addWidget(database, 1);

    QGroupBox* general = Group(QStringLiteral("General"), page);
    auto* generalLayout = new QFormLayout(general);
    edtSkinName = AddReadOnlyRow(generalLayout, QStringLiteral("Skin Name"), "edtSkinName");
    layout->addWidget(general);
    return page;
}

void TfrmAboutContacts::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Centred at the first showing only, so a dialog the user has moved stays there when shown
    // again.
    if (!FCentred)
    {
        CenterOnScreen(this);
        FCentred = true;
    }
    // An exception must not leave an event handler and pass into Qt, so a failure while filling is
    // reported and the dialog still appears.
    try
    {
        FormShow();
    }
    catch (...)
    {
        TQorApplication::HandleException(objectName(), std::current_exception());
    }
}

// Everything here is read anew at each showing, so changed folders, a new backup or a README that
// has come or gone are picked up.
void TfrmAboutContacts::FormShow()
{
    FillApplicationData();
    cxLblQorSupportMail->setText(QString::fromLatin1(kQorSupportMail));
    cxLblQorForum->setText(QString::fromLatin1(kQorForum));
    // The name is appended as it is, so the folder has to end with a separator.
    const QString readme = GetProgramDir() + QString::fromLatin1(kQorReadme);
    // isFile also turns down a folder of that name.
    const bool hasReadme = QFileInfo(readme).isFile();
    // The shown text is the link's target too: cxLblQorWebClick opens what stands here, so it has
    // to be a complete file URL.
    cxLblQorWeb->setText(hasReadme ? QUrl::fromLocalFile(readme).toString() : QString());
    cxLblQorWeb->setVisible(hasReadme);
    aslVersion->setText(OwnFileVersionInfo().GetShortVersionStr());
}

void TfrmAboutContacts::FillApplicationData()
{
    // Both the options and their common part may be null; the boxes are then emptied, not left
    // with the values of an earlier showing.
    const TCommon* common = FOptions ? FOptions->Common() : nullptr;
    edtApplication->setText(common ? common->AppDir() : QString());
    edtData->setText(common ? common->DataDir() : QString());
    edtBackup->setText(FOptions ? FOptions->BackupPath() : QString());
    edtDatabase->setText(common ? common->DatabaseName() : QString());
    edtSkinName->setText(common ? common->Skin() : QString());
    // Long folder names show from their start.
    for (QLineEdit* box : {edtApplication, edtData, edtBackup, edtDatabase})
        box->setCursorPosition(0);

    const QString lastBackup = FData ? FData->LastBackupDBPath() : QString();
    // Only the file name is shown; the folder stands in the Backup box.
    edtLastBackupDatabase->setText(lastBackup.isEmpty() ? QString()
                                                        : QFileInfo(lastBackup).fileName());
    memBackupDatabases->clear();
    const QStringList backups = FData ? FData->GetBackupFilesList() : QStringList();
    QStringList lines;
    for (int i = 0; i < backups.size(); ++i)
        lines << QString::number(i + 1) + QStringLiteral(": ") +
                     QFileInfo(backups.at(i)).fileName();
    memBackupDatabases->setPlainText(lines.join('\n'));
}

void TfrmAboutContacts::cxBtnOKClick()
{
    // Closing a QDialog rejects it, so a caller of exec does not get Accepted from this button.
    close();
}

void TfrmAboutContacts::ShellOpen(const QString& aTarget)
{
    // Without a program for the link nothing would happen at all.
    if (OnShellOpen && !OnShellOpen(aTarget))
        ShowErrorDialog(QStringLiteral("Error"), windowTitle(), NoProgramToOpen(QUrl(aTarget)));
}

void TfrmAboutContacts::cxLblQorWebClick()
{
    ShellOpen(cxLblQorWeb->text());
}

void TfrmAboutContacts::cxLblQorSupportMailClick()
{
    // The label shows the bare address; the scheme added here is what makes the system choose a
    // mail program.
    ShellOpen(QStringLiteral("mailto:") + cxLblQorSupportMail->text());
}

void TfrmAboutContacts::cxLabel5Click()
{
    ShellOpen(QStringLiteral("mailto:") + cxLabel5->text());
}

void TfrmAboutContacts::cxLblQorForumClick()
{
    ShellOpen(cxLblQorForum->text());
}

void TfrmAboutContacts::cxImage2Click()
{
    // A picture label has no text to take the target from, so it comes from the constant.
    ShellOpen(QString::fromLatin1(kMakerPage));
}
