#include "TOlSecurityManager.h"

#include "uMailAutomation.h"

#include <QFile>
#include <dlfcn.h>

TOlSecurityManager::TOlSecurityManager(const QString& aLibraryFile) : FLibraryFile(aLibraryFile) {}

TOlSecurityManager::~TOlSecurityManager()
{
    if (FLibrary)
        dlclose(FLibrary);
}

void TOlSecurityManager::ConnectTo(TMailApplication* aApplication)
{
    if (!aApplication)
        throw EMailClientError("No mail client to connect the security manager to");
    if (FLibrary)
        return;
    void* library = dlopen(QFile::encodeName(FLibraryFile).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw EMailClientError(QString("Cannot load the security library %1: %2")
                                   .arg(FLibraryFile, QString::fromLocal8Bit(dlerror())));
    auto set = reinterpret_cast<void (*)(int)>(dlsym(library, "SecManSetDisableOOMWarnings"));
    auto get = reinterpret_cast<int (*)()>(dlsym(library, "SecManGetDisableOOMWarnings"));
    if (!set || !get)
    {
        dlclose(library);
        throw EMailClientError(
            QString("The security library %1 lacks its exports").arg(FLibraryFile));
    }
    FLibrary = library;
    FSet = set;
    FGet = get;
}

bool TOlSecurityManager::DisableOOMWarnings() const
{
    return FGet && FGet() != 0;
}

void TOlSecurityManager::SetDisableOOMWarnings(bool aValue)
{
    if (!FSet)
        throw EMailClientError("The security manager is not connected");
    FSet(aValue ? 1 : 0);
}
