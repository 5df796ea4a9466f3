#include "TRORemoteService.h"

#include "TROProxy.h"

#include <QHash>
#include <QMutex>

namespace
{
struct TProxyRegistry
{
    QMutex Lock;
    QHash<QUuid, TROProxyFactory> Factories;
};

TProxyRegistry& Registry()
{
    static TProxyRegistry registry;
    return registry;
}
} // namespace

void RegisterProxyClass(const QUuid& aInterfaceId, TROProxyFactory aFactory)
{
    QMutexLocker lock(&Registry().Lock);
    Registry().Factories.insert(aInterfaceId, aFactory);
}

void UnregisterProxyClass(const QUuid& aInterfaceId)
{
    QMutexLocker lock(&Registry().Lock);
    Registry().Factories.remove(aInterfaceId);
}

TRORemoteService::TRORemoteService(TROBinMessage& aMessage, TROTransportChannel& aChannel)
    : FMessage(aMessage), FChannel(aChannel)
{
}

std::shared_ptr<TROProxy> TRORemoteService::CreateProxy(const QUuid& aInterfaceId) const
{
    TROProxyFactory factory = nullptr;
    {
        QMutexLocker lock(&Registry().Lock);
        factory = Registry().Factories.value(aInterfaceId, nullptr);
    }
    if (!factory)
        throw EROException(
            QStringLiteral("No proxy is registered for %1").arg(aInterfaceId.toString()));
    return factory(FMessage, FChannel);
}
