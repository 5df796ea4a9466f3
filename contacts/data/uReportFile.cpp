/*
 * Writes a rich-text document to a binary stream and rebuilds it from there. Saving walks the
 * frame tree recursively: blocks, tables and nested frames go out as a one-byte tag followed by
 * their formats, an end tag closes each container, and the pictures met on the way follow after
 * the tree. Loading reads the same sequence in the same order into a temporary document and copies
 * that into the caller's document at the very end, so a damaged file throws before the caller's
 * document is touched. Writer and reader must therefore change together, along with the version
 * number.
 */
#include "uReportFile.h"

#include "EQorException.h"
#include "uTextDocuments.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

// The file holds the document's structure element by element, each with its
// formats, so that tables, lines and styles come back exactly as saved.
namespace
{
constexpr quint32 FileMagic = 0x51525646; // "QRVF"
constexpr quint32 FileVersion = 1;
// Bounds that no report reaches; a file beyond them is damaged.
constexpr qint32 MaxTableCells = 100000;
// The root frame is depth 0, so containers nested 16 deep still load and the next level is
// refused. This bounds the recursion of ReadFrame.
constexpr int MaxDepth = 16;
// Applies to the encoded PNG of a single picture, 67,108,864 bytes, not to all pictures together.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

// The values are part of the file format, so changing one makes saved files unreadable. elEnd
// closes the root, a frame and a table cell; a table needs no end tag of its own because its row
// and column counts tell how many cells follow.
enum TElement : quint8
{
    elBlock = 'B',
    elTable = 'T',
    elFrame = 'F',
    elEnd = 'E'
};

[[noreturn]] void Fail(const QString& aFileName, const QString& aCause)
{
    // The two-text form of arg() fills both places in one pass, so a "%2" inside a file name is
    // not taken for a place to fill.
    throw EQorException(QStringLiteral("%1: %2").arg(aFileName, aCause));
}

// Picture names are gathered in aImages while the text is written; the picture data itself is
// stored later by SaveReportDocument.
void WriteBlock(QDataStream& aStream, const QTextBlock& aBlock, QStringList& aImages)
{
    // The formats are written as plain QTextFormat, which has the stream operators and keeps the
    // properties; ReadBlock turns them back into block and character formats.
    aStream << quint8(elBlock) << QTextFormat(aBlock.blockFormat())
            << QTextFormat(aBlock.charFormat());
    // Collected first, because the count goes out ahead of the fragments and the block's iterator
    // does not tell it.
    QList<QPair<QString, QTextFormat>> fragments;
    for (auto it = aBlock.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        fragments.append({fragment.text(), fragment.charFormat()});
        if (fragment.charFormat().isImageFormat())
        {
            const QString name = fragment.charFormat().toImageFormat().name();
            // A picture used several times in the document is stored once.
            if (!aImages.contains(name))
                aImages << name;
        }
    }
    aStream << qint32(fragments.size());
    for (const auto& [text, format] : fragments)
        aStream << text << format;
}

// Takes a pair of iterators rather than a frame, so that the root, a nested frame and a table cell
// all go through the same code.
void WriteFrame(QDataStream& aStream, QTextFrame::iterator aBegin, QTextFrame::iterator aEnd,
                QStringList& aImages)
{
    for (auto it = aBegin; it != aEnd; ++it)
    {
        // A QTextTable is a QTextFrame as well, so it has to be tried first. For a plain block
        // currentFrame() is null and both tests fail.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
        {
            aStream << quint8(elTable) << QTextFormat(table->format()) << qint32(table->rows())
                    << qint32(table->columns());
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column)
                {
                    const QTextTableCell cell = table->cellAt(row, column);
                    aStream << QTextFormat(cell.format());
                    WriteFrame(aStream, cell.begin(), cell.end(), aImages);
                }
        }
        else if (QTextFrame* frame = it.currentFrame())
        {
            aStream << quint8(elFrame) << QTextFormat(frame->frameFormat());
            WriteFrame(aStream, frame->begin(), frame->end(), aImages);
        }
        else
            WriteBlock(aStream, it.currentBlock(), aImages);
    }
    aStream << quint8(elEnd);
}

// Reads one container's elements at aCursor, whose block is still empty.
class TReader
{
public:
    TReader(QDataStream& aStream, const QString& aFileName) : FStream(aStream), FFileName(aFileName)
    {
    }

    // Reads elements up to the end tag that belongs to this container and calls itself for each
    // table cell and nested frame.
    void ReadFrame(QTextCursor& aCursor, int aDepth)
    {
        if (aDepth > MaxDepth)
            Damaged();
        bool reuseBlock = true; // a container and the place after a frame start with a block
        for (;;)
        {
            quint8 element = 0;
            FStream >> element;
            Check();
            if (element == elEnd)
                return;
            if (element == elBlock)
            {
                ReadBlock(aCursor, reuseBlock);
                reuseBlock = false;
            }
            else if (element == elTable)
            {
                QTextFormat format;
                qint32 rows = 0, columns = 0;
                FStream >> format >> rows >> columns;
                Check();
                // Multiplied in 64 bits: 100000 rows by 100000 columns would overflow 32 bits and
                // could pass the test. 400 by 250 is exactly the bound and still loads.
                if (rows <= 0 || columns <= 0 || qint64(rows) * columns > MaxTableCells)
                    Damaged();
                QTextTable* table = aCursor.insertTable(rows, columns, format.toTableFormat());
                for (int row = 0; row < rows; ++row)
                    for (int column = 0; column < columns; ++column)
                    {
                        QTextTableCell cell = table->cellAt(row, column);
                        QTextFormat cellFormat;
                        FStream >> cellFormat;
                        Check();
                        cell.setFormat(cellFormat.toCharFormat());
                        QTextCursor cellCursor = cell.firstCursorPosition();
                        ReadFrame(cellCursor, aDepth + 1);
                    }
                // The cells were filled through cursors of their own. From the last cell, one
                // block on is the block Qt keeps behind a table.
                aCursor = table->lastCursorPosition();
                aCursor.movePosition(QTextCursor::NextBlock);
                // That block is already there, so the next elBlock formats it; inserting another
                // would add an empty line after each table.
                reuseBlock = true;
            }
            else if (element == elFrame)
            {
                QTextFormat format;
                FStream >> format;
                Check();
                QTextFrame* frame = aCursor.insertFrame(format.toFrameFormat());
                QTextCursor inner = frame->firstCursorPosition();
                ReadFrame(inner, aDepth + 1);
                aCursor = frame->lastCursorPosition();
                aCursor.movePosition(QTextCursor::NextBlock);
                reuseBlock = true;
            }
            else
                Damaged();
        }
    }

    [[noreturn]] void Damaged() { Fail(FFileName, QStringLiteral("damaged report document")); }

private:
    // A stream keeps its first error, so one call covers all reads before it. It has to come
    // before a value just read is used.
    void Check()
    {
        if (FStream.status() != QDataStream::Ok)
            Damaged();
    }

    void ReadBlock(QTextCursor& aCursor, bool aReuse)
    {
        QTextFormat blockFormat, charFormat;
        qint32 count = 0;
        FStream >> blockFormat >> charFormat >> count;
        Check();
        if (count < 0)
            Damaged();
        if (aReuse)
        {
            aCursor.setBlockFormat(blockFormat.toBlockFormat());
            aCursor.setBlockCharFormat(charFormat.toCharFormat());
        }
        else
            aCursor.insertBlock(blockFormat.toBlockFormat(), charFormat.toCharFormat());
        // A count that is too large needs no bound of its own: the stream runs out and Check
        // throws within the loop.
        for (qint32 i = 0; i < count; ++i)
        {
            QString text;
            QTextFormat format;
            FStream >> text >> format;
            Check();
            // Qt holds a picture as one placeholder character and joins equal neighbours into one
            // fragment, so a text of length 3 stands for the same picture three times in a row.
            if (format.isImageFormat())
                for (qsizetype n = 0; n < text.size(); ++n)
                    aCursor.insertImage(format.toImageFormat());
            else
                aCursor.insertText(text, format.toCharFormat());
        }
    }

    QDataStream& FStream;
    QString FFileName;
};
} // namespace

void SaveReportDocument(const QTextDocument& aDocument, const QString& aFileName)
{
    // QSaveFile writes beside the target and replaces it in commit(), so a failed save leaves the
    // earlier file in place.
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(aFileName, file.errorString());
    QDataStream stream(&file);
    // Pins how Qt types are encoded, whatever Qt version runs the program. LoadReportDocument has
    // to set the same version.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << FileMagic << FileVersion << aDocument.defaultFont()
           << QTextFormat(aDocument.rootFrame()->frameFormat());
    QStringList images;
    WriteFrame(stream, aDocument.rootFrame()->begin(), aDocument.rootFrame()->end(), images);
    stream << qint32(images.size());
    for (const QString& name : images)
        stream << name << ImageToPng(DocumentImage(aDocument, name));
    // After a stream error commit() is not reached, and the unfinished file is discarded when the
    // QSaveFile goes.
    if (stream.status() != QDataStream::Ok || !file.commit())
        Fail(aFileName, file.errorString());
}

void LoadReportDocument(QTextDocument& aDocument, const QString& aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(aFileName, file.errorString());
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != FileMagic || version != FileVersion)
        Fail(aFileName, QStringLiteral("not a report document"));

    QTextDocument loaded;
    QFont font;
    QTextFormat rootFormat;
    stream >> font >> rootFormat;
    TReader reader(stream, aFileName);
    if (stream.status() != QDataStream::Ok)
        reader.Damaged();
    loaded.setDefaultFont(font);
    QTextCursor cursor(&loaded);
    // A new document holds one empty block, which is the one ReadFrame reuses for the first
    // element.
    reader.ReadFrame(cursor, 0);
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i)
    {
        QString name;
        QByteArray png;
        stream >> name >> png;
        if (png.size() > MaxPictureBytes)
            reader.Damaged();
        QImage image;
        // A picture that cannot be decoded is left out and loading goes on; only a stream error or
        // an oversized picture rejects the file.
        if (stream.status() == QDataStream::Ok && image.loadFromData(png, "PNG"))
            loaded.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    if (stream.status() != QDataStream::Ok || count < 0)
        reader.Damaged();
    CopyDocumentInto(loaded, aDocument);
}
