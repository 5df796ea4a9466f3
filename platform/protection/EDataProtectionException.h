#pragma once

#include "EQorException.h"

// Secrets cannot be protected: the per-user key is missing and cannot be
// made, or exists but cannot be read.
class EDataProtectionException : public EQorException
{
public:
    using EQorException::EQorException;
};
