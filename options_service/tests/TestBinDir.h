#pragma once

#include <QString>

// The program folder holding the built library: QOR_BIN_DIR from the test
// environment, else the build's own program folder.
inline QString TestBinDir()
{
    const QString fromEnvironment = qEnvironmentVariable("QOR_BIN_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(QOR_TEST_BIN_DIR) : fromEnvironment;
}
