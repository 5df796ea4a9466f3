#pragma once

#include <QString>
#include <stdexcept>

// The registry error: a value read as the wrong type, a key that cannot be
// opened for writing, a store that cannot be read.
class ERegistryException : public std::runtime_error
{
public:
    explicit ERegistryException(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString()), FMessage(aMessage)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
