#include "TOutlookEnvironment.h"

#include "SpecialFolders.h"
#include "TFileMailApplication.h"
#include "uQorOptionsUtil.h"

#include <QCoreApplication>
#include <QDebug>

TOutlookEnvironment TOutlookEnvironment::Default()
{
    TOutlookEnvironment environment;
    environment.ApplicationFactory = TFileMailApplication::Factory(DefaultMailFolder());
    environment.SecurityLibraryFile = GetProgramDir() + "secman.dll";
    environment.RunWithProgress = [](const QString&, const QString&, const QString&,
                                     const TWork& aWork, bool) { aWork(nullptr); };
    environment.ShowError =
        [](const QString& FormTitle, const QString& ErrorTitle, const QString& ErrorMessage)
    { qWarning().noquote() << FormTitle << ":" << ErrorTitle << ":" << ErrorMessage; };
    environment.ProcessMessages = [] { QCoreApplication::processEvents(); };
    return environment;
}

QString TOutlookEnvironment::DefaultMailFolder()
{
    return GetDataDir() + "mailcontacts";
}
