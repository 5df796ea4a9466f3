#pragma once

#include "TTempHome.h"

#include <QCoreApplication>
#include <QString>

// The program folder of the build, where the libraries under test lie (the
// test main also points QOR_BIN_DIR there, so that SkinDLL finds the library).
inline QString TestBinDir()
{
    return QorBuildBinDir() + "/";
}

// Where the test binaries and the test-only libraries lie.
inline QString TestLibDir()
{
    return QCoreApplication::applicationDirPath() + "/";
}
