#pragma once

#include "EROException.h"

#include <QString>
#include <QUuid>
#include <memory>

class TROBinMessage;
class TROProxy;
class TROTransportChannel;

// Proxy classes by the UID of the interface they implement.
using TROProxyFactory = std::shared_ptr<TROProxy> (*)(TROBinMessage& aMessage,
                                                      TROTransportChannel& aChannel);
void RegisterProxyClass(const QUuid& aInterfaceId, TROProxyFactory aFactory);
void UnregisterProxyClass(const QUuid& aInterfaceId);

// The client's handle on a remote service: hands out interfaces, each a new
// proxy bound to this component's message and channel (both must outlive
// every proxy handed out).
class TRORemoteService
{
public:
    TRORemoteService(TROBinMessage& aMessage, TROTransportChannel& aChannel);

    TROBinMessage& Message() const { return FMessage; }
    TROTransportChannel& Channel() const { return FChannel; }
    // Kept for the description of the component; the proxies send their own
    // interface name.
    const QString& ServiceName() const { return FServiceName; }
    void SetServiceName(const QString& aServiceName) { FServiceName = aServiceName; }

    // A new proxy for TInterface (which names its UID as TInterface::IID).
    // Raises EROException when no proxy class is registered for it.
    template <class TInterface> std::shared_ptr<TInterface> QueryInterface() const
    {
        std::shared_ptr<TInterface> result =
            std::dynamic_pointer_cast<TInterface>(CreateProxy(TInterface::IID));
        if (!result)
            throw EROException(QStringLiteral("The proxy for %1 implements another interface")
                                   .arg(TInterface::IID.toString()));
        return result;
    }

private:
    std::shared_ptr<TROProxy> CreateProxy(const QUuid& aInterfaceId) const;

    TROBinMessage& FMessage;
    TROTransportChannel& FChannel;
    QString FServiceName;
};
