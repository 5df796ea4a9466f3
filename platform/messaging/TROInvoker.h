#pragma once

#include "EROException.h"
#include "TRORemoteDataModule.h"

#include <QHash>
#include <QString>
#include <functional>

class TROBinMessage;

// Calls the operations of one service interface from request messages. Each
// descendant publishes one method "Invoke_<operation>" per operation, which
// reads the in-parameters from the request, calls the operation on the
// service object and writes the response into the same message.
class TROInvoker
{
public:
    virtual ~TROInvoker();

    // Runs the method "Invoke_" + the request's message name. Raises
    // EROException for an operation that the interface does not have.
    void Invoke(TRORemoteDataModule& aInstance, TROBinMessage& aMessage, quint8& aResponseOptions);

    // The service object as the interface an invoker serves.
    template <class TInterface> static TInterface& GetInterface(TRORemoteDataModule& aInstance)
    {
        auto* result = dynamic_cast<TInterface*>(&aInstance);
        if (!result)
            throw EROException(QStringLiteral("The service does not implement %1")
                                   .arg(TInterface::IID.toString()));
        return *result;
    }

protected:
    template <class TInvoker>
    using TInvokeMethod = void (TInvoker::*)(TRORemoteDataModule&, TROBinMessage&, quint8&);

    template <class TInvoker>
    void Publish(const QString& aOperation, TInvokeMethod<TInvoker> aMethod)
    {
        auto* self = static_cast<TInvoker*>(this);
        FMethods.insert(QStringLiteral("Invoke_") + aOperation,
                        [self, aMethod](TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                                        quint8& aOptions)
                        { (self->*aMethod)(aInstance, aMessage, aOptions); });
    }

private:
    QHash<QString, std::function<void(TRORemoteDataModule&, TROBinMessage&, quint8&)>> FMethods;
};
