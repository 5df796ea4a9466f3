#pragma once

#include <functional>

// Runs a piece of work on a thread of its own while the calling thread's
// event loop goes on, so that its windows paint and answer meanwhile. What
// the work has to do on the calling thread (windows, dialogs) it hands back
// through OnCaller, which waits until that is done: the calls keep their
// order, and the work goes on only after each.
class TWorkerCall
{
public:
    // Returns when aWork has ended; raises what it raised. Inside such work,
    // and on any thread but the application's, aWork runs at once on this
    // thread.
    static void Run(const std::function<void()>& aWork);
    // Runs aCall on the thread that started the work this thread does, and
    // waits for it; raises what it raised. Elsewhere aCall runs at once.
    static void OnCaller(const std::function<void()>& aCall);
    // Whether this thread does work for another.
    static bool InWorker();
    // Turns the event loop of the application's thread until aDone, looking
    // again every 10 ms (for work that tells nobody when it ends). Elsewhere
    // it returns at once.
    static void TurnLoopUntil(const std::function<bool()>& aDone);
    // Lets the event loop of the application's thread do what waits, but for
    // the user's input (for work in steps on that thread while its window is
    // disabled). Elsewhere it returns at once.
    static void GiveWay();
};
