#include "uTestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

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
