// Test main of the window tests that need real screens: the headless
// platform gets a 1920 x 1080 screen (the primary) and a 1280 x 720 one to
// its right, whatever platform the test run asked for; its default single
// screen of 800 x 600 is smaller than the windows are made for.
#include "TTempHome.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir config;
    const QString file = config.filePath("screens.json");
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly))
        return 2;
    json.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "Large", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Small", "x": 1920, "y": 0, "width": 1280, "height": 720,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QOR_BIN_DIR"))
        qputenv("QOR_BIN_DIR", QorBuildBinDir().toLocal8Bit());
    TTempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
