#pragma once

#include "TSelectedSearchRecord.h"
#include "uZubConsts.h"
#include "uZubUtil.h"

#include <QAction>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeView;
class QUrl;
class QToolButton;
class TABSTable;
class TAddressCardView;
class TCommandLine;
class TContactCardDelegate;
class TContactPanel;
class TContactViewDetails;
class TContactViewMap;
class TContactViewTags;
class TDataset;
class TDBRichViewEdit;
class TDetailNavigator;
class TGroupedRowsModel;
class TGMap;
class TMapBrowser;
class TContactCardsFilter;
class TDatasetModel;
class TInstanceServer;
class TKeyboardStatePanel;
class TRibbon;
class TRichEditActions;
struct TInstanceMessage;

// The main window of the contacts program: the ribbon with the commands, the
// contact cards with their filters, the contact panel, the detail panels and
// the tag chart, and the status bar. Its creation runs the single-instance
// test and opens the contacts database; closing it only hides it (or
// minimises it where the desktop has no notification area to bring it back
// from), and only Exit ends the program. While it updates or does not show,
// its handlers and view operations do nothing.
class TfrmContactView : public QWidget
{
    Q_OBJECT

public:
    // The name a second start looks for to hand its command line over.
    static constexpr char MainFormClassName[] = "TQorContactsClass666";

    explicit TfrmContactView(QWidget* aParent = nullptr);
    ~TfrmContactView() override;

    // ---- properties ----
    // "\Software\Ostrel\Qor\Configuration\frmContactView\"
    QString RegKey() const;
    bool AllowMulti() const { return FAllowMulti; }
    void SetAllowMulti(bool aValue) { FAllowMulti = aValue; }
    bool FilterTagActive() const { return FCategoryID != -1; }
    bool FilterNameCompanyActive() const { return !FNameCompany.isEmpty(); }
    int ViewContactsCount() const;
    // Zero-based; -1 without a focused card.
    int ViewContactNo() const;
    int DataContactsCount() const;
    int DataContactNo() const;
    int CurrentContactID() const { return FCurrentContactID; }
    // Ids of the shown cards in view order.
    TIntArray ViewContactIds() const;
    bool Updating() const { return FUpdating; }
    // True when a running instance took this start over: nothing was opened.
    bool HandedOver() const { return FHandedOver; }
    // True while the window is showing and not updating.
    bool Active() const;

    // ---- operations ----
    void BeginUpdate();
    void EndUpdate();
    void DisableForm();
    void EnableForm();
    void UpdateSkin();
    void ApplySkinColors();
    void ShowContact(const TSelectedSearchRecord& aContRec);
    void ShowContact(int aContactID);

    // ---- view operations ----
    void ResetView();
    void RefreshView();
    void ApplyFilters();
    void ClearAllFilters();
    bool AnyFilterActive() const { return FilterTagActive() || FilterNameCompanyActive(); }
    void FocusFirstContact();
    void FocusContactRow(int aRow);
    void UpdateCountCaptions();
    // The tag filter of the tag chart: aCategoryID -1 switches it off.
    void SetTagFilter(int aCategoryID, const QString& aCategoryName);

    // True while a contact card is focused.
    bool ContactFocused() const { return FFocusedContactRecord.isValid(); }

    // ---- parts ----
    TContactViewTags& Tags() const { return *FTags; }
    TContactViewDetails& Details() const { return *FDetails; }
    TContactViewMap& Map() const { return *FMap; }

    // ---- commands ----
    void alContactsUpdate();
    void RunDatabaseOperation(TDBOperation aOperation);
    void RunOutlookOperation(bool aImport);
    void actContactNewExecute();
    void actContactDeleteExecute();
    // The single-instance messages of a second start.
    qint32 HandleInstanceMessage(const TInstanceMessage& aMessage);

    // Asks before a step that replaces every contact; tests answer it.
    std::function<bool(const QString& aTitle, const QString& aText)> OnConfirm;

    // ---- components ----
    TRibbon* dxRibbonContacts;
    QWidget* pnlContacts;
    QSplitter* dxDockMain;
    QSplitter* dxVertContainerDockSiteLeft;
    QGroupBox* dxDockPanelContactCards;
    QLineEdit* beContacts;
    QListView* tvContactCards;
    QSplitter* dxCentre;
    // Holds the contact panel, which scrolls where the window is too low for it.
    QScrollArea* dxContactSite;
    TContactPanel* dxDockPanelContact;
    // Opens a net item's address or a map page with the desktop's handler,
    // false when the desktop has none; tests replace it.
    std::function<bool(const QUrl& aUrl)> OnOpenUrl;
    QStatusBar* dxRSBMain;
    QLabel* dxBSCount;
    QLabel* dxBSCurrentContactNo;
    QLabel* dxBSViewCount;
    QLabel* dxBSViewNo;
    QToolButton* dxBSFilterTag;
    QLabel* dxBSTagText;
    QToolButton* dxBSTyping;
    QLabel* dxBSTypingText;
    TKeyboardStatePanel* dxKeyboardState;

    // alContacts
    QAction actContactNew;
    QAction actContactDelete;
    QAction actContactFirst;
    QAction actContactPrev;
    QAction actContactNext;
    QAction actContactLast;
    QAction actImportOutlookEx;
    QAction actExportOutlookEx;
    QAction actCities;
    QAction actStates;
    QAction actCompanies;
    QAction actTags;
    QAction actShowSearchBar;
    QAction actHideSearchBar;
    QAction actOptions;
    QAction actAdmin;
    QAction actAboutContacts;
    QAction actExit;
    QAction actDBBackup;
    QAction actDBRestore;
    QAction actDBRepair;
    QAction actDBCompact;
    QAction actDBRestoreEmpty;
    QAction actPrintCurrent;
    QAction actPrintAll;
    QList<QAction*> alContacts() const;

    // Design sizes of the layout values.
    static constexpr int DesignClientWidth = 1151;
    static constexpr int DesignClientHeight = 687;
    // The client height of a first start on a screen of that available
    // height: the design height, or more up to RoomyClientHeight.
    static constexpr int RoomyClientHeight = 900;
    static int FirstClientHeight(int aAvailableHeight);
    static constexpr int DesignLeftDockWidth = 281;
    static constexpr int DesignContactCardsHeight = 347;
    static constexpr int DesignContactPanelHeight = 305;
    static constexpr int DesignNumbersNetstuffHeight = 115;
    static constexpr int DesignAddressesNotesHeight = 128;

protected:
    bool event(QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateComponents();
    QWidget* CreateContactsPanel();
    void CreateStatusBar();
    void CreateActions();
    void CreateRibbon();
    QIcon CommandIcon(int aPicture) const;

    // Opens the database and its data, or reports why not and ends the program.
    bool OpenDatabaseAndData();
    // The same without ending the program: false leaves the data closed.
    bool ConnectData();
    void CloseAllData();
    void FormShow();
    void FormDestroy();
    void ShutDownView();
    void PostPendingEdits();
    void PostPendingContact();
    // Drops what is being typed into the current contact and its details.
    void CancelPendingContact();
    // The current person's tables, in the order their edits are posted.
    static std::array<TABSTable*, 5> ContactTables();
    void ShowEmptyDatabaseNotice();
    void ProcessCommandLine();
    void LoadWindowLayout();
    void SaveWindowLayout();
    static bool AdminToolExists();

    void BindContactCards();
    void tvContactCardsFocusedRecordChanged(const QModelIndex& aCurrent);
    void SetCurrentContact(const QModelIndex& aRecord);
    // The focused card follows the contacts table's current row.
    void SyncFocusedCard();
    void UpdateContactNoCaptions();
    void ShowTagFilterState(bool aOn);
    void ShowTypingFilterState(bool aOn);
    void AddTagFilter();
    void beContactsChange(const QString& aText);
    // The id of the contacts table's row aSourceRow, read from its key.
    int ContactIdOfRow(int aSourceRow) const;
    // Row of the shown card with that id, -1 when none.
    int FindShownContact(int aContactID) const;
    void ShowContactOrReport(int aContactID, const QString& aShownName);
    // The grids and the chart that BeginUpdate freezes.
    QList<QWidget*> UpdatedViews() const;
    void actContactMoveExecute(QAction* aAction);
    void actImportOutlookExExecute();
    void actExportOutlookExExecute();
    void actCitiesExecute();
    void actStatesExecute();
    void actCompaniesExecute();
    void actTagsExecute();
    void actShowSearchBarExecute();
    void actHideSearchBarExecute();
    void actOptionsExecute();
    void actAdminExecute();
    void actAboutContactsExecute();
    void actExitExecute();
    void actDBRestoreExecute();
    void actDBRestoreEmptyExecute();
    void actPrintCurrentExecute();
    void actPrintAllExecute();
    // Runs aWork with the window dimmed, disabled and updating, then
    // aAfterWork, also when aWork raised; afterwards the view is reset and
    // refreshed.
    void RunWrapped(const std::function<void()>& aWork,
                    const std::function<void()>& aAfterWork = {});
    bool Confirm(const QString& aTitle, const QString& aText);

    bool FUpdating = false;
    int FCategoryID = -1;
    QString FCategoryName;
    QString FNameCompany;
    std::unique_ptr<TCommandLine> FCommandLine;
    QPersistentModelIndex FFocusedContactRecord;
    bool FParamLineHandled = false;
    bool FAllowMulti = false;
    int FCurrentContactID = -1;
    bool FHandedOver = false;
    // The window is to be fitted to the screen once it has been placed.
    bool FFitWhenPlaced = false;
    bool FShownOnce = false;

    TDatasetModel* FContactsModel = nullptr;
    TContactCardsFilter* FCardsFilter = nullptr;
    TContactCardDelegate* FCardDelegate = nullptr;
    std::unique_ptr<TInstanceServer> FInstanceServer;
    TContactViewTags* FTags = nullptr;
    TContactViewDetails* FDetails = nullptr;
    TContactViewMap* FMap = nullptr;
    QTimer FActionUpdate;
    QTimer FPrepareFilter;
};

// The program's main window, made at start-up after the application module.
extern TfrmContactView* frmContactView;
