// A program for the tests of the single-instance rule, started twice by them:
//   qor_instance_helper <class name> <output file> [--allow] [more arguments]
// The first start listens, prints "READY" and, when a command line is handed
// over, writes it to the output file and ends with 0. A later start that
// hands over its command line ends with 10; one that is allowed to run but
// cannot listen ends with 11.
#include "TInstanceServer.h"
#include "TOneInstance.h"

#include <QApplication>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace
{
constexpr int kHandedOver = 10;
constexpr int kCannotListen = 11;
constexpr int kUsage = 12;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return kUsage;
    const QString className = arguments[1];
    const QString outFile = arguments[2];
    const bool allowMultiple = arguments.contains(QStringLiteral("--allow"));

    QWidget window;
    if (!TOneInstance::ActivateOrClose(className))
    {
        // The event loop must end at once without showing anything.
        app.exec();
        return kHandedOver;
    }
    TInstanceServer server(className, &window,
                           [&](const TInstanceMessage& aMessage) -> qint32
                           {
                               if (aMessage.Msg == WM_ALLOW_MULTIPLE)
                                   return allowMultiple ? 1 : 0;
                               if (aMessage.Msg == WM_COMMAND_LINE)
                               {
                                   QSaveFile file(outFile);
                                   if (file.open(QIODevice::WriteOnly))
                                   {
                                       file.write(aMessage.Text.toUtf8());
                                       file.commit();
                                   }
                                   QTimer::singleShot(0, &app, &QCoreApplication::quit);
                               }
                               return 0;
                           });
    if (!server.Listen())
        return kCannotListen;
    window.show();
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
