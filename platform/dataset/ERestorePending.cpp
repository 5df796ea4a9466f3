/*
 * Passes message and code to the base class and keeps the byte count.
 */
#include "ERestorePending.h"

ERestorePending::ERestorePending(const QString& aMessage, int aEngineCode, qint64 aRoomNeeded)
    : EDatabaseError(aMessage, aEngineCode), FRoomNeeded(aRoomNeeded)
{
}
