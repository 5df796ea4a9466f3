#include "TfrmContactView.h"

#include "TAddressCardView.h"
#include "TCommandLine.h"
#include "TContactPanel.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewCommands.h"
#include "TContactViewDetails.h"
#include "TContactViewLayout.h"
#include "TContactViewMap.h"
#include "TContactViewTags.h"
#include "TDatasetModel.h"
#include "TInstanceServer.h"
#include "TOneInstance.h"
#include "TQorApplication.h"
#include "TRibbon.h"
#include "TSkinDLL.h"
#include "TTagCloud.h"
#include "TTagCommandEvent.h"
#include "TWorkerCall.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmEmptyDBWizard.h"
#include "TfrmSearch.h"
#include "TfrmShowError.h"
#include "uCommandPictures.h"
#include "uFieldIndex.h"
#include "uOptionResetsBox.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
constexpr int DisabledAlpha = 105;
constexpr int ContactPanelMinHeight = 297;
constexpr int ContactPanelMinWidth = 650;

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}
} // namespace

TfrmContactView::TfrmContactView(TdmABSData* aData, TdmZubContactsMain* aAppModule,
                                 TdmZubOptions* aOptions, QWidget* aParent)
    : QWidget(aParent), FData(aData), FAppModule(aAppModule), FOptions(aOptions),
      FLayout(std::make_unique<TContactViewLayout>(*this))
{
    // A running instance takes this start over: it gets the command line and
    // this start opens nothing (a second program must not rebuild the cache
    // or restore over the file the first one works on).
    FHandedOver = !TOneInstance::ActivateOrClose(QString::fromLatin1(MainFormClassName));

    setObjectName(QStringLiteral("frmContactView"));
    setWindowTitle(QStringLiteral("Contacts"));
    OnOpenUrl = [](const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); };
    FBars = new TContactViewBars(*this);
    FCommands = new TContactViewCommands(*this, *FBars);
    CreateComponents();
    if (FHandedOver)
    {
        // The rest of the start still runs, but no window shows and no loop runs.
        TQorApplication::Terminate();
        return;
    }

    FInstanceServer =
        std::make_unique<TInstanceServer>(QString::fromLatin1(MainFormClassName), this,
                                          [this](const TInstanceMessage& aMessage)
                                          { return FCommands->HandleInstanceMessage(aMessage); });
    FInstanceServer->Listen();
    if (OpenDatabaseAndData())
    {
        FCards->BindContactCards();
        dxDockPanelContact->Bind(*FData);
        FDetails->BindDetailPanels();
        FMap->BindMapPanel();
    }

    // Actions follow the window's state while the program is idle.
    FActionUpdate.setInterval(200);
    connect(&FActionUpdate, &QTimer::timeout, this, &TfrmContactView::alContactsUpdate);
    FActionUpdate.start();
    alContactsUpdate();
}

TfrmContactView::~TfrmContactView()
{
    FormDestroy();
}

QString TfrmContactView::RegKey() const
{
    return QStringLiteral("\\Software\\Ostrel\\Qor\\Configuration\\") + objectName() +
           QLatin1Char('\\');
}

const TScreenTipRepository* TfrmContactView::ScreenTips() const
{
    return FAppModule ? &FAppModule->dxBarScreenTipRepositoryNote : nullptr;
}

bool TfrmContactView::Active() const
{
    return isVisible() && !FUpdating;
}

// ---- components ------------------------------------------------------------

void TfrmContactView::CreateComponents()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(TContactViewLayout::DesignClientWidth,
           screen ? TContactViewLayout::FirstClientHeight(screen->availableGeometry().height())
                  : TContactViewLayout::DesignClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FBars->dxRibbonContacts);
    pnlContacts = CreateContactsPanel();
    layout->addWidget(pnlContacts, 1);
    FBars->CreateStatusBar();
    layout->addWidget(FBars->dxRSBMain);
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
    FCards = new TContactViewCards(*this);
    dxVertContainerDockSiteLeft->addWidget(FCards->dxDockPanelContactCards);

    // The contact panel holds the tag panel the tag part fills.
    dxDockPanelContact = new TContactPanel;
    dxDockPanelContact->setMinimumSize(ContactPanelMinWidth, ContactPanelMinHeight);
    FTags = new TContactViewTags(*this, *dxDockPanelContact, FBars->CommandIcon(cpTags));
    dxVertContainerDockSiteLeft->addWidget(FTags->dxDockPanelTags);
    // Added height shows more cards; the tag cloud keeps its height.
    dxVertContainerDockSiteLeft->setStretchFactor(0, 1);
    dxVertContainerDockSiteLeft->setStretchFactor(1, 0);
    dxVertContainerDockSiteLeft->setSizes({TContactViewLayout::DesignContactCardsHeight, 201});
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
    dxContactSite->setMinimumWidth(ContactPanelMinWidth +
                                   dxContactSite->verticalScrollBar()->sizeHint().width());
    dxCentre->addWidget(dxContactSite);

    FDetails = new TContactViewDetails(*this);
    FMap = new TContactViewMap(*this, *FDetails);
    dxCentre->addWidget(FDetails->dxLayoutDockContDetails);
    // The contact keeps its height; the details take what the window adds.
    dxCentre->setStretchFactor(0, 0);
    dxCentre->setStretchFactor(1, 1);
    dxCentre->setSizes({TContactViewLayout::DesignContactPanelHeight,
                        TContactViewLayout::DesignNumbersNetstuffHeight +
                            TContactViewLayout::DesignAddressesNotesHeight});
    dxDockMain->addWidget(dxCentre);
    dxDockMain->setStretchFactor(0, 0);
    dxDockMain->setStretchFactor(1, 1);
    dxDockMain->setSizes(
        {TContactViewLayout::DesignLeftDockWidth,
         TContactViewLayout::DesignClientWidth - TContactViewLayout::DesignLeftDockWidth});
    return panel;
}

// ---- opening and closing ---------------------------------------------------

bool TfrmContactView::OpenDatabaseAndData()
{
    if (ConnectData())
        return true;
    TQorApplication::Terminate();
    return false;
}

bool TfrmContactView::ConnectData(bool aGiveWay)
{
    if (!FData)
        return false;
    QString failure;
    try
    {
        if (FData->OpenDatabase() && FData->OpenTables(aGiveWay))
        {
            // Reading the ids, pictures and options and building the search
            // cache can fail as well as opening the tables.
            FData->InitData();
            FData->OpenSearchTable();
            if (aGiveWay)
                TWorkerCall::GiveWay();
            return true;
        }
    }
    catch (const std::exception& error)
    {
        failure = QString::fromUtf8(error.what());
    }
    const TCommon* common = FOptions ? FOptions->Common() : nullptr;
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
    if (!FData)
        return;
    FData->CloseContactViewTables();
    FData->CloseTables();
    FData->CloseDatabase();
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
    if (FOptions && FOptions->Manager() && FOptions->Manager()->ShowSearchBarOnStart() &&
        FSearchBar)
        FSearchBar->show();
    if (FOptions && FOptions->Common() && FOptions->Common()->SaveConfiguration())
        FLayout->LoadWindowLayout();
    FCommands->SetCommandLine(TCommandLine::GetProcessCommandLine());
    FCommands->ProcessCommandLine();
    FCards->PrepareTypingFilter();
    // Fitted again once the window manager has framed and placed it.
    FLayout->FitWhenPlaced();
    // The notices are modal: they open once the window is on the screen, one
    // after the other.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           if (!isVisible())
                               return;
                           ShowOptionResets(this);
                           ShowEmptyDatabaseNotice();
                       });
    alContactsUpdate();
}

void TfrmContactView::ShowEmptyDatabaseNotice()
{
    if (FData && FData->DatabaseIsEmpty())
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
    FCommands->DropCommandLine();
    if (FHandedOver)
        return;
    ShutDownView();
    CloseAllData();
    // A window never shown has no layout of the user's to keep.
    if (FShownOnce && FOptions && FOptions->Common() && FOptions->Common()->SaveConfiguration())
        FLayout->SaveWindowLayout();
}

void TfrmContactView::ShutDownView()
{
    PostPendingEdits();
}

void TfrmContactView::PostPendingContact()
{
    TABSTable* contacts = FData ? &FData->tblContacts : nullptr;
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

std::array<TABSTable*, 5> TfrmContactView::ContactTables() const
{
    // The details first: posting the person moves the detail tables to its rows again.
    return {&FData->tblNumbersByContact, &FData->tblNetstuffByContact,
            &FData->tblAddressesByContact, &FData->tblNotesByContact, &FData->tblContacts};
}

void TfrmContactView::CancelPendingContact()
{
    if (!FData)
        return;
    for (TABSTable* table : ContactTables())
        if (table->Active() && (table->State() == dsEdit || table->State() == dsInsert))
            table->Cancel();
}

void TfrmContactView::PostPendingEdits()
{
    if (!FData)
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

// ---- skin, update guard, disable ------------------------------------------------

void TfrmContactView::UpdateSkin()
{
    ApplySkinColors();
}

void TfrmContactView::ApplySkinColors()
{
    const TSkinDLL& skin = *SkinDLL();
    QPalette chart = FTags->dbChTags->palette();
    chart.setColor(QPalette::Window, GetSkinColor(skin, QStringLiteral("ContentColor")));
    FTags->dbChTags->setPalette(chart);
    const QColor base = GetSkinColor(skin, QStringLiteral("ContentOddColor"));
    const QColor text = GetSkinColor(skin, QStringLiteral("ContentTextColor"));
    FCards->beContacts->setStyleSheet(
        QStringLiteral("QLineEdit#beContacts { background: %1; color: %2; }")
            .arg(base.name(), text.name()));
}

void TfrmContactView::BeginUpdate()
{
    // What follows reloads or replaces the data: edits still open are kept.
    PostPendingEdits();
    FUpdating = true;
    if (FData)
        FData->DisableAllControls();
    for (QWidget* view : UpdatedViews())
        view->setUpdatesEnabled(false);
}

QList<QWidget*> TfrmContactView::UpdatedViews() const
{
    return {FCards->tvContactCards,
            FDetails->cxGridNumbersDBTableView1,
            FDetails->cxGridNetstuffDBTableView1,
            FDetails->cxGridAddressesDBCardView1,
            FDetails->tvNotes,
            FTags->dbChTags};
}

void TfrmContactView::EndUpdate()
{
    for (QWidget* view : UpdatedViews())
        view->setUpdatesEnabled(true);
    FUpdating = false;
    if (FData)
        FData->EnableAllControls();
}

void TfrmContactView::DisableForm()
{
    // Handlers that run while the pending messages are processed must find
    // the window inert already.
    FUpdating = true;
    if (FSearchBar && FSearchBar->isVisible())
    {
        FSearchBar->EndSearch();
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

// ---- events ----------------------------------------------------------------------

bool TfrmContactView::event(QEvent* aEvent)
{
    if (aEvent->type() == TTagCommandEvent::EventType)
    {
        const auto* message = static_cast<TTagCommandEvent*>(aEvent);
        FTags->WMTagMenuCommand(message->WParam(), message->LParam());
        return true;
    }
    FLayout->WindowEvent(*aEvent);
    // A click on this window while it waits for the options editor or the
    // administration tool would hide that program behind it: the program
    // comes to the front again.
    if (aEvent->type() == QEvent::WindowActivate && FCommands->WaitingForProgram())
        QTimer::singleShot(0, FCommands,
                           [commands = FCommands] { commands->RaiseWaitingProgram(); });
    // The search bar stays above this window, as a tool window of the
    // program does: shown at start-up, it was hidden behind a maximised
    // window. Raised once the window manager has stacked this window.
    if ((aEvent->type() == QEvent::WindowActivate || aEvent->type() == QEvent::WindowStateChange) &&
        FSearchBar)
        QTimer::singleShot(0, FSearchBar,
                           [bar = FSearchBar]
                           {
                               if (bar->isVisible())
                                   bar->raise();
                           });
    return QWidget::event(aEvent);
}

// ---- view ------------------------------------------------------------------------

void TfrmContactView::ResetView()
{
    FCards->ClearAllFilters();
    FCurrentContactID = -1;
    FTags->Reset();
    FMap->Reset();
    FMap->ShowMapGroup(false);
    FDetails->ShowNotePreview(false);
    UpdateCountCaptions();
}

void TfrmContactView::RefreshView()
{
    if (FData && FData->dbZubAbsolute.Connected())
        FData->RefreshContactViewTables();
    FTags->RefreshTagChart();
    FCards->FocusFirstContact();
    UpdateCountCaptions();
}

void TfrmContactView::SetCurrentContact(const QModelIndex& aRecord)
{
    int id = -1;
    if (aRecord.isValid() && FData)
    {
        const QVariant value =
            aRecord.data(TDatasetModel::FieldRole + FieldIndex(FData->tblContacts, "id"));
        if (!value.isNull())
            id = value.toInt();
    }
    FCurrentContactID = id;
    FTags->SetContact(id);
    UpdateContactNoCaptions();
    FDetails->UpdateDetailCaptions();
    FTags->LoadContactTags(id);
    alContactsUpdate();
}

void TfrmContactView::UpdateCountCaptions()
{
    FBars->ShowCounts(FCards->DataContactsCount(), FCards->ViewContactsCount());
    UpdateContactNoCaptions();
}

void TfrmContactView::UpdateContactNoCaptions()
{
    FBars->ShowContactNo(FCards->DataContactNo(), FCards->ViewContactNo());
}

void TfrmContactView::alContactsUpdate()
{
    FBars->alContactsUpdate();
}

void TfrmContactView::ShowContact(const TSelectedSearchRecord& aContRec)
{
    FCards->ShowContactOrReport(aContRec.ContactID, aContRec.Name);
}

void TfrmContactView::ShowContact(int aContactID)
{
    FCards->ShowContactOrReport(aContactID, QString::number(aContactID));
}

// ---- commands ------------------------------------------------------------------------

void TfrmContactView::actContactNewExecute()
{
    FCommands->actContactNewExecute();
}
