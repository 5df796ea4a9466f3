/*
 * Makes proxies from a table of factories keyed by interface UID. CreateProxy looks up the factory
 * and hands it this component's own message and channel, the same pair for each proxy. A proxy
 * class must be registered before its interface is asked for.
 */
#include "TRORemoteService.h"

#include "TROProxy.h"
#include "TRORegistry.h"

namespace
{
TRORegistry<QUuid, TROProxyFactory>& Registry()
{
    static TRORegistry<QUuid, TROProxyFactory> registry;
    return registry;
}
} // namespace

void RegisterProxyClass(const QUuid& aInterfaceId, TROProxyFactory aFactory)
{
    Registry().Register(aInterfaceId, aFactory);
}

void UnregisterProxyClass(const QUuid& aInterfaceId)
{
    Registry().Unregister(aInterfaceId);
}

TRORemoteService::TRORemoteService(TROBinMessage& aMessage, TROTransportChannel& aChannel)
    : FMessage(aMessage), FChannel(aChannel)
{
}

std::shared_ptr<TROProxy> TRORemoteService::CreateProxy(const QUuid& aInterfaceId) const
{
    const TROProxyFactory factory = Registry().Find(aInterfaceId);
    // Find gives a null function pointer for an unknown UID, which must not be called.
    if (!factory)
        throw EROException(
            QStringLiteral("No proxy is registered for %1").arg(aInterfaceId.toString()));
    return factory(FMessage, FChannel);
}
