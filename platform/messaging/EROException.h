#pragma once

#include "EQorException.h"

// A failed remote call: the library cannot be loaded, a message is malformed,
// or the service answered with an error (then ServerClassName names the
// service's error class and Message is its text).
class EROException : public EQorException
{
public:
    explicit EROException(const QString& aMessage, const QString& aServerClassName = QString())
        : EQorException(aMessage), FServerClassName(aServerClassName)
    {
    }
    const QString& ServerClassName() const { return FServerClassName; }

private:
    QString FServerClassName;
};
