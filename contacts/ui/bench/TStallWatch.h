#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// The longest the event loop did not come round while the watch lives: a
// window that does not answer for that long stalls. Gaps over 50 ms are
// listed. While aMark (e.g. "the progress window shows") holds, gaps count
// as marked too: up to MarkEnded when the mark ends inside a gap.
class TStallWatch : public QObject
{
public:
    explicit TStallWatch(std::function<bool()> aMark = {});
    // The mark has just ended (the window hides): the rest of a gap is not
    // marked.
    void MarkEnded();

    double Longest = 0;
    double LongestMarked = 0;
    // The gaps over 50 ms.
    struct TGap
    {
        double At = 0; // ms from the watch's start
        double Ms = 0;
        bool Marked = false;
    };
    std::vector<TGap> Long;

private:
    void Tick();

    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    bool FLastMarked = false;
    qint64 FMarkEnded = -1;
    std::function<bool()> FMark;
};
