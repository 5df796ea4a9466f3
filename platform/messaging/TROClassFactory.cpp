#include "TROClassFactory.h"

#include <QHash>
#include <QMutex>

namespace
{
struct TFactoryRegistry
{
    QMutex Lock;
    QHash<QString, TROClassFactory*> Factories;
};

TFactoryRegistry& Registry()
{
    static TFactoryRegistry registry;
    return registry;
}
} // namespace

TROClassFactory::TROClassFactory(const QString& aName, TCreator aCreator,
                                 std::unique_ptr<TROInvoker> aInvoker)
    : FName(aName), FCreator(aCreator), FInvoker(std::move(aInvoker))
{
    QMutexLocker lock(&Registry().Lock);
    Registry().Factories.insert(FName, this);
}

TROClassFactory::~TROClassFactory()
{
    QMutexLocker lock(&Registry().Lock);
    if (Registry().Factories.value(FName) == this)
        Registry().Factories.remove(FName);
}

TROClassFactory* TROClassFactory::Find(const QString& aName)
{
    QMutexLocker lock(&Registry().Lock);
    return Registry().Factories.value(aName, nullptr);
}
