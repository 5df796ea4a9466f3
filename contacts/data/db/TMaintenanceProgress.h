#pragma once

#include "uZubConsts.h"

#include <QString>

// How a backup, restore, repair or compaction shows its progress. Every
// call comes on the thread that started the operation, whose event loop
// turns while the operation's work runs on a thread of its own;
// KeepResponsive lets the program redraw and take a Cancel where the work
// runs on the caller's thread (inside other work, or off the application's
// thread).
class TMaintenanceProgress
{
public:
    virtual ~TMaintenanceProgress() = default;

    // Shows the progress of aOperation on aMessage, replacing one still shown;
    // the bar runs from 0 to 100 until SetLimits.
    virtual void Begin(const QString& aMessage, TDBOperation aOperation, bool aShowCancel) = 0;
    // False once the progress was ended (also after a Cancel took it away).
    virtual bool Showing() const = 0;
    virtual void SetLimits(int aMin, int aMax) = 0;
    virtual void StepTo(int aCurrent) = 0;
    // The bar at its end, and aMessage in place of the running one.
    virtual void Finish(const QString& aMessage) = 0;
    // True once the user asked to stop.
    virtual bool Cancelled() const = 0;
    // Takes the progress away; nothing when none shows.
    virtual void End() = 0;
    virtual void KeepResponsive() = 0;
};
