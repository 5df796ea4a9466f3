#pragma once

#include "EQorException.h"

// A failure of the dataset layer or of the database engine underneath. The
// message is meant for the user; EngineCode keeps SQLite's result code (0 when
// the layer itself refused, e.g. a required field left empty).
class EDatabaseError : public EQorException
{
public:
    explicit EDatabaseError(const QString& aMessage, int aEngineCode = 0);

    int EngineCode() const { return FEngineCode; }
    // Another connection, of this or another program, held the file locked
    // for the whole busy timeout, or another program has it open where the
    // operation must be alone with it; nothing was changed.
    bool InUse() const;

private:
    int FEngineCode;
};
