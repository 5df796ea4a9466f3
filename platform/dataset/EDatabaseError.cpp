#include "EDatabaseError.h"

EDatabaseError::EDatabaseError(const QString& aMessage, int aEngineCode)
    : EQorException(aMessage), FEngineCode(aEngineCode)
{
}
