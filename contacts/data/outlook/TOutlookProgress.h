#pragma once

#include <QString>

// What the contacts walks tell a progress window: limits, position and the
// text about the current item. The progress window does not cancel a walk.
class TOutlookProgress
{
public:
    virtual ~TOutlookProgress() = default;
    virtual void SetLimits(int Min, int Max) = 0;
    virtual void StepTo(int Current) = 0;
    virtual void UpdateMessage(const QString& aMessage) = 0;
};
