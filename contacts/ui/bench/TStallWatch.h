#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

// The longest the event loop did not come round while the watch lives: a
// window that does not answer for that long stalls. Gaps over 50 ms are
// listed. Between MarkBegan and MarkEnded (e.g. while the progress window
// shows) the stalls count as marked as well, for the part of a gap that
// falls between them.
class TStallWatch : public QObject
{
public:
    TStallWatch();
    void MarkBegan();
    void MarkEnded();

    double Longest = 0;
    double LongestMarked = 0;
    // The gaps over 50 ms.
    struct TGap
    {
        double At = 0; // ms from the watch's start
        double Ms = 0;
        double MarkedMs = 0;
    };
    std::vector<TGap> Long;

private:
    void Tick();

    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FMarkBegan = -1; // while marked
    qint64 FMarkedInGap = 0;
};
