#pragma once

#include "TSelectedSearchRecord.h"
#include "uZubUtil.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QGroupBox;
class QLineEdit;
class QListView;
class QScrollArea;
class QSplitter;
class QUrl;
class TABSTable;
class TContactCardDelegate;
class TContactCardsFilter;
class TContactPanel;
class TContactViewBars;
class TContactViewCommands;
class TContactViewDetails;
class TContactViewLayout;
class TContactViewMap;
class TContactViewTags;
class TDatasetModel;
class TInstanceServer;

// The main window of the contacts program: it assembles its parts (the
// ribbon, status bar and commands; the tag cloud and tag panel; the detail
// panels; the map group; the command handlers; the layout store) around the
// contact cards with their filters and the contact panel. Its creation runs
// the single-instance test and opens the contacts database; closing it only
// hides it (or minimises it where the desktop has no notification area to
// bring it back from), and only Exit ends the program. While it updates or
// does not show, its handlers and view operations do nothing.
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
    // True while a contact card is focused.
    bool ContactFocused() const { return FFocusedContactRecord.isValid(); }

    // ---- operations ----
    void BeginUpdate();
    void EndUpdate();
    void DisableForm();
    void EnableForm();
    void UpdateSkin();
    void ApplySkinColors();
    void ShowContact(const TSelectedSearchRecord& aContRec);
    void ShowContact(int aContactID);
    void actContactNewExecute();
    void alContactsUpdate();

    // ---- view operations ----
    void ResetView();
    void RefreshView();
    void ApplyFilters();
    void ClearAllFilters();
    bool AnyFilterActive() const { return FilterTagActive() || FilterNameCompanyActive(); }
    void FocusFirstContact();
    void FocusContactRow(int aRow);
    // The shown row of the contacts table's row aDataRow, -1 when not shown.
    int ViewRowOfDataRow(int aDataRow) const;
    void UpdateCountCaptions();
    // The tag filter of the tag chart: aCategoryID -1 switches it off.
    void SetTagFilter(int aCategoryID, const QString& aCategoryName);

    // ---- data ----
    // The database and its data opened without ending the program: false
    // leaves the data closed.
    bool ConnectData();
    void CloseAllData();
    void PostPendingContact();
    // Drops what is being typed into the current contact and its details.
    void CancelPendingContact();
    void ShowEmptyDatabaseNotice();

    // ---- parts ----
    TContactViewBars& Bars() const { return *FBars; }
    TContactViewCommands& Commands() const { return *FCommands; }
    TContactViewTags& Tags() const { return *FTags; }
    TContactViewDetails& Details() const { return *FDetails; }
    TContactViewMap& Map() const { return *FMap; }
    TContactViewLayout& Layout() const { return *FLayout; }

    // ---- components ----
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

protected:
    bool event(QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateComponents();
    QWidget* CreateContactsPanel();

    // Opens the database and its data, or reports why not and ends the program.
    bool OpenDatabaseAndData();
    void FormShow();
    void FormDestroy();
    void ShutDownView();
    void PostPendingEdits();
    // The current person's tables, in the order their edits are posted.
    static std::array<TABSTable*, 5> ContactTables();

    void BindContactCards();
    void tvContactCardsFocusedRecordChanged(const QModelIndex& aCurrent);
    void SetCurrentContact(const QModelIndex& aRecord);
    // The focused card follows the contacts table's current row.
    void SyncFocusedCard();
    void UpdateContactNoCaptions();
    void AddTagFilter();
    void beContactsChange(const QString& aText);
    // The id of the contacts table's row aSourceRow, read from its key.
    int ContactIdOfRow(int aSourceRow) const;
    // Row of the shown card with that id, -1 when none.
    int FindShownContact(int aContactID) const;
    void ShowContactOrReport(int aContactID, const QString& aShownName);
    // The grids and the chart that BeginUpdate freezes.
    QList<QWidget*> UpdatedViews() const;

    bool FUpdating = false;
    int FCategoryID = -1;
    QString FCategoryName;
    QString FNameCompany;
    QPersistentModelIndex FFocusedContactRecord;
    bool FAllowMulti = false;
    int FCurrentContactID = -1;
    bool FHandedOver = false;
    bool FShownOnce = false;

    TDatasetModel* FContactsModel = nullptr;
    TContactCardsFilter* FCardsFilter = nullptr;
    TContactCardDelegate* FCardDelegate = nullptr;
    std::unique_ptr<TInstanceServer> FInstanceServer;
    std::unique_ptr<TContactViewLayout> FLayout;
    TContactViewBars* FBars = nullptr;
    TContactViewCommands* FCommands = nullptr;
    TContactViewTags* FTags = nullptr;
    TContactViewDetails* FDetails = nullptr;
    TContactViewMap* FMap = nullptr;
    QTimer FActionUpdate;
    QTimer FPrepareFilter;
};

// The program's main window, made at start-up after the application module.
extern TfrmContactView* frmContactView;
