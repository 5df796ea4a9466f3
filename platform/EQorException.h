#pragma once

#include <QString>
#include <stdexcept>

// The root of the system's own errors: a message for the user, kept as text
// (what() gives the same in UTF-8).
class EQorException : public std::runtime_error
{
public:
    explicit EQorException(const QString& aMessage)
        : std::runtime_error(aMessage.toStdString()), FMessage(aMessage)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
