#pragma once

#include "TImageList.h"
#include "TScreenTipRepository.h"
#include "uOutlookContacts.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QBuffer;
class QSystemTrayIcon;
class QWidget;
class TABSQuery;
class TCommandLine;
class TdmABSData;
class TdmZubOptions;

// The contacts program's application module: the tray icon with its menu and
// the application actions behind it (show or hide the main window and the
// search bar, new contact, options, about, exit), the command pictures and
// screen tips the windows share, and lookups that show a contact.
//
// The windows it acts on are made after it; each hands itself over when made
// (MainWindow, SearchBar) and sets the hooks of the commands that are its own.
class TdmZubContactsMain : public QObject
{
    Q_OBJECT

public:
    // aProgramDir: the program folder, where "secman.dll" must stand.
    // aOptions: the options client the Options command and the search bar's
    // start setting go to; none when null.
    // aData: the contacts it adds, finds and hands to the Outlook walks; none
    // when null.
    TdmZubContactsMain(const QString& aProgramDir, TdmZubOptions* aOptions, TdmABSData* aData,
                       QObject* aParent = nullptr);
    ~TdmZubContactsMain() override;

    // ---- the windows and their commands ----
    QPointer<QWidget> MainWindow;
    QPointer<QWidget> SearchBar;
    // The main window's New Contact command, with the action as sender.
    std::function<void(QObject*)> OnNewContact;
    // The main window's move to a contact by id.
    std::function<void(int)> OnShowContact;
    // The search bar's EndSearch.
    std::function<void()> OnEndSearch;
    // Shows the about box without waiting for it.
    std::function<void()> OnShowAbout;
    // The options editor for the contacts pages; by default the options
    // client's ShowContactOptions.
    std::function<void()> OnShowOptions;

    // ---- components ----
    QSystemTrayIcon* TIQorContacts = nullptr;
    TImageList ilQorContactsStates;
    TImageList ilQorContactsAni;
    TImageList cxILActions;
    TImageList cxIL16_Normal;
    TImageList cxIL16_Hot;
    TImageList cxIL16_Dis;
    TImageList cxIL32_Normal;
    TImageList cxIL32_Dis;
    TImageList cxIL32_Hot;
    TImageList cxIL16_Normal1;
    TImageList cxILContactCategories16;
    TScreenTipRepository dxBarScreenTipRepositoryNote;
    QMenu popTray;
    QAction actShowContacts;
    QAction actHideContacts;
    QAction actAddContact;
    QAction actOptions;
    QAction actAbout;
    QAction actExit;
    QAction actShowSearchBar;
    QAction actHideSearchBar;
    // Child queries of the export to the mail client's contacts.
    std::unique_ptr<TABSQuery> qryUtil;

    // The actions of alTray, in their order.
    QList<QAction*> alTray() const;
    // Brings the actions' visibility and enabled state up to date; runs
    // while the program is idle and before the tray menu opens.
    void alTrayUpdate();

    // ---- operations ----
    // Brings the mail client's contacts into the database; aDeleteTables
    // empties the people tables first instead of merging.
    void ImportFromOutlook(bool aDeleteTables);
    // Writes the database's people into the mail client's contacts.
    void ExportToOutlook();
    // The mail client and the windows both of them use.
    TOutlookEnvironment OutlookEnvironment =
        OutlookWindowEnvironment([this] { return FWaitWindow; });
    // The program's wait window, made after this module; none when null.
    void SetWaitWindow(TfrmWaitForMe* aWindow) { FWaitWindow = aWindow; }
    // Dialling is not available: always false, whatever was assigned.
    bool HasDial() const { return false; }
    void SetHasDial(bool) {}
    // A read-only stream over the placeholder photo; the caller owns it.
    std::unique_ptr<QBuffer> GetAnonImageAsStream() const;
    // Puts the placeholder photo into the picture of the contacts table's
    // current row, which must be in edit or insert state.
    void AddAnonContactImage();
    bool ContactIDExists(int ContactID);
    // -1 when none.
    int GetContactIDByName(const QString& FirstName, const QString& LastName);
    // The person of the number that equals the text, else of the first
    // number that contains it; -1 when none.
    int GetContactIDByNumber(const QString& PhoneNumber);
    // As GetContactIDByNumber; a person found is shown in the main window.
    int ShowContactByNumber(const QString& PhoneNumber);
    // Whether the person exists (and was then shown).
    bool ShowContactByID(int ContactID);
    // Copies the people into the reports database, under the progress window.
    void ExportToQorReports();
    void ProcessParams(const TCommandLine& aCommandLine);
    void HandleStartedManager() {}
    void HandleStoppedManager() {}
    void HandleConnectedManager() {}
    void HandleDisconnectedManager() {}

private:
    void CheckSecurityManagerDll(const QString& aProgramDir);
    void CreatePictures();
    void CreateScreenTips();
    void CreateActions();
    void ShowMainWindow();
    bool Showing(const QPointer<QWidget>& aWindow) const;
    void SetShowSearchBarOnStart(bool aValue);

    void actShowContactsExecute();
    void actHideContactsExecute();
    void actAddContactExecute();
    void actOptionsExecute();
    void actAboutExecute();
    void actExitExecute();
    void actShowSearchBarExecute();
    void actHideSearchBarExecute();

    QTimer FIdleUpdate;
    TdmZubOptions* FOptions;
    TdmABSData* FData;
    TfrmWaitForMe* FWaitWindow = nullptr;
};
