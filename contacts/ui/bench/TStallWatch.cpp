/*
 * Measures the time between ticks of its own 1 ms timer: a late tick means the event loop was held
 * up that long.
 */
#include "TStallWatch.h"

#include <algorithm>

TStallWatch::TStallWatch()
{
    FTimer.setInterval(1);
    connect(&FTimer, &QTimer::timeout, this, &TStallWatch::Tick);
    FClock.start();
    FTimer.start();
}

void TStallWatch::MarkBegan()
{
    if (FMarkBegan < 0)
        FMarkBegan = FClock.nsecsElapsed();
}

void TStallWatch::MarkEnded()
{
    if (FMarkBegan < 0)
        return;
    // Only the part since the last tick belongs to this gap: marked at 10 ms, last tick at 40,
    // ended at 70 adds 30.
    FMarkedInGap += FClock.nsecsElapsed() - std::max(FMarkBegan, FLast);
    FMarkBegan = -1;
}

void TStallWatch::Tick()
{
    const qint64 now = FClock.nsecsElapsed();
    const double gap = double(now - FLast) / 1e6;
    const double marked =
        double(FMarkedInGap + (FMarkBegan >= 0 ? now - std::max(FMarkBegan, FLast) : 0)) / 1e6;
    Longest = std::max(Longest, gap);
    LongestMarked = std::max(LongestMarked, marked);
    if (gap > 50)
        Long.push_back({double(FLast) / 1e6, gap, marked});
    FLast = now;
    FMarkedInGap = 0;
}
