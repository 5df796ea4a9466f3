/*
 * Keeps one atomic flag for the process; the setter takes any non-zero value as on, and the getter
 * answers 1 or 0.
 */
#include "SecMan.h"

#include <atomic>

namespace
{
std::atomic<bool> GOOMWarningsDisabled{false};
} // namespace

extern "C" void SecManSetDisableOOMWarnings(int aDisable)
{
    GOOMWarningsDisabled = aDisable != 0;
}

extern "C" int SecManGetDisableOOMWarnings()
{
    return GOOMWarningsDisabled ? 1 : 0;
}
