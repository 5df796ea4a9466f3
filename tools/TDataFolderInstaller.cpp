#include "TDataFolderInstaller.h"

#include "uPrivateFiles.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace
{
// Copies beside the target and renames without replacing: a file that
// appears meanwhile (the program made its own) wins over the copy.
bool CopyIfMissing(const QString& aSource, const QString& aTarget)
{
    if (QFileInfo::exists(aTarget))
        return false;
    if (!QFileInfo::exists(aSource))
        throw std::runtime_error("template missing: " + aSource.toStdString());
    const QString folder = QFileInfo(aTarget).absolutePath();
    if (!MakePrivatePath(folder))
        throw std::runtime_error("cannot create folder " + folder.toStdString());
    const QString part = aTarget + ".part";
    QFile::remove(part);
    if (!QFile::copy(aSource, part))
        throw std::runtime_error("cannot copy " + aSource.toStdString() + " to " +
                                 part.toStdString());
    // The template may be read-only in the build tree; the user's copy is
    // writable, and the user's alone.
    QFile::setPermissions(part, PrivateFilePermissions);
    const bool renamed = QFile::rename(part, aTarget);
    QFile::remove(part);
    if (!renamed && !QFileInfo::exists(aTarget))
        throw std::runtime_error("cannot create " + aTarget.toStdString());
    return renamed;
}
} // namespace

QStringList TDataFolderInstaller::Install(const QString& aTemplatesDir)
{
    // Without a home the names would start at the root of the file system.
    if (GetAppDataDir().isEmpty())
        throw std::runtime_error("the user's data folder is unknown (neither XDG_DATA_HOME "
                                 "nor HOME is set)");
    // What an older release left readable by others becomes private.
    TightenProductFiles();
    const QDir templates(aTemplatesDir);
    const QString emptyTemplate = templates.filePath(GetEmptyDatabaseFileName());
    const QString defaultTemplate = templates.filePath(GetDefaultDatabaseFileName());
    const struct
    {
        QString Source;
        QString Target;
    } copies[] = {
        {emptyTemplate, GetDataDir() + GetDatabaseFileName()},
        {emptyTemplate, GetEmptyDatabaseDir() + GetEmptyDatabaseFileName()},
        {defaultTemplate, GetDefaultDatabaseDir() + GetDefaultDatabaseFileName()},
    };
    QStringList created;
    for (const auto& copy : copies)
        if (CopyIfMissing(copy.Source, copy.Target))
            created << copy.Target;
    return created;
}
