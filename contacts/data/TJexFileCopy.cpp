#include "TJexFileCopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// Writes the bytes, once more for a short write; false when still short.
bool WriteBlock(QSaveFile& aFile, const QByteArray& aData)
{
    qint64 written = aFile.write(aData);
    if (written < 0)
        written = 0;
    if (written == aData.size())
        return true;
    const qint64 again = aFile.write(aData.constData() + written, aData.size() - written);
    return again == aData.size() - written;
}

// Reads up to aSize bytes, trying once more when a read delivers nothing.
QByteArray ReadBlock(QFile& aFile, qint64 aSize)
{
    QByteArray data = aFile.read(aSize);
    if (data.isEmpty() && aSize > 0)
        data = aFile.read(aSize);
    return data;
}
} // namespace

TJexFileCopy::TJexFileCopy(const QString& aFileName, const QString& aDestFileName, int aKB)
    : FFileName(aFileName), FDestFileName(aDestFileName), FKb(aKB)
{
}

void TJexFileCopy::Copy()
{
    CopyFile(FFileName, FDestFileName);
}

void TJexFileCopy::CopyFile(const QString& aFileName, const QString& aDestFileName)
{
    // The end event may free the copier, so it is raised after everything else.
    const TNotifyEvent onCopyEnd = OnCopyEnd;
    {
        const qint64 block = qMax<qint64>(1, FKb) * 1024;
        QFile source(aFileName);
        const bool opened = QFileInfo(aFileName).isFile() && source.open(QIODevice::ReadOnly);
        QSaveFile dest(aDestFileName);
        if (opened && dest.open(QIODevice::WriteOnly))
        {
            const qint64 size = source.size();
            const int blocks = static_cast<int>(qMin<qint64>(size / block, INT_MAX - 2));
            int current = 1;
            bool failed = false;
            bool readFailed = false;
            if (OnFileCopyStart)
                OnFileCopyStart(this, aFileName, aDestFileName, current, blocks);
            auto copyPiece = [&](qint64 aLength)
            {
                const QByteArray data = ReadBlock(source, aLength);
                readFailed = data.size() != aLength;
                if (readFailed || !WriteBlock(dest, data))
                {
                    failed = true;
                    if (OnFileError)
                        OnFileError(this, aFileName, aDestFileName);
                }
                ++current;
                if (OnFileCopy)
                    OnFileCopy(this, aFileName, aDestFileName, current, blocks);
            };
            // A block that cannot be read ends the copy; one written short does not.
            while (!readFailed && size - source.pos() >= block)
                copyPiece(block);
            if (!readFailed && size - source.pos() > 0)
                copyPiece(size - source.pos());
            if (failed)
                dest.cancelWriting();
            if (!dest.commit() && !failed && OnFileError)
                OnFileError(this, aFileName, aDestFileName);
        }
    }
    if (onCopyEnd)
        onCopyEnd(this);
}
