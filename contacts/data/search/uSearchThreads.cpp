/*
 * Decides how many parts search work is split into, and owns the one pool that runs the parts the
 * calling thread does not.
 */
#include "uSearchThreads.h"

#include <thread>

size_t SearchParts()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one part.
    static const size_t parts =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxSearchThreads);
    return parts;
}

QThreadPool& SearchThreads()
{
    struct TSearchThreads : QThreadPool
    {
        TSearchThreads()
        {
            // One fewer than the maximum, because RunParts does part 0 on the caller's thread.
            setMaxThreadCount(int(MaxSearchThreads - 1));
            // A negative timeout keeps idle threads from expiring.
            setExpiryTimeout(-1);
        }
    };
    static TSearchThreads threads;
    return threads;
}
