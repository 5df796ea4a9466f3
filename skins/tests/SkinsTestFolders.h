#pragma once

#include <QCoreApplication>
#include <QString>

// The program folder of the build, where the libraries under test lie: the
// environment's QOR_BIN_DIR, else the folder this build was configured with.
// Points QOR_BIN_DIR at it too, so that SkinDLL finds the library.
inline QString TestBinDir()
{
    if (qEnvironmentVariableIsEmpty("QOR_BIN_DIR"))
        qputenv("QOR_BIN_DIR", QOR_BUILD_BIN_DIR);
    return qEnvironmentVariable("QOR_BIN_DIR") + "/";
}

// Where the test binaries and the test-only libraries lie.
inline QString TestLibDir()
{
    return QCoreApplication::applicationDirPath() + "/";
}
