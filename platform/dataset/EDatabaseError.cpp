/*
 * Keeps SQLite's result code beside the message, so that lock conflicts can be told from other
 * failures.
 */
#include "EDatabaseError.h"

#include <sqlite3.h>

EDatabaseError::EDatabaseError(const QString& aMessage, int aEngineCode)
    : EQorException(aMessage), FEngineCode(aEngineCode)
{
}

bool EDatabaseError::InUse() const
{
    return FEngineCode == SQLITE_BUSY || FEngineCode == SQLITE_LOCKED;
}
