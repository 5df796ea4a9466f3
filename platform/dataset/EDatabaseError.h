#pragma once

#include <QString>
#include <stdexcept>

// A failure of the dataset layer or of the database engine underneath. The
// message is meant for the user; EngineCode keeps SQLite's result code (0 when
// the layer itself refused, e.g. a required field left empty).
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& aMessage, int aEngineCode = 0);

    const QString& Message() const { return FMessage; }
    int EngineCode() const { return FEngineCode; }

private:
    QString FMessage;
    int FEngineCode;
};
