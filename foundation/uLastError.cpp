/*
 * Stores one int per thread; reading it does not clear it.
 */
#include "uLastError.h"

namespace
{
thread_local int LastErrorCode = 0;
}

int GetLastErrorCode()
{
    return LastErrorCode;
}

void SetLastErrorCode(int aCode)
{
    LastErrorCode = aCode;
}
