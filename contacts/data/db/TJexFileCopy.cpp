#include "TJexFileCopy.h"

#include "uPrivateFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
constexpr qint64 kChunk = 1 << 20;

// Writes the bytes, once more for a short write; false when still short.
bool WriteAll(QSaveFile& aFile, const QByteArray& aData)
{
    qint64 written = aFile.write(aData);
    if (written < 0)
        written = 0;
    if (written == aData.size())
        return true;
    const qint64 again = aFile.write(aData.constData() + written, aData.size() - written);
    return again == aData.size() - written;
}

// The source: the file itself, or a reader given by the caller. Reads go
// to the source a megabyte at a time and are handed out block by block, so
// small blocks cost no more system calls than large ones.
class TSource
{
public:
    TSource(const QString& aFileName, const TJexFileCopy::TSourceReader& aReader, qint64 aSize)
        : FFile(aFileName), FReader(aReader), FSize(aSize)
    {
        FOpened = FReader ? true : QFileInfo(aFileName).isFile() && FFile.open(QIODevice::ReadOnly);
        if (!FReader && FOpened)
            FSize = FFile.size();
    }
    bool Opened() const { return FOpened; }
    qint64 Size() const { return FSize; }
    qint64 Pos() const { return FPos; }

    // Up to aSize bytes at *aData, valid until the next call; a read that
    // delivers nothing is tried once more.
    qint64 ReadBlock(qint64 aSize, const char** aData)
    {
        qint64 length = Take(aSize, aData);
        if (length == 0 && aSize > 0)
            length = Take(aSize, aData);
        FPos += length;
        return length;
    }

private:
    qint64 Take(qint64 aSize, const char** aData)
    {
        if (FAhead.size() - FAheadPos < aSize)
        {
            FAhead.remove(0, FAheadPos);
            FAheadPos = 0;
            Fill(qMax(aSize, kChunk) - FAhead.size());
        }
        const qint64 length = qMin(aSize, FAhead.size() - FAheadPos);
        *aData = FAhead.constData() + FAheadPos;
        FAheadPos += length;
        return length;
    }

    void Fill(qint64 aSize)
    {
        const qint64 had = FAhead.size();
        FAhead.resize(had + aSize);
        const qint64 read = FReader ? FReader(FPos + had, FAhead.data() + had, aSize)
                                    : FFile.read(FAhead.data() + had, aSize);
        FAhead.resize(had + qMax<qint64>(0, read));
    }

    QFile FFile;
    const TJexFileCopy::TSourceReader& FReader;
    qint64 FSize = 0;
    qint64 FPos = 0;
    QByteArray FAhead;
    qint64 FAheadPos = 0;
    bool FOpened = false;
};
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
        TSource source(aFileName, FReader, FReaderSize);
        QSaveFile dest(aDestFileName);
        // A copy of the book is the user's alone; a file written over keeps its mode.
        const bool fresh = !QFileInfo::exists(aDestFileName);
        if (source.Opened() && dest.open(QIODevice::WriteOnly) &&
            (!fresh || dest.setPermissions(PrivateFilePermissions)))
        {
            const qint64 size = source.Size();
            const int blocks = static_cast<int>(qMin<qint64>(size / block, INT_MAX - 2));
            int current = 1;
            bool failed = false;
            bool readFailed = false;
            if (OnFileCopyStart)
                OnFileCopyStart(this, aFileName, aDestFileName, current, blocks);
            // Blocks are gathered and written a megabyte at a time.
            QByteArray pending;
            pending.reserve(kChunk);
            auto flush = [&]
            {
                if (!failed && !pending.isEmpty() && !WriteAll(dest, pending))
                {
                    failed = true;
                    if (OnFileError)
                        OnFileError(this, aFileName, aDestFileName);
                }
                pending.resize(0);
            };
            auto copyPiece = [&](qint64 aLength)
            {
                const char* data = nullptr;
                const qint64 length = source.ReadBlock(aLength, &data);
                pending.append(data, length);
                readFailed = length != aLength;
                if (readFailed)
                {
                    failed = true;
                    if (OnFileError)
                        OnFileError(this, aFileName, aDestFileName);
                }
                else if (pending.size() >= kChunk)
                {
                    flush();
                }
                ++current;
                if (OnFileCopy)
                    OnFileCopy(this, aFileName, aDestFileName, current, blocks);
            };
            // A block that cannot be read ends the copy; one written short does not.
            while (!readFailed && size - source.Pos() >= block)
                copyPiece(block);
            if (!readFailed && size - source.Pos() > 0)
                copyPiece(size - source.Pos());
            flush();
            if (failed)
                dest.cancelWriting();
            if (!dest.commit() && !failed && OnFileError)
                OnFileError(this, aFileName, aDestFileName);
        }
    }
    if (onCopyEnd)
        onCopyEnd(this);
}
