#include "uFileUsers.h"

#include <QFile>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The numeric entries of a /proc folder; -1 for any other name.
long long NumberOf(const char* aName)
{
    char* end = nullptr;
    const long long value = std::strtoll(aName, &end, 10);
    return end != aName && *end == '\0' ? value : -1;
}

bool HoldsFile(const std::string& aFdDir, const struct stat& aTarget)
{
    DIR* dir = ::opendir(aFdDir.c_str());
    // The descriptors of another user's processes cannot be listed; a process
    // that ended meanwhile has none.
    if (!dir)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir))
    {
        if (NumberOf(entry->d_name) < 0)
            continue;
        struct stat opened;
        // stat() follows the descriptor to the file it holds, also when that
        // was renamed or deleted since.
        if (::stat((aFdDir + entry->d_name).c_str(), &opened) == 0 &&
            opened.st_dev == aTarget.st_dev && opened.st_ino == aTarget.st_ino)
        {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}
} // namespace

QList<qint64> OtherProcessesUsingFile(const QString& aFileName)
{
    QList<qint64> users;
    struct stat target;
    if (::stat(QFile::encodeName(aFileName).constData(), &target) != 0)
        return users;
    const long long self = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return users;
    while (const dirent* entry = ::readdir(processes))
    {
        const long long pid = NumberOf(entry->d_name);
        if (pid < 0 || pid == self)
            continue;
        if (HoldsFile("/proc/" + std::string(entry->d_name) + "/fd/", target))
            users << pid;
    }
    ::closedir(processes);
    return users;
}
