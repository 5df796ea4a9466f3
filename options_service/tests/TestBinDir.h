#pragma once

#include "TTempHome.h"

#include <QString>

// The program folder holding the built library.
inline QString TestBinDir()
{
    return QorBuildBinDir();
}
