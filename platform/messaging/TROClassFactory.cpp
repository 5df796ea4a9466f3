/*
 * Keeps a table of living factories by name: the constructor enters one, the destructor removes it
 * and Find looks it up.
 */
#include "TROClassFactory.h"

#include "TRORegistry.h"

namespace
{
TRORegistry<QString, TROClassFactory*>& Registry()
{
    static TRORegistry<QString, TROClassFactory*> registry;
    return registry;
}
} // namespace

TROClassFactory::TROClassFactory(const QString& aName, TCreator aCreator,
                                 std::unique_ptr<TROInvoker> aInvoker)
    : FName(aName), FCreator(aCreator), FInvoker(std::move(aInvoker))
{
    Registry().Register(FName, this);
}

TROClassFactory::~TROClassFactory()
{
    // A newer factory of the same name may have taken over the entry, and then it must stay.
    Registry().UnregisterValue(FName, this);
}

TROClassFactory* TROClassFactory::Find(const QString& aName)
{
    return Registry().Find(aName);
}
