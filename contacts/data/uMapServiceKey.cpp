#include "uMapServiceKey.h"

#include "ERegistryException.h"
#include "TRegistry.h"
#include "uQorOptionsUtil.h"

QString ReadMapServiceKey()
{
    try
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Ostrel\\Qor\\")))
            return {};
        return ReadStringDef(registry, QStringLiteral("MapServiceKey"), QString()).trimmed();
    }
    catch (const ERegistryException&)
    {
        // A value of another type counts as no key, as a missing one does.
        return {};
    }
}
