#include "TfrmContactView.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "ERegistryException.h"
#include "SpecialFolders.h"
#include "TAddressCardView.h"
#include "TButtonCellDelegate.h"
#include "TCommandLine.h"
#include "TContactCardDelegate.h"
#include "TContactCardsFilter.h"
#include "TContactPanel.h"
#include "TDBRichViewEdit.h"
#include "TDatasetModel.h"
#include "TDetailNavigator.h"
#include "TFrmCities.h"
#include "TFrmCompanies.h"
#include "TFrmPrintToRV.h"
#include "TGMap.h"
#include "TGridColumn.h"
#include "TGridEditModel.h"
#include "TGroupedRowsModel.h"
#include "TImageComboDelegate.h"
#include "TImageList.h"
#include "TInstanceServer.h"
#include "TKeyboardStatePanel.h"
#include "TListLookupDelegate.h"
#include "TMapBrowser.h"
#include "TNoteNameDelegate.h"
#include "TOneInstance.h"
#include "TQorApplication.h"
#include "TRegistry.h"
#include "TRibbon.h"
#include "TRichEditActions.h"
#include "TSkinDLL.h"
#include "TTagButton.h"
#include "TTagCloud.h"
#include "TTagCommandEvent.h"
#include "TTagPanel.h"
#include "TTimestampPartDelegate.h"
#include "TWebBrowser.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmAboutContacts.h"
#include "TfrmAddItem.h"
#include "TfrmDeleteConfirm.h"
#include "TfrmEditNote.h"
#include "TfrmEditNumber.h"
#include "TfrmEmptyDBWizard.h"
#include "TfrmNewTag.h"
#include "TfrmSearch.h"
#include "TfrmShowError.h"
#include "TfrmStates.h"
#include "TfrmTags.h"
#include "uAddressText.h"
#include "uCommandPictures.h"
#include "uGoogleMap.h"
#include "uModalResult.h"
#include "uNetItemLink.h"
#include "uQorOptionsUtil.h"
#include "uScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TfrmContactView* frmContactView = nullptr;

namespace
{

constexpr int DisabledAlpha = 105;
constexpr int ContactPanelMinHeight = 297;
constexpr int ContactPanelMinWidth = 650;
constexpr int NumbersMinWidth = 430;
// What the detail lists show however low the window: rows of the numbers and
// net items, lines of the addresses and notes.
constexpr int DetailMinRows = 3;
constexpr int AddressesMinLines = 5;
// Lines of text a shown map keeps room for.
constexpr int MapMinLines = 14;

const char AdminToolName[] = "QorDBAdmin.exe";

QGroupBox* DockPanel(const char* aName, const QString& aCaption)
{
    auto* panel = new QGroupBox(aCaption);
    panel->setObjectName(QString::fromLatin1(aName));
    return panel;
}

QLabel* StatusItem(const char* aName, QWidget* aParent)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    return label;
}

// A status bar toolbar: its items side by side.
constexpr int StatusButtonHeight = 20;
// How long the cards' texts are read at a time while the program is idle.
constexpr qint64 PrepareStepNs = 3'000'000;

QWidget* StatusPanel(const char* aName, QStatusBar* aBar)
{
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(aName));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    aBar->addWidget(panel);
    return panel;
}

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}

int FieldIndex(const TDataset& aDataset, const char* aName)
{
    const TField* field = aDataset.FindField(QString::fromLatin1(aName));
    return field ? field->Index() : -1;
}
} // namespace

TfrmContactView::TfrmContactView(QWidget* aParent) : QWidget(aParent)
{
    FCommandLine = std::make_unique<TCommandLine>();
    // A running instance takes this start over: it gets the command line and
    // this start opens nothing (a second program must not rebuild the cache
    // or restore over the file the first one works on).
    FHandedOver = !TOneInstance::ActivateOrClose(QString::fromLatin1(MainFormClassName));

    setObjectName(QStringLiteral("frmContactView"));
    setWindowTitle(QStringLiteral("Contacts"));
    CreateActions();
    CreateComponents();
    FParamLineHandled = false;
    if (FHandedOver)
    {
        // The rest of the start still runs, but no window shows and no loop runs.
        TQorApplication::Terminate();
        return;
    }

    FInstanceServer = std::make_unique<TInstanceServer>(
        QString::fromLatin1(MainFormClassName), this,
        [this](const TInstanceMessage& aMessage) { return HandleInstanceMessage(aMessage); });
    FInstanceServer->Listen();
    if (OpenDatabaseAndData())
    {
        BindContactCards();
        dxDockPanelContact->Bind(*dmABSData);
        BindDetailPanels();
    }

    FPrepareFilter.setInterval(0);
    connect(&FPrepareFilter, &QTimer::timeout, this,
            [this]
            {
                // Steps of a few milliseconds: a key stroke in any window
                // waits at most for one of them.
                QElapsedTimer step;
                step.start();
                bool more = FCardsFilter && isVisible();
                while (more && step.nsecsElapsed() < PrepareStepNs)
                    more = FCardsFilter->PrepareMoreRows(25);
                if (!more)
                    FPrepareFilter.stop();
            });
    // Actions follow the window's state while the program is idle.
    FActionUpdate.setInterval(200);
    connect(&FActionUpdate, &QTimer::timeout, this, &TfrmContactView::alContactsUpdate);
    FActionUpdate.start();
    alContactsUpdate();
}

TfrmContactView::~TfrmContactView()
{
    FormDestroy();
    SetMapShellOpen({});
}

QString TfrmContactView::RegKey() const
{
    return QStringLiteral("\\Software\\Ostrel\\Qor\\Configuration\\") + objectName() +
           QLatin1Char('\\');
}

bool TfrmContactView::Active() const
{
    return isVisible() && !FUpdating;
}

// ---- components ------------------------------------------------------------

int TfrmContactView::FirstClientHeight(int aAvailableHeight)
{
    // The design height was drawn for lower rows than these: where the
    // screen has room (less the frame and a desktop panel), the window starts
    // taller, and the addresses and notes take the added height.
    return std::clamp(aAvailableHeight - 80, int(DesignClientHeight), int(RoomyClientHeight));
}

void TfrmContactView::CreateComponents()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(DesignClientWidth,
           screen ? FirstClientHeight(screen->availableGeometry().height()) : DesignClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxRibbonContacts = new TRibbon(this);
    dxRibbonContacts->setObjectName(QStringLiteral("dxRibbonContacts"));
    layout->addWidget(dxRibbonContacts);
    CreateRibbon();
    pnlContacts = CreateContactsPanel();
    layout->addWidget(pnlContacts, 1);
    CreateStatusBar();
    layout->addWidget(dxRSBMain);
}

QWidget* TfrmContactView::CreateContactsPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlContacts"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    dxDockMain = new QSplitter(Qt::Horizontal, panel);
    dxDockMain->setObjectName(QStringLiteral("dxDockMain"));
    dxDockMain->setChildrenCollapsible(false);
    layout->addWidget(dxDockMain);

    // Left column: the cards above the tag chart.
    dxVertContainerDockSiteLeft = new QSplitter(Qt::Vertical);
    dxVertContainerDockSiteLeft->setObjectName(QStringLiteral("dxVertContainerDockSiteLeft"));
    dxVertContainerDockSiteLeft->setChildrenCollapsible(false);
    dxDockPanelContactCards = DockPanel("dxDockPanelContactCards", QStringLiteral("Contacts"));
    auto* cards = new QVBoxLayout(dxDockPanelContactCards);
    cards->setContentsMargins(2, 2, 2, 2);
    beContacts = new QLineEdit;
    beContacts->setObjectName(QStringLiteral("beContacts"));
    beContacts->setClearButtonEnabled(true);
    beContacts->addAction(QIcon(QPixmap::fromImage(CommandPicture(cpTypingFilter, 16, psNormal))),
                          QLineEdit::LeadingPosition);
    connect(beContacts, &QLineEdit::textChanged, this, &TfrmContactView::beContactsChange);
    cards->addWidget(beContacts);
    tvContactCards = new QListView;
    tvContactCards->setObjectName(QStringLiteral("tvContactCards"));
    tvContactCards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvContactCards->setSelectionMode(QAbstractItemView::SingleSelection);
    tvContactCards->setUniformItemSizes(true);
    tvContactCards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->addWidget(tvContactCards, 1);
    dxVertContainerDockSiteLeft->addWidget(dxDockPanelContactCards);

    dxDockPanelTags = DockPanel("dxDockPanelTags", QStringLiteral("All Tags"));
    auto* tags = new QVBoxLayout(dxDockPanelTags);
    tags->setContentsMargins(2, 2, 2, 2);
    dbChTags = new TTagCloud;
    dbChTags->setObjectName(QStringLiteral("dbChTags"));
    dbChTags->OnWordClick = [this](int aIndex)
    {
        if (!Active() || aIndex < 0 || aIndex >= dbChTags->WordCount())
            return;
        const TTagCloud::TWord& word = dbChTags->Words()[size_t(aIndex)];
        SetTagFilter(word.ID, word.Name);
    };
    dbChTags->OnWordHover = [this](int aIndex) { FSelectedTag = aIndex; };
    tags->addWidget(dbChTags, 1);
    cxBtnClearTags = new QPushButton(QStringLiteral("Clear"));
    cxBtnClearTags->setObjectName(QStringLiteral("cxBtnClearTags"));
    cxBtnClearTags->setEnabled(false);
    connect(cxBtnClearTags, &QPushButton::clicked, this, [this] { SetTagFilter(-1, {}); });
    tags->addWidget(cxBtnClearTags);
    dxVertContainerDockSiteLeft->addWidget(dxDockPanelTags);
    // Added height shows more cards; the tag cloud keeps its height.
    dxVertContainerDockSiteLeft->setStretchFactor(0, 1);
    dxVertContainerDockSiteLeft->setStretchFactor(1, 0);
    dxVertContainerDockSiteLeft->setSizes({DesignContactCardsHeight, 201});
    dxDockMain->addWidget(dxVertContainerDockSiteLeft);

    // Centre: the contact above the detail panels.
    dxCentre = new QSplitter(Qt::Vertical);
    dxCentre->setObjectName(QStringLiteral("dxCentre"));
    dxCentre->setChildrenCollapsible(false);
    dxDockPanelContact = new TContactPanel;
    dxDockPanelContact->setMinimumSize(ContactPanelMinWidth, ContactPanelMinHeight);
    pnlTags = dxDockPanelContact->pnlTags;
    cxBtnAddTags = new QPushButton(QStringLiteral("Add Tags"), pnlTags);
    cxBtnAddTags->setObjectName(QStringLiteral("cxBtnAddTags"));
    cxBtnAddTags->setIcon(CommandIcon(cpTags));
    connect(cxBtnAddTags, &QPushButton::clicked, this, &TfrmContactView::cxBtnAddTagsClick);
    popTags = new QMenu(this);
    popTags->setObjectName(QStringLiteral("popTags"));
    cxILPopupTags = new TImageList;
    pnlTags->installEventFilter(this);
    // On a low screen the contact scrolls rather than take the room the
    // numbers and addresses need.
    dxContactSite = new QScrollArea;
    dxContactSite->setObjectName(QStringLiteral("dxContactSite"));
    dxContactSite->setFrameShape(QFrame::NoFrame);
    dxContactSite->setWidgetResizable(true);
    dxContactSite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxContactSite->setWidget(dxDockPanelContact);
    dxContactSite->setMinimumWidth(ContactPanelMinWidth +
                                   dxContactSite->verticalScrollBar()->sizeHint().width());
    dxCentre->addWidget(dxContactSite);

    dxLayoutDockContDetails = new QSplitter(Qt::Vertical);
    dxLayoutDockContDetails->setObjectName(QStringLiteral("dxLayoutDockContDetails"));
    dxLayoutDockContDetails->setChildrenCollapsible(false);
    dxDockPanelNumbersNetstuff = new QWidget;
    dxDockPanelNumbersNetstuff->setObjectName(QStringLiteral("dxDockPanelNumbersNetstuff"));
    auto* details = new QHBoxLayout(dxDockPanelNumbersNetstuff);
    details->setContentsMargins(0, 0, 0, 0);
    gbNumbers = DockPanel("gbNumbers", QStringLiteral("Numbers"));
    gbNumbers->setMinimumWidth(NumbersMinWidth);
    gbNetstuff = DockPanel("gbNetstuff", QStringLiteral("Netstuff"));
    details->addWidget(gbNumbers);
    details->addWidget(gbNetstuff);
    dxDockPanelNumbersNetstuff->installEventFilter(this);
    dxLayoutDockContDetails->addWidget(dxDockPanelNumbersNetstuff);

    dxTabContAdrNotes = new QTabWidget;
    dxTabContAdrNotes->setObjectName(QStringLiteral("dxTabContAdrNotes"));
    dxDockPanelAddresses = new QWidget;
    dxDockPanelAddresses->setObjectName(QStringLiteral("dxDockPanelAddresses"));
    dxDockPanelNotes = new QWidget;
    dxDockPanelNotes->setObjectName(QStringLiteral("dxDockPanelNotes"));
    dxTabContAdrNotes->addTab(dxDockPanelAddresses, QStringLiteral("Addresses"));
    dxTabContAdrNotes->addTab(dxDockPanelNotes, QStringLiteral("Notes"));
    dxLayoutDockContDetails->addWidget(dxTabContAdrNotes);
    CreateDetailPanels();
    // The numbers keep their height, so that a group row and its first numbers
    // show; the addresses and notes take what the window adds or lacks.
    dxLayoutDockContDetails->setStretchFactor(0, 0);
    dxLayoutDockContDetails->setStretchFactor(1, 1);
    dxLayoutDockContDetails->setSizes({DesignNumbersNetstuffHeight, DesignAddressesNotesHeight});
    dxCentre->addWidget(dxLayoutDockContDetails);
    // The contact keeps its height; the details take what the window adds.
    dxCentre->setStretchFactor(0, 0);
    dxCentre->setStretchFactor(1, 1);
    dxCentre->setSizes(
        {DesignContactPanelHeight, DesignNumbersNetstuffHeight + DesignAddressesNotesHeight});
    dxDockMain->addWidget(dxCentre);
    dxDockMain->setStretchFactor(0, 0);
    dxDockMain->setStretchFactor(1, 1);
    dxDockMain->setSizes({DesignLeftDockWidth, DesignClientWidth - DesignLeftDockWidth});
    return panel;
}

void TfrmContactView::CreateStatusBar()
{
    dxRSBMain = new QStatusBar(this);
    dxRSBMain->setObjectName(QStringLiteral("dxRSBMain"));
    dxRSBMain->setSizeGripEnabled(true);
    const TScreenTipRepository* tips =
        dmZubContactsMain ? &dmZubContactsMain->dxBarScreenTipRepositoryNote : nullptr;
    auto tip = [tips](QWidget* aItem, const char* aTip)
    {
        if (tips)
            aItem->setToolTip(TRibbon::ScreenTipText(*tips, QString::fromLatin1(aTip)));
    };

    QWidget* state = StatusPanel("State", dxRSBMain);
    dxBSCount = StatusItem("dxBSCount", state);
    dxBSCurrentContactNo = StatusItem("dxBSCurrentContactNo", state);
    tip(dxBSCount, "stContactCount");
    tip(dxBSCurrentContactNo, "stContactNo");
    state->layout()->addWidget(dxBSCount);
    state->layout()->addWidget(dxBSCurrentContactNo);

    QWidget* viewState = StatusPanel("ViewState", dxRSBMain);
    dxBSViewCount = StatusItem("dxBSViewCount", viewState);
    dxBSViewNo = StatusItem("dxBSViewNo", viewState);
    tip(dxBSViewCount, "stContactViewCount");
    tip(dxBSViewNo, "stContactViewNo");
    viewState->layout()->addWidget(dxBSViewCount);
    viewState->layout()->addWidget(dxBSViewNo);

    QWidget* move = StatusPanel("statusMove", dxRSBMain);
    move->layout()->setSpacing(0);
    for (QAction* action : {&actContactFirst, &actContactPrev, &actContactNext, &actContactLast})
    {
        auto* button = new QToolButton(move);
        button->setObjectName(action->objectName() + QStringLiteral("Small"));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        // A slim bar leaves the height to the panels.
        button->setFixedHeight(StatusButtonHeight);
        move->layout()->addWidget(button);
    }

    QWidget* filter = StatusPanel("statusFilter", dxRSBMain);
    dxBSFilterTag = new QToolButton(filter);
    dxBSFilterTag->setObjectName(QStringLiteral("dxBSFilterTag"));
    dxBSFilterTag->setAutoRaise(true);
    dxBSFilterTag->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBSTagText = StatusItem("dxBSTagText", filter);
    dxBSTyping = new QToolButton(filter);
    dxBSTyping->setObjectName(QStringLiteral("dxBSTyping"));
    dxBSTyping->setAutoRaise(true);
    dxBSTyping->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBSTypingText = StatusItem("dxBSTypingText", filter);
    for (QWidget* item : {static_cast<QWidget*>(dxBSFilterTag), static_cast<QWidget*>(dxBSTagText),
                          static_cast<QWidget*>(dxBSTyping), static_cast<QWidget*>(dxBSTypingText)})
        filter->layout()->addWidget(item);
    dxBSFilterTag->setFixedHeight(StatusButtonHeight);
    dxBSTyping->setFixedHeight(StatusButtonHeight);

    dxKeyboardState = new TKeyboardStatePanel;
    dxKeyboardState->setObjectName(QStringLiteral("dxKeyboardState"));
    dxRSBMain->addPermanentWidget(dxKeyboardState);
}

QIcon TfrmContactView::CommandIcon(int aPicture) const
{
    QIcon icon;
    if (dmZubContactsMain)
    {
        const TdmZubContactsMain& main = *dmZubContactsMain;
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Normal.Image(aPicture)));
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Dis.Image(aPicture)), QIcon::Disabled);
        // Under the mouse a large picture stays large.
        icon.addPixmap(QPixmap::fromImage(main.cxIL32_Normal.Image(aPicture)), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Normal.Image(aPicture)));
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Hot.Image(aPicture)), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(main.cxIL16_Dis.Image(aPicture)), QIcon::Disabled);
        return icon;
    }
    for (int size : {16, 32})
    {
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psNormal)));
        icon.addPixmap(QPixmap::fromImage(CommandPicture(aPicture, size, psDisabled)),
                       QIcon::Disabled);
    }
    return icon;
}

void TfrmContactView::CreateActions()
{
    struct TActionSetup
    {
        QAction* Action;
        const char* Name;
        const char* Category;
        const char* Caption;
        int Picture;
        void (TfrmContactView::*Execute)();
    };
    const TActionSetup actions[] = {
        {&actContactNew, "actContactNew", "Contacts", "New", cpContactNew,
         &TfrmContactView::actContactNewExecute},
        {&actContactDelete, "actContactDelete", "Contacts", "Delete", cpContactDelete,
         &TfrmContactView::actContactDeleteExecute},
        {&actContactFirst, "actContactFirst", "Contacts", "First", cpContactFirst, nullptr},
        {&actContactPrev, "actContactPrev", "Contacts", "Previous", cpContactPrevious, nullptr},
        {&actContactNext, "actContactNext", "Contacts", "Next", cpContactNext, nullptr},
        {&actContactLast, "actContactLast", "Contacts", "Last", cpContactLast, nullptr},
        {&actImportOutlookEx, "actImportOutlookEx", "Outlook", "Import From Outlook",
         cpImportOutlook, &TfrmContactView::actImportOutlookExExecute},
        {&actExportOutlookEx, "actExportOutlookEx", "Outlook", "Export To Outlook", cpExportOutlook,
         &TfrmContactView::actExportOutlookExExecute},
        {&actCities, "actCities", "Data", "Cities", cpCities, &TfrmContactView::actCitiesExecute},
        {&actStates, "actStates", "Data", "States/Areas", cpStates,
         &TfrmContactView::actStatesExecute},
        {&actCompanies, "actCompanies", "Data", "Companies", cpCompanies,
         &TfrmContactView::actCompaniesExecute},
        {&actTags, "actTags", "Data", "Tags", cpTags, &TfrmContactView::actTagsExecute},
        {&actShowSearchBar, "actShowSearchBar", "SearchBar", "Show SearchBar", cpShowSearchBar,
         &TfrmContactView::actShowSearchBarExecute},
        {&actHideSearchBar, "actHideSearchBar", "SearchBar", "Hide SearchBar", cpHideSearchBar,
         &TfrmContactView::actHideSearchBarExecute},
        {&actOptions, "actOptions", "General", "Options", cpOptions,
         &TfrmContactView::actOptionsExecute},
        {&actAdmin, "actAdmin", "General", "Administration", cpAdministration,
         &TfrmContactView::actAdminExecute},
        {&actAboutContacts, "actAboutContacts", "General", "About", cpAbout,
         &TfrmContactView::actAboutContactsExecute},
        {&actExit, "actExit", "General", "Exit", cpExit, &TfrmContactView::actExitExecute},
        {&actDBBackup, "actDBBackup", "Database", "Backup Database", cpBackupDatabase, nullptr},
        {&actDBRestore, "actDBRestore", "Database", "Restore Database", cpRestoreDatabase,
         &TfrmContactView::actDBRestoreExecute},
        {&actDBRepair, "actDBRepair", "Database", "Repair Database", cpRepairDatabase, nullptr},
        {&actDBCompact, "actDBCompact", "Database", "Compact Database", cpCompactDatabase, nullptr},
        {&actDBRestoreEmpty, "actDBRestoreEmpty", "Database", "Empty Database", cpEmptyDatabase,
         &TfrmContactView::actDBRestoreEmptyExecute},
        {&actPrintCurrent, "actPrintCurrent", "Print", "Print Current", cpPrintCurrent,
         &TfrmContactView::actPrintCurrentExecute},
        {&actPrintAll, "actPrintAll", "Print", "Print All", cpPrintAll,
         &TfrmContactView::actPrintAllExecute},
    };
    for (const TActionSetup& setup : actions)
    {
        setup.Action->setParent(this);
        setup.Action->setObjectName(QString::fromLatin1(setup.Name));
        setup.Action->setText(QString::fromLatin1(setup.Caption));
        setup.Action->setProperty("Category", QString::fromLatin1(setup.Category));
        setup.Action->setIcon(CommandIcon(setup.Picture));
        if (setup.Execute)
            connect(setup.Action, &QAction::triggered, this, setup.Execute);
    }
    actContactNew.setStatusTip(QStringLiteral("New Contact"));
    for (QAction* move : {&actContactFirst, &actContactPrev, &actContactNext, &actContactLast})
        connect(move, &QAction::triggered, this, [this, move] { actContactMoveExecute(move); });
    connect(&actDBBackup, &QAction::triggered, this, [this] { RunDatabaseOperation(dboBackup); });
    connect(&actDBRepair, &QAction::triggered, this, [this] { RunDatabaseOperation(dboRepair); });
    connect(&actDBCompact, &QAction::triggered, this, [this] { RunDatabaseOperation(dboCompact); });
    // The window's commands answer their shortcuts wherever the focus is in it.
    for (QAction* action : alContacts())
        addAction(action);
}

QList<QAction*> TfrmContactView::alContacts() const
{
    auto* self = const_cast<TfrmContactView*>(this);
    return {&self->actContactNew,      &self->actContactDelete,   &self->actContactFirst,
            &self->actContactPrev,     &self->actContactNext,     &self->actContactLast,
            &self->actImportOutlookEx, &self->actExportOutlookEx, &self->actCities,
            &self->actStates,          &self->actCompanies,       &self->actTags,
            &self->actShowSearchBar,   &self->actHideSearchBar,   &self->actOptions,
            &self->actAdmin,           &self->actAboutContacts,   &self->actExit,
            &self->actDBBackup,        &self->actDBRestore,       &self->actDBRepair,
            &self->actDBCompact,       &self->actDBRestoreEmpty,  &self->actPrintCurrent,
            &self->actPrintAll};
}

void TfrmContactView::CreateRibbon()
{
    static const TScreenTipRepository noTips;
    const TScreenTipRepository& tips =
        dmZubContactsMain ? dmZubContactsMain->dxBarScreenTipRepositoryNote : noTips;
    struct TButton
    {
        QAction* Action;
        const char* Tip;
    };
    struct TGroup
    {
        const char* Tab;
        const char* Caption;
        std::vector<TButton> Buttons;
    };
    const TGroup groups[] = {
        {"Main",
         "Contacts",
         {{&actContactNew, "stContactNew"}, {&actContactDelete, "stContactDelete"}}},
        {"Main",
         "Move",
         {{&actContactFirst, "stContactFirst"},
          {&actContactPrev, "stContactPrevious"},
          {&actContactNext, "stContactNext"},
          {&actContactLast, "stContactLast"}}},
        {"Main",
         "Outlook",
         {{&actImportOutlookEx, "stContactImportOutlook"},
          {&actExportOutlookEx, "stContactExportOutlook"}}},
        {"Main",
         "Data",
         {{&actCities, "stContactCities"},
          {&actStates, "stContactStates"},
          {&actCompanies, "stContactCompanies"},
          {&actTags, "stContactTags"}}},
        {"Main",
         "SearchBar",
         {{&actShowSearchBar, "stSearchBarShow"}, {&actHideSearchBar, "stSearchBarHide"}}},
        {"Main",
         "General",
         {{&actOptions, "stContactOptions"},
          {&actAdmin, "stContactAdministration"},
          {&actAboutContacts, "stContactAbout"},
          {&actExit, "stExit"}}},
        {"Print",
         "Print Contacts",
         {{&actPrintCurrent, "stContactsPrintCurrent"}, {&actPrintAll, "stContactsPrintAll"}}},
        {"Manage Data",
         "Backup/Restore",
         {{&actDBBackup, "stBackupDB"}, {&actDBRestore, "stRestoreDB"}}},
        {"Manage Data",
         "Fix/Compact",
         {{&actDBRepair, "stRepairDB"}, {&actDBCompact, "stCompactDB"}}},
        {"Manage Data", "Start Over", {{&actDBRestoreEmpty, "stEmptyDB"}}},
    };
    QHash<QString, QWidget*> tabs;
    for (const char* tab : {"Main", "Print", "Manage Data"})
    {
        const QString caption = QString::fromLatin1(tab);
        tabs.insert(caption,
                    dxRibbonContacts->AddTab(
                        QStringLiteral("dxRibbonTab") + QString(caption).remove(' '), caption));
    }
    for (const TGroup& group : groups)
    {
        QFrame* frame = dxRibbonContacts->AddGroup(tabs.value(QString::fromLatin1(group.Tab)),
                                                   QString::fromLatin1(group.Caption));
        for (const TButton& button : group.Buttons)
            dxRibbonContacts->AddLargeButton(frame, button.Action, tips,
                                             QString::fromLatin1(button.Tip));
    }
}

// ---- opening and closing ---------------------------------------------------

bool TfrmContactView::OpenDatabaseAndData()
{
    if (ConnectData())
        return true;
    TQorApplication::Terminate();
    return false;
}

bool TfrmContactView::ConnectData()
{
    if (!dmABSData)
        return false;
    if (!qryFilterTags)
    {
        qryFilterTags = std::make_unique<TABSQuery>(&dmABSData->dbZubAbsolute);
        qryFilterTags->setObjectName(QStringLiteral("qryFilterTags"));
        qryAddDeleteContactTags = std::make_unique<TABSQuery>(&dmABSData->dbZubAbsolute);
        qryAddDeleteContactTags->setObjectName(QStringLiteral("qryAddDeleteContactTags"));
    }
    QString failure;
    try
    {
        if (dmABSData->OpenDatabase() && dmABSData->OpenTables())
        {
            // Reading the ids, pictures and options and building the search
            // cache can fail as well as opening the tables.
            dmABSData->InitData();
            dmABSData->OpenSearchTable();
            return true;
        }
    }
    catch (const std::exception& error)
    {
        failure = QString::fromUtf8(error.what());
    }
    const TCommon* common = dmZubOptions ? dmZubOptions->Common() : nullptr;
    QString text = common ? common->DataDir() + common->DatabaseName() : QString();
    if (!failure.isEmpty())
        text += QLatin1Char('\n') + failure;
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot connect to the database"),
                    text);
    CloseAllData();
    return false;
}

void TfrmContactView::CloseAllData()
{
    if (qryFilterTags && qryFilterTags->Active())
        qryFilterTags->Close();
    if (qryAddDeleteContactTags && qryAddDeleteContactTags->Active())
        qryAddDeleteContactTags->Close();
    if (!dmABSData)
        return;
    dmABSData->CloseContactViewTables();
    dmABSData->CloseTables();
    dmABSData->CloseDatabase();
}

void TfrmContactView::BindContactCards()
{
    if (FContactsModel)
        return;
    TDataset& contacts = dmABSData->tblContacts;
    FContactsModel = new TDatasetModel(&contacts, this);
    // The id is the row's own key: finding a card by id reads no row.
    // The texts are only looked at: the rows of cards nobody looks at are
    // not kept in memory for them.
    const std::vector<int> texts = {FieldIndex(contacts, "calc_name_wide"),
                                    FieldIndex(contacts, "calc_Company")};
    FCardsFilter = new TContactCardsFilter(
        [this](int aRow) { return ContactIdOfRow(aRow); },
        [&contacts, texts](int aRow)
        {
            const QVector<QVariant> values = contacts.PeekValues(aRow, texts);
            return std::pair{values.value(0).toString(), values.value(1).toString()};
        },
        this);
    FCardsFilter->setSourceModel(FContactsModel);
    FCardDelegate = new TContactCardDelegate(
        {FieldIndex(contacts, "id"), FieldIndex(contacts, "picture"),
         FieldIndex(contacts, "calc_name_wide"), FieldIndex(contacts, "look_Comany_wide"),
         FieldIndex(contacts, "calc_job_wide")},
        this);
    tvContactCards->setItemDelegate(FCardDelegate);
    tvContactCards->setModel(FCardsFilter);
    connect(tvContactCards->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) { tvContactCardsFocusedRecordChanged(aCurrent); });
    // A posted card that moves in the order stays focused where it lands.
    connect(FContactsModel, &TDatasetModel::CurrentRowChanged, this,
            &TfrmContactView::SyncFocusedCard);
    // An emptied view (rows reloaded, filter changed) starts again at the first card.
    connect(FCardsFilter, &QAbstractItemModel::modelReset, this, [this] { FocusFirstContact(); });
    connect(FCardsFilter, &QAbstractItemModel::layoutChanged, this,
            [this]
            {
                if (!tvContactCards->currentIndex().isValid())
                    FocusFirstContact();
                UpdateCountCaptions();
            });
    connect(FCardsFilter, &QAbstractItemModel::rowsInserted, this,
            &TfrmContactView::UpdateCountCaptions);
    connect(FCardsFilter, &QAbstractItemModel::rowsRemoved, this,
            &TfrmContactView::UpdateCountCaptions);
}

void TfrmContactView::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    // A restore from the task bar is no new showing.
    if (!aEvent->spontaneous())
        FormShow();
}

void TfrmContactView::FormShow()
{
    FShownOnce = true;
    ResetView();
    FUpdating = false;
    RefreshView();
    UpdateSkin();
    // No dial column: the application module offers no dialling (HasDial).
    if (dmZubOptions && dmZubOptions->Manager() &&
        dmZubOptions->Manager()->ShowSearchBarOnStart() && frmSearch)
        frmSearch->show();
    if (dmZubOptions && dmZubOptions->Common() && dmZubOptions->Common()->SaveConfiguration())
        LoadWindowLayout();
    FCommandLine->SetCommandLineStr(TCommandLine::GetProcessCommandLine());
    ProcessCommandLine();
    // The typing filter reads every card's texts once, a few at a time while
    // the program is idle.
    FPrepareFilter.start();
    // Fitted again once the window manager has framed and placed it.
    FFitWhenPlaced = true;
    // The notice is modal: it opens once the window is on the screen.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           if (isVisible())
                               ShowEmptyDatabaseNotice();
                       });
    alContactsUpdate();
}

void TfrmContactView::ShowEmptyDatabaseNotice()
{
    if (dmABSData && dmABSData->DatabaseIsEmpty())
        ShowEmptyDBWizard();
}

void TfrmContactView::closeEvent(QCloseEvent* aEvent)
{
    // Only Exit ends the program. Without a notification area a hidden
    // window could not be reached again, so it is minimised instead.
    aEvent->ignore();
    if (!isVisible())
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TfrmContactView::FormDestroy()
{
    FActionUpdate.stop();
    FCommandLine.reset();
    if (FHandedOver)
        return;
    ShutDownView();
    CloseAllData();
    // A window never shown has no layout of the user's to keep.
    if (FShownOnce && dmZubOptions && dmZubOptions->Common() &&
        dmZubOptions->Common()->SaveConfiguration())
        SaveWindowLayout();
}

void TfrmContactView::ShutDownView()
{
    PostPendingEdits();
}

void TfrmContactView::PostPendingContact()
{
    TABSTable* contacts = dmABSData ? &dmABSData->tblContacts : nullptr;
    if (!contacts || !contacts->Active() ||
        (contacts->State() != dsEdit && contacts->State() != dsInsert))
        return;
    try
    {
        contacts->Post();
    }
    catch (const std::exception&)
    {
        // The table's post-error handler has reported it.
    }
}

std::array<TABSTable*, 5> TfrmContactView::ContactTables()
{
    // The details first: posting the person moves the detail tables to its rows again.
    return {&dmABSData->tblNumbersByContact, &dmABSData->tblNetstuffByContact,
            &dmABSData->tblAddressesByContact, &dmABSData->tblNotesByContact,
            &dmABSData->tblContacts};
}

void TfrmContactView::CancelPendingContact()
{
    if (!dmABSData)
        return;
    for (TABSTable* table : ContactTables())
        if (table->Active() && (table->State() == dsEdit || table->State() == dsInsert))
            table->Cancel();
}

void TfrmContactView::PostPendingEdits()
{
    if (!dmABSData)
        return;
    // A note typed into the preview stays in its row until the row is left;
    // closing the tables would drop it.
    for (TABSTable* table : ContactTables())
    {
        if (table->State() != dsEdit && table->State() != dsInsert)
            continue;
        try
        {
            table->Post();
        }
        catch (const std::exception&)
        {
            // The table's post-error handler has reported it.
        }
    }
}

// ---- command line and single instance ----------------------------------------

bool TfrmContactView::AdminToolExists()
{
    return QFileInfo(QDir(GetProgramDir()).filePath(QString::fromLatin1(AdminToolName))).isFile();
}

void TfrmContactView::ProcessCommandLine()
{
    actAdmin.setVisible(AdminToolExists());
    if (FParamLineHandled || !dmZubContactsMain)
        return;
    dmZubContactsMain->ProcessParams(*FCommandLine);
    FParamLineHandled = true;
}

qint32 TfrmContactView::HandleInstanceMessage(const TInstanceMessage& aMessage)
{
    if (aMessage.Msg == WM_ALLOW_MULTIPLE)
        return AllowMulti() ? 1 : 0;
    if (aMessage.Msg == WM_COMMAND_LINE && !aMessage.Text.isEmpty() && FCommandLine)
    {
        FCommandLine->SetCommandLineStr(aMessage.Text);
        ProcessCommandLine();
    }
    return 0;
}

// ---- layout ------------------------------------------------------------------

void TfrmContactView::LoadWindowLayout()
{
    struct TValue
    {
        const char* Name;
        int Value = 0;
    };
    TValue values[] = {{"Width"},
                       {"Height"},
                       {"Left"},
                       {"Top"},
                       {"LeftDockWidth"},
                       {"TagsHeight"},
                       {"ContactPanelHeight"},
                       {"NumbersNetstuffHeight"},
                       {"AddressesNotesHeight"},
                       {"ContactCardsHeight"}};
    try
    {
        TRegistry registry;
        if (!registry.OpenKey(RegKey(), true))
            return;
        for (TValue& value : values)
        {
            try
            {
                value.Value = ReadIntegerDef(registry, QString::fromLatin1(value.Name), 0);
            }
            catch (const ERegistryException&)
            {
                // A value of another type is skipped, as a missing one.
            }
        }
        registry.CloseKey();
    }
    catch (const std::exception&)
    {
        return; // an unreadable store leaves the design layout
    }
    auto stored = [&values](const char* aName)
    {
        for (const TValue& value : values)
            if (qstrcmp(value.Name, aName) == 0)
                return value.Value;
        return 0;
    };
    const int width = stored("Width");
    const int height = stored("Height");
    if (width > 0 || height > 0)
        resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    const int left = stored("Left");
    const int top = stored("Top");
    if (left > 0 || top > 0)
    {
        // The position is the client area's, as it was stored: the frame
        // may not be known yet while the window is being shown, and a frame
        // position read back as a client position moved the window up by
        // its title bar at every start.
        const QPoint position(left > 0 ? left : geometry().x(), top > 0 ? top : geometry().y());
        // A position from another screen set-up would put the window out of reach.
        if (QGuiApplication::screenAt(position + QPoint(40, 10)))
            setGeometry(QRect(position, size()));
    }
    // A layout made on a larger screen must not leave the window's commands
    // out of reach.
    if (!isMaximized() && !isFullScreen())
        FitToScreen(this);
    // The splitters take exact sizes only once the new window size reached them.
    layout()->activate();
    pnlContacts->layout()->activate();
    auto applyFirst = [](QSplitter* aSplitter, int aSize)
    {
        if (aSize <= 0)
            return;
        const QList<int> sizes = aSplitter->sizes();
        aSplitter->setSizes({aSize, std::max(sizes[0] + sizes[1] - aSize, 1)});
    };
    applyFirst(dxDockMain, stored("LeftDockWidth"));
    applyFirst(dxCentre, stored("ContactPanelHeight"));
    const int numbers = stored("NumbersNetstuffHeight");
    const int addresses = stored("AddressesNotesHeight");
    if (numbers > 0 || addresses > 0)
    {
        const QList<int> sizes = dxLayoutDockContDetails->sizes();
        dxLayoutDockContDetails->setSizes(
            {numbers > 0 ? numbers : sizes[0], addresses > 0 ? addresses : sizes[1]});
    }
    applyFirst(dxVertContainerDockSiteLeft, stored("ContactCardsHeight"));
}

void TfrmContactView::SaveWindowLayout()
{
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    const QPoint position = normal.topLeft();
    const std::pair<const char*, int> values[] = {
        {"Width", normal.width()},
        {"Height", normal.height()},
        {"Left", position.x()},
        {"Top", position.y()},
        {"LeftDockWidth", dxDockMain->sizes().value(0)},
        {"ContactPanelHeight", dxCentre->sizes().value(0)},
        {"NumbersNetstuffHeight", dxLayoutDockContDetails->sizes().value(0)},
        {"AddressesNotesHeight", dxLayoutDockContDetails->sizes().value(1)},
        {"ContactCardsHeight", dxVertContainerDockSiteLeft->sizes().value(0)},
    };
    try
    {
        TRegistry registry;
        if (!registry.OpenKey(RegKey(), true))
            return;
        for (const auto& [name, value] : values)
            registry.WriteInteger(QString::fromLatin1(name), value);
    }
    catch (const std::exception& error)
    {
        // At exit a lost layout is no reason to stop; say so on the console.
        qWarning("The window layout was not saved: %s", error.what());
    }
}

// ---- skin, update guard, disable ------------------------------------------------

void TfrmContactView::UpdateSkin()
{
    ApplySkinColors();
}

void TfrmContactView::ApplySkinColors()
{
    const TSkinDLL& skin = *SkinDLL();
    QPalette chart = dbChTags->palette();
    chart.setColor(QPalette::Window, GetSkinColor(skin, QStringLiteral("ContentColor")));
    dbChTags->setPalette(chart);
    const QColor base = GetSkinColor(skin, QStringLiteral("ContentOddColor"));
    const QColor text = GetSkinColor(skin, QStringLiteral("ContentTextColor"));
    beContacts->setStyleSheet(QStringLiteral("QLineEdit#beContacts { background: %1; color: %2; }")
                                  .arg(base.name(), text.name()));
}

void TfrmContactView::BeginUpdate()
{
    // What follows reloads or replaces the data: edits still open are kept.
    PostPendingEdits();
    FUpdating = true;
    if (dmABSData)
        dmABSData->DisableAllControls();
    for (QWidget* view : UpdatedViews())
        view->setUpdatesEnabled(false);
}

QList<QWidget*> TfrmContactView::UpdatedViews() const
{
    return {tvContactCards,
            cxGridNumbersDBTableView1,
            cxGridNetstuffDBTableView1,
            cxGridAddressesDBCardView1,
            tvNotes,
            dbChTags};
}

void TfrmContactView::EndUpdate()
{
    for (QWidget* view : UpdatedViews())
        view->setUpdatesEnabled(true);
    FUpdating = false;
    if (dmABSData)
        dmABSData->EnableAllControls();
}

void TfrmContactView::DisableForm()
{
    // Handlers that run while the pending messages are processed must find
    // the window inert already.
    FUpdating = true;
    if (frmSearch && frmSearch->isVisible())
    {
        frmSearch->EndSearch();
        ProcessPendingMessages();
    }
    setWindowOpacity(DisabledAlpha / 255.0);
    ProcessPendingMessages();
    setEnabled(false);
}

void TfrmContactView::EnableForm()
{
    for (int alpha = DisabledAlpha; alpha <= 255; ++alpha)
        setWindowOpacity(alpha / 255.0);
    ProcessPendingMessages();
    setWindowOpacity(1.0);
    setEnabled(true);
    if (isVisible())
    {
        raise();
        activateWindow();
    }
}

bool TfrmContactView::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The grids' keys and cursor; the other watched widgets exist before the grids.
    if (aEvent->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(aWatched) &&
        static_cast<QKeyEvent*>(aEvent)->modifiers() == Qt::NoModifier &&
        GridKeyPress(aWatched, static_cast<QKeyEvent*>(aEvent)->key()))
        return true;
    if (auto* grid = qobject_cast<QTreeView*>(aWatched->parent());
        grid && aWatched == grid->viewport())
    {
        if (aEvent->type() == QEvent::MouseMove)
            UpdateGridCursor(grid, static_cast<QMouseEvent*>(aEvent)->position().toPoint());
        // Leaving the grid for the window leaves the hand behind.
        if (aEvent->type() == QEvent::Leave)
            grid->viewport()->unsetCursor();
    }
    if (aWatched == dxDockPanelNumbersNetstuff && aEvent->type() == QEvent::Resize)
        ResizeNumbersNetstuff();
    if (aWatched == pnlTags && aEvent->type() == QEvent::Resize)
        LayoutTagPanel();
    return QWidget::eventFilter(aWatched, aEvent);
}

bool TfrmContactView::GridKeyPress(QObject* aGrid, int aKey)
{
    // The keys do what the grids' navigator buttons do.
    if (aKey == Qt::Key_Insert && aGrid == cxGridNumbersDBTableView1)
        navNumbers->OnInsert();
    else if (aKey == Qt::Key_Insert && aGrid == cxGridNetstuffDBTableView1)
        navNetstuff->OnInsert();
    else if (aKey == Qt::Key_Delete && aGrid == tvNotes)
        DeleteNote();
    else
        return false;
    return true;
}

void TfrmContactView::UpdateGridCursor(QTreeView* aGrid, const QPoint& aPosition)
{
    if (!Active())
        return;
    // The hand over a data cell whose editor is a button editor.
    const QModelIndex cell = aGrid->indexAt(aPosition);
    const bool button = cell.isValid() && cell.parent().isValid() &&
                        qobject_cast<TButtonCellDelegate*>(aGrid->itemDelegateForIndex(cell));
    if (button)
        aGrid->viewport()->setCursor(Qt::PointingHandCursor);
    else
        aGrid->viewport()->unsetCursor();
}

void TfrmContactView::ResizeNumbersNetstuff()
{
    // The numbers take 60 per cent, rounded half to even; the net items the rest.
    const int width = dxDockPanelNumbersNetstuff->width();
    const int numbers = int(std::nearbyint(width * 0.6));
    gbNumbers->setFixedWidth(std::max(numbers, 0));
}

// ---- detail panels -------------------------------------------------------------

namespace
{
// Shows "<exten>" for an empty extension.
class TExtensionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& aValue, const QLocale& aLocale) const override
    {
        const QString text = QStyledItemDelegate::displayText(aValue, aLocale);
        return text.isEmpty() ? QStringLiteral("<exten>") : text;
    }
};

QTreeView* GroupedView(const char* aName)
{
    auto* view = new QTreeView;
    view->setObjectName(QString::fromLatin1(aName));
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    return view;
}

QTableView* TableView(const char* aName)
{
    auto* view = new QTableView;
    view->setObjectName(QString::fromLatin1(aName));
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return view;
}

// Height of a list row: a table's, or a small picture beside a line of text
// as the style draws it.
int ListRowHeight(const QAbstractItemView* aView)
{
    if (const auto* table = qobject_cast<const QTableView*>(aView))
        return table->verticalHeader()->defaultSectionSize();
    QStyleOptionViewItem option;
    option.initFrom(aView);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    option.decorationSize = QSize(16, 16);
    const QSize row =
        aView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), aView);
    return std::max(row.height(), aView->fontMetrics().height());
}

// However low the window, a list keeps the room of aRows rows.
void KeepRows(QAbstractItemView* aView, int aRows)
{
    aView->setMinimumHeight(aRows * ListRowHeight(aView) + 2 * aView->frameWidth());
}

QVBoxLayout* PanelLayout(QWidget* aPanel)
{
    auto* layout = new QVBoxLayout(aPanel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    return layout;
}

// The columns of the address cards' model, in the order bound.
enum TAddressColumn
{
    AddressType,
    AddressStreet,
    AddressNo,
    AddressCountry,
    AddressArea,
    AddressCity,
    AddressLat,
    AddressLong
};

// The item-type picture of a group, with seven blanks before its name.
TGroupedRowsModel::TGroupLook ItemTypeLook(const QVariant& aValue)
{
    TGroupedRowsModel::TGroupLook look;
    if (!dmABSData)
        return look;
    const TImageCombo& types = dmABSData->cxEditImgComboItemTypes;
    const int index =
        aValue.isNull() ? -1 : TdmABSData::GetImageIndexByValue(aValue.toInt(), types);
    look.Picture = dmABSData->cxILItemTypes.value(index);
    for (const TImageCombo::TItem& item : types.Items)
        if (!aValue.isNull() && item.Value.toString() == aValue.toString())
            look.Caption = QStringLiteral("       ") + item.Description;
    return look;
}
} // namespace

void TfrmContactView::CreateDetailPanels()
{
    QVBoxLayout* numbers = PanelLayout(gbNumbers);
    cxGridNumbersDBTableView1 = GroupedView("cxGridNumbersDBTableView1");
    navNumbers = new TDetailNavigator;
    navNumbers->setObjectName(QStringLiteral("navNumbers"));
    KeepRows(cxGridNumbersDBTableView1, DetailMinRows);
    numbers->addWidget(cxGridNumbersDBTableView1, 1);
    numbers->addWidget(navNumbers);

    QVBoxLayout* netstuff = PanelLayout(gbNetstuff);
    cxGridNetstuffDBTableView1 = GroupedView("cxGridNetstuffDBTableView1");
    navNetstuff = new TDetailNavigator;
    navNetstuff->setObjectName(QStringLiteral("navNetstuff"));
    btnNetstuffGo = new QToolButton(navNetstuff);
    btnNetstuffGo->setObjectName(QStringLiteral("btnNetstuffGo"));
    btnNetstuffGo->setText(QStringLiteral("..."));
    btnNetstuffGo->setToolTip(QStringLiteral("GO!"));
    btnNetstuffGo->setAutoRaise(true);
    navNetstuff->layout()->addWidget(btnNetstuffGo);
    connect(btnNetstuffGo, &QToolButton::clicked, this, &TfrmContactView::OpenNetItem);
    KeepRows(cxGridNetstuffDBTableView1, DetailMinRows);
    netstuff->addWidget(cxGridNetstuffDBTableView1, 1);
    netstuff->addWidget(navNetstuff);

    auto* addressRow = new QHBoxLayout(dxDockPanelAddresses);
    addressRow->setContentsMargins(2, 2, 2, 2);
    gbAddresses = DockPanel("gbAddresses", QStringLiteral("Addresses"));
    QVBoxLayout* addresses = PanelLayout(gbAddresses);
    cxGridAddressesDBCardView1 = new TAddressCardView;
    cxGridAddressesDBCardView1->setObjectName(QStringLiteral("cxGridAddressesDBCardView1"));
    cxGridAddressesDBCardView1->setMinimumHeight(
        cxGridAddressesDBCardView1->HeightForLines(AddressesMinLines));
    navAddresses = new TDetailNavigator;
    navAddresses->setObjectName(QStringLiteral("navAddresses"));
    addresses->addWidget(cxGridAddressesDBCardView1, 1);
    addresses->addWidget(navAddresses);
    addressRow->addWidget(gbAddresses, 1);
    gbMap = DockPanel("gbMap", QStringLiteral("Map"));
    QVBoxLayout* map = PanelLayout(gbMap);
    map->addStretch(1);
    pnlMapButtons = new QWidget;
    pnlMapButtons->setObjectName(QStringLiteral("pnlMapButtons"));
    pnlMapButtons->setFixedHeight(24);
    auto* buttons = new QHBoxLayout(pnlMapButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    lblMapNotice = new QLabel;
    lblMapNotice->setObjectName(QStringLiteral("lblMapNotice"));
    lblMapNotice->setAlignment(Qt::AlignCenter);
    cxBtnShowMap = new QPushButton(QStringLiteral("Show Map"));
    cxBtnShowMap->setObjectName(QStringLiteral("cxBtnShowMap"));
    cxBtnShowBrowser = new QPushButton(QStringLiteral("Show in Browser"));
    cxBtnShowBrowser->setObjectName(QStringLiteral("cxBtnShowBrowser"));
    // The two buttons share the bar's width equally.
    buttons->addWidget(lblMapNotice, 1);
    buttons->addWidget(cxBtnShowMap, 1);
    buttons->addWidget(cxBtnShowBrowser, 1);
    map->addWidget(pnlMapButtons);
    addressRow->addWidget(gbMap, 1);
    gbMap->hide();
    connect(cxBtnShowMap, &QPushButton::clicked, this, [this] { ShowMap(false); });
    connect(cxBtnShowBrowser, &QPushButton::clicked, this, [this] { ShowMap(true); });

    OnInternetConnected = [](QString& aText) { return IsInternetConnected(aText); };
    OnShowAddressMap = [this](const QString& aAddress, QString& aLatitude, QString& aLongitude)
    {
        if (TMapBrowser* browser = MapBrowser())
            ShowAddressInBrowser(aAddress, *mapGoogle, *browser, aLatitude, aLongitude);
    };
    OnShowLatLongMap =
        [this](const QString& aLatitude, const QString& aLongitude, const QString& aAddress)
    {
        if (TMapBrowser* browser = MapBrowser())
            ShowLatLongInBrowser(*mapGoogle, *browser, aLatitude, aLongitude, aAddress);
    };
    OnShowAddressExternal = [this](const QString& aTitle, const QString& aAddress,
                                   QString& aLatitude, QString& aLongitude)
    {
        ShowAddressExternal(QStringLiteral("QorContactsMap"), aTitle, aAddress, *mapGoogle,
                            aLatitude, aLongitude);
    };
    OnShowLatLongExternal = [this](const QString& aTitle, const QString& aLatitude,
                                   const QString& aLongitude, const QString& aAddress)
    {
        ShowLatLongExternal(QStringLiteral("QorContactsMap"), aTitle, *mapGoogle, aLatitude,
                            aLongitude, aAddress);
    };
    mapGoogle = CreateMapGoogle(this);

    auto* notesRow = new QHBoxLayout(dxDockPanelNotes);
    notesRow->setContentsMargins(2, 2, 2, 2);
    gbNotes = DockPanel("gbNotes", QString());
    QVBoxLayout* notes = PanelLayout(gbNotes);
    tvNotes = TableView("tvNotes");
    navNotes = new TDetailNavigator;
    navNotes->setObjectName(QStringLiteral("navNotes"));
    KeepRows(tvNotes, AddressesMinLines);
    notes->addWidget(tvNotes, 1);
    notes->addWidget(navNotes);
    notesRow->addWidget(gbNotes, 1);
    gbNotePreview = DockPanel("gbNotePreview", QStringLiteral("Preview"));
    QVBoxLayout* preview = PanelLayout(gbNotePreview);
    DBRichViewEditNotesByContact = new TDBRichViewEdit;
    DBRichViewEditNotesByContact->setObjectName(QStringLiteral("DBRichViewEditNotesByContact"));
    CreateNotesToolbar();
    preview->addWidget(dxBarNotes);
    preview->addWidget(DBRichViewEditNotesByContact, 1);
    cxBtnEditNote = new QPushButton(QStringLiteral("Edit Note"));
    cxBtnEditNote->setObjectName(QStringLiteral("cxBtnEditNote"));
    connect(cxBtnEditNote, &QPushButton::clicked, this,
            [this]
            {
                if (dmABSData)
                    ShowEditNote(&dmABSData->tblNotesByContact, QStringLiteral("note"));
            });
    preview->addWidget(cxBtnEditNote);
    notesRow->addWidget(gbNotePreview, 1);
    gbNotePreview->hide();

    OnOpenUrl = [](const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); };
    // The map pages for the default browser go the same way, counted.
    SetMapShellOpen(
        [this](const QUrl& aUrl)
        {
            ++FPagesHandedOver;
            const bool opened = OnOpenUrl && OnOpenUrl(aUrl);
            FPagesOpened += opened ? 1 : 0;
            return opened;
        });
}

void TfrmContactView::CreateNotesToolbar()
{
    using R = TRichEditActions;
    alNotes = new TRichEditActions(DBRichViewEditNotesByContact,
                                   {R::raCut, R::raCopy, R::raPaste, R::raBold, R::raItalic,
                                    R::raUnderline, R::raBullets, R::raNumbering, R::raIndentInc,
                                    R::raIndentDec, R::raAlignLeft, R::raAlignCenter,
                                    R::raAlignRight, R::raJustify, R::raInsertPicture, R::raUndo,
                                    R::raRedo, R::raSelectAll, R::raCharCase},
                                   gbNotePreview, Qt::WidgetWithChildrenShortcut);
    alNotes->setObjectName(QStringLiteral("alNotes"));
    dxBarNotes = new QToolBar;
    dxBarNotes->setObjectName(QStringLiteral("dxBarNotes"));
    dxBarNotes->setIconSize(QSize(16, 16));
    dxBarNotes->setFloatable(false);
    dxBarNotes->setMovable(false);
    // Narrow buttons, so the whole bar fits the preview beside the notes list.
    dxBarNotes->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; } QToolButton { padding: 1px; }"));
    const QList<QList<R::TCommand>> groups = {
        {R::raCut, R::raCopy, R::raPaste},
        {R::raBold, R::raItalic, R::raUnderline},
        {R::raBullets, R::raNumbering},
        {R::raIndentInc, R::raIndentDec},
        {R::raAlignLeft, R::raAlignCenter, R::raAlignRight, R::raJustify},
        {R::raInsertPicture}};
    for (const QList<R::TCommand>& group : groups)
    {
        if (!dxBarNotes->actions().isEmpty())
            dxBarNotes->addSeparator();
        for (R::TCommand command : group)
            dxBarNotes->addAction(alNotes->Action(command));
    }
}

TGroupedRowsModel* TfrmContactView::BindGroupedList(QTreeView* aView, TDataset& aDataset,
                                                    const QStringList& aColumns)
{
    auto* source = new TDatasetModel(&aDataset, this);
    source->SetColumns(aColumns);
    auto* grouped =
        new TGroupedRowsModel(source, FieldIndex(aDataset, "item_type_id"), &ItemTypeLook, this);
    aView->setModel(grouped);
    // Groups stay open, their captions across the whole row.
    auto openGroups = [aView, grouped]
    {
        for (int row = 0; row < grouped->rowCount(); ++row)
            aView->setFirstColumnSpanned(row, QModelIndex(), true);
        aView->expandAll();
    };
    openGroups();
    connect(grouped, &QAbstractItemModel::modelReset, aView, openGroups);
    connect(aView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [grouped](const QModelIndex& aCurrent)
            {
                const int row = grouped->SourceRow(aCurrent);
                if (row >= 0)
                    grouped->Source()->SetCurrentRow(row);
            });
    aView->header()->setStretchLastSection(false);
    for (int column = 0; column < aColumns.size(); ++column)
        aView->header()->setSectionResizeMode(column, QHeaderView::Stretch);
    return grouped;
}

void TfrmContactView::BindDetailPanels()
{
    TdmABSData& data = *dmABSData;
    BindGroupedList(cxGridNumbersDBTableView1, data.tblNumbersByContact,
                    {QStringLiteral("phone_type_id"), QStringLiteral("number_calc"),
                     QStringLiteral("extension"), QStringLiteral("item_type_id")});
    cxGridNumbersDBTableView1->setItemDelegateForColumn(
        0, new TImageComboDelegate(data.cxEditImgComboPhoneTypes, true, this));
    auto* numberButton = new TButtonCellDelegate(QString(), QString(), this);
    cxGridNumbersDBTableView1->setItemDelegateForColumn(1, numberButton);
    connect(numberButton, &TButtonCellDelegate::ButtonClicked, this,
            &TfrmContactView::ShowNumberEditor);
    cxGridNumbersDBTableView1->setItemDelegateForColumn(2, new TExtensionDelegate(this));
    cxGridNumbersDBTableView1->setItemDelegateForColumn(
        3, new TImageComboDelegate(data.cxEditImgComboItemTypes, false, this));
    connect(cxGridNumbersDBTableView1, &QTreeView::doubleClicked, this,
            &TfrmContactView::ShowNumberEditor);

    BindGroupedList(cxGridNetstuffDBTableView1, data.tblNetstuffByContact,
                    {QStringLiteral("netstuff_type_id"), QStringLiteral("netitem"),
                     QStringLiteral("item_type_id")});
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(
        0, new TImageComboDelegate(data.cxEditImgComboNetstufTypes, true, this));
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(
        2, new TImageComboDelegate(data.cxEditImgComboItemTypes, false, this));
    auto* goButton = new TButtonCellDelegate(QStringLiteral("..."), QStringLiteral("GO!"), this);
    cxGridNetstuffDBTableView1->setItemDelegateForColumn(1, goButton);
    connect(goButton, &TButtonCellDelegate::ButtonClicked, this,
            [this](const QModelIndex& aIndex)
            {
                cxGridNetstuffDBTableView1->setCurrentIndex(aIndex);
                OpenNetItem();
            });
    // The keys and the cursor of the grids (eventFilter).
    for (QAbstractItemView* grid : std::initializer_list<QAbstractItemView*>{
             cxGridNumbersDBTableView1, cxGridNetstuffDBTableView1, tvNotes})
        grid->installEventFilter(this);
    for (QAbstractItemView* grid : {static_cast<QAbstractItemView*>(cxGridNumbersDBTableView1),
                                    static_cast<QAbstractItemView*>(cxGridNetstuffDBTableView1)})
    {
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
    }
    // A double click on an address opens it; F2 or a click on the chosen cell edits it.
    cxGridNetstuffDBTableView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::SelectedClicked);
    connect(cxGridNetstuffDBTableView1, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& aIndex)
            {
                if (aIndex.column() == 1 && aIndex.parent().isValid())
                    OpenNetItem();
            });

    auto* addresses = new TGridEditModel(&data.tblAddressesByContact, this);
    addresses->SetColumns({QStringLiteral("item_type_id"), QStringLiteral("street"),
                           QStringLiteral("street_no"), QStringLiteral("country_id"),
                           QStringLiteral("state_area_id"), QStringLiteral("city_id"),
                           QStringLiteral("gps_latitude"), QStringLiteral("gps_longitude")},
                          {QStringLiteral("Type"), QStringLiteral("Street"), QStringLiteral("No"),
                           QStringLiteral("Country"), QStringLiteral("Area"),
                           QStringLiteral("City"), QStringLiteral("Lat"), QStringLiteral("Long")});
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressType, new TImageComboDelegate(data.cxEditImgComboItemTypes, true, this));
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressCountry, new TListLookupDelegate(&data.tblCountries, QStringLiteral("id"),
                                                QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressArea, new TListLookupDelegate(&data.tblStates, QStringLiteral("id"),
                                             QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setItemDelegateForColumn(
        AddressCity, new TListLookupDelegate(&data.tblCities, QStringLiteral("id"),
                                             QStringLiteral("name"), this));
    cxGridAddressesDBCardView1->setModel(addresses);
    cxGridAddressesDBCardView1->SetCategories(
        {{QStringLiteral("Address"), {AddressType, AddressStreet, AddressNo}},
         {QStringLiteral("Regional"), {AddressCountry, AddressArea, AddressCity}},
         {QStringLiteral("GPS"), {AddressLat, AddressLong, TAddressCardView::CoordinatesLine}}});
    cxGridAddressesDBCardView1->SetCoordinateColumns(AddressLat, AddressLong);
    addresses->BindSelectionModel(cxGridAddressesDBCardView1->selectionModel());
    // Moving between the lines of one card keeps the shown map.
    connect(cxGridAddressesDBCardView1->selectionModel(), &QItemSelectionModel::currentRowChanged,
            this, &TfrmContactView::UpdateMapPanel);
    connect(addresses, &QAbstractItemModel::dataChanged, this, &TfrmContactView::UpdateMapPanel);
    connect(addresses, &QAbstractItemModel::modelReset, this, &TfrmContactView::UpdateMapPanel);
    connect(dxTabContAdrNotes, &QTabWidget::currentChanged, this, &TfrmContactView::UpdateMapPanel);

    // Date and Time both show and edit the one time stamp, each its own part.
    const QStringList noteFields = {"name", "timestamp",  "timestamp", "note",
                                    "tag",  "contact_id", "id"};
    const QStringList noteColumns = {"Name", "Date", "Time", "Note", "Tag", "ContactId", "Id"};
    auto* notes = new TGridEditModel(&data.tblNotesByContact, this);
    notes->SetColumns(noteFields, {"Name", "Date", "Time"});
    tvNotes->setModel(notes);
    notes->BindSelectionModel(tvNotes->selectionModel());
    for (int column = 0; column < noteFields.size(); ++column)
    {
        new TGridColumn("tvNotes" + noteColumns[column], noteFields[column], column, tvNotes);
        tvNotes->setColumnHidden(column, column > 2);
    }
    tvNotes->setItemDelegateForColumn(0, new TNoteNameDelegate(tvNotes));
    tvNotes->setItemDelegateForColumn(
        1, new TTimestampPartDelegate(TTimestampPartDelegate::tpDate, tvNotes));
    tvNotes->setItemDelegateForColumn(
        2, new TTimestampPartDelegate(TTimestampPartDelegate::tpTime, tvNotes));
    tvNotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvNotes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tvNotes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    DBRichViewEditNotesByContact->SetDataBinding(&data.tblNotesByContact, QStringLiteral("note"));
    connect(tvNotes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) { ShowNotePreview(aCurrent.isValid()); });
    for (TDataset* details :
         std::initializer_list<TDataset*>{&data.tblAddressesByContact, &data.tblNotesByContact})
    {
        connect(details, &TDataset::ResetDone, this, &TfrmContactView::UpdateDetailCaptions);
        connect(details, &TDataset::RowsInserted, this, &TfrmContactView::UpdateDetailCaptions);
        connect(details, &TDataset::RowsRemoved, this, &TfrmContactView::UpdateDetailCaptions);
    }
    connect(&data.tblNotesByContact, &TDataset::ResetDone, this,
            [this] { ShowNotePreview(dmABSData->tblNotesByContact.RecordCount() > 0); });

    navNumbers->OnInsert = [this]
    {
        if (Active())
            ShowAddItemDialog(atNumber, cxGridNumbersDBTableView1);
    };
    navNetstuff->OnInsert = [this]
    {
        if (Active())
            ShowAddItemDialog(atNetItem, cxGridNetstuffDBTableView1);
    };
    navAddresses->OnInsert = [this]
    {
        if (Active())
            dmABSData->tblAddressesByContact.Append();
    };
    navNotes->OnInsert = [this]
    {
        if (Active())
            dmABSData->tblNotesByContact.Append();
    };
    navNumbers->OnDelete = [this] { DeleteDetailRow(dmABSData->tblNumbersByContact); };
    navNetstuff->OnDelete = [this] { DeleteDetailRow(dmABSData->tblNetstuffByContact); };
    navAddresses->OnDelete = [this] { DeleteDetailRow(dmABSData->tblAddressesByContact); };
    navNotes->OnDelete = [this] { DeleteNote(); };
    for (auto [navigator, dataset] : {std::pair{navNumbers, &data.tblNumbersByContact},
                                      std::pair{navNetstuff, &data.tblNetstuffByContact},
                                      std::pair{navAddresses, &data.tblAddressesByContact},
                                      std::pair{navNotes, &data.tblNotesByContact}})
        navigator->OnCancel = [dataset] { dataset->Cancel(); };
}

void TfrmContactView::DeleteDetailRow(TDataset& aDataset)
{
    if (!Active() || !aDataset.Active() || aDataset.CurrentRow() < 0)
        return;
    try
    {
        aDataset.Delete();
    }
    catch (const EAbort&)
    {
        // The module's delete-error handler has told why.
    }
}

void TfrmContactView::DeleteNote()
{
    if (!Active())
        return;
    TABSTable& notes = dmABSData->tblNotesByContact;
    if (!notes.Active() || notes.CurrentRow() < 0)
        return;
    notes.DisableControls();
    try
    {
        notes.Delete();
    }
    catch (...)
    {
        notes.Cancel();
    }
    notes.EnableControls();
}

void TfrmContactView::ShowNotePreview(bool aHasNote)
{
    gbNotePreview->setVisible(aHasNote);
    // Beside the preview the list keeps to the left; alone it takes the panel.
    gbNotes->setMaximumWidth(aHasNote ? 464 : QWIDGETSIZE_MAX);
}

void TfrmContactView::OpenNetItem()
{
    if (!dmABSData)
        return;
    const TABSTable& items = dmABSData->tblNetstuffByContact;
    if (!items.Active() || items.CurrentRow() < 0)
        return;
    const QString text = items.FieldByName(QStringLiteral("netitem")).AsString();
    if (text.trimmed().isEmpty())
        return;
    const int type = items.FieldByName(QStringLiteral("netstuff_type_id")).AsInteger();
    const QString prefix = type == dmABSData->EmailID() ? QStringLiteral("mailto:")
                           : type == dmABSData->FTPID() ? QStringLiteral("ftp://")
                                                        : QStringLiteral("http://");
    QString error;
    const QUrl url = NetItemUrl(text, prefix, error);
    if (!url.isValid())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Open Net Item"), error);
        return;
    }
    if (OnOpenUrl && !OnOpenUrl(url))
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Open Net Item"),
                        NoProgramToOpen(url));
}

void TfrmContactView::ShowNumberEditor(const QModelIndex& aIndex)
{
    // The number column opens the number editor's panel under the cell.
    if (!Active() || !frmEditNumber || aIndex.column() != 1 ||
        static_cast<TGroupedRowsModel*>(cxGridNumbersDBTableView1->model())->IsGroup(aIndex))
        return;
    // The panel edits the current number row.
    cxGridNumbersDBTableView1->setCurrentIndex(aIndex);
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    QWidget* panel = frmEditNumber->DropDownPanel();
    layout->addWidget(panel);
    panel->show();
    connect(popup, &QObject::destroyed, frmEditNumber,
            []
            {
                if (frmEditNumber)
                    frmEditNumber->ReturnPanel();
            });
    popup->adjustSize();
    // Under the cell, or above it where the screen ends.
    const QRect cell = cxGridNumbersDBTableView1->visualRect(aIndex);
    const QWidget* viewport = cxGridNumbersDBTableView1->viewport();
    QPoint place = viewport->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    if (const QScreen* screen = viewport->screen())
    {
        const QRect room = screen->availableGeometry();
        if (place.y() + popup->height() > room.bottom())
            place.setY(viewport->mapToGlobal(cell.topLeft()).y() - popup->height());
        place.setX(std::clamp(place.x(), room.left(),
                              std::max(room.left(), room.right() - popup->width())));
        place.setY(std::max(place.y(), room.top()));
    }
    popup->move(place);
    popup->show();
}

// ---- tags ------------------------------------------------------------------------

bool TfrmContactView::event(QEvent* aEvent)
{
    if (aEvent->type() == TTagCommandEvent::EventType)
    {
        const auto* message = static_cast<TTagCommandEvent*>(aEvent);
        WMTagMenuCommand(message->WParam(), message->LParam());
        return true;
    }
    if (FFitWhenPlaced && (aEvent->type() == QEvent::WindowActivate ||
                           (aEvent->type() == QEvent::Move && aEvent->spontaneous())))
    {
        FFitWhenPlaced = false;
        if (!isMaximized() && !isFullScreen())
            FitToScreen(this);
    }
    // The search bar stays above this window, as a tool window of the
    // program does: shown at start-up, it was hidden behind a maximised
    // window. Raised once the window manager has stacked this window.
    if ((aEvent->type() == QEvent::WindowActivate || aEvent->type() == QEvent::WindowStateChange) &&
        frmSearch)
        QTimer::singleShot(0, frmSearch,
                           []
                           {
                               if (frmSearch->isVisible())
                                   frmSearch->raise();
                           });
    return QWidget::event(aEvent);
}

void TfrmContactView::RefreshTagChart()
{
    if (!Active() || !dmABSData || !dmABSData->dbZubAbsolute.Connected())
        return;
    std::vector<TTagCloud::TWord> words;
    try
    {
        dmABSData->RefreshTags();
        TABSQuery& tags = dmABSData->qryTags;
        const int id = FieldIndex(tags, "category_id");
        const int name = FieldIndex(tags, "name");
        const int count = FieldIndex(tags, "cnt");
        for (int row = 0; row < tags.RecordCount(); ++row)
            words.push_back({tags.RowValue(row, id).toInt(), tags.RowValue(row, name).toString(),
                             tags.RowValue(row, count).toInt()});
    }
    catch (const std::exception& error)
    {
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tags"),
                        QString::fromUtf8(error.what()));
    }
    dbChTags->SetWords(std::move(words));
    FSelectedTag = -1;
}

void TfrmContactView::FindTagInChart(const QString& aName, int& aColor, int& aCount) const
{
    aColor = clNone;
    aCount = 0;
    for (int i = 0; i < dbChTags->WordCount(); ++i)
    {
        if (dbChTags->Words()[size_t(i)].Name == aName)
        {
            const QColor colour = dbChTags->WordColor(i);
            aColor = TColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
            aCount = dbChTags->Words()[size_t(i)].Count;
            return;
        }
    }
}

void TfrmContactView::LoadContactTags(int aContactID)
{
    if (!Active() || !dmABSData || !dmABSData->dbZubAbsolute.Connected())
        return;
    TTagArray tags;
    arrRemainingTags.clear();
    try
    {
        TABSQuery& carried = dmABSData->qryTagsByContact;
        carried.Close();
        carried.SetParam(QStringLiteral("ContactID"), aContactID);
        carried.Open();
        const int id = FieldIndex(carried, "id");
        const int name = FieldIndex(carried, "name");
        for (int row = 0; row < carried.RecordCount(); ++row)
        {
            int colour = clNone;
            int count = 0;
            const QString tagName = carried.RowValue(row, name).toString();
            FindTagInChart(tagName, colour, count);
            tags << MakeTagRec(tagName, TColor(colour), count, carried.RowValue(row, id).toInt());
        }
        carried.Close();
        TABSQuery& remaining = dmABSData->qryRemainingTags;
        remaining.Close();
        remaining.SetParam(QStringLiteral("ContactID"), aContactID);
        remaining.Open();
        const int remainingId = FieldIndex(remaining, "category_id");
        const int remainingName = FieldIndex(remaining, "name");
        const int remainingCount = FieldIndex(remaining, "cnt");
        for (int row = 0; row < remaining.RecordCount(); ++row)
        {
            int colour = clNone;
            int count = 0;
            const QString tagName = remaining.RowValue(row, remainingName).toString();
            FindTagInChart(tagName, colour, count);
            arrRemainingTags << MakeTagRec(tagName, TColor(colour),
                                           remaining.RowValue(row, remainingCount).toInt(),
                                           remaining.RowValue(row, remainingId).toInt());
        }
        remaining.Close();
    }
    catch (const std::exception& error)
    {
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tags"),
                        QString::fromUtf8(error.what()));
    }
    FPanelHasTags = !tags.isEmpty();
    const QFontMetrics canvas(font());
    if (!FPanelHasTags)
    {
        FreeTagButtons(pnlTags);
        pnlTags->SetCaption(QStringLiteral("NoTags"));
        ShowAddTagsButton();
        return;
    }
    HideAddTagsButton();
    SyncTagButtons(tags, pnlTags, &canvas,
                   [this](QObject* aSender) { ShowTagButtonMenu(aSender); });
}

void TfrmContactView::ShowAddTagsButton()
{
    cxBtnAddTags->setVisible(true);
    cxBtnAddTags->setEnabled(FFocusedContactRecord.isValid());
    cxBtnAddTags->setGeometry(2, 2, pnlTags->width() - 4, pnlTags->height() - 4);
}

void TfrmContactView::HideAddTagsButton()
{
    cxBtnAddTags->setVisible(false);
    cxBtnAddTags->setEnabled(false);
    cxBtnAddTags->setGeometry(0, 0, 1, 1);
}

void TfrmContactView::LayoutTagPanel()
{
    if (FPanelHasTags)
    {
        const QFontMetrics canvas(font());
        ResizeTagPanel(pnlTags, &canvas);
    }
    else
        ShowAddTagsButton();
}

void TfrmContactView::cxBtnAddTagsClick()
{
    if (!Active())
        return;
    BuildAddTagsMenu(
        popTags, pnlTags, cxILPopupTags,
        [this](QObject* aSender) { PostMenuItemCommand(this, qobject_cast<QAction*>(aSender)); },
        arrRemainingTags);
    popTags->popup(pnlTags->mapToGlobal(cxBtnAddTags->geometry().bottomLeft()));
}

void TfrmContactView::ShowTagButtonMenu(QObject* aSender)
{
    auto* button = qobject_cast<TTagButton*>(aSender);
    if (!Active() || !button)
        return;
    BuildTagButtonMenu(
        popTags, button, pnlTags,
        [this](QObject* aItem) { PostMenuItemCommand(this, qobject_cast<QAction*>(aItem)); },
        arrRemainingTags, cxILPopupTags);
    popTags->popup(pnlTags->mapToGlobal(button->geometry().bottomLeft()));
}

void TfrmContactView::WMTagMenuCommand(int aCommand, int aTagID)
{
    if (!Active())
        return;
    switch (aCommand)
    {
    case TagCommandClearAll:
        ChangeTagLinks(QStringLiteral("DELETE FROM contact_categories_combo "
                                      "WHERE contact_id = :contact_id"),
                       -1);
        break;
    case TagCommandViewAll:
        EditContactTags();
        break;
    case TagCommandAddNew:
        AddNewTagToContact();
        break;
    case TagCommandToggle:
        ToggleContactTag(aTagID);
        break;
    default:
        break;
    }
}

void TfrmContactView::ToggleContactTag(int aTagID)
{
    if (IndexOfTagID(arrRemainingTags, aTagID) < 0)
        ChangeTagLinks(
            QStringLiteral("DELETE FROM contact_categories_combo "
                           "WHERE contact_id = :contact_id AND category_id = :category_id"),
            aTagID);
    else
        // A pair the contact already has is not added twice.
        ChangeTagLinks(
            QStringLiteral("INSERT INTO contact_categories_combo (contact_id, category_id) "
                           "SELECT :contact_id, :category_id WHERE NOT EXISTS "
                           "(SELECT 1 FROM contact_categories_combo WHERE contact_id = "
                           ":contact_id AND category_id = :category_id)"),
            aTagID);
}

void TfrmContactView::ChangeTagLinks(const QString& aSql, int aTagID)
{
    const int id = CurrentContactID();
    if (id == -1 || !dmABSData)
        return;
    TABSTable& links = dmABSData->tblContacCatCombo;
    links.DisableControls();
    try
    {
        qryAddDeleteContactTags->Close();
        qryAddDeleteContactTags->SetSQL(aSql);
        qryAddDeleteContactTags->SetParam(QStringLiteral("contact_id"), id);
        if (aTagID != -1)
            qryAddDeleteContactTags->SetParam(QStringLiteral("category_id"), aTagID);
        qryAddDeleteContactTags->ExecSQL();
        qryAddDeleteContactTags->Close();
    }
    catch (const std::exception& error)
    {
        qryAddDeleteContactTags->Close();
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tags"),
                        QString::fromUtf8(error.what()));
    }
    links.EnableControls();
    RefreshTagChart();
    LoadContactTags(id);
}

void TfrmContactView::AddNewTagToContact()
{
    const int id = CurrentContactID();
    const QString name = ShowNewTagDialog();
    if (name.isEmpty() || !dmABSData)
        return;
    try
    {
        dmABSData->AddNewTag(name, id);
    }
    catch (const std::exception& error)
    {
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tags"),
                        QString::fromUtf8(error.what()));
    }
    RefreshTagChart();
    LoadContactTags(id);
}

void TfrmContactView::EditContactTags()
{
    const int id = CurrentContactID();
    bool refreshNeeded = false;
    ShowTagsDialog(id, refreshNeeded);
    if (!refreshNeeded)
        return;
    RefreshTagChart();
    LoadContactTags(id);
}

// ---- map group -------------------------------------------------------------------

TMapBrowser* TfrmContactView::MapBrowser()
{
    if (!webBrowser)
    {
        auto* browser = new TWebBrowser;
        browser->setObjectName(QStringLiteral("webBrowser"));
        // A map, or the page that tells why there is none, needs more than
        // the few lines of address the tab keeps on a low screen.
        browser->setMinimumHeight(MapMinLines * browser->fontMetrics().height());
        static_cast<QVBoxLayout*>(gbMap->layout())->insertWidget(0, browser, 1);
        webBrowser = browser;
    }
    return dynamic_cast<TMapBrowser*>(webBrowser);
}

TfrmContactView::TAddressFields TfrmContactView::ReadAddressFields() const
{
    TAddressFields fields;
    if (!dmABSData)
        return fields;
    const TABSTable& rows = dmABSData->tblAddressesByContact;
    if (!rows.Active() || rows.CurrentRow() < 0)
        return fields;
    auto text = [&rows](const char* aField)
    {
        const TField* field = rows.FindField(QString::fromLatin1(aField));
        return field ? field->AsString() : QString();
    };
    fields.Country = text("look_country");
    fields.City = text("look_city");
    fields.State = text("look_state");
    fields.Street = text("street");
    fields.Number = text("street_no");
    fields.Latitude = text("gps_latitude");
    fields.Longitude = text("gps_longitude");
    // What the focused card holds stands in for a value the row lacks: the
    // names as the card shows them, the other values as they are.
    const QModelIndex focused = cxGridAddressesDBCardView1->currentIndex();
    if (!focused.isValid())
        return fields;
    const int row = focused.row();
    const auto shown = [this, row](QString& aValue, int aColumn)
    {
        if (aValue.isEmpty())
            aValue = cxGridAddressesDBCardView1->LineText(row, aColumn);
    };
    const auto held = [this, row](QString& aValue, int aColumn)
    {
        if (aValue.isEmpty())
            aValue = cxGridAddressesDBCardView1->model()
                         ->index(row, aColumn)
                         .data(Qt::EditRole)
                         .toString();
    };
    shown(fields.Country, AddressCountry);
    shown(fields.City, AddressCity);
    shown(fields.State, AddressArea);
    held(fields.Street, AddressStreet);
    held(fields.Number, AddressNo);
    held(fields.Latitude, AddressLat);
    held(fields.Longitude, AddressLong);
    return fields;
}

bool TfrmContactView::MapAvailable() const
{
    const TAddressFields fields = ReadAddressFields();
    if (!fields.Latitude.isEmpty() && !fields.Longitude.isEmpty())
        return true;
    bool complete = false;
    BuildAddressText(fields.Country, fields.City, fields.State, fields.Street, fields.Number,
                     complete);
    return complete;
}

void TfrmContactView::ShowMapGroup(bool aShow)
{
    gbMap->setVisible(aShow);
    // Beside the map the addresses keep a fixed width; alone they fill the tab.
    gbAddresses->setMinimumWidth(aShow ? 568 : 0);
    gbAddresses->setMaximumWidth(aShow ? 568 : QWIDGETSIZE_MAX);
}

void TfrmContactView::UpdateMapPanel()
{
    if (!Active())
        return;
    if (FMapWasDisplayed)
    {
        if (TMapBrowser* browser = dynamic_cast<TMapBrowser*>(webBrowser))
            ClearMapBrowser(*browser);
        FMapWasDisplayed = false;
    }
    const bool hasAddress = cxGridAddressesDBCardView1->currentIndex().isValid() && dmABSData &&
                            dmABSData->tblAddressesByContact.CurrentRow() >= 0;
    if (!hasAddress)
    {
        ShowMapGroup(false);
        return;
    }
    ShowMapGroup(true);
    const bool available = MapAvailable();
    lblMapNotice->setText(available ? QString() : QStringLiteral("Incomplete Address!"));
    lblMapNotice->setVisible(!available);
    cxBtnShowMap->setVisible(available);
    cxBtnShowBrowser->setVisible(available);
    cxBtnShowMap->setEnabled(available);
    cxBtnShowBrowser->setEnabled(available);
}

void TfrmContactView::ShowMap(bool aExternal)
{
    if (!Active())
        return;
    QString connection;
    if (OnInternetConnected && !OnInternetConnected(connection))
    {
        ShowErrorDialog(QStringLiteral("Showing Google Map"), QStringLiteral("Error"), connection);
        return;
    }
    const TAddressFields fields = ReadAddressFields();
    bool complete = false;
    const QString address = BuildAddressText(fields.Country, fields.City, fields.State,
                                             fields.Street, fields.Number, complete);
    const bool hasCoordinates = !fields.Latitude.isEmpty() && !fields.Longitude.isEmpty();
    QString latitude;
    QString longitude;
    FPagesHandedOver = 0;
    FPagesOpened = 0;
    if (aExternal)
    {
        const QString title =
            QStringLiteral("QorContacts MAP for ") +
            dmABSData->tblContacts.FieldByName(QStringLiteral("calc_name_wide")).AsString() +
            QLatin1Char(' ') + address;
        if (hasCoordinates)
            OnShowLatLongExternal(title, fields.Latitude, fields.Longitude, address);
        else
            OnShowAddressExternal(title, address, latitude, longitude);
    }
    else if (hasCoordinates)
        OnShowLatLongMap(fields.Latitude, fields.Longitude, address);
    else
        OnShowAddressMap(address, latitude, longitude);
    FMapWasDisplayed = true;
    if (FPagesHandedOver > 0 && FPagesOpened == 0)
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Show in Browser"),
                        NoProgramToOpen(QUrl(QStringLiteral("http://"))));
    if (!hasCoordinates && !latitude.isEmpty() && !longitude.isEmpty())
        StoreCoordinates(latitude, longitude);
}

void TfrmContactView::StoreCoordinates(const QString& aLatitude, const QString& aLongitude)
{
    TABSTable& rows = dmABSData->tblAddressesByContact;
    try
    {
        rows.Edit();
        rows.FieldByName(QStringLiteral("gps_latitude")).SetAsString(aLatitude);
        rows.FieldByName(QStringLiteral("gps_longitude")).SetAsString(aLongitude);
        // Posted at once: closing the window must not lose them.
        rows.Post();
    }
    catch (const EAbort&)
    {
        // The module's post-error handler has told why and undone the change.
    }
    catch (const std::exception& error)
    {
        rows.Cancel();
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Map"),
                        QString::fromUtf8(error.what()));
    }
}

// ---- view ------------------------------------------------------------------------

void TfrmContactView::ResetView()
{
    ClearAllFilters();
    FCurrentContactID = -1;
    pnlTags->setProperty("Tag", -1);
    FPanelHasTags = false;
    FMapWasDisplayed = false;
    arrRemainingTags.clear();
    ShowMapGroup(false);
    ShowNotePreview(false);
    UpdateCountCaptions();
}

void TfrmContactView::RefreshView()
{
    if (dmABSData && dmABSData->dbZubAbsolute.Connected())
        dmABSData->RefreshContactViewTables();
    RefreshTagChart();
    FocusFirstContact();
    UpdateCountCaptions();
}

int TfrmContactView::ContactIdOfRow(int aSourceRow) const
{
    const TABSTable& contacts = dmABSData->tblContacts;
    return aSourceRow >= 0 && aSourceRow < contacts.RecordCount() ? int(contacts.RowId(aSourceRow))
                                                                  : -1;
}

int TfrmContactView::ViewContactsCount() const
{
    return FCardsFilter ? FCardsFilter->rowCount() : 0;
}

int TfrmContactView::ViewContactNo() const
{
    const QModelIndex current = tvContactCards->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TfrmContactView::DataContactsCount() const
{
    return FContactsModel ? FContactsModel->rowCount() : 0;
}

int TfrmContactView::DataContactNo() const
{
    const QModelIndex current = tvContactCards->currentIndex();
    return current.isValid() && FCardsFilter ? FCardsFilter->mapToSource(current).row() : -1;
}

TIntArray TfrmContactView::ViewContactIds() const
{
    TIntArray ids;
    if (!FCardsFilter || !dmABSData)
        return ids;
    const int count = FCardsFilter->rowCount();
    ids.reserve(count);
    for (int row = 0; row < count; ++row)
        ids << ContactIdOfRow(FCardsFilter->mapToSource(FCardsFilter->index(row, 0)).row());
    return ids;
}

void TfrmContactView::FocusFirstContact()
{
    FocusContactRow(0);
}

void TfrmContactView::FocusContactRow(int aRow)
{
    if (!FCardsFilter || aRow < 0 || aRow >= FCardsFilter->rowCount())
    {
        SetCurrentContact({});
        return;
    }
    const QModelIndex index = FCardsFilter->index(aRow, 0);
    if (tvContactCards->currentIndex() == index)
        SetCurrentContact(index);
    else
        tvContactCards->setCurrentIndex(index);
    tvContactCards->scrollTo(index);
}

void TfrmContactView::tvContactCardsFocusedRecordChanged(const QModelIndex& aCurrent)
{
    // While a posted card moves to its place the view picks a card of its
    // own; the contacts table's current row settles where the card is, and
    // the focus follows it then (SyncFocusedCard).
    if (FContactsModel && FContactsModel->RowsChanging())
        return;
    // The detail tables follow the contacts table's current row. Moving it
    // posts a pending edit, which may sort the cards anew: the focused card
    // is read again afterwards, and a row that could not be left stays
    // focused.
    if (aCurrent.isValid() && FContactsModel &&
        !FContactsModel->SetCurrentRow(FCardsFilter->mapToSource(aCurrent).row()))
    {
        const QModelIndex held =
            FCardsFilter->mapFromSource(FContactsModel->index(FContactsModel->CurrentRow(), 0));
        if (held.isValid() && held != tvContactCards->currentIndex())
        {
            tvContactCards->setCurrentIndex(held);
            return;
        }
    }
    const QModelIndex focused = tvContactCards->currentIndex();
    FFocusedContactRecord = focused;
    SetCurrentContact(focused);
}

void TfrmContactView::SyncFocusedCard()
{
    if (!FContactsModel || FContactsModel->RowsChanging())
        return;
    const QModelIndex card =
        FCardsFilter->mapFromSource(FContactsModel->index(FContactsModel->CurrentRow(), 0));
    if (card.isValid() && card != tvContactCards->currentIndex())
        tvContactCards->setCurrentIndex(card);
}

void TfrmContactView::SetCurrentContact(const QModelIndex& aRecord)
{
    int id = -1;
    if (aRecord.isValid() && dmABSData)
    {
        const QVariant value =
            aRecord.data(TDatasetModel::FieldRole + FieldIndex(dmABSData->tblContacts, "id"));
        if (!value.isNull())
            id = value.toInt();
    }
    FCurrentContactID = id;
    pnlTags->setProperty("Tag", id);
    UpdateContactNoCaptions();
    UpdateDetailCaptions();
    LoadContactTags(id);
    alContactsUpdate();
}

void TfrmContactView::UpdateCountCaptions()
{
    dxBSCount->setText(QStringLiteral("Count: %1").arg(DataContactsCount()));
    dxBSViewCount->setText(QStringLiteral("ViewCount: %1").arg(ViewContactsCount()));
    UpdateContactNoCaptions();
}

void TfrmContactView::UpdateContactNoCaptions()
{
    dxBSCurrentContactNo->setText(QStringLiteral("No: %1").arg(DataContactNo()));
    dxBSViewNo->setText(QStringLiteral("ViewNo: %1").arg(ViewContactNo()));
}

void TfrmContactView::UpdateDetailCaptions()
{
    auto caption = [](const char* aText, const TDataset* aDetails)
    {
        const int count = aDetails && aDetails->Active() ? aDetails->RecordCount() : 0;
        const QString text = QString::fromLatin1(aText);
        return count > 0 ? text + QStringLiteral("(%1)").arg(count) : text;
    };
    dxTabContAdrNotes->setTabText(
        0, caption("Addresses", dmABSData ? &dmABSData->tblAddressesByContact : nullptr));
    dxTabContAdrNotes->setTabText(
        1, caption("Notes", dmABSData ? &dmABSData->tblNotesByContact : nullptr));
}

// ---- filters -------------------------------------------------------------------

void TfrmContactView::beContactsChange(const QString& aText)
{
    if (!Active())
        return;
    FNameCompany = aText;
    ApplyFilters();
}

void TfrmContactView::SetTagFilter(int aCategoryID, const QString& aCategoryName)
{
    FCategoryID = aCategoryID;
    FCategoryName = aCategoryID == -1 ? QString() : aCategoryName;
    if (aCategoryID == -1)
        ResetTagFilterCaptions();
    ApplyFilters();
}

void TfrmContactView::ApplyFilters()
{
    if (!Active() || !FCardsFilter)
        return;
    const bool wasFiltering = FCardsFilter->Filtering();
    ShowTypingFilterState(FilterNameCompanyActive());
    ShowTagFilterState(FilterTagActive());
    FCardsFilter->SetNameCompanyPattern(
        FilterNameCompanyActive() ? QLatin1Char('%') + FNameCompany + QLatin1Char('%') : QString());
    if (FilterTagActive())
        AddTagFilter();
    else
        FCardsFilter->SetContactIds(std::nullopt);
    // An emptied filter starts again at the first card.
    if (!tvContactCards->currentIndex().isValid() || (wasFiltering && !FCardsFilter->Filtering()))
        FocusFirstContact();
    UpdateCountCaptions();
}

void TfrmContactView::AddTagFilter()
{
    QSet<int> ids;
    try
    {
        qryFilterTags->Close();
        qryFilterTags->SetSQL(QStringLiteral(
            "SELECT contact_id FROM contact_categories_combo WHERE category_id = :category_id"));
        qryFilterTags->SetParam(QStringLiteral("category_id"), FCategoryID);
        qryFilterTags->Open();
        for (int row = 0; row < qryFilterTags->RecordCount(); ++row)
            ids.insert(qryFilterTags->RowValue(row, 0).toInt());
        qryFilterTags->Close();
    }
    catch (const std::exception& error)
    {
        qryFilterTags->Close();
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tag Filter"),
                        QString::fromUtf8(error.what()));
        ids.clear();
    }
    if (ids.isEmpty())
    {
        // A tag nobody carries filters out nobody.
        ResetTagFilterCaptions();
        FCardsFilter->SetContactIds(std::nullopt);
        return;
    }
    FCardsFilter->SetContactIds(std::move(ids));
    ShowTagFilterCaptions();
}

void TfrmContactView::ClearAllFilters()
{
    if (!Active())
        return;
    FUpdating = true;
    beContacts->clear();
    FUpdating = false;
    FNameCompany.clear();
    FCategoryID = -1;
    FCategoryName.clear();
    ResetTagFilterCaptions();
    FSelectedTag = -1;
    const bool wasFiltering = FCardsFilter && FCardsFilter->Filtering();
    if (FCardsFilter)
        FCardsFilter->ClearFilters();
    ShowTagFilterState(false);
    ShowTypingFilterState(false);
    // Every card shows again, from the first one.
    if (wasFiltering || !tvContactCards->currentIndex().isValid())
        FocusFirstContact();
    UpdateCountCaptions();
}

void TfrmContactView::ResetTagFilterCaptions()
{
    cxBtnClearTags->setText(QStringLiteral("No Tag Selected"));
    cxBtnClearTags->setEnabled(false);
    dxDockPanelTags->setTitle(QStringLiteral("All Tags"));
}

void TfrmContactView::ShowTagFilterCaptions()
{
    cxBtnClearTags->setText(QStringLiteral("Clear Tag: ") + FCategoryName);
    cxBtnClearTags->setEnabled(true);
    dxDockPanelTags->setTitle(FCategoryName);
}

void TfrmContactView::ShowTagFilterState(bool aOn)
{
    if (!Active())
        return;
    dxBSFilterTag->setEnabled(aOn);
    const QString state = aOn ? QStringLiteral("enabled") : QStringLiteral("disabled");
    dxBSFilterTag->setToolTip(QStringLiteral("<b>Filter Tag</b><br>Tag Filter is ") + state);
    dxBSFilterTag->setText(aOn ? FCategoryName : QString());
    dxBSFilterTag->setToolButtonStyle(aOn ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    dxBSFilterTag->setIcon(CommandIcon(cpFilterTag));
    dxBSTagText->setText(FCategoryName);
}

void TfrmContactView::ShowTypingFilterState(bool aOn)
{
    if (!Active())
        return;
    dxBSTyping->setEnabled(aOn);
    const QString state = aOn ? QStringLiteral("enabled") : QStringLiteral("disabled");
    dxBSTyping->setToolTip(QStringLiteral("<b>Typing Filter</b><br>Typing Filter is ") + state);
    const QString text = aOn ? beContacts->text() : QString();
    dxBSTyping->setText(text);
    dxBSTyping->setToolButtonStyle(Qt::ToolButtonTextOnly);
    dxBSTyping->setVisible(aOn);
    dxBSTypingText->setText(text);
}

// ---- finding a contact --------------------------------------------------------------

int TfrmContactView::FindShownContact(int aContactID) const
{
    if (!FCardsFilter || !dmABSData)
        return -1;
    for (int row = 0; row < FCardsFilter->rowCount(); ++row)
        if (ContactIdOfRow(FCardsFilter->mapToSource(FCardsFilter->index(row, 0)).row()) ==
            aContactID)
            return row;
    return -1;
}

void TfrmContactView::ShowContactOrReport(int aContactID, const QString& aShownName)
{
    if (aContactID < 0)
        return;
    int row = FindShownContact(aContactID);
    if (row < 0 && AnyFilterActive())
    {
        ClearAllFilters();
        row = FindShownContact(aContactID);
    }
    if (row >= 0)
    {
        FocusContactRow(row);
        return;
    }
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Looking for Contact"),
                    QStringLiteral("Cannot locate Contact: ") + aShownName);
}

void TfrmContactView::ShowContact(const TSelectedSearchRecord& aContRec)
{
    ShowContactOrReport(aContRec.ContactID, aContRec.Name);
}

void TfrmContactView::ShowContact(int aContactID)
{
    ShowContactOrReport(aContactID, QString::number(aContactID));
}

// ---- commands ------------------------------------------------------------------------

void TfrmContactView::alContactsUpdate()
{
    const bool active = Active();
    const int id = active ? CurrentContactID() : -1;
    const bool connected = active && dmABSData && dmABSData->dbZubAbsolute.Connected();
    for (QAction* action : {&actContactNew, &actImportOutlookEx, &actExportOutlookEx, &actCities,
                            &actStates, &actCompanies, &actShowSearchBar, &actHideSearchBar,
                            &actDBBackup, &actDBRestoreEmpty, &actDBRepair, &actDBCompact})
        action->setEnabled(connected);
    for (QAction* action : {&actContactDelete, &actPrintCurrent, &actPrintAll})
        action->setEnabled(connected && id != -1);
    actDBRestore.setEnabled(true);
    const int shown = ViewContactNo();
    const int last = ViewContactsCount() - 1;
    actContactFirst.setEnabled(connected && shown > 0);
    actContactPrev.setEnabled(connected && shown > 0);
    actContactNext.setEnabled(connected && shown >= 0 && shown < last);
    actContactLast.setEnabled(connected && shown >= 0 && shown < last);
    const bool barShowing = frmSearch && frmSearch->isVisible();
    actHideSearchBar.setVisible(barShowing);
    actShowSearchBar.setVisible(!barShowing);
    beContacts->setEnabled(active);
    dxDockPanelContact->cxBtnChangePicture->setEnabled(active && id != -1);
    dxDockPanelContact->cxBtnClearCompany->setEnabled(active && id != -1);
}

void TfrmContactView::actContactMoveExecute(QAction* aAction)
{
    if (!Active())
        return;
    // A pending edit may move its card: the move starts from the order the
    // user will see.
    PostPendingContact();
    const int count = ViewContactsCount();
    const int shown = ViewContactNo();
    int row = shown;
    if (aAction == &actContactFirst)
        row = 0;
    else if (aAction == &actContactPrev)
        row = shown - 1;
    else if (aAction == &actContactNext)
        row = shown + 1;
    else if (aAction == &actContactLast)
        row = count - 1;
    if (row >= 0 && row < count)
        FocusContactRow(row);
}

void TfrmContactView::actContactNewExecute()
{
    if (!Active() || !dmABSData)
        return;
    const QString name = QStringLiteral("New Contact");
    if (AnyFilterActive())
        ClearAllFilters();
    TABSTable& contacts = dmABSData->tblContacts;
    try
    {
        contacts.Append();
        if (dmZubContactsMain)
            dmZubContactsMain->AddAnonContactImage();
        contacts.FieldByName(QStringLiteral("name")).SetAsString(name);
        contacts.Post();
    }
    catch (const EAbort&)
    {
        // The table's post-error handler has reported it and cancelled the record.
        return;
    }
    catch (const EDatabaseError& error)
    {
        contacts.Cancel();
        ShowErrorDialog(
            QStringLiteral("Database Error"), QStringLiteral("Required Fileds Are Missing"),
            QString::fromUtf8(error.what()) + QStringLiteral("\nNew Contact is not Added!"));
        return;
    }
    const int row =
        FCardsFilter->mapFromSource(FContactsModel->index(contacts.CurrentRow(), 0)).row();
    FocusContactRow(row);
    UpdateCountCaptions();
}

void TfrmContactView::actContactDeleteExecute()
{
    if (!Active() || !dmABSData)
        return;
    if (ShowDeleteConfirm(otContact) == mrOk)
    {
        const int id = CurrentContactID();
        const int shown = ViewContactNo();
        // What is being typed into the contact goes with it: a pending edit
        // would keep its row on the screen after the file lost it, and a
        // contact never posted has nothing in the file to delete.
        CancelPendingContact();
        try
        {
            // One transaction removes the card with its details and tag links.
            dmABSData->DeleteContact(id);
        }
        catch (const std::exception& error)
        {
            ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Delete Contact"),
                            QString::fromUtf8(error.what()) +
                                QStringLiteral("\nThe contact is not deleted."));
        }
        FocusContactRow(std::min(shown, ViewContactsCount() - 1));
    }
    if (ViewContactsCount() == 0)
        ClearAllFilters();
    RefreshTagChart();
    UpdateCountCaptions();
}

void TfrmContactView::RunWrapped(const std::function<void()>& aWork,
                                 const std::function<void()>& aAfterWork)
{
    DisableForm();
    BeginUpdate();
    // The window comes back in every case, also when the work raised.
    auto finish = [this]
    {
        ResetView();
        EndUpdate();
        EnableForm();
        RefreshView();
    };
    try
    {
        aWork();
    }
    catch (...)
    {
        if (aAfterWork)
            aAfterWork();
        finish();
        throw;
    }
    if (aAfterWork)
        aAfterWork();
    finish();
}

void TfrmContactView::RunDatabaseOperation(TDBOperation aOperation)
{
    if (!dmABSData)
        return;
    RunWrapped(
        [this, aOperation]
        {
            CloseAllData();
            switch (aOperation)
            {
            case dboRepair:
                dmABSData->RepairDatabase();
                break;
            case dboCompact:
                dmABSData->CompactDatabase();
                break;
            case dboBackup:
                dmABSData->CompactAndBackup();
                break;
            case dboRestore:
            {
                // The newest backup is chosen before the replaced database
                // joins the backups, so the step can be undone from there.
                const QString source = dmABSData->LastBackupDBPath();
                if (dmABSData->BackupDatabase())
                    dmABSData->RestoreDatabaseFrom(source, dboRestore);
                else
                    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Restore Database"),
                                    QStringLiteral("The current database could not be backed "
                                                   "up, so it was not replaced."));
                break;
            }
            case dboRestoreEmpty:
                // The replaced contacts stay recoverable from the backup folder.
                if (dmABSData->BackupDatabase())
                    dmABSData->RestoreDatabase(true);
                else
                    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Empty Database"),
                                    QStringLiteral("The current database could not be backed "
                                                   "up, so it was not emptied."));
                break;
            default:
                break;
            }
        },
        // Reopened whatever the operation did; a database that cannot be
        // opened again is reported, and only Restore stays at hand.
        [this] { ConnectData(); });
}

void TfrmContactView::RunOutlookOperation(bool aImport)
{
    if (!dmZubContactsMain)
        return;
    RunWrapped(
        [aImport]
        {
            if (aImport)
                dmZubContactsMain->ImportFromOutlook(false);
            else
                dmZubContactsMain->ExportToOutlook();
        });
}

void TfrmContactView::actImportOutlookExExecute()
{
    if (!Active())
        return;
    QDir::setCurrent(GetProgramDir());
    RunOutlookOperation(true);
}

void TfrmContactView::actExportOutlookExExecute()
{
    if (!Active())
        return;
    QDir::setCurrent(GetProgramDir());
    RunOutlookOperation(false);
}

void TfrmContactView::actCitiesExecute()
{
    if (Active())
        ShowCitiesDialog();
}

void TfrmContactView::actStatesExecute()
{
    if (Active())
        ShowStatesDialog();
}

void TfrmContactView::actCompaniesExecute()
{
    if (Active())
        ShowCompaniesDialog();
}

void TfrmContactView::actTagsExecute()
{
    if (!Active())
        return;
    EditContactTags();
}

void TfrmContactView::actShowSearchBarExecute()
{
    if (Active() && dmZubContactsMain)
        dmZubContactsMain->actShowSearchBar.trigger();
}

void TfrmContactView::actHideSearchBarExecute()
{
    if (dmZubContactsMain)
        dmZubContactsMain->actHideSearchBar.trigger();
}

void TfrmContactView::actOptionsExecute()
{
    if (!Active() || !dmZubOptions)
        return;
    const bool hideForOptions = frmSearch && frmSearch->isVisible() && frmSearch->StaysOnTop();
    if (hideForOptions)
        hide();
    // The window keeps painting while the editor runs, but takes no input:
    // what was clicked meanwhile is dropped before it is enabled again.
    setEnabled(false);
    try
    {
        dmZubOptions->ShowContactOptions();
    }
    catch (...)
    {
        ProcessPendingMessages();
        setEnabled(true);
        throw;
    }
    ProcessPendingMessages();
    setEnabled(true);
    if (hideForOptions)
        show();
    ApplySkinColors();
}

void TfrmContactView::actAdminExecute()
{
    if (!Active())
        return;
    QDir::setCurrent(GetProgramDir());
    // The database stays open: the tool shares the file.
    RunWrapped(
        [] {
            ExecAndWait(QDir(GetProgramDir()).filePath(QString::fromLatin1(AdminToolName)),
                        QString());
        });
}

void TfrmContactView::actAboutContactsExecute()
{
    if (!frmAboutContacts)
        return;
    frmAboutContacts->show();
    frmAboutContacts->raise();
    frmAboutContacts->activateWindow();
}

void TfrmContactView::actExitExecute()
{
    TQorApplication::Terminate();
}

bool TfrmContactView::Confirm(const QString& aTitle, const QString& aText)
{
    if (OnConfirm)
        return OnConfirm(aTitle, aText);
    return QMessageBox::question(this, aTitle, aText, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

void TfrmContactView::actDBRestoreExecute()
{
    if (!dmABSData || !dmZubOptions)
        return;
    const QString newest = dmABSData->LastBackupDBPath();
    if (newest.isEmpty())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Backingup"),
                        QStringLiteral("Backup file does not exist: ") +
                            dmZubOptions->BackupPath() + QLatin1Char('!'));
        return;
    }
    // Every contact is replaced: ask, and keep the replaced database as a backup.
    if (!Confirm(QStringLiteral("Restore Database"),
                 QStringLiteral("Every contact of the database will be replaced by the backup "
                                "\"%1\".\nThe current database is kept in the backup folder "
                                "first.\n\nRestore the database?")
                     .arg(QFileInfo(newest).fileName())))
        return;
    RunDatabaseOperation(dboRestore);
    ShowEmptyDatabaseNotice();
}

void TfrmContactView::actDBRestoreEmptyExecute()
{
    if (!Active() || !dmABSData || !dmZubOptions)
        return;
    const QString emptyDB = dmZubOptions->EmptyDBFullName();
    if (!QFileInfo::exists(emptyDB))
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Empty DB"),
                        QStringLiteral("Empty DB file does not exist: ") + emptyDB +
                            QLatin1Char('!'));
        return;
    }
    if (!Confirm(QStringLiteral("Empty Database"),
                 QStringLiteral("Every contact, city, tag, address and note of the database "
                                "will be deleted.\nThe current database is kept in the backup "
                                "folder first.\n\nEmpty the database?")))
        return;
    RunDatabaseOperation(dboRestoreEmpty);
    ShowEmptyDatabaseNotice();
}

void TfrmContactView::actPrintCurrentExecute()
{
    ShowPrintContacts(CurrentContactID(), {});
}

void TfrmContactView::actPrintAllExecute()
{
    ShowPrintContacts(CurrentContactID(), ViewContactIds());
}
