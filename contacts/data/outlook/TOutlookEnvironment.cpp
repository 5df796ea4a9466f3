/*
 * Supplies the default environment, which opens no windows: work runs directly, messages go to the
 * Qt log, and contacts go to the system address book or a folder of vCards. The choice between
 * these two is made each time the application factory is called, not when the environment is
 * built.
 */
#include "TOutlookEnvironment.h"

#include "SpecialFolders.h"
#include "TCardMailApplication.h"
#include "TSystemAddressBook.h"
#include "TVCardFolder.h"
#include "uQorOptionsUtil.h"

#include <QCoreApplication>
#include <QDebug>

TOutlookEnvironment TOutlookEnvironment::Default()
{
    TOutlookEnvironment environment;
    environment.ApplicationFactory = DefaultApplicationFactory();
    environment.SecurityLibraryFile = GetProgramDir() + "secman.dll";
    // Runs the work at once in the caller's thread; the null argument means there is no progress
    // window.
    environment.RunWithProgress = [](const QString&, const QString&, const QString&,
                                     const TWork& aWork, bool) { aWork(nullptr); };
    environment.ShowError =
        [](const QString& FormTitle, const QString& ErrorTitle, const QString& ErrorMessage)
    { qWarning().noquote() << FormTitle << ":" << ErrorTitle << ":" << ErrorMessage; };
    environment.ShowInfo =
        [](const QString& FormTitle, const QString& Headline, const QString& Text)
    { qInfo().noquote() << FormTitle << ":" << Headline << ":" << Text; };
    environment.ProcessMessages = [] { QCoreApplication::processEvents(); };
    return environment;
}

TMailApplicationFactory TOutlookEnvironment::DefaultApplicationFactory()
{
    return [](const QString& aProgID) -> std::unique_ptr<TMailApplication>
    {
        const QString choice = qEnvironmentVariable("QOR_ADDRESS_BOOK").toLower();
        const auto system =
            TCardMailApplication::Factory([] { return std::make_shared<TSystemAddressBook>(); });
        const auto folder = TCardMailApplication::Factory(
            [] { return std::make_shared<TVCardFolder>(DefaultMailFolder()); });
        if (choice == "system")
            return system(aProgID);
        if (choice == "folder")
            return folder(aProgID);
        // Reached when the variable is unset or holds another value. Only here does an
        // EMailClientError lead to the folder; with an explicit "system" it goes on to the caller.
        try
        {
            return system(aProgID);
        }
        catch (const EMailClientError& error)
        {
            qInfo().noquote() << "Contacts go to the vCard folder" << DefaultMailFolder() << ":"
                              << error.what();
            return folder(aProgID);
        }
    };
}

QString TOutlookEnvironment::DefaultMailFolder()
{
    const QString folder = qEnvironmentVariable("QOR_VCARD_FOLDER");
    // No separator is added, so GetDataDir has to end in one. A variable set to an empty text
    // counts as unset.
    return folder.isEmpty() ? GetDataDir() + "vcards" : folder;
}
