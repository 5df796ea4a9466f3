/*
 * Finds an embedded resource by walking the library's own table until type and name both match
 * without regard to case.
 */
#include "JexResource.h"

#include <strings.h>

extern "C" const void* JexFindResource(const char* aType, const char* aName, std::size_t* aSize)
{
    // Cleared before any return, so a failed lookup cannot leave the caller's old size standing.
    if (aSize)
        *aSize = 0;
    if (!aType || !aName)
        return nullptr;
    for (std::size_t i = 0; i < JexResourceCount; ++i)
    {
        const TJexResource& resource = JexResourceTable[i];
        if (strcasecmp(resource.Type, aType) == 0 && strcasecmp(resource.Name, aName) == 0)
        {
            if (aSize)
                *aSize = resource.Size;
            return resource.Data;
        }
    }
    return nullptr;
}
