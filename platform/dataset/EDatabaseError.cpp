#include "EDatabaseError.h"

EDatabaseError::EDatabaseError(const QString& aMessage, int aEngineCode)
    : std::runtime_error(aMessage.toStdString()), FMessage(aMessage), FEngineCode(aEngineCode)
{
}
