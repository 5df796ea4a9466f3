// The options library: serves GetAndSetData and ZubOptionsService to the
// program that loaded it, through the three entry points of an in-process
// message server. The class factories register themselves with their units.
#include "TROBinMessage.h"
#include "TRODLLServer.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uDLLEntryPoints.h"

#include <type_traits>

#define QOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// Process attach and detach: the binary message is the server's only
// message dispatcher while the library is loaded.
struct TDllEntryPoint
{
    TDllEntryPoint()
    {
        TRODLLServer::Instance().SetLibraryName(ZubOptionsLibrary::LibraryName);
        TRODLLServer::Instance().SetMessage(std::make_unique<TROBinMessage>());
    }
    ~TDllEntryPoint() { TRODLLServer::Instance().ReleaseMessage(); }
};
const TDllEntryPoint DllEntryPoint;
} // namespace

QOR_EXPORT void* DLLProcessMessage(void* aRequestBlock)
{
    return TRODLLServer::Instance().ProcessMessageBlock(aRequestBlock);
}

// There is no event repository: no handler is ever registered.
QOR_EXPORT bool DLLRegisterEventHandler(const TGUID*, void*)
{
    return false;
}

QOR_EXPORT void DLLUnRegisterEventHandler(const TGUID*) {}

static_assert(std::is_same_v<decltype(&DLLProcessMessage), TDLLProcessMessage>);
static_assert(std::is_same_v<decltype(&DLLRegisterEventHandler), TDLLRegisterEventHandler>);
static_assert(std::is_same_v<decltype(&DLLUnRegisterEventHandler), TDLLUnRegisterEventHandler>);
