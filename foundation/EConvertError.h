#pragma once

#include "EQorException.h"

// A value could not be read as the type asked for (a text that is no number).
class EConvertError : public EQorException
{
public:
    using EQorException::EQorException;
};
