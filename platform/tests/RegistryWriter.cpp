// registry_writer <store> <writer id> <count>: writes <count> values of its
// own plus one shared counter-like value, each in its own write, so that two
// of these running at once exercise the store's locking.
#include "TRegistry.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString store = QString::fromLocal8Bit(argv[1]);
    const QString writer = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    try
    {
        TRegistry registry(store);
        for (int i = 0; i < count; ++i)
        {
            // Reopen each time, as the programs do for every record they save.
            if (!registry.OpenKey("\\Software\\Ostrel\\Qor\\" + writer, true))
                return 3;
            registry.WriteInteger(QString("Int%1").arg(i), i);
            registry.WriteString(QString("Str%1").arg(i), QString("%1-%2").arg(writer).arg(i));
            registry.CloseKey();
            registry.OpenKey("\\Software\\Ostrel\\Qor\\Shared", true);
            // The whole text must always come from one writer, never a mix.
            registry.WriteString("Last", QString(200, writer.at(0)));
            registry.CloseKey();
        }
    }
    catch (const ERegistryException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
