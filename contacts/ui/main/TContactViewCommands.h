#pragma once

#include "uZubConsts.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class TCommandLine;
class TContactViewBars;
class TfrmContactView;
struct TInstanceMessage;

// What the window's commands do: new and delete contact, moving between the
// cards, the database operations (backup, restore, repair, compact, empty),
// the mail-client interchange, the reference lists, options, administration,
// printing and exit; and the command lines a start or a second start hands
// over.
class TContactViewCommands : public QObject
{
    Q_OBJECT

public:
    // Connects the commands of aBars to their handlers.
    TContactViewCommands(TfrmContactView& aView, TContactViewBars& aBars);
    ~TContactViewCommands() override;

    void RunDatabaseOperation(TDBOperation aOperation);
    void RunOutlookOperation(bool aImport);
    void actContactNewExecute();
    void actContactDeleteExecute();

    // The command line of this start; ProcessCommandLine runs it once.
    void SetCommandLine(const QString& aCommandLine);
    void ProcessCommandLine();
    // No command line is taken any more.
    void DropCommandLine();
    // The single-instance messages of a second start.
    qint32 HandleInstanceMessage(const TInstanceMessage& aMessage);

    // While the window waits for a program it started (the options editor,
    // the administration tool): its activation brings that program's window
    // to the front instead, which is placed as a dialog of the window.
    bool WaitingForProgram() const { return FWaitingForProgram; }
    void RaiseWaitingProgram();

    // Asks before a step that replaces every contact; tests answer it.
    std::function<bool(const QString& aTitle, const QString& aText)> OnConfirm;

private:
    static bool AdminToolExists();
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
    // Runs aWait, a wait for a started program, as WaitingForProgram says.
    void WaitForProgram(const std::function<void()>& aWait);

    TfrmContactView& FView;
    TContactViewBars& FBars;
    std::unique_ptr<TCommandLine> FCommandLine;
    bool FParamLineHandled = false;
    bool FWaitingForProgram = false;
    // Looks for the started program's window until it shows.
    QTimer FFindProgramWindow;
};
