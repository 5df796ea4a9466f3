/*
 * Finds a skin's position by comparing names in order, case included.
 */
#include "uZubConsts.h"

int IndexOfSkinName(const QString& aResName)
{
    for (std::size_t i = 0; i < SkinNames.size(); ++i)
    {
        if (aResName == QLatin1String(SkinNames[i]))
            return static_cast<int>(i);
    }
    return -1;
}
