#pragma once

#include <QString>
#include <stdexcept>

// A failed remote call: the library cannot be loaded, a message is malformed,
// or the service answered with an error (then ServerClassName names the
// service's error class and Message is its text).
class EROException : public std::runtime_error
{
public:
    explicit EROException(const QString& aMessage, const QString& aServerClassName = QString())
        : std::runtime_error(aMessage.toStdString()), FMessage(aMessage),
          FServerClassName(aServerClassName)
    {
    }
    const QString& Message() const { return FMessage; }
    const QString& ServerClassName() const { return FServerClassName; }

private:
    QString FMessage;
    QString FServerClassName;
};
