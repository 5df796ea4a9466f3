// Prepares the user's data folder from the built templates; see
// TDataFolderInstaller. Used by "setup.sh run" before the program starts.
//   qor_install_data <templates folder>
#include "TDataFolderInstaller.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <templates folder>\n", argv[0]);
        return 2;
    }
    try
    {
        for (const QString& file : TDataFolderInstaller::Install(QString::fromLocal8Bit(argv[1])))
            std::printf("Created %s\n", qPrintable(file));
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "qor_install_data: %s\n", error.what());
        return 1;
    }
}
