/*
 * Runs the tray icon with its menu and actions, and holds the shared picture lists, the screen
 * tips, the contact lookups and the Outlook transfers. The constructor fills the picture lists
 * first, because the action icons and the tray icon are read from them. Requests to the windows
 * leave through callbacks such as OnNewContact and OnShowContact, each tested before its call, so
 * an unset one is skipped. A timer and the opening of the menu both run alTrayUpdate, which
 * derives the action states from the windows and the database connection rather than storing them.
 */
#include "TdmZubContactsMain.h"

#include "TABSQuery.h"
#include "TCommandLine.h"
#include "TOutlookInterchange.h"
#include "TQorApplication.h"
#include "TdmABSData.h"
#include "TdmReportContacts.h"
#include "TdmZubOptions.h"
#include "TfrmShowError.h"
#include "uActionSetup.h"
#include "uCommandPictures.h"
#include "uThemePictures.h"
#include "uZubUtilGui.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QWidget>
#include <array>

namespace
{
// One row of the tip table, kept as plain literals so that the table needs no QString construction
// until CreateScreenTips converts it.
struct TTipText
{
    // The key that TScreenTipRepository::Find compares without regard to case. A second row with
    // the same name would be added but not found, as the search stops at the first match.
    const char* Name;
    const char* Header;
    const char* Description;
};

// Grouped by the windows that link them: rich-text commands (main window and
// note editor), the note editor, the main window, the contact report window,
// and one that no window links.
const TTipText ScreenTips[] = {
    {"stCut", "Cut", "Cut Selection"},
    {"stCopy", "Copy", "Copy Selection"},
    {"stPaste", "Paste", "Paste from Clipboard"},
    {"stUndu", "Undu", "Undu Last Action"},
    {"stRedu", "Redu", "Redu Last Action"},
    {"stBullets", "Bullets", "Starts a Bulleted List"},
    {"stNumbering", "Numbering", "Starts a Numbered List"},
    {"stIndentInc", "Indent", "Increase Indent"},
    {"stIndentDec", "Indent", "Decrease Indent"},
    {"stBold", "Bold", "Bolds Selected Text"},
    {"stItalic", "Italic", "Italicize the Selected Text"},
    {"stUnderline", "Underline", "Underlines the Selected Text"},
    {"stInsertPicture", "Insert Picture", "Inserts Picture"},
    {"stStrikeOut", "StrikeOut", "Strikeout Text"},
    {"stAlignLeft", "Align Left", "Align Paragraph Left"},
    {"stAlignRight", "Align Right", "Align Paragraph Right"},
    {"stAlignCenter", "Align Center", "Align Paragraph Center"},
    {"stAlignJustify", "Align Justify", "Justify Paragraph Text"},
    {"stParaColor", "Color", "Paragraph Backgounr Colour"},
    {"stTextColor", "Text Color", "Set Selection Text Colour"},
    {"stFont", "Font", "Set Selection Font"},
    {"stSuperscript", "Superscript", "Superscripts The Selected Text"},
    {"stSubscript", "Subscript", "Subscripts the Selected Text"},
    {"stHLine", "Horizontal Line", "Inserts the Horizontal Line"},
    {"stHypertext", "Hypertext", "Inserts Hypertext Link"},
    {"stSpecialChars", "Special Chars", "Show Nonprintable Characters"},
    {"stStrikeOver", "Strike", "Strike Over Text"},
    {"stNotesPageSetup", "Page Setup", "OpenPage Setup dialog"},
    {"stNotesPrintPreview", "Print Preview", "Preview note before printing"},
    {"stNotesPrint", "Print", "Print current note"},
    {"stNotesPrintQuick", "Quick Print", "Quick Print the selected note on a default printer"},
    {"stNotesExportPDF", "Export to PDF", "Export Note to Adobe Acrobat document"},
    {"stNotesExportHTML", "Export to HTML", "Export Note to HTML document"},
    {"stNotesExportRTF", "Export to RTF", "Export Note to Rich Text document"},
    {"stFilterTag", "Filter Tag", "Indicates Wether Tag Filter is Active"},
    {"stTypingFilter", "Typing Filter", "Indicates Wether Typing Filter is Active"},
    {"stContactNew", "New Contact", "Add New Contact"},
    {"stContactDelete", "Delete Contact", "Delete Selected Contact"},
    {"stContactFirst", "First", "Move to the First Contact in Current Selection"},
    {"stContactPrevious", "Previous", "Move to the Previous Contact in Current Selection"},
    {"stContactNext", "Next", "Move to the Next Contact in Current Selection"},
    {"stContactLast", "Last", "Move to the Last Contact in Current Selection"},
    {"stContactImportOutlook", "Import From Outlook", "Import Contacts from Microsoft Outlook"},
    {"stContactExportOutlook", "Export To Outlook", "Export Contacts to Microsoft Outlook"},
    {"stContactCities", "Cities", "View/Edit all Cities or Providers"},
    {"stContactStates", "States/Areas", "View/Edit all States/Areas"},
    {"stContactCompanies", "Companies", "View/Edit all Companies"},
    {"stContactTags", "Tags", "View/Edit all Tags"},
    {"stSearchBarShow", "Show SearchBar",
     "Show SearchBar (Full Text Serch of Contacts by Names, Companies, Numbers)"},
    {"stSearchBarHide", "Hide SearchBar", "Hide SearchBar"},
    {"stContactOptions", "Options",
     "Set Application Options (Start Options, Skin Selection, Country and Local Settings)"},
    {"stContactAdministration", "Administration", "Show All database Tables in Application"},
    {"stContactAbout", "About", "Display About Window"},
    {"stExit", "Exit", "Close the Application"},
    {"stContactCount", "Contact Count", "Displays Total Contact Count"},
    {"stContactNo", "Contact Number", "Displays Current Contact Number"},
    {"stContactViewCount", "Contact View Count",
     "Displays Count of Contacts in the Current Selection"},
    {"stContactViewNo", "Contact View No", "Displays Contact Number in a Current Selection"},
    {"stBackupDB", "Backup Database", "Creates a Backup of Database"},
    {"stRestoreDB", "Restore Database", "Restores Database to the Latest Backup"},
    {"stRepairDB", "Repair Database", "Repairs Database if Corrupted"},
    {"stCompactDB", "Compact Database", "Compats Database (Deletes All Empty Space)"},
    {"stEmptyDB", "Empty Database",
     "Empties Database (Deletes All Contacts, Cities, Tags, Addresses etc..)"},
    {"stContactsPrintCurrent", "Print Current", "Prints Current Contact"},
    {"stContactsPrintAll", "Print All",
     "Prints All Contacts (If Any Filter is Active Then All Filtered Contacts, Othewise All "
     "Contacts)"},
    {"stPrintContactDetails", "Contact Details",
     "Is Checked, Details Will Be In The Report, Otherwise Not"},
    {"stPrintContactNumbers", "Phone Numbers",
     "If Checked, Phone Numbers Will Be In The Report, Otherwise Not"},
    {"stPrintContactNetstuff", "Net Links",
     "If Checked, Net Links Will Be In The Report, Otherwise Not"},
    {"stPrintContactAddr", "Addresses",
     "If Checked, Addresses Will Be In The Report, Otherwise Not"},
    {"stPrintContactReport", "Report", "Sets Current View To Report"},
    {"stPrintContactPreview", "Preview", "Sets Current View To Preview"},
    {"stPrintContactSave", "Save", "Saves Current Report To The File"},
    {"stPrintContactPrint", "Print", "Opens The Print Dialog And Prints The Report"},
    {"stPrintContactClose", "Close", "Close Print Window"},
    {"stPrintContactPDF", "Export To PDF", "Exports The Report To Adobe Acrobat File"},
    {"stPrintContactRTF", "Export To RTF", "Exports The Report To Rich Text Document"},
    {"stPrintContactHTML", "Export To HTML", "Exports The Report To HTML Page"},
    {"stPrintContactsLoad", "Load Report", "Load Report From File"},
    {"stPrintContactsQuickPrint", "Quick Print", "Quick Print The Report on a Default Printer"},
    {"stPrintPageFirst", "First Page", "Goto First Page"},
    {"stPrintPagePrev", "Previous Page", "Goto Previous Page"},
    {"stPrintPageNext", "Next Page", "Goto Next Page"},
    {"stPrintPageLast", "Last page", "Goto Last Page"},
    {"stAlign", "Align", "Align Paragraph"},
};

constexpr int CommandPictureCount = cpCommandPictureCount;
// The dock list takes only the first 109 command pictures, indices 0 to 108, so an index there
// means the same picture as in the full lists.
constexpr int DockPictureCount = 109;

// The pictures of the tray actions (cxILActions), by their picture index; the
// seventh belongs to no action.
const std::array<TCommandPicture, 9> kActionPictures = {
    cpContacts, cpAddressBook, cpContactNew,    cpOptions,      cpAbout,
    cpExit,     cpRefresh,     cpShowSearchBar, cpHideSearchBar};
// Hiding the main window: its picture with the badge of a hidden thing.
QImage ActionPicture(int aIndex, int aSize)
{
    // Index 1 is drawn from two pictures, so it is handled before the table is read. It starts
    // from cpContacts, the same picture as index 0, which keeps the show and hide actions
    // recognisable as a pair.
    if (aIndex == 1)
        return BadgedPicture(CommandPicture(cpContacts, aSize, psNormal),
                             ThemePicture(QStringLiteral("list-remove"), aSize));
    // The index is not checked here: it must lie within kActionPictures, 0 to 8. Index 7, for
    // example, gives cpShowSearchBar.
    return CommandPicture(kActionPictures[aIndex], aSize, psNormal);
}

// Pictures that tags can show (cxILContactCategories16).
const char* const kTagPictures[] = {"flag-red",
                                    "flag-green",
                                    "flag-blue",
                                    "flag-yellow",
                                    "flag-black",
                                    "tag",
                                    "tag-people",
                                    "tag-places",
                                    "tag-events",
                                    "tag-folder",
                                    "mail-flag",
                                    "rating",
                                    "emblem-favorite",
                                    "emblem-important",
                                    "view-bank",
                                    "call-start",
                                    "view-calendar-birthday"};

// Appends pictures 0 to aCount - 1 in order, so in a list that was empty before, position and
// picture number agree. That lets one index select the same command in the normal, hot and
// disabled lists.
void FillCommandPictures(TImageList& aList, int aCount, int aSize, TPictureState aState)
{
    for (int index = 0; index < aCount; ++index)
        aList.Add(CommandPicture(index, aSize, aState));
}
} // namespace

// The order of the steps matters: CreateActions and the tray icon both read images that
// CreatePictures has added. Both module pointers may be null; the data module is then treated as
// not connected and options requests do nothing.
TdmZubContactsMain::TdmZubContactsMain(const QString& aProgramDir, TdmZubOptions* aOptions,
                                       TdmABSData* aData, QObject* aParent)
    : QObject(aParent), FOptions(aOptions), FData(aData)
{
    CheckSecurityManagerDll(aProgramDir);
    CreatePictures();
    CreateScreenTips();
    CreateActions();
    // The default handler opens the options of the options module. It is a replaceable callback,
    // and FOptions is tested when it runs, not when it is set.
    OnShowOptions = [this]
    {
        if (FOptions)
            FOptions->ShowContactOptions();
    };
    // Without a data module there is no database to bind the query to, so qryUtil stays null and
    // its users have to allow for that.
    if (FData)
        qryUtil = std::make_unique<TABSQuery>(&FData->dbZubAbsolute);

    // The icon is a child of this object and is deleted with it. The menu is a member, since
    // setContextMenu does not take ownership of it.
    TIQorContacts = new QSystemTrayIcon(this);
    TIQorContacts->setIcon(QIcon(QPixmap::fromImage(ilQorContactsStates.Image(0))));
    TIQorContacts->setContextMenu(&popTray);
    TIQorContacts->setVisible(true);

    // Refreshing as the menu opens keeps its entries right even when a window was shown or hidden
    // since the last timer tick, up to 250 ms ago.
    connect(&popTray, &QMenu::aboutToShow, this, &TdmZubContactsMain::alTrayUpdate);
    // The actions follow the windows while the program is idle.
    FIdleUpdate.setInterval(250);
    connect(&FIdleUpdate, &QTimer::timeout, this, &TdmZubContactsMain::alTrayUpdate);
    FIdleUpdate.start();
    // Sets the states once by hand, as the first tick comes only after a full interval and the
    // actions would otherwise start with their default states.
    alTrayUpdate();
}

// Defined here, where TABSQuery is a complete type, which deleting the object held by qryUtil
// requires.
TdmZubContactsMain::~TdmZubContactsMain() = default;

// Looks for secman.dll in the program folder; when it is absent, reports the missing file and asks
// the application to terminate.
void TdmZubContactsMain::CheckSecurityManagerDll(const QString& aProgramDir)
{
    // Adds the separator only when it is missing, so "/opt/qor" and "/opt/qor/" both lead to
    // "/opt/qor/secman.dll".
    const QString programDir = aProgramDir.endsWith('/') ? aProgramDir : aProgramDir + '/';
    if (QFileInfo::exists(programDir + "secman.dll"))
        return;
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Required files are missing"),
                    QStringLiteral("secman.dll"));
    TQorApplication::Terminate();
}

// Fills every list by appending, so the order of the calls on one list fixes its indices. The
// lists are expected to be empty: a second call would append the same pictures again.
void TdmZubContactsMain::CreatePictures()
{
    // Three tray states, 0 to 2; the constructor shows state 0 at start-up.
    for (int state = 0; state < 3; ++state)
        ilQorContactsStates.Add(TrayPicture(state));
    // Goes through the whole table, including the picture without an action, so that the picture
    // numbers given in CreateActions match the positions in this list.
    for (int index = 0; index < int(kActionPictures.size()); ++index)
        cxILActions.Add(ActionPicture(index, 24));
    FillCommandPictures(cxIL16_Normal, CommandPictureCount, 16, psNormal);
    FillCommandPictures(cxIL16_Hot, CommandPictureCount, 16, psHot);
    FillCommandPictures(cxIL16_Dis, CommandPictureCount, 16, psDisabled);
    FillCommandPictures(cxIL32_Normal, CommandPictureCount, 32, psNormal);
    FillCommandPictures(cxIL32_Dis, CommandPictureCount, 32, psDisabled);
    FillCommandPictures(cxIL32_Hot, CommandPictureCount, 32, psHot);
    FillCommandPictures(cxIL16_Normal1, DockPictureCount, 16, psNormal);
    // List positions follow the table: "flag-red" becomes 0 and "view-calendar-birthday" 16.
    // Inserting a name in the middle would shift the index of each later picture.
    for (const char* picture : kTagPictures)
        cxILContactCategories16.Add(ThemePicture(QString::fromLatin1(picture), 16));
}

// Copies the static table into the repository in table order, converting the literals from UTF-8.
void TdmZubContactsMain::CreateScreenTips()
{
    for (const TTipText& tip : ScreenTips)
        dxBarScreenTipRepositoryNote.Add(QString::fromUtf8(tip.Name), QString::fromUtf8(tip.Header),
                                         QString::fromUtf8(tip.Description));
}

// Needs cxILActions filled, so it runs after CreatePictures. It names the actions and gives them
// icons, connects them to their handlers, then builds the tray menu from them.
void TdmZubContactsMain::CreateActions()
{
    // The ninth picture (index 6) belongs to no action of the list.
    SetUpActions(
        {
            {&actShowContacts, "actShowContacts", "Contacts", "Show Contacts", 0},
            {&actHideContacts, "actHideContacts", "Contacts", "Hide Contacts", 1},
            {&actAddContact, "actAddContact", "Contacts", "New Contact", 2},
            {&actOptions, "actOptions", "General", "Options", 3},
            {&actAbout, "actAbout", "General", "About", 4},
            {&actExit, "actExit", "General", "Exit", 5},
            {&actShowSearchBar, "actShowSearchBar", "SearchBar", "Show SearchBar", 7},
            {&actHideSearchBar, "actHideSearchBar", "SearchBar", "Hide SearchBar", 8},
        },
        [this](int aPicture)
        {
            // Menus take the 16 pixel drawing, larger places the list's.
            QIcon icon(QPixmap::fromImage(ActionPicture(aPicture, 16)));
            // Adds the 24 pixel drawing to the same icon; QIcon then picks the pixmap that suits
            // the requested size instead of enlarging the small one.
            icon.addPixmap(QPixmap::fromImage(cxILActions.Image(aPicture)));
            return icon;
        });
    // Pairs each action with the member function it runs. An action added to the list above also
    // needs a row here, or triggering it has no effect.
    const std::pair<QAction*, void (TdmZubContactsMain::*)()> handlers[] = {
        {&actShowContacts, &TdmZubContactsMain::actShowContactsExecute},
        {&actHideContacts, &TdmZubContactsMain::actHideContactsExecute},
        {&actAddContact, &TdmZubContactsMain::actAddContactExecute},
        {&actOptions, &TdmZubContactsMain::actOptionsExecute},
        {&actAbout, &TdmZubContactsMain::actAboutExecute},
        {&actExit, &TdmZubContactsMain::actExitExecute},
        {&actShowSearchBar, &TdmZubContactsMain::actShowSearchBarExecute},
        {&actHideSearchBar, &TdmZubContactsMain::actHideSearchBarExecute},
    };
    // With this object as the receiver, Qt drops the connections when it is destroyed. The
    // handlers take no argument, so the checked flag of the signal is discarded.
    for (const auto& [action, execute] : handlers)
        connect(action, &QAction::triggered, this, execute);
    popTray.setObjectName(QStringLiteral("popTray"));
    // Both actions of a show and hide pair go into the menu; alTrayUpdate makes just one of them
    // visible, so the user sees a single entry that changes.
    popTray.addAction(&actShowContacts);
    popTray.addAction(&actHideContacts);
    popTray.addAction(&actAddContact);
    popTray.addSeparator();
    popTray.addAction(&actShowSearchBar);
    popTray.addAction(&actHideSearchBar);
    popTray.addSeparator();
    popTray.addAction(&actOptions);
    popTray.addAction(&actAbout);
    popTray.addSeparator();
    popTray.addAction(&actExit);
}

// Returns the tray actions in the order in which CreateActions sets them up, which differs from
// the menu order. The list is new on each call, but the actions stay owned by this object.
QList<QAction*> TdmZubContactsMain::alTray() const
{
    // The callers get actions they can change, which a const method cannot hand out from its own
    // members without the cast.
    auto* self = const_cast<TdmZubContactsMain*>(this);
    return {&self->actShowContacts,  &self->actHideContacts, &self->actAddContact,
            &self->actOptions,       &self->actAbout,        &self->actExit,
            &self->actShowSearchBar, &self->actHideSearchBar};
}

// A QPointer turns null when its window is destroyed, so a window that is gone counts as not
// showing. A minimised window still counts as showing, because isVisible stays true for it.
bool TdmZubContactsMain::Showing(const QPointer<QWidget>& aWindow) const
{
    return aWindow && aWindow->isVisible();
}

// Recomputes each state from scratch, so it can run at any time and as often as needed. The timer
// calls it four times a second, so it should stay cheap.
void TdmZubContactsMain::alTrayUpdate()
{
    actAbout.setEnabled(true);
    actExit.setEnabled(true);
    actOptions.setEnabled(true);
    // Read once, so that the two actions get opposite values. With no main window the result is
    // false, and the menu offers to show the contacts.
    const bool mainShowing = Showing(MainWindow);
    actShowContacts.setVisible(!mainShowing);
    actHideContacts.setVisible(mainShowing);
    const bool barShowing = Showing(SearchBar);
    actHideSearchBar.setVisible(barShowing);
    actShowSearchBar.setVisible(!barShowing);
    // A new contact needs an open database. The connection is asked for on each update, so the
    // action follows a database that is closed or reopened while the program runs.
    actAddContact.setEnabled(FData && FData->dbZubAbsolute.Connected());
}

// Brings the main window up when it is hidden or minimised. The minimised state needs its own
// test, as isVisible is true for it. A window that is already open is left where it is, not
// raised.
void TdmZubContactsMain::ShowMainWindow()
{
    if (MainWindow && (!MainWindow->isVisible() || MainWindow->isMinimized()))
        ShowAndRaise(MainWindow);
}

void TdmZubContactsMain::actShowContactsExecute()
{
    ShowMainWindow();
}

void TdmZubContactsMain::actHideContactsExecute()
{
    // Hides the window without closing it, so its close handling does not run. A missing or hidden
    // window is ignored.
    if (Showing(MainWindow))
        MainWindow->hide();
}

void TdmZubContactsMain::actAddContactExecute()
{
    // The window comes up first because the contact view's operations do nothing while it is
    // hidden; with the calls swapped, the new contact request could be lost.
    ShowMainWindow();
    if (OnNewContact)
        OnNewContact(&actAddContact);
}

void TdmZubContactsMain::actOptionsExecute()
{
    // A search in progress is ended before the options open, but only when the search bar is
    // showing.
    if (Showing(SearchBar))
    {
        if (OnEndSearch)
            OnEndSearch();
        // Lets the events queued by ending the search, such as repaints, be handled before the
        // options take over.
        QApplication::processEvents();
    }
    if (OnShowOptions)
        OnShowOptions();
}

void TdmZubContactsMain::actAboutExecute()
{
    if (OnShowAbout)
        OnShowAbout();
}

void TdmZubContactsMain::actExitExecute()
{
    // Goes through the application's own termination, since closing the main window only hides it.
    TQorApplication::Terminate();
}

// Passes the value to the options manager; without an options module or its manager, the choice is
// dropped and only the current session is affected.
void TdmZubContactsMain::SetShowSearchBarOnStart(bool aValue)
{
    // Saved with the other options when the program ends.
    if (FOptions && FOptions->Manager())
        FOptions->Manager()->SetShowSearchBarOnStart(aValue);
}

void TdmZubContactsMain::actShowSearchBarExecute()
{
    // Returns before the option is touched when there is no bar or it is already visible, so the
    // stored choice changes only along with a real change on screen.
    if (!SearchBar || SearchBar->isVisible())
        return;
    SearchBar->show();
    // Showing the bar also makes it appear at the next start; actHideSearchBarExecute clears the
    // same option.
    SetShowSearchBarOnStart(true);
}

void TdmZubContactsMain::actHideSearchBarExecute()
{
    if (!Showing(SearchBar))
        return;
    SearchBar->hide();
    SetShowSearchBarOnStart(false);
}

// The caller owns the returned buffer, which is open for reading and positioned at its start.
std::unique_ptr<QBuffer> TdmZubContactsMain::GetAnonImageAsStream() const
{
    auto stream = std::make_unique<QBuffer>();
    // The data has to be set before the buffer is opened, as QBuffer ignores setData on an open
    // device.
    stream->setData(AnonContactPng());
    stream->open(QIODevice::ReadOnly);
    return stream;
}

// Puts the placeholder picture into the record being edited. It does not post, so the picture is
// kept or dropped together with the rest of that edit.
void TdmZubContactsMain::AddAnonContactImage()
{
    if (!FData)
        return;
    TABSTable& contacts = FData->tblContacts;
    // A field can only be written while its record is being edited or inserted; in other states
    // the call leaves the table alone instead of starting an edit.
    if (contacts.State() != dsEdit && contacts.State() != dsInsert)
        return;
    contacts.FieldByName(QStringLiteral("picture")).SetValue(AnonContactPng());
}

bool TdmZubContactsMain::ContactIDExists(int ContactID)
{
    return FData && FData->ContactIDExists(ContactID);
}

// Gives -1 when there is no data module; otherwise the result is that of the data module's search.
int TdmZubContactsMain::GetContactIDByName(const QString& FirstName, const QString& LastName)
{
    return FData ? FData->FindContactIDByName(FirstName, LastName) : -1;
}

// Tries the exact number first and falls back to a partial match, so a full match wins over a
// contact whose number merely contains the same digits.
int TdmZubContactsMain::GetContactIDByNumber(const QString& PhoneNumber)
{
    if (!FData)
        return -1;
    const int exact = FData->GetContactIDByNumber(PhoneNumber);
    // Zero counts as a valid id: an exact result of 0 or 12 is returned as it is, while -1 starts
    // the partial search, whose result is returned even if negative.
    return exact >= 0 ? exact : FData->GetContactIDByNumberPart(PhoneNumber);
}

// Returns the id it found, or the negative result of the lookup, in which case the window stays as
// it was.
int TdmZubContactsMain::ShowContactByNumber(const QString& PhoneNumber)
{
    const int id = GetContactIDByNumber(PhoneNumber);
    if (id < 0)
        return id;
    // As with a new contact, the window must be up before the callback asks it to move to the
    // contact.
    ShowMainWindow();
    if (OnShowContact)
        OnShowContact(id);
    return id;
}

// Checks the id before anything becomes visible, so an unknown id returns false without raising
// the window. True means that the contact exists, even when no OnShowContact is set.
bool TdmZubContactsMain::ShowContactByID(int ContactID)
{
    if (!ContactIDExists(ContactID))
        return false;
    ShowMainWindow();
    if (OnShowContact)
        OnShowContact(ContactID);
    return true;
}

void TdmZubContactsMain::ExportToQorReports()
{
    TdmReportContacts::ExportToQorReports(FData, FOptions);
}

// Uses an interchange object that lives for this one run. Without a data module there is nothing
// to import into, and the call does nothing.
void TdmZubContactsMain::ImportFromOutlook(bool aDeleteTables)
{
    if (!FData)
        return;
    TOutlookInterchange interchange(*FData, OutlookEnvironment);
    // Set before the import starts, so that the run can ask for the placeholder picture; the
    // interchange itself does not depend on where it comes from.
    interchange.OnAnonImage = [] { return AnonContactPng(); };
    interchange.ImportFromOutlook(aDeleteTables);
}

// The counterpart of the import, with the same data and Outlook environment; it needs no
// placeholder picture, so that callback stays unset.
void TdmZubContactsMain::ExportToOutlook()
{
    if (!FData)
        return;
    TOutlookInterchange interchange(*FData, OutlookEnvironment);
    interchange.ExportToOutlook();
}

void TdmZubContactsMain::ProcessParams(const TCommandLine&) {}
