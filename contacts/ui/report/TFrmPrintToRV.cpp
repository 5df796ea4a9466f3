/*
 * Shows a contact report in a read-only text view and as print pages, and prints, exports, saves
 * or loads it. The document of rvOne is the one source: the builder writes into it, and preview,
 * printing, export and saving read from it. The first showing builds the report, and so does each
 * change of a section button, so the contact IDs must be set before that. The preview is then laid
 * out again and its zoom and page number are copied into the toolbar. FSyncing is raised during
 * that copying, so the toolbar's own handlers do not send the values back.
 */
#include "TFrmPrintToRV.h"

#include "EQorException.h"
#include "TContactReportBuilder.h"
#include "TScreenTipRepository.h"
#include "TdmABSData.h"
#include "TfrmSetGetDB.h"
#include "TfrmShowError.h"
#include "uActionSetup.h"
#include "uCommandPictures.h"
#include "uFileDialogFolder.h"
#include "uModalResult.h"
#include "uPrintDocument.h"
#include "uReportFile.h"
#include "uRichViewGnostIce.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace
{
// Written in the same "description|pattern|" form as the export filters, because AskReportFile
// passes it through DialogFilterToNameFilters.
const QString ReportFileFilter = QStringLiteral("Rich View Format (*.rvf)|*.rvf|");

// The pictures of the commands, by their index among the program's command pictures.
enum TReportPicture
{
    // Only the first entry is tied to the program's list; the others count up from it, so their
    // order must follow that list.
    rpDetails = cpReportDetails,
    rpNumbers,
    rpNetstuff,
    rpAddresses,
    rpReport,
    rpPreview,
    rpPrint,
    rpQuickPrint,
    rpPDF,
    rpHTML,
    rpRTF,
    rpSave,
    rpLoad,
    rpClose,
    rpFirst,
    rpPrev,
    rpNext,
    rpLast
};
// An entry added to one of the two lists alone shifts its last value and stops the build here.
static_assert(int(rpLast) == int(cpReportLastPage));

QToolButton* CommandButton(QAction* aAction, bool aLarge)
{
    auto* button = new QToolButton;
    // The three-letter prefix is swapped: "actPrint" gives "btnPrint". The action must therefore
    // have its object name before its button is made.
    button->setObjectName(QStringLiteral("btn") + aAction->objectName().mid(3));
    // The button takes text, icon, tip, enabled and checked state from the action and follows
    // later changes, so the form only ever updates actions.
    button->setDefaultAction(aAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(aLarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    button->setIconSize(aLarge ? QSize(32, 32) : QSize(16, 16));
    return button;
}
// Each state gets a 16 and a 32 pixel picture, so neither the small nor the large buttons have to
// scale one.
QIcon ActionIcon(int aPicture)
{
    QIcon icon;
    for (const int size : {16, 32})
    {
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psNormal)));
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psHot)), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psDisabled)),
                       QIcon::Disabled);
    }
    return icon;
}

// The screen tips belong to the application module; without them the caption serves.
QString ActionToolTip(const TScreenTipRepository* aTips, const char* aTip)
{
    const TScreenTipRepository::TScreenTip* tip =
        aTips ? aTips->Find(QString::fromLatin1(aTip)) : nullptr;
    // Header and description are plain text placed into rich text, so they are escaped; a "<" in
    // them would otherwise be read as markup. Both go into one arg call, which keeps a "%2" inside
    // the header from being replaced.
    return tip ? QStringLiteral("<b>%1</b><br/>%2")
                     .arg(tip->Header.toHtmlEscaped(), tip->Description.toHtmlEscaped())
               : QString();
}
} // namespace

// The order of the steps matters: actions before the ribbon that shows them, the printer before
// the preview that draws on it, and rvOne before the builder that fills its document. No report is
// built here, since the contact IDs are set after construction.
TFrmPrintToRV::TFrmPrintToRV(TdmABSData& aData, const TScreenTipRepository* aTips, QWidget* aParent)
    : QDialog(aParent), RVPrintRep(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FrmPrintToRV"));
    setWindowTitle(QStringLiteral("Print Contacts"));
    resize(900, 700);

    RVPrintRep->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    RVPrintRep->setDocName(QString());

    SetUpActions(
        {
            {&actDetails, "actDetails", nullptr, "Contact Details", rpDetails,
             "stPrintContactDetails"},
            {&actNumbers, "actNumbers", nullptr, "Phone Numbers", rpNumbers,
             "stPrintContactNumbers"},
            {&actNetstuff, "actNetstuff", nullptr, "Net Links", rpNetstuff,
             "stPrintContactNetstuff"},
            {&actAddresses, "actAddresses", nullptr, "Addresses", rpAddresses,
             "stPrintContactAddr"},
            {&actReport, "actReport", nullptr, "Report View", rpReport, "stPrintContactReport"},
            {&actPreview, "actPreview", nullptr, "Preview", rpPreview, "stPrintContactPreview"},
            {&actPrint, "actPrint", nullptr, "Print", rpPrint, "stPrintContactPrint"},
            {&actQuickPrint, "actQuickPrint", nullptr, "Quick Print", rpQuickPrint,
             "stPrintContactsQuickPrint"},
            {&actExportPDF, "actExportPDF", nullptr, "To PDF", rpPDF, "stPrintContactPDF"},
            {&actExportHTML, "actExportHTML", nullptr, "To HTML", rpHTML, "stPrintContactHTML"},
            {&actExportRTF, "actExportRTF", nullptr, "To RTF", rpRTF, "stPrintContactRTF"},
            {&actSave, "actSave", nullptr, "Save Report", rpSave, "stPrintContactSave"},
            {&actFileLoad, "actFileLoad", nullptr, "Load Report", rpLoad, "stPrintContactsLoad"},
            {&actClose, "actClose", nullptr, "Close", rpClose, "stPrintContactClose"},
            {&actPageFirst, "actPageFirst", nullptr, "First Page", rpFirst, "stPrintPageFirst"},
            {&actPagePrev, "actPagePrev", nullptr, "Previous Page", rpPrev, "stPrintPagePrev"},
            {&actPageNext, "actPageNext", nullptr, "Next Page", rpNext, "stPrintPageNext"},
            {&actPageLast, "actPageLast", nullptr, "Last page", rpLast, "stPrintPageLast"},
        },
        &ActionIcon, this, [aTips](const char* aTip) { return ActionToolTip(aTips, aTip); });
    // Tool buttons show the icon text, so only the button's wording changes; the action's own text
    // stays.
    actPreview.setIconText(QStringLiteral("Preview Report"));

    for (QAction* section : {&actDetails, &actNumbers, &actNetstuff, &actAddresses})
    {
        section->setCheckable(true);
        section->setChecked(true);
        // The triggered signal comes from a user's click and not from setChecked, so checking the
        // four sections here starts no build.
        connect(section, &QAction::triggered, this, &TFrmPrintToRV::actSectionExecute);
    }
    // The exclusive group keeps exactly one of the two views checked, which lets the toolbar's
    // visibility depend on actPreview alone.
    auto* views = new QActionGroup(this);
    views->setExclusive(true);
    for (QAction* view : {&actReport, &actPreview})
    {
        view->setCheckable(true);
        views->addAction(view);
    }
    actReport.setChecked(true);

    connect(&actReport, &QAction::triggered, this, &TFrmPrintToRV::actReportExecute);
    connect(&actPreview, &QAction::triggered, this, &TFrmPrintToRV::actPreviewExecute);
    connect(&actPageFirst, &QAction::triggered, this, &TFrmPrintToRV::actPageFirstExecute);
    connect(&actPagePrev, &QAction::triggered, this, &TFrmPrintToRV::actPagePrevExecute);
    connect(&actPageNext, &QAction::triggered, this, &TFrmPrintToRV::actPageNextExecute);
    connect(&actPageLast, &QAction::triggered, this, &TFrmPrintToRV::actPageLastExecute);
    connect(&actPrint, &QAction::triggered, this, &TFrmPrintToRV::actPrintExecute);
    connect(&actQuickPrint, &QAction::triggered, this, &TFrmPrintToRV::actQuickPrintExecute);
    connect(&actExportPDF, &QAction::triggered, this,
            [this] { ExportReport(QString::fromLatin1(PdfExportFilter), &gtPDFEngine1); });
    connect(&actExportHTML, &QAction::triggered, this,
            [this] { ExportReport(QString::fromLatin1(HtmlExportFilter), &gtXHTMLEngine1); });
    connect(&actExportRTF, &QAction::triggered, this,
            [this] { ExportReport(QString::fromLatin1(RtfExportFilter), &gtRTFEngine1); });
    connect(&actSave, &QAction::triggered, this, &TFrmPrintToRV::actSaveExecute);
    connect(&actFileLoad, &QAction::triggered, this, &TFrmPrintToRV::actFileLoadExecute);
    // This value ends exec and is what ShowPrintContacts gives back.
    connect(&actClose, &QAction::triggered, this, [this] { done(mrOk); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* ribbon = new QTabWidget;
    ribbon->setObjectName(QStringLiteral("dxRibbon"));
    auto* printTab = new QWidget;
    printTab->setObjectName(QStringLiteral("dxRibbonTabPrint"));
    ribbon->addTab(printTab, QStringLiteral("Print"));
    CreateRibbon(printTab);
    layout->addWidget(ribbon);

    // The bar is built before RVPrintPreview1 exists, so nothing in CreatePreviewBar may touch the
    // preview.
    CreatePreviewBar();
    layout->addWidget(tbrPreview);

    pcMainView = new QTabWidget;
    pcMainView->setObjectName(QStringLiteral("pcMainView"));
    pcMainView->setTabPosition(QTabWidget::South);
    tsView = new QWidget;
    tsView->setObjectName(QStringLiteral("tsView"));
    rvOne = new QTextEdit;
    rvOne->setObjectName(QStringLiteral("rvOne"));
    rvOne->setReadOnly(true);
    // The report shows as on paper, whatever the skin.
    QPalette paper = rvOne->palette();
    // Only base and text colour are fixed; the rest of the palette still comes from the
    // application.
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    rvOne->setPalette(paper);
    (new QVBoxLayout(tsView))->addWidget(rvOne);
    tsPrintPreview = new QWidget;
    tsPrintPreview->setObjectName(QStringLiteral("tsPrintPreview"));
    RVPrintPreview1 = new QPrintPreviewWidget(RVPrintRep.get());
    RVPrintPreview1->setObjectName(QStringLiteral("RVPrintPreview1"));
    (new QVBoxLayout(tsPrintPreview))->addWidget(RVPrintPreview1);
    pcMainView->addTab(tsView, QStringLiteral("Report"));
    pcMainView->addTab(tsPrintPreview, QStringLiteral("Print Preview"));
    layout->addWidget(pcMainView, 1);

    // The preview asks for its pages through this signal, so they come from the same document and
    // the same printer settings as the printed ones.
    connect(RVPrintPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* aPrinter) { rvOne->document()->print(aPrinter); });
    // The preview also changes its zoom by itself, for instance when it fits a page to a resized
    // window; the slider follows through this signal.
    connect(RVPrintPreview1, &QPrintPreviewWidget::previewChanged, this,
            &TFrmPrintToRV::RVPrintPreview1ZoomChanged);
    // Connected after the tabs are added, because adding the first tab already changes the current
    // one. FormShow makes the first call itself.
    connect(pcMainView, &QTabWidget::currentChanged, this, &TFrmPrintToRV::pcMainViewChange);

    // One dialog serves the three exports and the saving of reports, so each use sets its own name
    // filters first.
    sdExport = CreateExportDialog(this);
    odLoad = new QFileDialog(this);
    odLoad->setObjectName(QStringLiteral("odLoad"));
    odLoad->setAcceptMode(QFileDialog::AcceptOpen);
    odLoad->setFileMode(QFileDialog::ExistingFile);
    odLoad->setOption(QFileDialog::DontUseNativeDialog);
    PrepareFileDialog(odLoad);

    // The builder gets rvOne's own document, so a finished build is visible without any copying.
    FBuilder = std::make_unique<TContactReportBuilder>(aData, *rvOne->document());

    // A false result counts as a cancelled dialog, and actPrintExecute then prints nothing.
    OnPrintDialog = [this](QPrinter& aPrinter)
    {
        QPrintDialog dialog(&aPrinter, this);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        return dialog.exec() == QDialog::Accepted;
    };
    OnPrintDocument = [](const QTextDocument& aDocument, QPrinter& aPrinter)
    { PrintDocumentOrReport(aDocument, aPrinter); };

    // The window's own centre is subtracted from the screen's: a 900 by 700 window has its centre
    // at (449, 349), so a screen centre of (959, 539) puts the corner at (510, 190). Without a
    // screen the position is left to the system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here, where the types held by the unique pointers are complete and can be deleted.
TFrmPrintToRV::~TFrmPrintToRV() = default;

void TFrmPrintToRV::CreateRibbon(QWidget* aRibbonTab)
{
    auto* groups = new QHBoxLayout(aRibbonTab);
    groups->setContentsMargins(4, 2, 4, 2);
    // Narrow buttons, close together, so the ribbon fits a 1280 pixel wide
    // screen with the wider fonts of a Linux desktop.
    aRibbonTab->setStyleSheet(QStringLiteral("QToolButton { padding: 2px 3px; }"));
    // The ribbon follows this table from left to right; a new command needs only an entry here
    // once its action is set up.
    const std::pair<const char*, QList<QAction*>> content[] = {
        {"Data to Print", {&actDetails, &actNumbers, &actNetstuff, &actAddresses}},
        {"Current View", {&actReport, &actPreview}},
        {"Print", {&actPrint, &actQuickPrint}},
        {"Export", {&actExportPDF, &actExportHTML, &actExportRTF}},
        {"File", {&actSave, &actFileLoad, &actClose}}};
    for (const auto& [caption, actions] : content)
    {
        auto* group = new QWidget;
        // Spaces are removed for the object name: "Data to Print" becomes "grpDatatoPrint".
        group->setObjectName(QStringLiteral("grp") + QString::fromLatin1(caption).remove(' '));
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(2, 0, 2, 0);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        for (QAction* action : actions)
            row->addWidget(CommandButton(action, true));
        column->addLayout(row);
        auto* label = new QLabel(QString::fromLatin1(caption));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        groups->addWidget(group);
    }
    // The stretch takes up the spare width, so the groups stay together at the left.
    groups->addStretch(1);
}

void TFrmPrintToRV::CreatePreviewBar()
{
    tbrPreview = new QToolBar;
    tbrPreview->setObjectName(QStringLiteral("tbrPreview"));
    tbrPreview->setMovable(false);
    tbrPreview->addWidget(new QLabel(QStringLiteral("Zoom")));
    cxTrBPercent = new QSlider(Qt::Horizontal);
    cxTrBPercent->setObjectName(QStringLiteral("cxTrBPercent"));
    // The slider counts in percent, so its range stands for zoom factors from 0.1 to 3.0.
    cxTrBPercent->setRange(10, 300);
    cxTrBPercent->setTickPosition(QSlider::TicksBelow);
    cxTrBPercent->setTickInterval(10);
    cxTrBPercent->setValue(10);
    cxTrBPercent->setFixedWidth(150);
    tbrPreview->addWidget(cxTrBPercent);
    tbrPreview->addWidget(new QLabel(QStringLiteral("Pages")));
    tbrPreview->addAction(&actPageFirst);
    tbrPreview->addAction(&actPagePrev);
    dxBEdPageNo = new QLineEdit;
    dxBEdPageNo->setObjectName(QStringLiteral("dxBEdPageNo"));
    dxBEdPageNo->setFixedWidth(43);
    tbrPreview->addWidget(dxBEdPageNo);
    dxBSPagesTotal = new QLabel;
    dxBSPagesTotal->setObjectName(QStringLiteral("dxBSPagesTotal"));
    tbrPreview->addWidget(dxBSPagesTotal);
    tbrPreview->addAction(&actPageNext);
    tbrPreview->addAction(&actPageLast);

    // Connected only after the range and the start value are set; those changes would otherwise
    // call the handler while there is no preview yet.
    connect(cxTrBPercent, &QSlider::valueChanged, this,
            &TFrmPrintToRV::cxTrBPercentPropertiesChange);
    connect(dxBEdPageNo, &QLineEdit::textChanged, this, &TFrmPrintToRV::dxBEdPageNoChange);
}

bool TFrmPrintToRV::GetSomeSelected() const
{
    return actDetails.isChecked() || actNumbers.isChecked() || actNetstuff.isChecked() ||
           actAddresses.isChecked();
}

void TFrmPrintToRV::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // A window can be shown again after being hidden; the flag keeps that from building the report
    // a second time.
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TFrmPrintToRV::FormShow()
{
    // The toolbar's visibility is settled before the build, which may take a while for a long
    // list.
    pcMainViewChange();
    RebuildReport();
}

// Keeps the view buttons right when the user clicks a tab instead of a button. Since setChecked
// does not emit triggered, the button's handler is not called in return.
void TFrmPrintToRV::pcMainViewChange()
{
    if (pcMainView->currentWidget() == tsView)
        actReport.setChecked(true);
    else if (pcMainView->currentWidget() == tsPrintPreview)
        actPreview.setChecked(true);
    tbrPreview->setVisible(actPreview.isChecked());
}

void TFrmPrintToRV::actReportExecute()
{
    // Changing the tab leads to pcMainViewChange, which shows or hides the toolbar, so that is not
    // done here.
    pcMainView->setCurrentWidget(actReport.isChecked() ? tsView : tsPrintPreview);
}

void TFrmPrintToRV::actPreviewExecute()
{
    pcMainView->setCurrentWidget(actPreview.isChecked() ? tsPrintPreview : tsView);
}

void TFrmPrintToRV::actSectionExecute()
{
    RebuildReport();
}

void TFrmPrintToRV::RebuildReport()
{
    // The values go in by position: details, numbers, net links, addresses. Reading the buttons at
    // each build means no second copy of their state has to be kept.
    FBuilder->Sections = {actDetails.isChecked(), actNumbers.isChecked(), actNetstuff.isChecked(),
                          actAddresses.isChecked()};
    // A list of contacts takes precedence; the single ID counts only when the list is empty.
    if (!FContactIDS.isEmpty())
        BuildListReport();
    else
        BuildSingleReport();
    // The preview does not watch the document, so it has to be told after each build.
    RefreshPreview();
}

void TFrmPrintToRV::BuildSingleReport()
{
    FBuilder->BuildSingleReport(FContactID);
}

void TFrmPrintToRV::BuildListReport()
{
    // The work runs inside the call, which passes the lambda a widget to report progress to.
    RunWithProgress(
        QStringLiteral("Generating Report For All Selected Contacts"),
        QStringLiteral("Generating Report"), QStringLiteral("Report"),
        [this](QWidget* aSender) { BuildListReportProc(aSender); }, false);
}

void TFrmPrintToRV::BuildListReportProc(QWidget* aSender)
{
    // An empty list would also give the progress window the limits 1 to 0.
    if (FContactIDS.isEmpty())
        return;
    // When the widget is not a TfrmSetGetDB this is null; the report is still built, but without
    // progress and without a way to cancel.
    auto* progress = qobject_cast<TfrmSetGetDB*>(aSender);
    if (progress)
        progress->SetLimits(1, int(FContactIDS.size()));
    FBuilder->BuildListReport(
        FContactIDS, [progress] { return progress && progress->Cancelled(); },
        [progress](int aIndex)
        {
            if (!progress)
                return;
            progress->UpdateMessage(QStringLiteral("Adding Contact: %1").arg(aIndex));
            // The limits start at 1, so index 0 moves the bar to 1.
            progress->StepTo(aIndex + 1);
            // Pending events are handled between contacts, so the window repaints and a click on
            // its cancel button is noticed by the next Cancelled query.
            QCoreApplication::processEvents();
        });
}

void TFrmPrintToRV::RefreshPreview()
{
    // This lays the pages out at once, so zoom and page count read below are the new ones. It must
    // come before FSyncing is raised: it can reach RVPrintPreview1ZoomChanged, which lowers the
    // flag when it ends.
    RVPrintPreview1->updatePreview();
    FSyncing = true;
    // A fitted zoom of 0.456 shows as 46. Without the flag the slider would write 0.46 back and
    // end the fitting.
    cxTrBPercent->setValue(int(std::lround(RVPrintPreview1->zoomFactor() * 100)));
    dxBEdPageNo->setText(QString::number(RVPrintPreview1->currentPage()));
    dxBSPagesTotal->setText(QString::number(RVPrintPreview1->pageCount()));
    FSyncing = false;
    alRVPrintUpdate();
}

void TFrmPrintToRV::ShowPage(int aPage)
{
    RVPrintPreview1->setCurrentPage(aPage);
    FSyncing = true;
    // The number is read back from the preview instead of taken from aPage, so the box shows the
    // page really reached.
    dxBEdPageNo->setText(QString::number(RVPrintPreview1->currentPage()));
    FSyncing = false;
    alRVPrintUpdate();
}

void TFrmPrintToRV::actPageFirstExecute()
{
    ShowPage(1);
}
void TFrmPrintToRV::actPagePrevExecute()
{
    // Needs no range check of its own, because alRVPrintUpdate disables the action on the first
    // page, as it does for the next page on the last one.
    ShowPage(RVPrintPreview1->currentPage() - 1);
}
void TFrmPrintToRV::actPageNextExecute()
{
    ShowPage(RVPrintPreview1->currentPage() + 1);
}
void TFrmPrintToRV::actPageLastExecute()
{
    ShowPage(RVPrintPreview1->pageCount());
}

void TFrmPrintToRV::dxBEdPageNoChange()
{
    if (FSyncing)
        return;
    bool ok = false;
    int page = dxBEdPageNo->text().trimmed().toInt(&ok);
    // Text that is no number, such as the box emptied before typing, stays on the current page.
    if (!ok)
        page = RVPrintPreview1->currentPage();
    // With 5 pages, 7 gives 5 and 0 gives 1. The inner maximum keeps the upper bound at 1 when
    // there are no pages. The typed text itself is not rewritten.
    page = qMin(qMax(page, 1), qMax(RVPrintPreview1->pageCount(), 1));
    RVPrintPreview1->setCurrentPage(page);
    alRVPrintUpdate();
}

void TFrmPrintToRV::cxTrBPercentPropertiesChange()
{
    // Only a change made by the user may set the zoom; the slider is also moved to display it.
    if (FSyncing)
        return;
    RVPrintPreview1->setZoomMode(QPrintPreviewWidget::CustomZoom);
    RVPrintPreview1->setZoomFactor(cxTrBPercent->value() / 100.0);
}

void TFrmPrintToRV::RVPrintPreview1ZoomChanged()
{
    FSyncing = true;
    // The slider clamps what it is given: a factor of 0.05 shows as 10, while the preview keeps
    // 0.05.
    cxTrBPercent->setValue(int(std::lround(RVPrintPreview1->zoomFactor() * 100)));
    FSyncing = false;
}

// Must be called after each change of page, page count or sections, as no signal leads here by
// itself. Exporting and saving need at least one checked section; printing does not.
void TFrmPrintToRV::alRVPrintUpdate()
{
    const bool some = GetSomeSelected();
    for (QAction* action : {&actExportPDF, &actExportHTML, &actExportRTF, &actSave})
        action->setEnabled(some);
    const int page = RVPrintPreview1->currentPage();
    const int count = RVPrintPreview1->pageCount();
    // On page 1 of 1 all four page commands are off; on page 2 of 3 all four are on.
    actPageFirst.setEnabled(page > 1);
    actPagePrev.setEnabled(page > 1);
    actPageNext.setEnabled(page < count);
    actPageLast.setEnabled(page < count);
    actPrint.setEnabled(true);
    actQuickPrint.setEnabled(true);
}

void TFrmPrintToRV::actPrintExecute()
{
    // The dialog writes its choices straight into RVPrintRep, which lives as long as the form, so
    // they remain for later prints.
    if (!OnPrintDialog || !OnPrintDialog(*RVPrintRep))
        return;
    switch (RVPrintRep->printRange())
    {
    case QPrinter::Selection:
        return;
    case QPrinter::AllPages:
        // From and to of 0 mean the whole document; this clears a page range left from an earlier
        // print. A range just chosen in the dialog takes the default branch and is kept.
        RVPrintRep->setFromTo(0, 0);
        break;
    default:
        break;
    }
    RVPrintRep->setDocName(QString());
    if (OnPrintDocument)
        OnPrintDocument(*rvOne->document(), *RVPrintRep);
}

void TFrmPrintToRV::actQuickPrintExecute()
{
    bool accepted = false;
    // The box starts at 0, so confirming it unchanged prints nothing; a number has to be typed.
    const QString answer =
        QInputDialog::getText(this, QStringLiteral("Print"), QStringLiteral("Number Of Copies"),
                              QLineEdit::Normal, QStringLiteral("0"), &accepted);
    if (!accepted)
        return;
    const int copies = answer.trimmed().toInt(); // unreadable gives 0
    if (copies <= 0)
        return;
    // The print dialog may have left a page range on the shared printer, while this command prints
    // the whole report.
    RVPrintRep->setPrintRange(QPrinter::AllPages);
    RVPrintRep->setFromTo(0, 0);
    RVPrintRep->setCopyCount(copies);
    // Uncollated, 2 copies of a 3-page report come out as pages 1, 1, 2, 2, 3, 3.
    RVPrintRep->setCollateCopies(false);
    RVPrintRep->setDocName(QString());
    if (OnPrintDocument)
        OnPrintDocument(*rvOne->document(), *RVPrintRep);
}

namespace
{
// The report file aDialog asks for; empty when cancelled.
QString AskReportFile(QFileDialog* aDialog)
{
    // Set at each call, since an export may have left its own filter on the shared save dialog.
    aDialog->setNameFilters(DialogFilterToNameFilters(ReportFileFilter));
    return aDialog->exec() == QDialog::Accepted ? aDialog->selectedFiles().value(0) : QString();
}
} // namespace

void TFrmPrintToRV::actSaveExecute()
{
    const QString chosen = AskReportFile(sdExport);
    if (chosen.isEmpty())
        return;
    // The extension is always appended, as the report files have always been named.
    const QString fileName = chosen + QStringLiteral(".rvf");
    try
    {
        // Saves the document as it stands in the view, which may be a loaded report as well as a
        // built one.
        SaveReportDocument(*rvOne->document(), fileName);
    }
    catch (const EQorException&)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot Save Report!"), fileName);
    }
}

void TFrmPrintToRV::actFileLoadExecute()
{
    const QString fileName = AskReportFile(odLoad);
    if (fileName.isEmpty())
        return;
    try
    {
        // The file is read into the document that the builder otherwise fills, so printing and
        // export then work on the loaded report.
        LoadReportDocument(*rvOne->document(), fileName);
    }
    catch (const EQorException&)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot Load Report!"), fileName);
    }
}

void TFrmPrintToRV::ExportReport(const QString& aFilter, TDocEngine* aEngine)
{
    // RVReportHelper1 takes the copy that is rendered, so the document on screen keeps its own
    // layout.
    ExportRichView(aFilter, aEngine, sdExport, rvOne->document(), &RVReportHelper1, &gtRVNote);
}

int ShowPrintContacts(TdmABSData& aData, const TScreenTipRepository* aTips, int aContactID,
                      const TIntArray& aContactIDs)
{
    TFrmPrintToRV form(aData, aTips);
    // Both IDs must be set before exec, because showing the form builds the report from them.
    form.SetContactIDS(aContactIDs);
    form.SetContactID(aContactID);
    return form.exec();
}
