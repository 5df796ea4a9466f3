// registry_contention [rounds] [values]: the two-process measure of the
// registry store. Each round starts two registry_writer processes on a fresh
// store, each writing [values] values of its own (and a shared one) at the
// same time, then checks that every value is present and that no write
// failed. Prints one line per round and exits non-zero on any loss.
#include "TRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
    int lost = 0;
    for (int round = 1; round <= rounds; ++round)
    {
        QTemporaryDir folder;
        const QString store = folder.filePath("registry.sqlite3");
        QElapsedTimer timer;
        timer.start();
        QProcess first;
        QProcess second;
        first.start(REGISTRY_WRITER, {store, "A", QString::number(count)});
        second.start(REGISTRY_WRITER, {store, "B", QString::number(count)});
        first.waitForFinished(-1);
        second.waitForFinished(-1);
        const qint64 elapsed = timer.elapsed();
        int failed = 0;
        for (QProcess* writer : {&first, &second})
            if (writer->exitStatus() != QProcess::NormalExit || writer->exitCode() != 0)
            {
                ++failed;
                std::fprintf(stderr, "%s", writer->readAllStandardError().constData());
            }
        int missing = 0;
        TRegistry registry(store);
        for (const QString writer : {"A", "B"})
        {
            registry.OpenKey("\\Software\\Ostrel\\Qor\\" + writer, true);
            for (int i = 0; i < count; ++i)
            {
                if (!registry.ValueExists(QString("Int%1").arg(i)) ||
                    registry.ReadInteger(QString("Int%1").arg(i)) != i)
                    ++missing;
                if (registry.ReadString(QString("Str%1").arg(i)) !=
                    QString("%1-%2").arg(writer).arg(i))
                    ++missing;
            }
        }
        std::printf("round %d: 2 x %d writers, %.1f s, %d writers failed, %d values missing\n",
                    round, count, elapsed / 1000.0, failed, missing);
        std::fflush(stdout);
        lost += failed + missing;
    }
    return lost == 0 ? 0 : 1;
}
