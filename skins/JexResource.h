#pragma once

#include <cstddef>

// One resource of a library, as the build embeds it: a type ("DXSKINS"), a name
// and the bytes. The table is generated per library by EmbedResources.cmake.
struct TJexResource
{
    const char* Type;
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

// Symbols of a library's own resource table; hidden, so two libraries with a
// table each never see one another's.
extern const TJexResource JexResourceTable[];
extern const std::size_t JexResourceCount;

// The exported lookup: the resource of that type and name (letters compared
// without case, as resource names are), or null when the library has none. The
// bytes stay valid while the library is loaded. aSize may be null.
extern "C" __attribute__((visibility("default"))) const void*
JexFindResource(const char* aType, const char* aName, std::size_t* aSize);
