/*
 * Derives each folder afresh on every call from environment variables, the fixed /opt or the
 * /proc/self/exe link, keeping no state. A value that cannot be told travels as an empty string,
 * and each caller tests for it before appending anything.
 */
#include "SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString EnvFolder(const char* aName)
{
    const QString value = qEnvironmentVariable(aName);
    // XDG says relative values are invalid and must be ignored.
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return QString();
    // Cleaning drops a trailing slash, so "/home/u/" becomes "/home/u" and callers can append "/"
    // without doubling it.
    return QDir::cleanPath(value);
}

QString HomeSubFolder(const QString& aSubFolder)
{
    const QString home = EnvFolder("HOME");
    return home.isEmpty() ? QString() : home + "/" + aSubFolder;
}
} // namespace

QString GetAppDataFolder()
{
    const QString xdg = EnvFolder("XDG_DATA_HOME");
    return xdg.isEmpty() ? HomeSubFolder(".local/share") : xdg;
}

QString GetProgramFilesFolder()
{
    return QStringLiteral("/opt");
}

QString GetOstrelConfigFolder()
{
    QString base = EnvFolder("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = HomeSubFolder(".config");
    return base.isEmpty() ? QString() : base + "/Ostrel";
}

QString GetProgramFileName()
{
    // Not QCoreApplication: the options library must answer before any exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString GetProgramDir()
{
    const QString file = GetProgramFileName();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath() + "/";
}
