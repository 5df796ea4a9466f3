#pragma once

#include <QString>
#include <functional>

class TJexFileCopy;

using TOnFileCopyEvent = std::function<void(TJexFileCopy* Sender, const QString& aFileName,
                                            const QString& aDestFileName, int Current, int Total)>;
using TOnFileErrorEvent = std::function<void(TJexFileCopy* Sender, const QString& aFileName,
                                             const QString& aDestFileName)>;
using TNotifyEvent = std::function<void(TJexFileCopy* Sender)>;

// Copies one file to another in blocks of a chosen size and reports the
// start, every block, a failed block and the end, so that the caller can move
// a progress window while the copy runs on its own thread.
//
// The destination is replaced only by a complete copy: the blocks go to a
// temporary file beside it, which takes the destination's name at the end;
// after a failure the destination stays as it was.
class TJexFileCopy
{
public:
    TJexFileCopy(const QString& aFileName, const QString& aDestFileName, int aKB);

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& aValue) { FFileName = aValue; }
    QString DestFileName() const { return FDestFileName; }
    void SetDestFileName(const QString& aValue) { FDestFileName = aValue; }

    // Reads up to aLength bytes of the source from aOffset; the number read,
    // -1 on an error.
    using TSourceReader = std::function<qint64(qint64 aOffset, char* aBuffer, qint64 aLength)>;
    // Takes the source's aSize bytes from aReader instead of opening
    // FileName, which then only names the source in the events. A database
    // copy reads through the engine's own handle this way.
    void SetSourceReader(TSourceReader aReader, qint64 aSize)
    {
        FReader = std::move(aReader);
        FReaderSize = aSize;
    }

    TOnFileCopyEvent OnFileCopyStart;
    TOnFileCopyEvent OnFileCopy;
    TOnFileErrorEvent OnFileError;
    // Raised last; the handler may free the copier.
    TNotifyEvent OnCopyEnd;

    void Copy();

private:
    void CopyFile(const QString& aFileName, const QString& aDestFileName);

    QString FFileName;
    QString FDestFileName;
    int FKb;
    TSourceReader FReader;
    qint64 FReaderSize = 0;
};
