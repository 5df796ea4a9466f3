/*
 * Points the home and XDG variables at folders under a temporary path and puts the former values
 * back on destruction. The environment belongs to the whole process, so code reading these
 * variables meanwhile sees the temporary home.
 */
#include "TTempHome.h"

#include <QDir>
#include <QFile>

namespace
{
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                  "QOR_ADDRESS_BOOK"};
}

TTempHome::TTempHome()
{
    // Must precede the qputenv calls below. The flag tells a variable set to empty from one not
    // set, which qgetenv alone does not.
    for (const char* name : kVariables)
        FSaved[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    QDir().mkpath(DataHome());
    QDir().mkpath(ConfigHome());
    QDir().mkpath(RuntimeDir());
    // Owner-only access, as the XDG specification demands of a runtime folder.
    QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", Path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", RuntimeDir().toLocal8Bit());
    // The desktop's address book lives outside this home: a test never
    // reaches it unless it asks for it.
    qputenv("QOR_ADDRESS_BOOK", "folder");
}

TTempHome::~TTempHome()
{
    for (const auto& [name, saved] : FSaved)
    {
        if (saved.first)
            qputenv(name.constData(), saved.second);
        else
            qunsetenv(name.constData());
    }
}

QString QorBuildBinDir()
{
    return QStringLiteral(QOR_BUILD_BIN_DIR);
}
