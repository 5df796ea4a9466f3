#include "FuzzApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>

void EnsureFuzzApplication(bool aGui)
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "qor_fuzz";
    static char* argv[] = {name, nullptr};
    if (aGui)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    else
        new QCoreApplication(argc, argv);
    // Qt's warnings about damaged input are expected by the thousand.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// Qt and the font libraries keep caches for the life of the process, which
// the leak check at exit would report after every run.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
