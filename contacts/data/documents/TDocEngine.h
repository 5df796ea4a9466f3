#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

class QByteArray;
class QTextDocument;

// A document engine writes a rich-text document into a file of one format.
// The settings common to every engine: page A4 (8.2677 x 11.6929 inches),
// input at 96 dots per inch, default font Tahoma 8 points.
class TDocEngine
{
public:
    virtual ~TDocEngine() = default;

    // "pdf", "rtf", "htm" and the format's description.
    QString FileExtension() const { return FFileExtension; }
    QString FileDescription() const { return FFileDescription; }

    // The output file, used as given (no extension is added).
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& aValue) { FFileName = aValue; }

    QSizeF PageSizeInches() const { return QSizeF(8.2677, 11.6929); }
    int InputResolution() const { return 96; }
    QFont DefaultFont() const;

    // Writes aDocument into FileName, whole or not at all. Throws
    // EQorException with the file name and the cause when it cannot.
    virtual void RenderDocument(const QTextDocument& aDocument) = 0;

protected:
    TDocEngine(const QString& aExtension, const QString& aDescription);

    // aBytes into FileName through a temporary file that replaces it only
    // once complete.
    void SaveBytes(const QByteArray& aBytes) const;
    [[noreturn]] void RaiseWriteError(const QString& aCause) const;

private:
    QString FFileExtension;
    QString FFileDescription;
    QString FFileName;
};
