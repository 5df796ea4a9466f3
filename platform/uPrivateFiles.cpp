#include "uPrivateFiles.h"

#include "SpecialFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr mode_t kOthersAccess = S_IRWXG | S_IRWXO;

bool IsFolder(const QByteArray& aPath)
{
    struct stat info = {};
    return ::stat(aPath.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without following a link: the link itself is never the user's to tighten,
// and what it points to may belong to anyone.
void Tighten(const QByteArray& aPath)
{
    struct stat info = {};
    if (::lstat(aPath.constData(), &info) != 0 || S_ISLNK(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & kOthersAccess) == 0)
        return;
    ::fchmodat(AT_FDCWD, aPath.constData(), info.st_mode & 07777 & ~kOthersAccess,
               AT_SYMLINK_NOFOLLOW);
}
} // namespace

bool MakePrivatePath(const QString& aFolder)
{
    if (aFolder.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QDir(aFolder).absolutePath());
    // From the top down, so that every folder made is made private.
    qsizetype end = 0;
    do
    {
        end = folder.indexOf('/', end + 1);
        const QByteArray part = QFile::encodeName(end < 0 ? folder : folder.left(end));
        // A folder above may exist where no folder could be made (read-only).
        if (::mkdir(part.constData(), S_IRWXU) != 0 && errno != EEXIST && !IsFolder(part))
            return false;
    } while (end >= 0);
    return IsFolder(QFile::encodeName(folder));
}

bool CreatePrivateFile(const QString& aFileName)
{
    const QByteArray name = QFile::encodeName(aFileName);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        return ::close(fd) == 0;
    return errno == EEXIST;
}

void TightenPrivatePath(const QString& aPath)
{
    if (!aPath.isEmpty())
        Tighten(QFile::encodeName(aPath));
}

void TightenPrivateTree(const QString& aPath)
{
    if (aPath.isEmpty())
        return;
    Tighten(QFile::encodeName(aPath));
    // The iterator does not enter linked folders.
    QDirIterator entries(aPath,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        Tighten(QFile::encodeName(entries.next()));
}

QStringList ProductFolders()
{
    QStringList folders;
    if (const QString data = GetAppDataFolder(); !data.isEmpty())
        folders << data + "/Ostrel";
    if (const QString config = GetOstrelConfigFolder(); !config.isEmpty())
        folders << config;
    return folders;
}

void TightenProductFiles(const QStringList& aFiles)
{
    for (const QString& folder : ProductFolders())
        TightenPrivateTree(folder);
    for (const QString& file : aFiles)
        TightenPrivateTree(file);
}
