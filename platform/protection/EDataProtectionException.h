#pragma once

#include <QString>
#include <stdexcept>

// Secrets cannot be protected: the per-user key is missing and cannot be
// made, or exists but cannot be read.
class EDataProtectionException : public std::runtime_error
{
public:
    explicit EDataProtectionException(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString()), FMessage(aMessage)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
