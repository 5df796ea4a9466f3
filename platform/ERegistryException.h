#pragma once

#include "EQorException.h"

// The registry error: a value read as the wrong type, a key that cannot be
// opened for writing, a store that cannot be read.
class ERegistryException : public EQorException
{
public:
    using EQorException::EQorException;
};
