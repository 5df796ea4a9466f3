// Test main: every test binary runs under a home of its own, so no test can
// read or change the real user's registry store or data folder.
#include "TTempHome.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#ifdef QOR_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QOR_BIN_DIR"))
        qputenv("QOR_BIN_DIR", QorBuildBinDir().toLocal8Bit());
    TTempHome home;
#ifdef QOR_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
