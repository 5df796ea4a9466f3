/*
 * Latches Painted at a paint event; the caller clears it.
 */
#include "TPaintWatch.h"

#include <QEvent>

bool TPaintWatch::eventFilter(QObject* /*aWatched*/, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::Paint)
        Painted = true;
    return false;
}
