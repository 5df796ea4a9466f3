/*
 * Carries out the window's commands. The constructor ties the actions of the bars to handlers
 * here, and most handlers first test that the window is active or its data exists. Moving, adding
 * and deleting work on the contacts table and then set the focused card through the cards object.
 * Long work such as repair, backup, Outlook exchange and the admin tool goes through RunWrapped,
 * which disables the window before and restores it after. WaitForProgram goes around started
 * programs, so that their windows can be found and raised meanwhile. Command lines, the program's
 * own or one sent by another instance, are held in FCommandLine for the main module.
 */
#include "TContactViewCommands.h"

#include "EAbort.h"
#include "EDatabaseError.h"
#include "SpecialFolders.h"
#include "TCommandLine.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewTags.h"
#include "TFrmCities.h"
#include "TFrmCompanies.h"
#include "TFrmPrintToRV.h"
#include "TInstanceServer.h"
#include "TQorApplication.h"
#include "TdmABSData.h"
#include "TdmZubContactsMain.h"
#include "TdmZubOptions.h"
#include "TfrmAboutContacts.h"
#include "TfrmContactView.h"
#include "TfrmDeleteConfirm.h"
#include "TfrmSearch.h"
#include "TfrmShowError.h"
#include "TfrmStates.h"
#include "uModalResult.h"
#include "uProgramWindows.h"
#include "uQorOptionsUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace
{
// Looked for in the program's own folder, both when deciding whether the command shows and when
// starting it.
const char AdminToolName[] = "QorDBAdmin.exe";

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}
} // namespace

TContactViewCommands::TContactViewCommands(TfrmContactView& aView, TContactViewBars& aBars)
    : QObject(&aView), FView(aView), FBars(aBars), FCommandLine(std::make_unique<TCommandLine>())
{
    // Timers run while a started program is waited for.
    FFindProgramWindow.setInterval(200);
    // Tries again every 200 ms until a window of the started program has been found, since it
    // appears some time after the start. A hidden main window cannot own dialogs on the screen, so
    // the search then just goes on.
    connect(&FFindProgramWindow, &QTimer::timeout, this,
            [this]
            {
                if (FView.isVisible() && MakeStartedProgramsDialogsOf(FView.winId()))
                    FFindProgramWindow.stop();
            });
    // Only handlers without arguments fit this table. The moves and the plain database operations
    // share one handler each and need to be told which command was given, so they are connected by
    // lambdas below.
    const std::pair<QAction*, void (TContactViewCommands::*)()> handlers[] = {
        {&FBars.actContactNew, &TContactViewCommands::actContactNewExecute},
        {&FBars.actContactDelete, &TContactViewCommands::actContactDeleteExecute},
        {&FBars.actImportOutlookEx, &TContactViewCommands::actImportOutlookExExecute},
        {&FBars.actExportOutlookEx, &TContactViewCommands::actExportOutlookExExecute},
        {&FBars.actCities, &TContactViewCommands::actCitiesExecute},
        {&FBars.actStates, &TContactViewCommands::actStatesExecute},
        {&FBars.actCompanies, &TContactViewCommands::actCompaniesExecute},
        {&FBars.actTags, &TContactViewCommands::actTagsExecute},
        {&FBars.actShowSearchBar, &TContactViewCommands::actShowSearchBarExecute},
        {&FBars.actHideSearchBar, &TContactViewCommands::actHideSearchBarExecute},
        {&FBars.actOptions, &TContactViewCommands::actOptionsExecute},
        {&FBars.actAdmin, &TContactViewCommands::actAdminExecute},
        {&FBars.actAboutContacts, &TContactViewCommands::actAboutContactsExecute},
        {&FBars.actExit, &TContactViewCommands::actExitExecute},
        {&FBars.actDBRestore, &TContactViewCommands::actDBRestoreExecute},
        {&FBars.actDBRestoreEmpty, &TContactViewCommands::actDBRestoreEmptyExecute},
        {&FBars.actPrintCurrent, &TContactViewCommands::actPrintCurrentExecute},
        {&FBars.actPrintAll, &TContactViewCommands::actPrintAllExecute},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
    // The action itself is passed on, copied into the lambda, because the handler tells the four
    // directions apart by its address.
    for (QAction* move : {&FBars.actContactFirst, &FBars.actContactPrev, &FBars.actContactNext,
                          &FBars.actContactLast})
        connect(move, &QAction::triggered, this, [this, move] { actContactMoveExecute(move); });
    connect(&FBars.actDBBackup, &QAction::triggered, this,
            [this] { RunDatabaseOperation(dboBackup); });
    connect(&FBars.actDBRepair, &QAction::triggered, this,
            [this] { RunDatabaseOperation(dboRepair); });
    connect(&FBars.actDBCompact, &QAction::triggered, this,
            [this] { RunDatabaseOperation(dboCompact); });
}

// Defaulted here, where TCommandLine is a complete type, so that the owned command line can be
// deleted.
TContactViewCommands::~TContactViewCommands() = default;

// Runs aWait with the flag and the search timer on, and switches both off again whether it returns
// or throws. The flag is not a counter, so one wait must end before the next begins. The timer can
// only fire if aWait lets events through.
void TContactViewCommands::WaitForProgram(const std::function<void()>& aWait)
{
    FWaitingForProgram = true;
    FFindProgramWindow.start();
    try
    {
        aWait();
    }
    catch (...)
    {
        FWaitingForProgram = false;
        FFindProgramWindow.stop();
        throw;
    }
    FWaitingForProgram = false;
    FFindProgramWindow.stop();
}

// Does nothing outside WaitForProgram, so it may be called at any time.
void TContactViewCommands::RaiseWaitingProgram()
{
    if (FWaitingForProgram)
        ActivateStartedPrograms();
}

void TContactViewCommands::SetCommandLine(const QString& aCommandLine)
{
    FCommandLine->SetCommandLineStr(aCommandLine);
}

// SetCommandLine must not be called after this, as it uses the pointer untested;
// HandleInstanceMessage tests it and ignores further command lines.
void TContactViewCommands::DropCommandLine()
{
    FCommandLine.reset();
}

bool TContactViewCommands::AdminToolExists()
{
    return QFileInfo(QDir(GetProgramDir()).filePath(QString::fromLatin1(AdminToolName))).isFile();
}

// The admin command's visibility is looked up at every call, the parameters are processed once. A
// call before the main module exists leaves them for a later one, and so does an exception from
// ProcessParams, because the flag is set after it.
void TContactViewCommands::ProcessCommandLine()
{
    FBars.actAdmin.setVisible(AdminToolExists());
    if (FParamLineHandled || !FView.AppModule())
        return;
    FView.AppModule()->ProcessParams(*FCommandLine);
    FParamLineHandled = true;
}

// Only the question about multiple instances has a meaningful answer, 1 for yes and 0 for no. A
// command line gets 0 as well, which does not mean failure.
qint32 TContactViewCommands::HandleInstanceMessage(const TInstanceMessage& aMessage)
{
    if (aMessage.Msg == WM_ALLOW_MULTIPLE)
        return FView.AllowMulti() ? 1 : 0;
    if (aMessage.Msg == WM_COMMAND_LINE && !aMessage.Text.isEmpty() && FCommandLine)
    {
        FCommandLine->SetCommandLineStr(aMessage.Text);
        ProcessCommandLine();
    }
    return 0;
}

void TContactViewCommands::actContactMoveExecute(QAction* aAction)
{
    if (!FView.Active())
        return;
    // A pending edit may move its card: the move starts from the order the
    // user will see.
    FView.PostPendingContact();
    // Of 5 cards with the last one focused, shown is 4: Next gives 5, which is out of range, and
    // the focus stays. Without a focused card shown is -1, so Next gives 0, the first card, while
    // Previous gives -2 and does nothing. With no cards, First gives 0 and Last gives -1, and both
    // fail the test below.
    const int count = FView.Cards().ViewContactsCount();
    const int shown = FView.Cards().ViewContactNo();
    int row = shown;
    if (aAction == &FBars.actContactFirst)
        row = 0;
    else if (aAction == &FBars.actContactPrev)
        row = shown - 1;
    else if (aAction == &FBars.actContactNext)
        row = shown + 1;
    else if (aAction == &FBars.actContactLast)
        row = count - 1;
    if (row >= 0 && row < count)
        FView.Cards().FocusContactRow(row);
}

// Filters are cleared first: a filter could hide the new card, ViewRowOfDataRow would then return
// -1, and focusing that row leaves no contact current.
void TContactViewCommands::actContactNewExecute()
{
    if (!FView.Active() || !FView.Data())
        return;
    const QString name = QStringLiteral("New Contact");
    if (FView.Cards().AnyFilterActive())
        FView.Cards().ClearAllFilters();
    TABSTable& contacts = FView.Data()->tblContacts;
    try
    {
        // The picture and the name are set between Append and Post, so they belong to the new
        // record from its first save.
        contacts.Append();
        if (FView.AppModule())
            FView.AppModule()->AddAnonContactImage();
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
        contacts.Cancel();
        ShowErrorDialog(
            QStringLiteral("Database Error"), QStringLiteral("Required Fileds Are Missing"),
            QString::fromUtf8(error.what()) + QStringLiteral("\nNew Contact is not Added!"));
        return;
    }
    // The row is asked for after Post, since posting may sort the new contact to another place. It
    // is a row of the table and has to be translated into a row of the shown cards.
    FView.Cards().FocusContactRow(FView.Cards().ViewRowOfDataRow(contacts.CurrentRow()));
    FView.UpdateCountCaptions();
}

void TContactViewCommands::actContactDeleteExecute()
{
    if (!FView.Active() || !FView.Data())
        return;
    if (ShowDeleteConfirm(otContact) == mrOk)
    {
        // Id and position are read before anything is cancelled or deleted, as both steps can
        // change which card is focused.
        const int id = FView.CurrentContactID();
        const int shown = FView.Cards().ViewContactNo();
        // What is being typed into the contact goes with it: a pending edit
        // would keep its row on the screen after the file lost it, and a
        // contact never posted has nothing in the file to delete.
        FView.CancelPendingContact();
        try
        {
            // One transaction removes the card with its details and tag links.
            FView.Data()->DeleteContact(id);
        }
        catch (const std::exception& error)
        {
            ShowErrorDialog(QStringLiteral("Database Error"), QStringLiteral("Delete Contact"),
                            QString::fromUtf8(error.what()) +
                                QStringLiteral("\nThe contact is not deleted."));
        }
        // The next card moves up into the deleted one's row, so the same number focuses it.
        // Deleting row 4 of 5 leaves 4 cards, and min(4, 3) focuses the new last one. Deleting the
        // only card gives min(0, -1), which is -1 and leaves no contact current. After a failed
        // delete the old row is focused again.
        FView.Cards().FocusContactRow(std::min(shown, FView.Cards().ViewContactsCount() - 1));
    }
    // Deleting the last card that a filter lets through would leave an empty list although other
    // contacts exist, so the filters go and those contacts show.
    if (FView.Cards().ViewContactsCount() == 0)
        FView.Cards().ClearAllFilters();
    FView.Tags().RefreshTagChart();
    FView.UpdateCountCaptions();
}

// Runs aWork with the window disabled and its updates held, then aAfterWork, then the steps that
// bring the window back. aAfterWork runs also when aWork threw, and before finish, so that the
// view is reset on data that has been reopened. The exception is passed on only after that, so
// whoever reports it does so with a usable window. aAfterWork may be left out when the data stays
// open.
void TContactViewCommands::RunWrapped(const std::function<void()>& aWork,
                                      const std::function<void()>& aAfterWork)
{
    FView.DisableForm();
    FView.BeginUpdate();
    // The window comes back in every case, also when the work raised.
    auto finish = [this]
    {
        FView.ResetView();
        FView.EndUpdate();
        FView.EnableForm();
        FView.RefreshView();
    };
    try
    {
        aWork();
    }
    catch (...)
    {
        if (aAfterWork)
            aAfterWork();
        finish();
        throw;
    }
    if (aAfterWork)
        aAfterWork();
    finish();
}

// The operations replace or rewrite the database file, so the data is closed before and reopened
// after, whichever case ran. Callers ask the user beforehand where contacts would be lost; nothing
// is asked here.
void TContactViewCommands::RunDatabaseOperation(TDBOperation aOperation)
{
    if (!FView.Data())
        return;
    RunWrapped(
        [this, aOperation]
        {
            // The search cache can be writing its table in the background, so its build is stopped
            // before the tables close.
            FView.Data()->StopSearchBuild(aOperation);
            FView.CloseAllData();
            switch (aOperation)
            {
            case dboRepair:
                FView.Data()->RepairDatabase();
                break;
            case dboCompact:
                FView.Data()->CompactDatabase();
                break;
            case dboBackup:
                FView.Data()->CompactAndBackup();
                break;
            case dboRestore:
            {
                // The newest backup is chosen before the replaced database
                // joins the backups, so the step can be undone from there.
                const QString source = FView.Data()->LastBackupDBPath();
                // If source were read after this call, the newest backup would be the copy just
                // made, and restoring it would bring back the same contacts. With backups A and B,
                // B the newer, this adds C and B is still the one restored.
                if (FView.Data()->BackupDatabase())
                    FView.Data()->RestoreDatabaseFrom(source, dboRestore);
                else
                    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Restore Database"),
                                    QStringLiteral("The current database could not be backed "
                                                   "up, so it was not replaced."));
                break;
            }
            case dboRestoreEmpty:
                // The replaced contacts stay recoverable from the backup folder.
                if (FView.Data()->BackupDatabase())
                    FView.Data()->RestoreDatabase(true);
                else
                    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Empty Database"),
                                    QStringLiteral("The current database could not be backed "
                                                   "up, so it was not emptied."));
                break;
            // An operation without a case changes nothing, but the data has been closed and is
            // reopened all the same.
            default:
                break;
            }
        },
        // Reopened whatever the operation did; a database that cannot be
        // opened again is reported, and only Restore stays at hand. The
        // closed progress window leaves the screen first, and the window
        // answers between the tables: reading a large book again takes a
        // while.
        [this]
        {
            QCoreApplication::processEvents();
            FView.ConnectData(true);
        });
}

// No data is closed here, so nothing has to be reopened and RunWrapped gets no second step. The
// module is tested before the window is disabled.
void TContactViewCommands::RunOutlookOperation(bool aImport)
{
    TdmZubContactsMain* main = FView.AppModule();
    if (!main)
        return;
    RunWrapped(
        [aImport, main]
        {
            if (aImport)
                main->ImportFromOutlook(false);
            else
                main->ExportToOutlook();
        });
}

void TContactViewCommands::actImportOutlookExExecute()
{
    if (!FView.Active())
        return;
    // The current directory belongs to the whole process and stays changed after the command.
    QDir::setCurrent(GetProgramDir());
    RunOutlookOperation(true);
}

void TContactViewCommands::actExportOutlookExExecute()
{
    if (!FView.Active())
        return;
    QDir::setCurrent(GetProgramDir());
    RunOutlookOperation(false);
}

void TContactViewCommands::actCitiesExecute()
{
    if (FView.Active())
        ShowCitiesDialog(*FView.Data());
}

void TContactViewCommands::actStatesExecute()
{
    if (FView.Active())
        ShowStatesDialog(*FView.Data());
}

void TContactViewCommands::actCompaniesExecute()
{
    if (FView.Active())
        ShowCompaniesDialog(*FView.Data());
}

void TContactViewCommands::actTagsExecute()
{
    if (!FView.Active())
        return;
    FView.Tags().EditContactTags();
}

// Passes the command on to the main module's action of the same name, which does the work. Hiding
// needs only the module, while showing also needs an active window.
void TContactViewCommands::actShowSearchBarExecute()
{
    if (FView.Active() && FView.AppModule())
        FView.AppModule()->actShowSearchBar.trigger();
}

void TContactViewCommands::actHideSearchBarExecute()
{
    if (FView.AppModule())
        FView.AppModule()->actHideSearchBar.trigger();
}

void TContactViewCommands::actOptionsExecute()
{
    if (!FView.Active() || !FView.Options())
        return;
    // Remembered before the editor opens, so that the window is shown again afterwards only if it
    // was hidden here.
    const TfrmSearch* bar = FView.SearchBar();
    const bool hideForOptions = bar && bar->isVisible() && bar->StaysOnTop();
    if (hideForOptions)
        FView.hide();
    // The window keeps painting while the editor runs, but takes no input:
    // what was clicked meanwhile is dropped before it is enabled again.
    FView.setEnabled(false);
    try
    {
        WaitForProgram([this] { FView.Options()->ShowContactOptions(); });
    }
    catch (...)
    {
        ProcessPendingMessages();
        FView.setEnabled(true);
        throw;
    }
    // The order matters: once the window is enabled, the same waiting clicks would be carried out.
    ProcessPendingMessages();
    FView.setEnabled(true);
    if (hideForOptions)
        FView.show();
    // The editor may have changed the colours, so they are applied anew.
    FView.ApplySkinColors();
}

// The two wrappers do different work: RunWrapped keeps the window disabled and refreshes the view
// once the tool has ended, and WaitForProgram lets the tool's window be found and raised
// meanwhile.
void TContactViewCommands::actAdminExecute()
{
    if (!FView.Active())
        return;
    QDir::setCurrent(GetProgramDir());
    // The database stays open: the tool shares the file.
    RunWrapped(
        [this]
        {
            WaitForProgram(
                []
                {
                    ExecAndWait(QDir(GetProgramDir()).filePath(QString::fromLatin1(AdminToolName)),
                                QString());
                });
        });
}

// The box is shown without waiting for it to close. If it is already open, perhaps behind another
// window, raising and activating bring it to the front.
void TContactViewCommands::actAboutContactsExecute()
{
    TfrmAboutContacts* about = FView.AboutBox();
    if (!about)
        return;
    about->show();
    about->raise();
    about->activateWindow();
}

void TContactViewCommands::actExitExecute()
{
    TQorApplication::Terminate();
}

// A set OnConfirm answers in place of the message box. In the box Cancel is the default button, so
// a hasty Enter replaces or deletes nothing.
bool TContactViewCommands::Confirm(const QString& aTitle, const QString& aText)
{
    if (OnConfirm)
        return OnConfirm(aTitle, aText);
    return QMessageBox::question(&FView, aTitle, aText, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

// Does not ask for an active window, unlike emptying: restoring must stay possible when the
// database could not be opened.
void TContactViewCommands::actDBRestoreExecute()
{
    if (!FView.Data() || !FView.Options())
        return;
    // Read here to name the file in the question, and to stop before asking when there is no
    // backup. The operation reads the newest backup again for itself.
    const QString newest = FView.Data()->LastBackupDBPath();
    if (newest.isEmpty())
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Backingup"),
                        QStringLiteral("Backup file does not exist: ") +
                            FView.Options()->BackupPath() + QLatin1Char('!'));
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
    FView.ShowEmptyDatabaseNotice();
}

void TContactViewCommands::actDBRestoreEmptyExecute()
{
    if (!FView.Active() || !FView.Data() || !FView.Options())
        return;
    const QString emptyDB = FView.Options()->EmptyDBFullName();
    // Tested before the question, so that the user is not asked to confirm something that cannot
    // be done.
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
    FView.ShowEmptyDatabaseNotice();
}

void TContactViewCommands::actPrintCurrentExecute()
{
    ShowPrintContacts(*FView.Data(), FView.ScreenTips(), FView.CurrentContactID(), {});
}

// Passes the ids of the shown cards in their view order, so an active filter limits what is
// printed. Printing the current contact passes an empty list instead.
void TContactViewCommands::actPrintAllExecute()
{
    ShowPrintContacts(*FView.Data(), FView.ScreenTips(), FView.CurrentContactID(),
                      FView.Cards().ViewContactIds());
}
