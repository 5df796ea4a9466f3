#pragma once

#include "TGCollection.h"

#include <QString>
#include <QStringList>

// A script handler of a map, marker or polyline event.
class TGEvent
{
public:
    // The event's name in the map script ("click", "zoomend", ...).
    QString Action() const { return FAction; }
    void SetAction(const QString& aValue) { FAction = aValue; }
    // The body of the handler, script lines inserted as they are.
    QStringList& Handler() { return FHandler; }
    const QStringList& Handler() const { return FHandler; }
    void SetHandler(const QStringList& aValue) { FHandler = aValue; }

    QString DisplayName() const { return FAction; }
    void Assign(const TGEvent& aSource);

    // The listener that runs the handler for aTarget, the handler receiving
    // aArguments. It goes through the page's event adapter (QorMap), which
    // turns the map script's event names and arguments into Leaflet's.
    QString GenerateScript(const QString& aTarget, const QString& aArguments) const;

private:
    QString FAction;
    QStringList FHandler;
};

using TGEventCollection = TGCollection<TGEvent>;
