#pragma once

#include <exception>

// Ends an operation silently: an error handler has already told the user and
// undone the change. Catch it at the boundary and show nothing.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
