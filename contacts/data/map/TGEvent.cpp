/*
 * Copies an event and writes it as a listener call; the action is escaped as a string, the
 * handler's lines are raw script.
 */
#include "TGEvent.h"

#include "GMapText.h"

void TGEvent::Assign(const TGEvent& aSource)
{
    FAction = aSource.FAction;
    FHandler = aSource.FHandler;
}

QString TGEvent::GenerateScript(const QString& aTarget, const QString& aArguments) const
{
    return "    QorMap.addListener(" + aTarget + ", \"" + GScriptString(FAction) + "\", function(" +
           aArguments + ") {" + GCR + GListText(FHandler) + GCR + "    });" + GCR;
}
