#pragma once

#include "EQorException.h"

// A map description that cannot be turned into a page or a position text that
// cannot be read.
class EGMapException : public EQorException
{
public:
    using EQorException::EQorException;
};
