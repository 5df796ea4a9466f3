#pragma once

#include "EQorException.h"

// A position outside a list.
class EListError : public EQorException
{
public:
    using EQorException::EQorException;
};
