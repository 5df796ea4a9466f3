#include "TContactsStartup.h"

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
#include "uReqFilesExist.h"
#include "uZubUtilGui.h"

#include <QCoreApplication>
#include <QGuiApplication>

TContactsStartup::TContactsStartup(const QString& aProgramDir)
    : FProgramDir(aProgramDir), FSteps(DefaultSteps(aProgramDir, FObjects))
{
}

TContactsStartup::~TContactsStartup()
{
    FreeObjects();
}

std::vector<TContactsStartup::TStep> TContactsStartup::DefaultSteps(const QString& aProgramDir,
                                                                    TObjects& aObjects)
{
    return {
        {QStringLiteral("dmZubOptions"),
         [aProgramDir, &aObjects]
         {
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
             return dmABSData =
                        new TdmABSData(std::make_unique<TZubDatabaseLocations>(aObjects.Options),
                                       std::make_unique<TDatabaseDialogs>());
         },
         [] { dmABSData = nullptr; }, true},
        {QStringLiteral("dmZubContactsMain"),
         [aProgramDir, &aObjects]
         { return aObjects.AppModule = new TdmZubContactsMain(aProgramDir, aObjects.Options); },
         [&aObjects] { aObjects.AppModule = nullptr; }},
        {QStringLiteral("frmContactView"),
         [&aObjects]
         {
             aObjects.ContactView = new TfrmContactView(aObjects.AppModule, aObjects.Options);
             if (aObjects.AppModule)
             {
                 aObjects.AppModule->MainWindow = aObjects.ContactView;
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
        {QStringLiteral("frmSearch"),
         [&aObjects]
         {
             auto* bar = aObjects.SearchBar = new TfrmSearch(aObjects.AppModule, aObjects.Options);
             if (aObjects.ContactView)
                 aObjects.ContactView->SetSearchBar(bar);
             bar->ShowContact = [&aObjects](const TSelectedSearchRecord& aRecord)
             {
                 if (!aObjects.ContactView)
                     return;
                 ShowAndRaise(aObjects.ContactView);
                 aObjects.ContactView->ShowContact(aRecord);
             };
             if (aObjects.AppModule)
             {
                 aObjects.AppModule->SearchBar = bar;
                 aObjects.AppModule->OnEndSearch = [&aObjects]
                 {
                     if (aObjects.SearchBar)
                         aObjects.SearchBar->EndSearch();
                 };
             }
             return bar;
         },
         [&aObjects]
         {
             aObjects.SearchBar = nullptr;
             if (aObjects.ContactView)
                 aObjects.ContactView->SetSearchBar(nullptr);
         }},
        {QStringLiteral("frmAboutContacts"),
         [&aObjects]
         {
             auto* about = aObjects.AboutBox = new TfrmAboutContacts(aObjects.Options);
             if (aObjects.ContactView)
                 aObjects.ContactView->SetAboutBox(about);
             if (aObjects.AppModule)
                 aObjects.AppModule->OnShowAbout = [&aObjects]
                 {
                     if (!aObjects.AboutBox)
                         return;
                     aObjects.AboutBox->show();
                     aObjects.AboutBox->raise();
                     aObjects.AboutBox->activateWindow();
                 };
             return about;
         },
         [&aObjects]
         {
             aObjects.AboutBox = nullptr;
             if (aObjects.ContactView)
                 aObjects.ContactView->SetAboutBox(nullptr);
         }},
        {QStringLiteral("frmEditNumber"),
         [&aObjects]
         {
             auto* editor = aObjects.NumberEditor = new TfrmEditNumber;
             if (aObjects.ContactView)
                 aObjects.ContactView->SetNumberEditor(editor);
             return editor;
         },
         [&aObjects]
         {
             aObjects.NumberEditor = nullptr;
             if (aObjects.ContactView)
                 aObjects.ContactView->SetNumberEditor(nullptr);
         }},
        {QStringLiteral("frmEditNote"),
         [&aObjects]
         {
             auto* editor = aObjects.NoteEditor = new TfrmEditNote(
                 aObjects.AppModule ? &aObjects.AppModule->dxBarScreenTipRepositoryNote : nullptr);
             if (aObjects.ContactView)
                 aObjects.ContactView->SetNoteEditor(editor);
             return editor;
         },
         [&aObjects]
         {
             aObjects.NoteEditor = nullptr;
             if (aObjects.ContactView)
                 aObjects.ContactView->SetNoteEditor(nullptr);
         }},
        {QStringLiteral("frmWaitForMe"),
         [&aObjects]
         {
             auto* window = aObjects.WaitWindow = new TfrmWaitForMe;
             if (aObjects.AppModule)
                 aObjects.AppModule->SetWaitWindow(window);
             return window;
         },
         [&aObjects]
         {
             aObjects.WaitWindow = nullptr;
             if (aObjects.AppModule)
                 aObjects.AppModule->SetWaitWindow(nullptr);
         }},
    };
}

bool TContactsStartup::RunChecks()
{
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
            FMade.push_back({&step, object});
            if (step.Essential && TQorApplication::Terminated())
                return false;
        }
        catch (...)
        {
            // An error out of a constructor ends the start once it has been shown.
            TQorApplication::HandleException(step.Name, std::current_exception());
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
        const TMade made = FMade.back();
        FMade.pop_back();
        delete made.Object;
        if (made.Step->ClearGlobal)
            made.Step->ClearGlobal();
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
    FSplash = std::make_unique<TFrmSplash>();
    FSplash->show();
    // The loop is not running yet: paint the splash before the checks take their time.
    FSplash->repaint();
    QCoreApplication::processEvents();

    bool started = RunChecks() && CreateObjects();
    FSplash.reset();
    // The main window is the one the user sees first.
    if (started && FObjects.ContactView && !TQorApplication::Terminated())
        FObjects.ContactView->show();
    return started;
}

int TContactsStartup::Run()
{
    if (Start() && QorApp())
        QorApp()->Run();
    return 0;
}
