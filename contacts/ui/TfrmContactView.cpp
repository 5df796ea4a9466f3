/*
 * Runs the main contacts window: it builds the ribbon, card list, detail panels and status bar,
 * opens the database and turns commands into work on it. A newly focused card moves the contacts
 * table's current row, and SetCurrentContact then stores the id and hands it to the tag and detail
 * parts; when the table moves a row itself, SyncFocusedCard carries the focus along. FUpdating
 * makes Active() false while data is replaced, and handlers that test it return at once. Work on
 * the whole database goes through RunWrapped, which disables the window first and refreshes the
 * view afterwards.
 */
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
#include "TContactTags.h"
#include "TContactViewDetails.h"
#include "TContactViewMap.h"
#include "TContactViewTags.h"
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
#include "TTagCloud.h"
#include "TTagCommandEvent.h"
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
#include "TfrmSearch.h"
#include "TfrmShowError.h"
#include "TfrmStates.h"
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

// Out of 255, so the disabled window is drawn at about 41 percent opacity. EnableForm fades in
// from the same value, which keeps the two ends of the change together.
constexpr int DisabledAlpha = 105;
// The contact panel is never laid out smaller than this; where its site is lower, dxContactSite
// scrolls instead.
constexpr int ContactPanelMinHeight = 297;
constexpr int ContactPanelMinWidth = 650;

const char AdminToolName[] = "QorDBAdmin.exe";

// The panel is made without a parent. The caller has to put it into a splitter or layout, which
// then owns it.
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

// The status bar takes ownership of the panel. Callers add their items through panel->layout(), so
// the layout has to exist before this returns.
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

// Handlers run inside this call, including those of the main window. Callers therefore set
// FUpdating or disable the window first, so that a click handled here cannot start a second
// command in the middle of the first.
void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}

// A missing field gives -1 instead of an exception.
int FieldIndex(const TDataset& aDataset, const char* aName)
{
    const TField* field = aDataset.FindField(QString::fromLatin1(aName));
    return field ? field->Index() : -1;
}
} // namespace

TfrmContactView::TfrmContactView(QWidget* aParent) : QWidget(aParent)
{
    // Created ahead of the single instance check, because FormDestroy and the message handler
    // expect the object in a start that goes on, and both cope with a null pointer once it is
    // reset.
    FCommandLine = std::make_unique<TCommandLine>();
    // A running instance takes this start over: it gets the command line and
    // this start opens nothing (a second program must not rebuild the cache
    // or restore over the file the first one works on).
    FHandedOver = !TOneInstance::ActivateOrClose(QString::fromLatin1(MainFormClassName));

    setObjectName(QStringLiteral("frmContactView"));
    setWindowTitle(QStringLiteral("Contacts"));
    // Links go to the desktop's own handler by default; the member can be replaced to send them
    // elsewhere.
    OnOpenUrl = [](const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); };
    // The actions come first: the ribbon and the status bar attach their buttons to them, and the
    // small buttons take their object names from the actions' names. In the other order those
    // buttons would all be called just "Small".
    CreateActions();
    CreateComponents();
    FParamLineHandled = false;
    if (FHandedOver)
    {
        // The rest of the start still runs, but no window shows and no loop runs.
        TQorApplication::Terminate();
        return;
    }

    // Reached only by the start that keeps running, since a handed-over start has returned above.
    // The callback holds this window's pointer, so the server must not outlive the window.
    FInstanceServer = std::make_unique<TInstanceServer>(
        QString::fromLatin1(MainFormClassName), this,
        [this](const TInstanceMessage& aMessage) { return HandleInstanceMessage(aMessage); });
    FInstanceServer->Listen();
    // Binding waits for open tables because it looks up field positions. When opening fails,
    // FCardsFilter and FContactsModel stay null, and the methods below test for that instead of
    // assuming bound cards.
    if (OpenDatabaseAndData())
    {
        BindContactCards();
        dxDockPanelContact->Bind(*dmABSData);
        FDetails->BindDetailPanels();
        FMap->BindMapPanel();
    }

    // An interval of 0 fires whenever the event loop has handled its pending events, so the
    // reading uses idle time only. The timer is set up here but started by FormShow.
    FPrepareFilter.setInterval(0);
    connect(&FPrepareFilter, &QTimer::timeout, this,
            [this]
            {
                // Steps of a few milliseconds: a key stroke in any window
                // waits at most for one of them.
                QElapsedTimer step;
                step.start();
                // At least one batch of 25 rows is read per step while the window shows, and the
                // clock is looked at between batches. If a batch takes 1.2 ms, the checks fall at
                // 0, 1.2, 2.4 and 3.6 ms, so three batches run. A hidden window ends the timer
                // too; the next FormShow starts it again.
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

// FormDestroy has to run here, while the splitters it measures and the members it reads still
// exist; the child widgets go later, in the QWidget destructor.
TfrmContactView::~TfrmContactView()
{
    FormDestroy();
}

// The object name is the last part of the key, so the constructor must have set it before a layout
// is loaded, and renaming the window would leave a saved layout behind under the old name.
QString TfrmContactView::RegKey() const
{
    return QStringLiteral("\\Software\\Ostrel\\Qor\\Configuration\\") + objectName() +
           QLatin1Char('\\');
}

// The gate for user commands and filters. It is false while the window is hidden as well as during
// an update, so code that needs a command to take effect has to show the window and end the update
// first.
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
    // The starting height is the free screen height less 80, held between DesignClientHeight and
    // RoomyClientHeight: 1040 free pixels ask for 960. Without a screen to ask, the design height
    // is used. A stored layout replaces this size later, in LoadWindowLayout.
    resize(DesignClientWidth,
           screen ? FirstClientHeight(screen->availableGeometry().height()) : DesignClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxRibbonContacts = new TRibbon(this);
    dxRibbonContacts->setObjectName(QStringLiteral("dxRibbonContacts"));
    layout->addWidget(dxRibbonContacts);
    // Builds into dxRibbonContacts, which therefore has to exist already. Of the three parts
    // stacked here only the contacts panel gets a stretch factor, so it takes the height the
    // window gains.
    CreateRibbon();
    pnlContacts = CreateContactsPanel();
    layout->addWidget(pnlContacts, 1);
    CreateStatusBar();
    layout->addWidget(dxRSBMain);
}

// Nests three splitters: dxDockMain holds the left column and the centre side by side, the left
// column holds the cards over the tags, and the centre holds the contact over the details. The
// first pane of each is the one whose size is stored, so SaveWindowLayout and LoadWindowLayout
// depend on the order in which the panes are added here.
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
    // textChanged also fires when the program changes the text, not only when the user types.
    // ClearAllFilters has to shut this handler out while it empties the field.
    connect(beContacts, &QLineEdit::textChanged, this, &TfrmContactView::beContactsChange);
    cards->addWidget(beContacts);
    tvContactCards = new QListView;
    tvContactCards->setObjectName(QStringLiteral("tvContactCards"));
    tvContactCards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvContactCards->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view then measures one card and uses that size for all, instead of asking the delegate
    // about every row. It holds only as long as the cards are equally high.
    tvContactCards->setUniformItemSizes(true);
    tvContactCards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards->addWidget(tvContactCards, 1);
    dxVertContainerDockSiteLeft->addWidget(dxDockPanelContactCards);

    // The contact panel holds the tag panel the tag part fills.
    dxDockPanelContact = new TContactPanel;
    // The panel has no parent yet: the tag part is built on it first, and the scroll area below
    // takes it over in setWidget().
    dxDockPanelContact->setMinimumSize(ContactPanelMinWidth, ContactPanelMinHeight);
    FTags = new TContactViewTags(*this, *dxDockPanelContact, CommandIcon(cpTags));
    dxVertContainerDockSiteLeft->addWidget(FTags->dxDockPanelTags);
    // Added height shows more cards; the tag cloud keeps its height.
    dxVertContainerDockSiteLeft->setStretchFactor(0, 1);
    dxVertContainerDockSiteLeft->setStretchFactor(1, 0);
    // Starting heights only. The splitter spreads them over the height it really has, and the
    // stretch factors above decide who gets what is added later.
    dxVertContainerDockSiteLeft->setSizes({DesignContactCardsHeight, 201});
    dxDockMain->addWidget(dxVertContainerDockSiteLeft);

    // Centre: the contact above the detail panels.
    dxCentre = new QSplitter(Qt::Vertical);
    dxCentre->setObjectName(QStringLiteral("dxCentre"));
    dxCentre->setChildrenCollapsible(false);
    // On a low screen the contact scrolls rather than take the room the
    // numbers and addresses need.
    dxContactSite = new QScrollArea;
    dxContactSite->setObjectName(QStringLiteral("dxContactSite"));
    dxContactSite->setFrameShape(QFrame::NoFrame);
    dxContactSite->setWidgetResizable(true);
    dxContactSite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxContactSite->setWidget(dxDockPanelContact);
    // The scroll bar takes its width from the viewport. Adding it to the minimum leaves the
    // contact panel its full 650 pixels when the bar appears, which matters because sideways
    // scrolling is turned off.
    dxContactSite->setMinimumWidth(ContactPanelMinWidth +
                                   dxContactSite->verticalScrollBar()->sizeHint().width());
    dxCentre->addWidget(dxContactSite);

    // The details come before the map, which is given a reference to them.
    FDetails = new TContactViewDetails(*this);
    FMap = new TContactViewMap(*this, *FDetails);
    dxCentre->addWidget(FDetails->dxLayoutDockContDetails);
    // The contact keeps its height; the details take what the window adds.
    dxCentre->setStretchFactor(0, 0);
    dxCentre->setStretchFactor(1, 1);
    // The contact gets its own design height, and the details get the sum of the heights of their
    // two rows.
    dxCentre->setSizes(
        {DesignContactPanelHeight, DesignNumbersNetstuffHeight + DesignAddressesNotesHeight});
    dxDockMain->addWidget(dxCentre);
    dxDockMain->setStretchFactor(0, 0);
    dxDockMain->setStretchFactor(1, 1);
    dxDockMain->setSizes({DesignLeftDockWidth, DesignClientWidth - DesignLeftDockWidth});
    return panel;
}

// Builds the bar from left to right: totals, the filtered view's numbers, the move buttons, the
// filter state, and the keyboard state at the far end. The labels made here are filled by
// UpdateCountCaptions and the filter buttons by the two Show...FilterState methods, so the bar
// must exist before any of those run.
void TfrmContactView::CreateStatusBar()
{
    dxRSBMain = new QStatusBar(this);
    dxRSBMain->setObjectName(QStringLiteral("dxRSBMain"));
    dxRSBMain->setSizeGripEnabled(true);
    // Without the data module the items simply get no tool tips; the lambda below tests the
    // pointer on each use.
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
        // The button mirrors its action's icon, text and enabled state. alContactsUpdate therefore
        // serves the ribbon and this bar by changing the action alone.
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
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    dxRSBMain->addPermanentWidget(dxKeyboardState);
}

// Collects the pictures of a command for each size and state into one icon, from which Qt picks by
// size and mode. The data module's image lists are preferred. Without the module the pictures are
// made by CommandPicture, and as no Active picture is added then, the normal one serves under the
// mouse.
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

// Sets up all actions from one table, so a new command needs a row here, an entry in alContacts()
// to get its shortcut, and usually a place in the ribbon and in alContactsUpdate.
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
    // A null Execute marks a command whose handler needs an argument. The four move commands and
    // the backup, repair and compact commands are such rows and are connected one by one after the
    // loop.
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
        // The actions are members of the window, not heap objects. They are destroyed before the
        // QWidget base and leave their parent's child list then, so the parent does not delete
        // them a second time.
        setup.Action->setParent(this);
        setup.Action->setObjectName(QString::fromLatin1(setup.Name));
        setup.Action->setText(QString::fromLatin1(setup.Caption));
        setup.Action->setProperty("Category", QString::fromLatin1(setup.Category));
        setup.Action->setIcon(CommandIcon(setup.Picture));
        if (setup.Execute)
            connect(setup.Action, &QAction::triggered, this, setup.Execute);
    }
    actContactNew.setStatusTip(QStringLiteral("New Contact"));
    // One handler serves the four commands. The action is captured by value, and
    // actContactMoveExecute compares its address to learn the direction.
    for (QAction* move : {&actContactFirst, &actContactPrev, &actContactNext, &actContactLast})
        connect(move, &QAction::triggered, this, [this, move] { actContactMoveExecute(move); });
    connect(&actDBBackup, &QAction::triggered, this, [this] { RunDatabaseOperation(dboBackup); });
    connect(&actDBRepair, &QAction::triggered, this, [this] { RunDatabaseOperation(dboRepair); });
    connect(&actDBCompact, &QAction::triggered, this, [this] { RunDatabaseOperation(dboCompact); });
    // The window's commands answer their shortcuts wherever the focus is in it.
    for (QAction* action : alContacts())
        addAction(action);
}

// A const method hands out changeable actions, hence the cast. CreateActions uses the list to
// attach each action to the window, without which its shortcut would not work.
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

// Builds the tabs first and the groups after them, because each group looks its tab up by name.
// The buttons are given the actions themselves, so captions, icons and enabled states need no
// copying here.
void TfrmContactView::CreateRibbon()
{
    // Stands in when there is no data module. It is static so that the reference stays valid after
    // this method returns.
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
        // The object name is the caption without its spaces: "Manage Data" becomes
        // dxRibbonTabManageData. The map is keyed by the caption as written.
        tabs.insert(caption,
                    dxRibbonContacts->AddTab(
                        QStringLiteral("dxRibbonTab") + QString(caption).remove(' '), caption));
    }
    for (const TGroup& group : groups)
    {
        // The Tab text of a group has to equal one of the three captions above exactly; for
        // another text tabs.value() would give a null tab.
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
    // At the start a database that cannot be opened ends the program. After a backup, repair or
    // restore ConnectData is called directly instead, so the same failure then leaves the window
    // running.
    if (ConnectData())
        return true;
    TQorApplication::Terminate();
    return false;
}

// Opens the database and tables and reads the start data, and reports failure in a dialog instead
// of throwing. There are two ways to fail: an opening step returns false, which gives a message
// without a reason, or something throws, whose text is added to the message. Both end in the same
// clean-up below.
bool TfrmContactView::ConnectData()
{
    if (!dmABSData)
        return false;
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
    // The text names the database file when the options are at hand and stays empty otherwise.
    const TCommon* common = dmZubOptions ? dmZubOptions->Common() : nullptr;
    QString text = common ? common->DataDir() + common->DatabaseName() : QString();
    if (!failure.isEmpty())
        text += QLatin1Char('\n') + failure;
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot connect to the database"),
                    text);
    // A failure can come halfway, with some tables open already. Closing everything lets a later
    // attempt start from the same state as the first.
    CloseAllData();
    return false;
}

// Closes in the reverse order of opening: the contact view's tables, the other tables, then the
// database they belong to. Pending edits are not posted here, so a caller that wants to keep them
// posts first.
void TfrmContactView::CloseAllData()
{
    if (!dmABSData)
        return;
    dmABSData->CloseContactViewTables();
    dmABSData->CloseTables();
    dmABSData->CloseDatabase();
}

void TfrmContactView::BindContactCards()
{
    // The models and their connections are made once and stay while the database is closed and
    // opened again; binding twice would run each handler twice.
    if (FContactsModel)
        return;
    TDataset& contacts = dmABSData->tblContacts;
    FContactsModel = new TDatasetModel(&contacts, this);
    // The id is the row's own key: finding a card by id reads no row.
    // The texts are only looked at: the rows of cards nobody looks at are
    // not kept in memory for them.
    const std::vector<int> texts = {FieldIndex(contacts, "calc_name_wide"),
                                    FieldIndex(contacts, "calc_Company")};
    // The filter is given two readers, one for the id of a row and one for its name and company,
    // and so needs to know nothing of the table. The lambdas refer to the table but copy the field
    // positions. A value that is not there reads as an empty text.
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
    // setModel() gives the view a new selection model, so this connection has to come after it;
    // made earlier it would listen to an object the view no longer uses.
    connect(tvContactCards->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) { tvContactCardsFocusedRecordChanged(aCurrent); });
    // A posted card that moves in the order stays focused where it lands.
    connect(FContactsModel, &TDatasetModel::CurrentRowChanged, this,
            &TfrmContactView::SyncFocusedCard);
    // An emptied view (rows reloaded, filter changed) starts again at the first card.
    connect(FCardsFilter, &QAbstractItemModel::modelReset, this, [this] { FocusFirstContact(); });
    // A new order keeps the focused card, and only a view that lost its card starts again at the
    // top. The captions change either way, as the card may have another number now.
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

// Prepares the window at each real showing, also when it returns from the notification area. The
// view is reset and refreshed first, then the stored layout is applied, and the command line comes
// after both, so that its parameters act on loaded cards.
void TfrmContactView::FormShow()
{
    FShownOnce = true;
    ResetView();
    // Cleared before RefreshView, which selects the first contact and updates the commands: with
    // the flag still set Active() would be false and the commands would come out disabled.
    FUpdating = false;
    RefreshView();
    UpdateSkin();
    // No dial column: the application module offers no dialling (HasDial).
    if (dmZubOptions && dmZubOptions->Manager() &&
        dmZubOptions->Manager()->ShowSearchBarOnStart() && frmSearch)
        frmSearch->show();
    if (dmZubOptions && dmZubOptions->Common() && dmZubOptions->Common()->SaveConfiguration())
        LoadWindowLayout();
    // ProcessCommandLine marks the parameters as done, so a later showing sets the text again but
    // does not run them a second time.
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

// Called after a showing and after a restore or an emptying, since each can leave the user with a
// database that has no data.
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
    // A close request for a window that is already hidden must not bring it back as a minimised
    // one.
    if (!isVisible())
        return;
    // The two ways differ on return: showing a hidden window is a new showing and runs FormShow,
    // while a minimised window restored from the task bar keeps its filters and its contact.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

// Ends the window's work in a fixed order: the timer first, so that no update reads closed tables,
// then open edits are posted, then the data is closed, and the layout is written last. A start
// that was handed over stops early, having opened nothing.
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

// Posts an open edit of the contact row only and leaves the detail tables alone. The caller is not
// told about a failure; the row then stays open, and a later attempt to leave it is dealt with in
// tvContactCardsFocusedRecordChanged.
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

// The list that PostPendingEdits and CancelPendingContact share. The addresses are taken without a
// test, so callers check dmABSData first.
std::array<TABSTable*, 5> TfrmContactView::ContactTables()
{
    // The details first: posting the person moves the detail tables to its rows again.
    return {&dmABSData->tblNumbersByContact, &dmABSData->tblNetstuffByContact,
            &dmABSData->tblAddressesByContact, &dmABSData->tblNotesByContact,
            &dmABSData->tblContacts};
}

// The counterpart of PostPendingEdits: the same tables in the same order, but open edits are
// dropped. Tables that are not being edited are skipped.
void TfrmContactView::CancelPendingContact()
{
    if (!dmABSData)
        return;
    for (TABSTable* table : ContactTables())
        if (table->Active() && (table->State() == dsEdit || table->State() == dsInsert))
            table->Cancel();
}

// Each table has its own try block, so a note that cannot be posted does not keep the numbers,
// addresses or the contact itself from being saved. BeginUpdate and FormDestroy rely on this
// running before the tables are closed.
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
    // A directory of that name does not count. The answer decides whether the administration
    // command is visible.
    return QFileInfo(QDir(GetProgramDir()).filePath(QString::fromLatin1(AdminToolName))).isFile();
}

void TfrmContactView::ProcessCommandLine()
{
    // Looked up on every call, ahead of the test below, so a tool that was added or removed
    // meanwhile shows up even when the parameters are already done.
    actAdmin.setVisible(AdminToolExists());
    if (FParamLineHandled || !dmZubContactsMain)
        return;
    // The flag is set after the work, so if the parameters raise an exception or the data module
    // is not there yet, they stay to be processed.
    dmZubContactsMain->ProcessParams(*FCommandLine);
    FParamLineHandled = true;
}

qint32 TfrmContactView::HandleInstanceMessage(const TInstanceMessage& aMessage)
{
    // The question whether several instances may run is answered with 1 or 0; the other messages
    // get 0.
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
    // A value that is not in the store keeps its 0. Further down 0 or less counts as not stored,
    // and the present size, position or pane is kept instead.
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
            // The inner try skips one bad value and keeps reading; the outer one gives up the
            // whole layout when the store itself cannot be read. No widget has been touched by
            // then.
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
    // Searches by name, so the order of the table does not matter. A name that is not in it gives
    // 0, the same as a missing value.
    auto stored = [&values](const char* aName)
    {
        for (const TValue& value : values)
            if (qstrcmp(value.Name, aName) == 0)
                return value.Value;
        return 0;
    };
    const int width = stored("Width");
    const int height = stored("Height");
    // The size is set before the position, because the geometry set below takes the window's size
    // at that moment. Width and height are independent: with only one stored, the other keeps its
    // present value.
    if (width > 0 || height > 0)
        resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    const int left = stored("Left");
    const int top = stored("Top");
    // The position is tested at a point 40 to the right and 10 below the corner. With a single
    // screen of 1920 by 1080 a stored 1930, 5 is tested at 1970, 15, lies on no screen and is
    // dropped; the size set above stays.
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
    // The outer layout goes first, as it gives pnlContacts its new size; only then can the inner
    // layout pass that size on to the splitters.
    pnlContacts->layout()->activate();
    auto applyFirst = [](QSplitter* aSplitter, int aSize)
    {
        if (aSize <= 0)
            return;
        // Gives the first pane the stored size and the second the rest, so the sum stays the same:
        // 300 and 700 with a stored 250 become 250 and 750. A stored 1200 would leave nothing, so
        // the second pane gets at least 1. The splitter must have two panes.
        const QList<int> sizes = aSplitter->sizes();
        aSplitter->setSizes({aSize, std::max(sizes[0] + sizes[1] - aSize, 1)});
    };
    applyFirst(dxDockMain, stored("LeftDockWidth"));
    applyFirst(dxCentre, stored("ContactPanelHeight"));
    const int numbers = stored("NumbersNetstuffHeight");
    const int addresses = stored("AddressesNotesHeight");
    if (numbers > 0 || addresses > 0)
    {
        // Both rows have a stored height here, so a missing one keeps its present size. The
        // splitter scales the pair if the sum does not fit its height.
        const QList<int> sizes = FDetails->dxLayoutDockContDetails->sizes();
        FDetails->dxLayoutDockContDetails->setSizes(
            {numbers > 0 ? numbers : sizes[0], addresses > 0 ? addresses : sizes[1]});
    }
    applyFirst(dxVertContainerDockSiteLeft, stored("ContactCardsHeight"));
}

void TfrmContactView::SaveWindowLayout()
{
    // For a maximised or minimised window the restored geometry is stored, so the next start does
    // not open a normal window of screen size. geometry() leaves out the frame, which fits
    // setGeometry() in LoadWindowLayout.
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    const QPoint position = normal.topLeft();
    // The names have to match those LoadWindowLayout reads. value() gives 0 for a pane that does
    // not exist, and 0 loads as not stored.
    const std::pair<const char*, int> values[] = {
        {"Width", normal.width()},
        {"Height", normal.height()},
        {"Left", position.x()},
        {"Top", position.y()},
        {"LeftDockWidth", dxDockMain->sizes().value(0)},
        {"ContactPanelHeight", dxCentre->sizes().value(0)},
        {"NumbersNetstuffHeight", FDetails->dxLayoutDockContDetails->sizes().value(0)},
        {"AddressesNotesHeight", FDetails->dxLayoutDockContDetails->sizes().value(1)},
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

// Takes the colours anew from the present skin. It runs at each showing and after the options
// editor, where the skin may have changed. The style sheet selects the field by its object name,
// so renaming beContacts would drop its colours.
void TfrmContactView::ApplySkinColors()
{
    const TSkinDLL& skin = *SkinDLL();
    QPalette chart = FTags->dbChTags->palette();
    chart.setColor(QPalette::Window, GetSkinColor(skin, QStringLiteral("ContentColor")));
    FTags->dbChTags->setPalette(chart);
    const QColor base = GetSkinColor(skin, QStringLiteral("ContentOddColor"));
    const QColor text = GetSkinColor(skin, QStringLiteral("ContentTextColor"));
    beContacts->setStyleSheet(QStringLiteral("QLineEdit#beContacts { background: %1; color: %2; }")
                                  .arg(base.name(), text.name()));
}

// Freezes the window around a reload and must be followed by EndUpdate. The calls do not nest:
// FUpdating is a plain flag, so the first EndUpdate reopens the window for both. Posting comes
// first, while the tables are still open and their controls connected.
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

// BeginUpdate and EndUpdate walk through this same list, so a view that is frozen is also
// released.
QList<QWidget*> TfrmContactView::UpdatedViews() const
{
    return {tvContactCards,
            FDetails->cxGridNumbersDBTableView1,
            FDetails->cxGridNetstuffDBTableView1,
            FDetails->cxGridAddressesDBCardView1,
            FDetails->tvNotes,
            FTags->dbChTags};
}

// The views and the flag are released before the data controls, so handlers set off by
// EnableAllControls find Active() true in a visible window and can draw.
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
    // A running search is ended, and its messages are handled, before the work starts, so it does
    // not read tables that are about to be closed.
    if (frmSearch && frmSearch->isVisible())
    {
        frmSearch->EndSearch();
        ProcessPendingMessages();
    }
    // Dimmed and painted before setEnabled(false), so the user sees the change before long work
    // blocks the event loop.
    setWindowOpacity(DisabledAlpha / 255.0);
    ProcessPendingMessages();
    setEnabled(false);
}

void TfrmContactView::EnableForm()
{
    // The fade takes 151 steps, from 105 to 255, with no pause between them. The window is still
    // disabled during it and takes input only from setEnabled(true) on.
    for (int alpha = DisabledAlpha; alpha <= 255; ++alpha)
        setWindowOpacity(alpha / 255.0);
    ProcessPendingMessages();
    setWindowOpacity(1.0);
    setEnabled(true);
    // A window that was hidden meanwhile is enabled but not brought to the front.
    if (isVisible())
    {
        raise();
        activateWindow();
    }
}

// ---- tags ------------------------------------------------------------------------

bool TfrmContactView::event(QEvent* aEvent)
{
    // Tag menu commands arrive as a posted event of the program's own type. The event is finished
    // here and does not reach the base class.
    if (aEvent->type() == TTagCommandEvent::EventType)
    {
        const auto* message = static_cast<TTagCommandEvent*>(aEvent);
        FTags->WMTagMenuCommand(message->WParam(), message->LParam());
        return true;
    }
    // Runs once per showing, at the first activation or the first move that comes from the window
    // system. spontaneous() leaves out moves the program makes itself, such as restoring the
    // stored position, when the frame may not be known yet.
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
                               // The search bar is also the timer's context object: if it is
                               // destroyed before the timer fires, this is not called.
                               if (frmSearch->isVisible())
                                   frmSearch->raise();
                           });
    return QWidget::event(aEvent);
}

// ---- map group -------------------------------------------------------------------

// ---- view ------------------------------------------------------------------------

void TfrmContactView::ResetView()
{
    ClearAllFilters();
    // Set after the filters are cleared, because ClearAllFilters can focus the first card and so
    // store an id again. -1 stands for no contact throughout this class.
    FCurrentContactID = -1;
    FTags->Reset();
    FMap->Reset();
    FMap->ShowMapGroup(false);
    FDetails->ShowNotePreview(false);
    UpdateCountCaptions();
}

void TfrmContactView::RefreshView()
{
    // After a failed reopening there is no connection to read from; the tag chart, focus and
    // captions are still brought up to date with what is there.
    if (dmABSData && dmABSData->dbZubAbsolute.Connected())
        dmABSData->RefreshContactViewTables();
    FTags->RefreshTagChart();
    FocusFirstContact();
    UpdateCountCaptions();
}

// Takes a row of the contacts table, not of the filtered list; callers with a list row map it
// first. A row out of range gives -1, which also happens when mapping an invalid index.
int TfrmContactView::ContactIdOfRow(int aSourceRow) const
{
    const TABSTable& contacts = dmABSData->tblContacts;
    return aSourceRow >= 0 && aSourceRow < contacts.RecordCount() ? int(contacts.RowId(aSourceRow))
                                                                  : -1;
}

// The View methods count what the filter lets through, the Data methods the whole table. With 100
// contacts of which 10 pass, this gives 10 and DataContactsCount gives 100.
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

// Maps the focused card back to its table row: the fourth card shown has view number 3 but can be
// row 57 of the table. Both numbers start at 0, with -1 for no card.
int TfrmContactView::DataContactNo() const
{
    const QModelIndex current = tvContactCards->currentIndex();
    return current.isValid() && FCardsFilter ? FCardsFilter->mapToSource(current).row() : -1;
}

// Ids in the order on the screen and only of the cards the filters let through. Empty when nothing
// is bound.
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

// A row outside the list is allowed and clears the current contact; callers use this for an empty
// list, where row 0 or -1 is out of range.
void TfrmContactView::FocusContactRow(int aRow)
{
    if (!FCardsFilter || aRow < 0 || aRow >= FCardsFilter->rowCount())
    {
        SetCurrentContact({});
        return;
    }
    const QModelIndex index = FCardsFilter->index(aRow, 0);
    // Setting the index that is already current sends no currentChanged, so the contact is taken
    // over directly. After a reload the same card may stand for new data.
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
        // The table refused to move, so held is the card of the row it stayed on. Setting it sends
        // currentChanged again, and that nested call stores the contact; going on here would do it
        // twice. If the filter hides that row, held is invalid and the focus stays as it is.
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

// The way back from table to view, for rows the table moved itself. It waits until the rows have
// settled, because positions read in the middle of a move belong to the old order.
void TfrmContactView::SyncFocusedCard()
{
    if (!FContactsModel || FContactsModel->RowsChanging())
        return;
    const QModelIndex card =
        FCardsFilter->mapFromSource(FContactsModel->index(FContactsModel->CurrentRow(), 0));
    // The comparison ends the circle: focusing a card moves the table row, which calls this again,
    // and then the card is already current. A card hidden by the filter has no index here, and the
    // focus is left alone.
    if (card.isValid() && card != tvContactCards->currentIndex())
        tvContactCards->setCurrentIndex(card);
}

// The one place where the current contact changes for the other parts. An invalid index or an
// empty id field gives -1, which the tag part is told like any other id and which disables the
// commands that need a contact.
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
    // Stored before the parts are told, so that code they run and CurrentContactID() agree on the
    // new contact.
    FCurrentContactID = id;
    FTags->SetContact(id);
    UpdateContactNoCaptions();
    FDetails->UpdateDetailCaptions();
    FTags->LoadContactTags(id);
    alContactsUpdate();
}

void TfrmContactView::UpdateCountCaptions()
{
    dxBSCount->setText(QStringLiteral("Count: %1").arg(DataContactsCount()));
    dxBSViewCount->setText(QStringLiteral("ViewCount: %1").arg(ViewContactsCount()));
    UpdateContactNoCaptions();
}

// The numbers are shown as they are, counted from 0, with -1 when no card is focused.
void TfrmContactView::UpdateContactNoCaptions()
{
    dxBSCurrentContactNo->setText(QStringLiteral("No: %1").arg(DataContactNo()));
    dxBSViewNo->setText(QStringLiteral("ViewNo: %1").arg(ViewContactNo()));
}

// ---- filters -------------------------------------------------------------------

void TfrmContactView::beContactsChange(const QString& aText)
{
    // Also returns when ClearAllFilters empties the field with FUpdating set; without that the
    // filters would be applied from half-cleared values.
    if (!Active())
        return;
    FNameCompany = aText;
    ApplyFilters();
}

// -1 turns the tag filter off and empties its name. Otherwise both are stored here, and the
// contacts are looked up by AddTagFilter.
void TfrmContactView::SetTagFilter(int aCategoryID, const QString& aCategoryName)
{
    FCategoryID = aCategoryID;
    FCategoryName = aCategoryID == -1 ? QString() : aCategoryName;
    if (aCategoryID == -1)
        FTags->ResetTagFilterCaptions();
    ApplyFilters();
}

void TfrmContactView::ApplyFilters()
{
    if (!Active() || !FCardsFilter)
        return;
    // Read before the filter changes, so that the end of this method can tell a filter that was
    // just switched off from one that was never on.
    const bool wasFiltering = FCardsFilter->Filtering();
    ShowTypingFilterState(FilterNameCompanyActive());
    ShowTagFilterState(FilterTagActive());
    // The typed text may stand anywhere in the name or company: "smi" becomes "%smi%". A null
    // string, not "%%", switches the typing filter off. The tag filter is set separately, so both
    // can hold at once.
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
        // Asks the database for the ids instead of reading the cards. An error is reported and
        // then handled like a tag without contacts, so the list does not go blank.
        ids = TContactTags(dmABSData->dbZubAbsolute).ContactsWithTag(FCategoryID);
    }
    catch (const std::exception& error)
    {
        ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Tag Filter"),
                        QString::fromUtf8(error.what()));
        ids.clear();
    }
    if (ids.isEmpty())
    {
        // A tag nobody carries filters out nobody.
        FTags->ResetTagFilterCaptions();
        FCardsFilter->SetContactIds(std::nullopt);
        return;
    }
    // The set is moved into the filter and must not be used afterwards.
    FCardsFilter->SetContactIds(std::move(ids));
    FTags->ShowTagFilterCaptions(FCategoryName);
}

void TfrmContactView::ClearAllFilters()
{
    if (!Active())
        return;
    // The flag keeps the field's textChanged from applying filters now. Setting it back to false
    // is right because Active() was true on entry, so it was false before. It has to be false
    // again before the two Show...FilterState calls, which do nothing while the window is not
    // active.
    FUpdating = true;
    beContacts->clear();
    FUpdating = false;
    FNameCompany.clear();
    FCategoryID = -1;
    FCategoryName.clear();
    FTags->ResetTagFilterCaptions();
    FTags->ClearSelectedTag();
    // Read before ClearFilters(), for the decision below: clearing when nothing was filtered keeps
    // the focused card.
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

void TfrmContactView::ShowTagFilterState(bool aOn)
{
    // Needs an active window like the other filter methods. The name shown is FCategoryName, so
    // the caller sets or clears that first.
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
    // Taken from the entry field rather than from FNameCompany; ClearAllFilters has emptied both
    // by the time it calls this.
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
    // A plain search through the cards shown, comparing ids, so its time grows with the list. -1
    // means that the contact is filtered out or does not exist; ShowContactOrReport tells the two
    // apart.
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
    // Filters are given up only if the contact is hidden by them: it is looked for as the list
    // stands, then once more without filters. A contact still not found is reported and the focus
    // stays. Negative ids mean no contact and pass silently.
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
    // No name is known here, so an error message shows the id instead.
    ShowContactOrReport(aContactID, QString::number(aContactID));
}

// ---- commands ------------------------------------------------------------------------

void TfrmContactView::alContactsUpdate()
{
    // Sets the state of the commands from scratch at each call, so it can run at any time and as
    // often as needed. An inactive window counts as having no contact and no connection.
    const bool active = Active();
    const int id = active ? CurrentContactID() : -1;
    const bool connected = active && dmABSData && dmABSData->dbZubAbsolute.Connected();
    for (QAction* action : {&actContactNew, &actImportOutlookEx, &actExportOutlookEx, &actCities,
                            &actStates, &actCompanies, &actShowSearchBar, &actHideSearchBar,
                            &actDBBackup, &actDBRestoreEmpty, &actDBRepair, &actDBCompact})
        action->setEnabled(connected);
    for (QAction* action : {&actContactDelete, &actPrintCurrent, &actPrintAll})
        action->setEnabled(connected && id != -1);
    // Restore needs no open database: it is the way back when the present one cannot be opened.
    actDBRestore.setEnabled(true);
    const int shown = ViewContactNo();
    // With 10 cards and number 9 focused, First and Previous are on, and Next and Last are off as
    // 9 is not below 9. An empty list gives -1 for both numbers and turns all four off.
    const int last = ViewContactsCount() - 1;
    actContactFirst.setEnabled(connected && shown > 0);
    actContactPrev.setEnabled(connected && shown > 0);
    actContactNext.setEnabled(connected && shown >= 0 && shown < last);
    actContactLast.setEnabled(connected && shown >= 0 && shown < last);
    // Show and Hide share one place: exactly one of them is visible, depending on the search bar.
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
    // Both are read after the post, which can move the card. With no card focused shown is -1:
    // Next then gives row 0, the first card, and Previous gives -2, which the range test below
    // rejects.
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
    // A filter could hide the new card, which then had no row in the list to focus.
    if (AnyFilterActive())
        ClearAllFilters();
    TABSTable& contacts = dmABSData->tblContacts;
    try
    {
        // Between Append() and Post() the new row is open, and the picture and name belong to it.
        // The name is filled in because the table may not accept a card without one; the user
        // changes it later.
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
        // Takes the table out of insert state, so that the unfinished row is not posted by the
        // next command that saves open edits.
        contacts.Cancel();
        ShowErrorDialog(
            QStringLiteral("Database Error"), QStringLiteral("Required Fileds Are Missing"),
            QString::fromUtf8(error.what()) + QStringLiteral("\nNew Contact is not Added!"));
        return;
    }
    // Posting sorts the card into its place, so its list row is looked up through the table's
    // current row instead of being taken as the last one.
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
        // The id and the position are read before anything is cancelled, because dropping a row
        // can move the focus to another contact.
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
        // The next card moves up into the freed place. Deleting the last of 10, number 9, gives
        // the smaller of 9 and 8, so the new last card is focused. An empty list gives -1, which
        // clears the contact. After a failed deletion the same place is focused again.
        FocusContactRow(std::min(shown, ViewContactsCount() - 1));
    }
    // When a filter has lost its last card, all cards are shown again instead of an empty list.
    // This and the refresh below also run after the question was declined.
    if (ViewContactsCount() == 0)
        ClearAllFilters();
    FTags->RefreshTagChart();
    UpdateCountCaptions();
}

// Runs long work with the window out of action: disable, freeze, work, aAfterWork, then release in
// reverse. The event loop does not serve this window meanwhile except where messages are processed
// on purpose. An exception from aWork passes on to the caller, but only after the window is usable
// again.
void TfrmContactView::RunWrapped(const std::function<void()>& aWork,
                                 const std::function<void()>& aAfterWork)
{
    // This order matters: DisableForm stops user input and ends a search, then BeginUpdate posts
    // what was being edited, before aWork may close the tables.
    DisableForm();
    BeginUpdate();
    // The window comes back in every case, also when the work raised.
    auto finish = [this]
    {
        ResetView();
        EndUpdate();
        EnableForm();
        // Last, because it selects the first contact and sets the commands, which come out enabled
        // only when the update has ended.
        RefreshView();
    };
    try
    {
        aWork();
    }
    catch (...)
    {
        // Runs before finish(), so the database is open again when the view refreshes. It must not
        // throw, as finish() would then be skipped and the window would stay disabled.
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
            // The operations below work on the database file as a whole, so it is closed first.
            // BeginUpdate has posted the open edits by now.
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
                // Without a backup of the present database nothing is replaced; the failure is
                // reported and the old data is opened again afterwards.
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

// The tables stay open during the transfer, so there is no aAfterWork that reconnects. The list is
// read again when RunWrapped refreshes the view.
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
    // The current directory belongs to the whole process and stays at the program's folder after
    // the import.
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
    FTags->EditContactTags();
}

void TfrmContactView::actShowSearchBarExecute()
{
    // The command is passed on to the data module's action, which does the work. The two window
    // actions only swap visibility in alContactsUpdate.
    if (Active() && dmZubContactsMain)
        dmZubContactsMain->actShowSearchBar.trigger();
}

void TfrmContactView::actHideSearchBarExecute()
{
    // There is no test of Active() here, unlike in the Show command: the search bar can be put
    // away also while this window is hidden or busy.
    if (dmZubContactsMain)
        dmZubContactsMain->actHideSearchBar.trigger();
}

void TfrmContactView::actOptionsExecute()
{
    if (!Active() || !dmZubOptions)
        return;
    // Decided before anything is hidden and kept, because the same answer is needed at the end to
    // bring the window back.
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
        // The same two steps as on the normal path, so that an error in the editor does not leave
        // the window disabled.
        ProcessPendingMessages();
        setEnabled(true);
        throw;
    }
    ProcessPendingMessages();
    setEnabled(true);
    // This counts as a new showing, so FormShow resets and refreshes the view. A window that was
    // not hidden keeps its contact and filters.
    if (hideForOptions)
        show();
    // Needed for the window that stayed visible, which gets no FormShow to pick up a changed skin.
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
            // Waits until the tool has ended. No aAfterWork is needed, since nothing was closed;
            // the refresh in RunWrapped then reads the tables again and shows what the tool
            // changed.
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
    // The way out of the program from this window, as closeEvent only hides or minimises it.
    TQorApplication::Terminate();
}

bool TfrmContactView::Confirm(const QString& aTitle, const QString& aText)
{
    // A handler set in OnConfirm answers in place of the message box, so the commands can run
    // without a dialog.
    if (OnConfirm)
        return OnConfirm(aTitle, aText);
    // Cancel is the default button and also the result of closing the box, so a stray Enter key
    // does not replace the data.
    return QMessageBox::question(this, aTitle, aText, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

void TfrmContactView::actDBRestoreExecute()
{
    if (!dmABSData || !dmZubOptions)
        return;
    // Found here to check that a backup exists and to name it in the question. The restore looks
    // it up again before the present database is added to the backups. Active() is not asked, as
    // this command is open at all times.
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
    // Runs after the restored database was opened, since a backup can be empty as well.
    ShowEmptyDatabaseNotice();
}

void TfrmContactView::actDBRestoreEmptyExecute()
{
    if (!Active() || !dmABSData || !dmZubOptions)
        return;
    // Checked before the question, so the user is not asked to agree to something that cannot be
    // done. The database is backed up later, in RunDatabaseOperation.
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
    // The fresh database normally has no contacts, so this leads straight to the wizard.
    ShowEmptyDatabaseNotice();
}

void TfrmContactView::actPrintCurrentExecute()
{
    // The empty list leaves the current contact as the only one named to the print dialog.
    ShowPrintContacts(CurrentContactID(), {});
}

void TfrmContactView::actPrintAllExecute()
{
    // All means the cards shown: with a filter on, only those that pass it are handed over, in the
    // order of the list. The current contact is passed along as well.
    ShowPrintContacts(CurrentContactID(), ViewContactIds());
}
