/*
 * Starts the program from a list of steps and takes it down in reverse. Start tightens file
 * access, shows the splash, runs the checks and then the steps; each step makes one object, puts
 * its pointer into the shared FObjects and connects it to objects made earlier. CreateObjects
 * notes each finished step in FMade, and FreeObjects works back through that list, also after a
 * start that stopped halfway. The order of the steps therefore sets both what an object can find
 * when it is made and what is still alive when it is freed.
 */
#include "TContactsStartup.h"

#include "SpecialFolders.h"
#include "TDatabaseDialogs.h"
#include "TFrmSplash.h"
#include "TQorApplication.h"
#include "TZubDatabaseLocations.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmAboutContacts.h"
#include "TfrmContactView.h"
#include "TfrmEditNote.h"
#include "TfrmEditNumber.h"
#include "TfrmSearch.h"
#include "TfrmWaitForMe.h"
#include "uGoogleMap.h"
#include "uPrivateFiles.h"
#include "uReqFilesExist.h"
#include "uZubUtilGui.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace
{
// The step of a window made after aOwner and handed to it right after its
// creation: the owner is made first and cannot take it in its constructor.
// aWire sets the window's own hooks; freeing the window takes it back.
template <class TWindow, class TOwner>
TContactsStartup::TStep
HandedOver(const char* aName, TWindow*& aSlot, TOwner*& aOwner, void (TOwner::*aHandTo)(TWindow*),
           std::function<TWindow*()> aMake, std::function<void(TWindow&)> aWire = {})
{
    // The slot and the owner are captured by reference and read when the step runs; when the list
    // is built both objects are still to be made.
    return {QString::fromLatin1(aName),
            [&aSlot, &aOwner, aHandTo, aMake, aWire]
            {
                // The slot is filled before the owner hears of the window, so hooks that look in
                // the slot already find it.
                TWindow* window = aSlot = aMake();
                if (aOwner)
                    (aOwner->*aHandTo)(window);
                if (aWire)
                    aWire(*window);
                return window;
            },
            [&aSlot, &aOwner, aHandTo]
            {
                // Runs after the window was deleted. The owner was made earlier and is freed
                // later, so it is still there to drop its pointer; if it was not made, its slot is
                // null and the call is skipped.
                aSlot = nullptr;
                if (aOwner)
                    (aOwner->*aHandTo)(nullptr);
            }};
}
} // namespace

// The steps hold references into this object's FObjects, so a copy of them in another object would
// still work on this one.
TContactsStartup::TContactsStartup(const QString& aProgramDir)
    : FProgramDir(aProgramDir), FSteps(DefaultSteps(aProgramDir, FObjects))
{
}

TContactsStartup::~TContactsStartup()
{
    // Covers a failed start as well: whatever was made before the stop is freed here.
    FreeObjects();
}

std::vector<TContactsStartup::TStep> TContactsStartup::DefaultSteps(const QString& aProgramDir,
                                                                    TObjects& aObjects)
{
    return {
        {QStringLiteral("dmZubOptions"),
         [aProgramDir, &aObjects]
         {
             // The slot is set even when there are no common options. The step is marked
             // essential, so CreateObjects sees the termination and makes nothing further.
             auto* options = aObjects.Options = new TdmZubOptions(aProgramDir);
             // Its creation has reported why the records could not be fetched.
             if (!options->Common())
                 TQorApplication::Terminate();
             return options;
         },
         [&aObjects] { aObjects.Options = nullptr; }, true},
        {QStringLiteral("dmABSData"),
         [&aObjects]
         {
             // Needs the options to exist already, as the database locations are given their
             // pointer.
             return aObjects.Data =
                        new TdmABSData(std::make_unique<TZubDatabaseLocations>(aObjects.Options),
                                       std::make_unique<TDatabaseDialogs>());
         },
         [&aObjects] { aObjects.Data = nullptr; }, true},
        {QStringLiteral("dmZubContactsMain"),
         [aProgramDir, &aObjects]
         {
             return aObjects.AppModule =
                        new TdmZubContactsMain(aProgramDir, aObjects.Options, aObjects.Data);
         },
         [&aObjects] { aObjects.AppModule = nullptr; }},
        {QStringLiteral("frmContactView"),
         [&aObjects]
         {
             aObjects.ContactView =
                 new TfrmContactView(aObjects.Data, aObjects.AppModule, aObjects.Options);
             if (aObjects.AppModule)
             {
                 aObjects.AppModule->MainWindow = aObjects.ContactView;
                 // The hooks look the window up at each call instead of holding its pointer. The
                 // module outlives the window, and a call after the window has gone then does
                 // nothing.
                 aObjects.AppModule->OnNewContact = [&aObjects](QObject*)
                 {
                     if (aObjects.ContactView)
                         aObjects.ContactView->actContactNewExecute();
                 };
                 aObjects.AppModule->OnShowContact = [&aObjects](int aContactID)
                 {
                     if (aObjects.ContactView)
                         aObjects.ContactView->ShowContact(aContactID);
                 };
             }
             return aObjects.ContactView;
         },
         [&aObjects] { aObjects.ContactView = nullptr; }},
        HandedOver<TfrmSearch>(
            "frmSearch", aObjects.SearchBar, aObjects.ContactView, &TfrmContactView::SetSearchBar,
            [&aObjects]
            { return new TfrmSearch(aObjects.Data, aObjects.AppModule, aObjects.Options); },
            [&aObjects](TfrmSearch& aBar)
            {
                aBar.ShowContact = [&aObjects](const TSelectedSearchRecord& aRecord)
                {
                    if (!aObjects.ContactView)
                        return;
                    // The window is brought up first, since it may be hidden while the bar is in
                    // use.
                    ShowAndRaise(aObjects.ContactView);
                    aObjects.ContactView->ShowContact(aRecord);
                };
                if (!aObjects.AppModule)
                    return;
                aObjects.AppModule->SearchBar = &aBar;
                // Looks in the slot like the other hooks, so ending a search without a bar does
                // nothing.
                aObjects.AppModule->OnEndSearch = [&aObjects]
                {
                    if (aObjects.SearchBar)
                        aObjects.SearchBar->EndSearch();
                };
            }),
        HandedOver<TfrmAboutContacts>(
            "frmAboutContacts", aObjects.AboutBox, aObjects.ContactView,
            &TfrmContactView::SetAboutBox,
            [&aObjects] { return new TfrmAboutContacts(aObjects.Options, aObjects.Data); },
            [&aObjects](TfrmAboutContacts&)
            {
                if (!aObjects.AppModule)
                    return;
                aObjects.AppModule->OnShowAbout = [&aObjects]
                {
                    if (!aObjects.AboutBox)
                        return;
                    aObjects.AboutBox->show();
                    // An about box that is already open but covered would not come forward by
                    // show() alone.
                    aObjects.AboutBox->raise();
                    aObjects.AboutBox->activateWindow();
                };
            }),
        HandedOver<TfrmEditNumber>("frmEditNumber", aObjects.NumberEditor, aObjects.ContactView,
                                   &TfrmContactView::SetNumberEditor,
                                   [&aObjects] { return new TfrmEditNumber(aObjects.Data); }),
        HandedOver<TfrmEditNote>("frmEditNote", aObjects.NoteEditor, aObjects.ContactView,
                                 &TfrmContactView::SetNoteEditor,
                                 [&aObjects]
                                 {
                                     // The editor gets the address of a member of the application
                                     // module, so the module must live longer; it does, being made
                                     // earlier and freed later.
                                     return new TfrmEditNote(
                                         aObjects.AppModule
                                             ? &aObjects.AppModule->dxBarScreenTipRepositoryNote
                                             : nullptr);
                                 }),
        HandedOver<TfrmWaitForMe>("frmWaitForMe", aObjects.WaitWindow, aObjects.AppModule,
                                  &TdmZubContactsMain::SetWaitWindow,
                                  [] { return new TfrmWaitForMe; }),
    };
}

bool TContactsStartup::RunChecks()
{
    // The checks stop at the first that fails, so the later ones do not run.
    return RequiredFilesExistIn(FProgramDir) && DefaultDatabaseFilesExist(true) &&
           SecurityManagerDllExistsIn(FProgramDir);
}

bool TContactsStartup::CreateObjects()
{
    for (const TStep& step : FSteps)
    {
        try
        {
            QObject* object = step.Create();
            object->setObjectName(step.Name);
            // The entry points into FSteps, so that list must not change while objects exist. It
            // is added before the termination check: an options object that ended the start is in
            // FMade and gets freed.
            FMade.push_back({&step, object});
            if (step.Essential && TQorApplication::Terminated())
                return false;
        }
        catch (...)
        {
            // An error out of a constructor ends the start once it has been shown.
            TQorApplication::HandleException(step.Name, std::current_exception());
            // Nothing is undone here; the objects made so far wait in FMade for FreeObjects.
            return false;
        }
    }
    return true;
}

void TContactsStartup::FreeObjects()
{
    // Windows first, the options client last, so that its final save sees
    // every change the others made.
    while (!FMade.empty())
    {
        // Copied and taken off the list before the delete, so that Created no longer names an
        // object that is being destroyed.
        const TMade made = FMade.back();
        FMade.pop_back();
        // The slot keeps its pointer until the destructor has finished; Forget clears it
        // afterwards.
        delete made.Object;
        if (made.Step->Forget)
            made.Step->Forget();
    }
}

QStringList TContactsStartup::Created() const
{
    QStringList names;
    for (const TMade& made : FMade)
        names << made.Step->Name;
    return names;
}

bool TContactsStartup::Start()
{
    // Only the name: a display name would be added to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("Qor Contacts"));
    // The program lives on without windows (in the notification area or
    // behind its search bar); only Exit ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The book, its backups, cards and map pages are the user's alone, also
    // where an older release or another umask left them readable.
    QStringList pages;
    // Without a data folder the list stays empty; joining the names to an empty folder would give
    // paths at the root of the file system.
    if (const QString folder = GetAppDataFolder(); !folder.isEmpty())
        pages << folder + "/" + MapPageFileName << folder + "/" + ErrorPageFileName;
    TightenProductFiles(pages);
    FSplash = std::make_unique<TFrmSplash>();
    FSplash->show();
    // The loop is not running yet: paint the splash before the checks take their time.
    FSplash->repaint();
    QCoreApplication::processEvents();

    // Objects are made once all checks have passed; after a failed check FMade stays empty.
    bool started = RunChecks() && CreateObjects();
    // The splash goes before the main window shows, and also when the start failed.
    FSplash.reset();
    // The main window is the one the user sees first.
    if (started && FObjects.ContactView && !TQorApplication::Terminated())
        FObjects.ContactView->show();
    return started;
}

int TContactsStartup::Run()
{
    // A start that failed skips the event loop, and the exit code is 0 in that case too. The
    // objects outlive this call and are freed by the destructor, which in main runs while the
    // application object still exists.
    if (Start() && QorApp())
        QorApp()->Run();
    return 0;
}
