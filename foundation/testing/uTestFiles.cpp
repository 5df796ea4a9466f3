/*
 * Reads and writes whole files for tests and lists the paths whose permission bits are wider than
 * private.
 */
#include "uTestFiles.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

QByteArray FileBytes(const QString& aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& aFile, const QByteArray& aBytes)
{
    QFile file(aFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        ADD_FAILURE() << "cannot write " << aFile.toStdString();
        return;
    }
    EXPECT_EQ(file.write(aBytes), aBytes.size()) << aFile.toStdString();
}

QStringList NotPrivateEntries(const QStringList& aPaths)
{
    QStringList entries;
    for (const QString& path : aPaths)
    {
        // The path itself is checked too; the iterator yields only what lies under it, and nothing
        // for a plain file.
        entries << path;
        QDirIterator under(path,
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (under.hasNext())
            entries << under.next();
    }
    QStringList found;
    for (const QString& entry : entries)
    {
        struct stat info = {};
        // lstat looks at a link itself and not at its target; on Linux a link's own mode reads
        // 0777, so it is listed.
        if (::lstat(QFile::encodeName(entry).constData(), &info) != 0)
        {
            found << entry + " missing";
            continue;
        }
        // The mask keeps the set-id and sticky bits, so a folder with mode 02700 is not equal to
        // 0700 and is listed.
        const mode_t mode = info.st_mode & 07777;
        const bool isPrivate = S_ISDIR(info.st_mode)   ? mode == 0700
                               : S_ISREG(info.st_mode) ? mode == 0600
                                                       : (mode & 077) == 0;
        // Four octal digits, padded with zeros: a file with rw-r--r-- ends in 0644.
        if (!isPrivate)
            found << QStringLiteral("%1 %2").arg(entry).arg(mode, 4, 8, QLatin1Char('0'));
    }
    return found;
}
