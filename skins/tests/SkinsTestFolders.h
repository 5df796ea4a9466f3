#pragma once

#include "TTempHome.h"

#include <QCoreApplication>
#include <QString>

// The program folder of the build, where the libraries under test lie (a copy
// of the skins library stands beside the test programs, where SkinDLL looks).
inline QString TestBinDir()
{
    return QorBuildBinDir() + "/";
}

// Where the test binaries and the test-only libraries lie.
inline QString TestLibDir()
{
    return QCoreApplication::applicationDirPath() + "/";
}
