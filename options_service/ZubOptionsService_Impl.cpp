/*
 * Implements the small service for sums and server time, and registers it under its service name
 * through a static class factory that joins the creating function with the invoker.
 */
#include "ZubOptionsService_Impl.h"

#include "TROClassFactory.h"
#include "ZubOptionsLibrary_Invk.h"

namespace
{
const TROClassFactory ZubOptionsServiceFactory{ZubOptionsLibrary::ZubOptionsServiceName,
                                               &CreateZubOptionsServiceInstance,
                                               std::make_unique<TZubOptionsService_Invoker>()};
} // namespace

std::unique_ptr<TRORemoteDataModule> CreateZubOptionsServiceInstance()
{
    return std::make_unique<TZubOptionsService>();
}

// Adding as unsigned avoids signed overflow, which C++ leaves undefined: Sum(2147483647, 1) gives
// -2147483648.
qint32 TZubOptionsService::Sum(qint32 A, qint32 B)
{
    // Wraps around like the 32-bit integers of the original service.
    return static_cast<qint32>(static_cast<quint32>(A) + static_cast<quint32>(B));
}

QDateTime TZubOptionsService::GetServerTime()
{
    return QDateTime::currentDateTime();
}
