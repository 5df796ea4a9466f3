/*
 * Picks the published method by the request's message name and runs it: "Login" runs
 * "Invoke_Login". The name must match exactly, letter case included, or the call raises.
 */
#include "TROInvoker.h"

#include "TROBinMessage.h"

TROInvoker::~TROInvoker() = default;

void TROInvoker::Invoke(TRORemoteDataModule& aInstance, TROBinMessage& aMessage,
                        quint8& aResponseOptions)
{
    const auto method = FMethods.constFind(QStringLiteral("Invoke_") + aMessage.MessageName());
    if (method == FMethods.constEnd())
        throw EROException(QStringLiteral("The interface %1 has no operation %2")
                               .arg(aMessage.InterfaceName(), aMessage.MessageName()));
    method.value()(aInstance, aMessage, aResponseOptions);
}
