#pragma once

#include "TSelectedSearchRecord.h"
#include "uZubUtil.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QModelIndex;
class QScrollArea;
class QSplitter;
class QUrl;
class TABSTable;
class TfrmAboutContacts;
class TfrmEditNote;
class TfrmEditNumber;
class TfrmSearch;
class TContactPanel;
class TContactViewBars;
class TContactViewCards;
class TContactViewCommands;
class TContactViewDetails;
class TContactViewLayout;
class TContactViewMap;
class TContactViewTags;
class TInstanceServer;
class TScreenTipRepository;
class TdmABSData;
class TdmZubContactsMain;
class TdmZubOptions;

// The main window of the contacts program: it assembles its parts (the
// ribbon, status bar and commands; the contact cards with their filters; the
// tag cloud and tag panel; the detail panels; the map group; the command
// handlers; the layout store) around the contact panel and keeps the current
// contact. Its creation runs the single-instance test and opens the contacts
// database; closing it only hides it (or minimises it where the desktop has no
// notification area to bring it back from), and only Exit ends the program.
// While it updates or does not show, its handlers and view operations do
// nothing.
class TfrmContactView : public QWidget
{
    Q_OBJECT

public:
    // The name a second start looks for to hand its command line over.
    static constexpr char MainFormClassName[] = "TQorContactsClass666";

    // aData: the database module it opens and shows; aAppModule: the tray,
    // the command pictures and screen tips, the
    // command-line and Outlook work; aOptions: the options client. The window
    // does without either when null.
    TfrmContactView(TdmABSData* aData, TdmZubContactsMain* aAppModule, TdmZubOptions* aOptions,
                    QWidget* aParent = nullptr);
    ~TfrmContactView() override;

    // ---- properties ----
    // "\Software\Ostrel\Qor\Configuration\frmContactView\"
    QString RegKey() const;
    bool AllowMulti() const { return FAllowMulti; }
    void SetAllowMulti(bool aValue) { FAllowMulti = aValue; }
    int CurrentContactID() const { return FCurrentContactID; }
    bool Updating() const { return FUpdating; }
    // True when a running instance took this start over: nothing was opened.
    bool HandedOver() const { return FHandedOver; }
    // True while the window is showing and not updating.
    bool Active() const;

    TdmABSData* Data() const { return FData; }
    TdmZubContactsMain* AppModule() const { return FAppModule; }
    TdmZubOptions* Options() const { return FOptions; }
    // The application module's screen tips, null without it.
    const TScreenTipRepository* ScreenTips() const;

    // ---- windows made after it ----
    // The start-up makes these later than the main window and hands them in
    // right after their creation; none is there before.
    TfrmAboutContacts* AboutBox() const { return FAboutBox; }
    void SetAboutBox(TfrmAboutContacts* aAboutBox) { FAboutBox = aAboutBox; }
    TfrmEditNumber* NumberEditor() const { return FNumberEditor; }
    void SetNumberEditor(TfrmEditNumber* aEditor) { FNumberEditor = aEditor; }
    // The search bar is made after the main window because it shows the
    // contacts it finds in it: each needs the other.
    TfrmSearch* SearchBar() const { return FSearchBar; }
    void SetSearchBar(TfrmSearch* aBar) { FSearchBar = aBar; }
    TfrmEditNote* NoteEditor() const { return FNoteEditor; }
    void SetNoteEditor(TfrmEditNote* aEditor) { FNoteEditor = aEditor; }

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
    void UpdateCountCaptions();
    // The contact of the focused card aRecord (none when invalid) becomes current.
    void SetCurrentContact(const QModelIndex& aRecord);

    // ---- data ----
    // The database and its data opened without ending the program: false
    // leaves the data closed. aGiveWay: the disabled window paints and
    // answers between the steps.
    bool ConnectData(bool aGiveWay = false);
    void CloseAllData();
    void PostPendingContact();
    // Drops what is being typed into the current contact and its details.
    void CancelPendingContact();
    void ShowEmptyDatabaseNotice();

    // ---- parts ----
    TContactViewBars& Bars() const { return *FBars; }
    TContactViewCards& Cards() const { return *FCards; }
    TContactViewCommands& Commands() const { return *FCommands; }
    TContactViewTags& Tags() const { return *FTags; }
    TContactViewDetails& Details() const { return *FDetails; }
    TContactViewMap& Map() const { return *FMap; }
    TContactViewLayout& Layout() const { return *FLayout; }

    // ---- components ----
    QWidget* pnlContacts;
    QSplitter* dxDockMain;
    QSplitter* dxVertContainerDockSiteLeft;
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
    std::array<TABSTable*, 5> ContactTables() const;

    void UpdateContactNoCaptions();
    // The grids and the chart that BeginUpdate freezes.
    QList<QWidget*> UpdatedViews() const;

    bool FUpdating = false;
    bool FAllowMulti = false;
    int FCurrentContactID = -1;
    bool FHandedOver = false;
    bool FShownOnce = false;

    TdmABSData* FData;
    TdmZubContactsMain* FAppModule;
    TdmZubOptions* FOptions;

    std::unique_ptr<TInstanceServer> FInstanceServer;
    std::unique_ptr<TContactViewLayout> FLayout;
    TContactViewBars* FBars = nullptr;
    TContactViewCards* FCards = nullptr;
    TContactViewCommands* FCommands = nullptr;
    TContactViewTags* FTags = nullptr;
    TContactViewDetails* FDetails = nullptr;
    TContactViewMap* FMap = nullptr;
    TfrmSearch* FSearchBar = nullptr;
    TfrmAboutContacts* FAboutBox = nullptr;
    TfrmEditNumber* FNumberEditor = nullptr;
    TfrmEditNote* FNoteEditor = nullptr;
    QTimer FActionUpdate;
};
