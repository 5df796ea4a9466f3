#include "TTempHome.h"

#include <QDir>

namespace
{
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
}

TTempHome::TTempHome()
{
    for (const char* name : kVariables)
        FSaved[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    QDir().mkpath(DataHome());
    QDir().mkpath(ConfigHome());
    qputenv("HOME", Path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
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
