/*
 * Sends a request to a library opened with dlopen and puts the reply into the same message.
 * Dispatch calls Load, which does nothing once a handle is held, then copies the message into a
 * block, passes it to the library's entry point and parses the block that comes back. Load sets
 * FHandle, FProcessMessage and FEventsSupported together and Unload clears them together, so
 * FProcessMessage may be called only after Load.
 */
#include "TRODLLChannel.h"

#include "EROException.h"
#include "SpecialFolders.h"
#include "TROBinMessage.h"
#include "uMessageBlock.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <memory>

namespace
{
using TBlock = std::unique_ptr<void, TGlobalBlockDeleter>;

QString DLError()
{
    // dlerror clears the error it returns, so a second call would give null; the text is fetched
    // once and kept.
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}
} // namespace

TRODLLChannel::TRODLLChannel(const QString& aDLLName) : FDLLName(aDLLName) {}

TRODLLChannel::~TRODLLChannel()
{
    Unload();
}

QString TRODLLChannel::LibraryFileName() const
{
    QString folder = FFolder.isEmpty() ? GetProgramDir() : FFolder;
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + FDLLName;
}

void TRODLLChannel::Load()
{
    if (FHandle)
        return;
    if (FDLLName.isEmpty() || FDLLName.contains('/') || FDLLName == "." || FDLLName == "..")
        throw EROException(
            QStringLiteral("The library name \"%1\" is not a bare file name").arg(FDLLName));
    const QString fileName = LibraryFileName();
    // A relative name would be looked up through the library path.
    if (fileName.isEmpty() || !QDir::isAbsolutePath(fileName))
        throw EROException(
            QStringLiteral("The library %1 cannot be loaded: its folder is unknown").arg(FDLLName));
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EROException(
            QStringLiteral("The library %1 cannot be loaded: %2").arg(fileName, DLError()));
    auto process = reinterpret_cast<TDLLProcessMessage>(dlsym(handle, kDLLProcessMessageName));
    auto registerHandler =
        reinterpret_cast<TDLLRegisterEventHandler>(dlsym(handle, kDLLRegisterEventHandlerName));
    void* unregisterHandler = dlsym(handle, kDLLUnRegisterEventHandlerName);
    if (!process || !registerHandler || !unregisterHandler)
    {
        const char* missing = !process           ? kDLLProcessMessageName
                              : !registerHandler ? kDLLRegisterEventHandlerName
                                                 : kDLLUnRegisterEventHandlerName;
        dlclose(handle);
        throw EROException(QStringLiteral("The library %1 has no entry point \"%2\"")
                               .arg(fileName, QLatin1String(missing)));
    }
    const TGUID client{};
    FEventsSupported = registerHandler(&client, nullptr);
    // The handle is kept only after every entry point was found, so a failed Load leaves the
    // channel unloaded and the next call tries again.
    FHandle = handle;
    FProcessMessage = process;
}

void TRODLLChannel::Unload()
{
    if (!FHandle)
        return;
    dlclose(FHandle);
    FHandle = nullptr;
    FProcessMessage = nullptr;
    FEventsSupported = false;
}

void TRODLLChannel::Dispatch(TROBinMessage& aMessage)
{
    Load();
    TBlock request(NewMessageBlock(aMessage.SaveToBytes()));
    if (!request)
        throw EROException(QStringLiteral("No memory for the request to %1").arg(FDLLName));
    // The returned block belongs to this side from here on, and TBlock frees it on every path,
    // also when reading it fails.
    TBlock response(FProcessMessage(request.get()));
    QByteArray bytes;
    if (!ReadMessageBlock(response.get(), bytes))
        throw EROException(QStringLiteral("The library %1 gave no response").arg(FDLLName));
    request.reset();
    response.reset();
    // Until this point the message has not been overwritten, so a missing response never leaves
    // half an answer in it.
    aMessage.LoadFromBytes(bytes);
}

QByteArray TRODLLChannel::ReadResource(const QString& aType, const QString& aName)
{
    Load();
    // For library "libx.so", type "DATA" and name "Logo" the path is ":/libx.so/DATA/Logo". Load
    // comes first because the library brings these resources with it.
    QFile resource(QStringLiteral(":/%1/%2/%3").arg(FDLLName, aType, aName));
    if (!resource.open(QIODevice::ReadOnly))
        throw EROException(QStringLiteral("The library %1 has no resource %2 of type %3")
                               .arg(FDLLName, aName, aType));
    return resource.readAll();
}
