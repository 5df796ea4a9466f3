/*
 * Runs a remote call through the one message the proxy was given: TCall's constructor fills in the
 * request, Dispatch swaps it for the response and the destructor clears it. Because the message is
 * shared, one TCall must end before the next begins.
 */
#include "TROProxy.h"

#include "EROException.h"
#include "TROBinMessage.h"
#include "TROTransportChannel.h"

TROProxy::TROProxy(TROBinMessage& aMessage, TROTransportChannel& aChannel)
    : FMessage(aMessage), FChannel(aChannel)
{
}

TROProxy::~TROProxy() = default;

TROProxy::TCall::TCall(const TROProxy& aProxy, const QString& aLibraryName,
                       const QString& aOperation)
    : FProxy(aProxy), FLibraryName(aLibraryName), FInterfaceName(aProxy.GetInterfaceName()),
      FOperation(aOperation)
{
    Message().InitializeRequestMessage(FLibraryName, FInterfaceName, FOperation);
}

TROProxy::TCall::~TCall()
{
    Message().Clear();
}

void TROProxy::TCall::Dispatch()
{
    TROBinMessage& message = Message();
    message.Finalize();
    FProxy.FChannel.Dispatch(message);
    // Comes before the name checks, because an error response can carry empty names and its text
    // must still reach the caller.
    message.RaiseIfException();
    if (message.Kind() != TROMessageKind::Response || message.LibraryName() != FLibraryName ||
        message.InterfaceName() != FInterfaceName ||
        message.MessageName() != FOperation + QLatin1String("Response"))
        throw EROException(QStringLiteral("The response to %1.%2 is not its answer")
                               .arg(FInterfaceName, FOperation));
}
