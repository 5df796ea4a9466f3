#pragma once

#include "TROInvoker.h"
#include "TRORemoteDataModule.h"

#include <QString>
#include <memory>

// Makes the service object of one service for each request and names the
// invoker of its interface. A factory is registered under the service name
// while it exists; requests find it by the interface name they carry.
class TROClassFactory
{
public:
    using TCreator = std::unique_ptr<TRORemoteDataModule> (*)();

    TROClassFactory(const QString& aName, TCreator aCreator, std::unique_ptr<TROInvoker> aInvoker);
    ~TROClassFactory();
    TROClassFactory(const TROClassFactory&) = delete;
    TROClassFactory& operator=(const TROClassFactory&) = delete;

    const QString& Name() const { return FName; }
    std::unique_ptr<TRORemoteDataModule> CreateInstance() const { return FCreator(); }
    TROInvoker& Invoker() const { return *FInvoker; }

    // Null when no factory of that name exists.
    static TROClassFactory* Find(const QString& aName);

private:
    QString FName;
    TCreator FCreator;
    std::unique_ptr<TROInvoker> FInvoker;
};
