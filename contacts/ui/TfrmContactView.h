#pragma once

#include "TSelectedSearchRecord.h"
#include "uPaneltags.h"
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
class TABSQuery;
class TAddressCardView;
class TCommandLine;
class TContactCardDelegate;
class TContactPanel;
class TImageList;
class TTagCloud;
class TTagPanel;
class QMenu;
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

    // ---- tags ----
    void RefreshTagChart();
    // The tag buttons of aContactID (-1: none) and the tags it does not carry.
    void LoadContactTags(int aContactID);
    // Colour and count of the chart's word aName; clNone and 0 when absent.
    void FindTagInChart(const QString& aName, int& aColor, int& aCount) const;
    void EditContactTags();
    // Message 1166: a command of the tag menus (aCommand) with its tag id.
    void WMTagMenuCommand(int aCommand, int aTagID);
    const TTagArray& RemainingTags() const { return arrRemainingTags; }
    // The chart's word under the mouse, -1 for none.
    int SelectedTag() const { return FSelectedTag; }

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
    QGroupBox* dxDockPanelTags;
    TTagCloud* dbChTags;
    QPushButton* cxBtnClearTags;
    QSplitter* dxCentre;
    // Holds the contact panel, which scrolls where the window is too low for it.
    QScrollArea* dxContactSite;
    TContactPanel* dxDockPanelContact;
    TTagPanel* pnlTags;
    QPushButton* cxBtnAddTags;
    QMenu* popTags;
    TImageList* cxILPopupTags;
    QSplitter* dxLayoutDockContDetails;
    QWidget* dxDockPanelNumbersNetstuff;
    QGroupBox* gbNumbers;
    QGroupBox* gbNetstuff;
    QTreeView* cxGridNumbersDBTableView1;
    TDetailNavigator* navNumbers;
    QTreeView* cxGridNetstuffDBTableView1;
    TDetailNavigator* navNetstuff;
    QToolButton* btnNetstuffGo;
    QTabWidget* dxTabContAdrNotes;
    QWidget* dxDockPanelAddresses;
    QGroupBox* gbAddresses;
    QGroupBox* gbMap;
    QWidget* pnlMapButtons;
    QLabel* lblMapNotice;
    QPushButton* cxBtnShowMap;
    QPushButton* cxBtnShowBrowser;
    // The embedded browser, made when the first map is shown.
    QWidget* webBrowser = nullptr;
    TGMap* mapGoogle = nullptr;
    TAddressCardView* cxGridAddressesDBCardView1;
    TDetailNavigator* navAddresses;
    QWidget* dxDockPanelNotes;
    QGroupBox* gbNotes;
    QTableView* tvNotes;
    TDetailNavigator* navNotes;
    QGroupBox* gbNotePreview;
    // The editing toolbar of the preview, showing commands of alNotes.
    QToolBar* dxBarNotes;
    TDBRichViewEdit* DBRichViewEditNotesByContact;
    QPushButton* cxBtnEditNote;
    // The editing commands of the preview; their keys act only in it.
    TRichEditActions* alNotes;

    // The map views of an address; tests replace them. Each gives back the
    // coordinates found, both empty when none were.
    std::function<void(const QString& aAddress, QString& aLatitude, QString& aLongitude)>
        OnShowAddressMap;
    std::function<void(const QString& aLatitude, const QString& aLongitude,
                       const QString& aAddress)>
        OnShowLatLongMap;
    std::function<void(const QString& aTitle, const QString& aAddress, QString& aLatitude,
                       QString& aLongitude)>
        OnShowAddressExternal;
    std::function<void(const QString& aTitle, const QString& aLatitude, const QString& aLongitude,
                       const QString& aAddress)>
        OnShowLatLongExternal;
    // Whether the Internet can be reached, with the state's text; tests replace it.
    std::function<bool(QString& aConnectionText)> OnInternetConnected;
    void UpdateMapPanel();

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
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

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
    void UpdateDetailCaptions();
    void ShowTagFilterState(bool aOn);
    void ShowTypingFilterState(bool aOn);
    void ResetTagFilterCaptions();
    void ShowTagFilterCaptions();
    void AddTagFilter();
    void beContactsChange(const QString& aText);
    // The id of the contacts table's row aSourceRow, read from its key.
    int ContactIdOfRow(int aSourceRow) const;
    // Row of the shown card with that id, -1 when none.
    int FindShownContact(int aContactID) const;
    void ShowContactOrReport(int aContactID, const QString& aShownName);
    void ResizeNumbersNetstuff();
    // A key the grid aGrid answers as its navigator; false for other keys.
    bool GridKeyPress(QObject* aGrid, int aKey);
    void UpdateGridCursor(QTreeView* aGrid, const QPoint& aPosition);
    // The grids and the chart that BeginUpdate freezes.
    QList<QWidget*> UpdatedViews() const;
    void LayoutTagPanel();
    void ShowAddTagsButton();
    void HideAddTagsButton();
    void ShowTagButtonMenu(QObject* aSender);
    void cxBtnAddTagsClick();
    void ToggleContactTag(int aTagID);
    void AddNewTagToContact();
    // Link changes of the current contact; each reports its errors and
    // refreshes the chart and the buttons.
    void ChangeTagLinks(const QString& aSql, int aTagID);
    void CreateDetailPanels();
    void CreateNotesToolbar();
    void BindDetailPanels();
    // A grouped detail list of the current contact: the view follows the
    // dataset's current row and moves it.
    TGroupedRowsModel* BindGroupedList(QTreeView* aView, TDataset& aDataset,
                                       const QStringList& aColumns);
    void OpenNetItem();
    void ShowNumberEditor(const QModelIndex& aIndex);
    void DeleteDetailRow(TDataset& aDataset);
    void DeleteNote();
    void ShowNotePreview(bool aHasNote);
    // The address fields of the current address row.
    struct TAddressFields
    {
        QString Country, City, State, Street, Number, Latitude, Longitude;
    };
    TAddressFields ReadAddressFields() const;
    bool MapAvailable() const;
    void ShowMapGroup(bool aShow);
    void ShowMap(bool aExternal);
    // Writes found coordinates into the current address and posts them at once.
    void StoreCoordinates(const QString& aLatitude, const QString& aLongitude);
    TMapBrowser* MapBrowser();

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

    int FSelectedTag = -1;
    bool FPanelHasTags = false;
    bool FUpdating = false;
    bool FMapWasDisplayed = false;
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

    std::unique_ptr<TABSQuery> qryFilterTags;
    std::unique_ptr<TABSQuery> qryAddDeleteContactTags;
    QList<TOneTagRec> arrRemainingTags;
    TDatasetModel* FContactsModel = nullptr;
    TContactCardsFilter* FCardsFilter = nullptr;
    TContactCardDelegate* FCardDelegate = nullptr;
    std::unique_ptr<TInstanceServer> FInstanceServer;
    // Map pages handed to the desktop by Show in Browser, and how many it took.
    int FPagesHandedOver = 0;
    int FPagesOpened = 0;
    QTimer FActionUpdate;
    QTimer FPrepareFilter;
};

// The program's main window, made at start-up after the application module.
extern TfrmContactView* frmContactView;
