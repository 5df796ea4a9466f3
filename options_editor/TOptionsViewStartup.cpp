#include "TOptionsViewStartup.h"

#include "TClientForm.h"
#include "TCommandLine.h"
#include "TInstanceServer.h"
#include "TOneInstance.h"
#include "TQorApplication.h"
#include "TdmClient.h"
#include "TfrmShowError.h"
#include "uOptionResetsBox.h"
#include "uPrivateFiles.h"
#include "uReqFilesExist.h"

#include <QCoreApplication>

TOptionsViewStartup::TOptionsViewStartup(const QString& aProgramDir) : FProgramDir(aProgramDir) {}

TOptionsViewStartup::~TOptionsViewStartup()
{
    // The window refers to the data module: it goes first.
    FServer.reset();
    FForm.reset();
    FData.reset();
}

bool TOptionsViewStartup::Start(const QString& aCommandLine)
{
    QCoreApplication::setApplicationName(QStringLiteral("QorOptionsView"));
    // What an older release or another umask left readable by others
    // becomes the user's alone.
    TightenProductFiles();
    if (!RequiredFilesExistIn(FProgramDir) || !DefaultDatabaseFilesExist(false))
        return false;
    // A running editor takes the command line over; this start stores nothing.
    if (!TOneInstance::ActivateOrClose(TClientForm::MainFormClassName))
        return false;
    try
    {
        TdmClient::TSettings settings;
        settings.LibraryFolder = FProgramDir;
        settings.Reporter = &ShowErrorDialog;
        FData = std::make_unique<TdmClient>(settings);
        FForm = std::make_unique<TClientForm>(*FData, aCommandLine);
    }
    catch (...)
    {
        // Without its records the editor cannot work: report and end.
        TQorApplication::HandleException(QStringLiteral("dmClient"), std::current_exception());
        FForm.reset();
        FData.reset();
        return false;
    }
    FServer =
        std::make_unique<TInstanceServer>(TClientForm::MainFormClassName, FForm.get(),
                                          [form = FForm.get()](const TInstanceMessage& aMessage)
                                          { return form->HandleInstanceMessage(aMessage); });
    FServer->Listen();
    // It opens once the loop runs, with the window on the screen.
    ShowOptionResetsOnceShown(FForm.get());
    FForm->show();
    return !FForm->Terminated();
}

int TOptionsViewStartup::Run()
{
    if (Start(TCommandLine::GetProcessCommandLine()) && QorApp())
        QorApp()->Run();
    return 0;
}
