#include "TStallWatch.h"

#include <algorithm>

TStallWatch::TStallWatch(std::function<bool()> aMark) : FMark(std::move(aMark))
{
    FTimer.setInterval(1);
    connect(&FTimer, &QTimer::timeout, this, &TStallWatch::Tick);
    FClock.start();
    FLastMarked = FMark && FMark();
    FTimer.start();
}

void TStallWatch::Tick()
{
    const qint64 now = FClock.nsecsElapsed();
    const bool marked = FMark && FMark();
    const double gap = double(now - FLast) / 1e6;
    Longest = std::max(Longest, gap);
    if (marked)
        LongestMarked = std::max(LongestMarked, gap);
    else if (FLastMarked)
        LongestMarked = std::max(LongestMarked, double((FMarkEnded > FLast ? FMarkEnded : now) -
                                                       FLast) /
                                                    1e6);
    if (gap > 50)
        Long.push_back({double(FLast) / 1e6, gap, marked || (FLastMarked && FMarkEnded <= FLast)});
    FLast = now;
    FLastMarked = marked;
}

void TStallWatch::MarkEnded()
{
    FMarkEnded = FClock.nsecsElapsed();
}
