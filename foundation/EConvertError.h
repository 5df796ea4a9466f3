#pragma once

#include <stdexcept>

// A value could not be read as the type asked for (a text that is no number).
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
