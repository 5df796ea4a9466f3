#include "TMaintenanceWorkFile.h"

#include "EDatabaseError.h"
#include "uFileUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What the engine may keep beside a database file.
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

// The work files this program holds now. Its own are never probed: closing
// a second handle on a file drops every fcntl() lock this process holds on
// it, the engine's included.
std::mutex& OwnLock()
{
    static std::mutex mutex;
    return mutex;
}
QSet<QString>& Own()
{
    static QSet<QString> files;
    return files;
}

bool SameFile(int aHandle, const QByteArray& aPath)
{
    struct stat opened;
    struct stat named;
    return ::fstat(aHandle, &opened) == 0 && ::lstat(aPath.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void RemoveWithSideFiles(const QString& aFile)
{
    // The journal first: a journal without its work file is known to be left over.
    for (const char* suffix : kSideSuffixes)
        QFile::remove(aFile + QLatin1String(suffix));
    QFile::remove(aFile);
}

// Deletes aFile when no process holds it; its lock is kept while it goes, so
// a program that just created it (and has not locked it yet) sees it gone
// and makes another.
void RemoveWhenUnused(const QString& aFile)
{
    const QByteArray path = QFile::encodeName(aFile);
    const int handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0)
        return;
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && SameFile(handle, path) &&
        OtherProcessesUsingFile(aFile).isEmpty())
        RemoveWithSideFiles(aFile);
    ::close(handle);
}

// RemoveStale for one folder.
void RemoveStaleBeside(const QString& aDatabaseFile)
{
    const QFileInfo database(aDatabaseFile);
    const QDir folder = database.absoluteDir();
    const QString prefix = database.fileName() + ".";
    static const QRegularExpression workName(
        QStringLiteral("^\\.(compact|repair|restore)\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    const QStringList names =
        folder.entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
    {
        const QRegularExpressionMatch match = workName.match(name.mid(prefix.size() - 1));
        if (!match.hasMatch())
            continue;
        const QString file = folder.filePath(name);
        const QString workFile = file.left(file.size() - match.capturedLength(2));
        {
            std::lock_guard<std::mutex> guard(OwnLock());
            if (Own().contains(workFile))
                continue;
        }
        if (match.capturedLength(2) == 0)
            RemoveWhenUnused(file);
        else if (!QFileInfo::exists(workFile))
            QFile::remove(file); // its work file went before it
    }
}
} // namespace

TMaintenanceWorkFile::TMaintenanceWorkFile(const QString& aDatabaseFile, const QString& aKind)
{
    const QString pattern =
        QDir::cleanPath(QFileInfo(aDatabaseFile).absoluteFilePath()) + "." + aKind + ".XXXXXX";
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        QByteArray path = QFile::encodeName(pattern);
        const int handle = ::mkostemp(path.data(), O_CLOEXEC);
        if (handle < 0)
            throw EDatabaseError(QStringLiteral("Cannot create the work file %1: %2")
                                     .arg(pattern, QString::fromLocal8Bit(std::strerror(errno))));
        // Another program's clean-up may have taken the file before the lock.
        if (::flock(handle, LOCK_EX) == 0 && SameFile(handle, path))
        {
            FHandle = handle;
            FFileName = QFile::decodeName(path);
            std::lock_guard<std::mutex> guard(OwnLock());
            Own().insert(FFileName);
            return;
        }
        ::close(handle);
    }
    throw EDatabaseError(QStringLiteral("Cannot create the work file %1").arg(pattern));
}

TMaintenanceWorkFile::~TMaintenanceWorkFile()
{
    // Removed while still locked, so nobody else probes it meanwhile.
    RemoveWithSideFiles(FFileName);
    ::close(FHandle);
    std::lock_guard<std::mutex> guard(OwnLock());
    Own().remove(FFileName);
}

void TMaintenanceWorkFile::RemoveStale(const QString& aDatabaseFile)
{
    const QString named = QDir::cleanPath(QFileInfo(aDatabaseFile).absoluteFilePath());
    const QString real = QFileInfo(named).canonicalFilePath();
    RemoveStaleBeside(named);
    if (!real.isEmpty() && real != named)
        RemoveStaleBeside(real);
}
