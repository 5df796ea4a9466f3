#include "uReportFile.h"

#include "EQorException.h"
#include "uDocumentLimits.h"
#include "uTextDocuments.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTransform>
#include <QUrl>
#include <QtEndian>
#include <climits>
#include <cstdint>
#include <cmath>

// The file holds the document's structure element by element, each with its
// formats, so that tables, lines and styles come back exactly as saved.
namespace
{
constexpr quint32 FileMagic = 0x51525646; // "QRVF"
constexpr quint32 FileVersion = 1;
// Bounds that no report reaches; a file beyond them is damaged.
constexpr qint32 MaxTableCells = 100000;
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

enum TElement : quint8
{
    elBlock = 'B',
    elTable = 'T',
    elFrame = 'F',
    elEnd = 'E'
};

[[noreturn]] void Fail(const QString& aFileName, const QString& aCause)
{
    throw EQorException(QStringLiteral("%1: %2").arg(aFileName, aCause));
}

void WriteBlock(QDataStream& aStream, const QTextBlock& aBlock, QStringList& aImages)
{
    aStream << quint8(elBlock) << QTextFormat(aBlock.blockFormat())
            << QTextFormat(aBlock.charFormat());
    QList<QPair<QString, QTextFormat>> fragments;
    for (auto it = aBlock.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        fragments.append({fragment.text(), fragment.charFormat()});
        if (fragment.charFormat().isImageFormat())
        {
            const QString name = fragment.charFormat().toImageFormat().name();
            if (!aImages.contains(name))
                aImages << name;
        }
    }
    aStream << qint32(fragments.size());
    for (const auto& [text, format] : fragments)
        aStream << text << format;
}

void WriteFrame(QDataStream& aStream, QTextFrame::iterator aBegin, QTextFrame::iterator aEnd,
                QStringList& aImages)
{
    for (auto it = aBegin; it != aEnd; ++it)
    {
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

// What a format read from the file must be, by where it stands.
enum class TFormatKind
{
    Block,
    BlockChar, // a block's own character format; the first block of a cell carries the cell's
    Fragment,  // text or a picture
    Cell,
    Table,
    Frame
};

// Reads one container's elements at aCursor, whose block is still empty.
// Every length and count is checked against the bytes left before anything
// is allocated, every format is read field by field (only the kinds of value
// a document's formats hold) and checked to be of the kind its place needs,
// and every layout number is clamped, so a damaged file is refused or shown
// clamped, never crashes or hangs the reader or the layout.
class TReader
{
public:
    TReader(QDataStream& aStream, const QString& aFileName) : FStream(aStream), FFileName(aFileName)
    {
    }

    void ReadFrame(QTextCursor& aCursor, int aDepth)
    {
        if (aDepth > MaxFrameDepth)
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
                QTextTableFormat format = ReadFormat(TFormatKind::Table).toTableFormat();
                qint32 rows = 0, columns = 0;
                FStream >> rows >> columns;
                Check();
                if (rows <= 0 || columns <= 0 || qint64(rows) * columns > MaxTableCells ||
                    qint64(rows) * columns * MinCellBytes > Left())
                    Damaged();
                if (format.headerRowCount() > rows)
                    format.setHeaderRowCount(rows);
                QTextTable* table = aCursor.insertTable(rows, columns, format);
                if (!table)
                    Damaged();
                for (int row = 0; row < rows; ++row)
                    for (int column = 0; column < columns; ++column)
                    {
                        QTextTableCell cell = table->cellAt(row, column);
                        cell.setFormat(ReadFormat(TFormatKind::Cell).toCharFormat());
                        QTextCursor cellCursor = cell.firstCursorPosition();
                        ReadFrame(cellCursor, aDepth + 1);
                    }
                aCursor = table->lastCursorPosition();
                aCursor.movePosition(QTextCursor::NextBlock);
                reuseBlock = true;
            }
            else if (element == elFrame)
            {
                QTextFrame* frame =
                    aCursor.insertFrame(ReadFormat(TFormatKind::Frame).toFrameFormat());
                if (!frame)
                    Damaged();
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

    // The document's default font, checked field by field before Qt reads it.
    QFont ReadFont()
    {
        const qint64 start = FStream.device()->pos();
        SkipString(); // family
        SkipString(); // style name
        // Point size, pixel size, style hint, strategy, weight, bits, stretch,
        // extended bits, letter and word spacing, hinting, capitalisation.
        Skip(8 + 4 + 1 + 2 + 2 + 1 + 2 + 1 + 4 + 4 + 1 + 1);
        const quint32 families = Count(4, MaxItems);
        for (quint32 i = 0; i < families; ++i)
            SkipString();
        if (!FStream.device()->seek(start))
            Damaged();
        QFont font;
        FStream >> font;
        Check();
        return LimitFont(font);
    }

    QTextFormat ReadFormat(TFormatKind aKind)
    {
        qint32 type = 0;
        FStream >> type;
        const quint32 count = Count(9, MaxItems); // key, value type and null flag at least
        const bool block = aKind == TFormatKind::Block;
        const bool frame = aKind == TFormatKind::Table || aKind == TFormatKind::Frame;
        if (type != (block   ? QTextFormat::BlockFormat
                     : frame ? QTextFormat::FrameFormat
                             : QTextFormat::CharFormat))
            Damaged();
        QTextFormat format(type);
        for (quint32 i = 0; i < count; ++i)
        {
            qint32 key = 0;
            FStream >> key;
            const QVariant value = ReadValue();
            // Object indexes point into the document that was saved; the
            // reader's own objects get their own.
            if (key != QTextFormat::ObjectIndex && value.isValid())
                format.setProperty(key, value);
        }
        const int object = format.objectType();
        bool fits = false;
        switch (aKind)
        {
        case TFormatKind::Block:
            fits = object == QTextFormat::NoObject;
            break;
        case TFormatKind::BlockChar:
        case TFormatKind::Cell:
            fits = object == QTextFormat::NoObject || object == QTextFormat::TableCellObject;
            break;
        case TFormatKind::Fragment:
            fits = object == QTextFormat::NoObject || object == QTextFormat::ImageObject;
            break;
        case TFormatKind::Table:
            fits = object == QTextFormat::TableObject;
            break;
        case TFormatKind::Frame:
            fits = object == QTextFormat::NoObject;
            break;
        }
        if (!fits)
            Damaged();
        return LimitFormat(format);
    }

    QString ReadString()
    {
        quint32 bytes = 0;
        FStream >> bytes;
        Check();
        if (bytes == 0xFFFFFFFF)
            return QString();
        if (bytes % 2 != 0 || bytes > Left() || bytes > quint32(INT_MAX))
            Damaged();
        QString text(bytes / 2, Qt::Uninitialized);
        if (FStream.readRawData(reinterpret_cast<char*>(text.data()), int(bytes)) != int(bytes))
            Damaged();
        if (FStream.byteOrder() == QDataStream::BigEndian)
            for (QChar& c : text)
                c = QChar(qFromBigEndian(c.unicode()));
        return text;
    }

    QByteArray ReadBytes(qint64 aLimit)
    {
        quint32 bytes = 0;
        FStream >> bytes;
        Check();
        if (bytes == 0xFFFFFFFF)
            return QByteArray();
        if (bytes > Left() || bytes > aLimit || bytes > quint32(INT_MAX))
            Damaged();
        QByteArray data(bytes, Qt::Uninitialized);
        if (FStream.readRawData(data.data(), int(bytes)) != int(bytes))
            Damaged();
        return data;
    }

    // A count of items that take at least aItemBytes each, and of no more
    // than aLimit where the kind of item has a limit of its own.
    quint32 Count(qint64 aItemBytes, quint32 aLimit = UINT32_MAX)
    {
        quint32 count = 0;
        FStream >> count;
        Check();
        if (count > aLimit || count * aItemBytes > Left())
            Damaged();
        return count;
    }

    qint64 Left() const { return FStream.device()->bytesAvailable(); }

    [[noreturn]] void Damaged() { Fail(FFileName, QStringLiteral("damaged report document")); }

private:
    void Check()
    {
        if (FStream.status() != QDataStream::Ok)
            Damaged();
    }

    void Skip(qint64 aBytes)
    {
        if (aBytes > Left() || FStream.skipRawData(int(aBytes)) != aBytes)
            Damaged();
    }

    void SkipString()
    {
        quint32 bytes = 0;
        FStream >> bytes;
        Check();
        if (bytes != 0xFFFFFFFF && (bytes % 2 != 0 || bytes > Left()))
            Damaged();
        if (bytes != 0xFFFFFFFF)
            Skip(bytes);
    }

    QTextLength ReadLength()
    {
        qint32 type = 0;
        double value = 0;
        FStream >> type >> value;
        Check();
        if (type < QTextLength::VariableLength || type > QTextLength::PercentageLength)
            Damaged();
        return QTextLength(QTextLength::Type(type), value);
    }

    QBrush ReadBrush()
    {
        quint8 style = 0;
        QColor color;
        QTransform transform;
        FStream >> style >> color >> transform;
        Check();
        // Plain colours and hatches; gradients and textures have no place in
        // a report's formats.
        if (style > Qt::DiagCrossPattern)
            Damaged();
        QBrush brush(color, Qt::BrushStyle(style));
        if (std::isfinite(transform.m11()) && std::isfinite(transform.m12()) &&
            std::isfinite(transform.m13()) && std::isfinite(transform.m21()) &&
            std::isfinite(transform.m22()) && std::isfinite(transform.m23()) &&
            std::isfinite(transform.m31()) && std::isfinite(transform.m32()) &&
            std::isfinite(transform.m33()))
            brush.setTransform(transform);
        return brush;
    }

    // One property value as QVariant writes it: the type, a null flag, then
    // the value; only the types that text formats use are read.
    QVariant ReadValue()
    {
        quint32 type = 0;
        qint8 isNull = 0;
        FStream >> type >> isNull;
        Check();
        QVariant value;
        switch (type)
        {
        case QMetaType::UnknownType:
            return QVariant();
        case QMetaType::Bool:
        {
            bool flag = false;
            FStream >> flag;
            value = flag;
            break;
        }
        case QMetaType::Int:
        {
            qint32 number = 0;
            FStream >> number;
            value = number;
            break;
        }
        case QMetaType::Double:
        {
            double number = 0;
            FStream >> number;
            value = number;
            break;
        }
        case QMetaType::Float:
        {
            float number = 0;
            FStream >> number;
            value = number;
            break;
        }
        case QMetaType::QString:
            value = ReadString();
            break;
        case QMetaType::QStringList:
        {
            QStringList list;
            const quint32 count = Count(4, MaxItems);
            for (quint32 i = 0; i < count; ++i)
                list << ReadString();
            value = list;
            break;
        }
        case QMetaType::QColor:
        {
            QColor color;
            FStream >> color;
            value = color;
            break;
        }
        case QMetaType::QBrush:
            value = ReadBrush();
            break;
        case QMetaType::QTextLength:
            value = QVariant::fromValue(ReadLength());
            break;
        case QMetaType::QVariantList:
        {
            // Column widths of a table: the one list of text formats.
            QVariantList lengths;
            const quint32 count = Count(4 + 1 + 4 + 8, MaxItems);
            for (quint32 i = 0; i < count; ++i)
            {
                quint32 itemType = 0;
                qint8 itemNull = 0;
                FStream >> itemType >> itemNull;
                Check();
                if (itemType != QMetaType::QTextLength)
                    Damaged();
                lengths << QVariant::fromValue(ReadLength());
            }
            value = lengths;
            break;
        }
        default:
            Damaged();
        }
        Check();
        return value;
    }

    void ReadBlock(QTextCursor& aCursor, bool aReuse)
    {
        const QTextBlockFormat blockFormat = ReadFormat(TFormatKind::Block).toBlockFormat();
        const QTextCharFormat charFormat = ReadFormat(TFormatKind::BlockChar).toCharFormat();
        const quint32 count = Count(4 + 8); // text and format at least
        if (aReuse)
        {
            aCursor.setBlockFormat(blockFormat);
            aCursor.setBlockCharFormat(charFormat);
        }
        else
            aCursor.insertBlock(blockFormat, charFormat);
        for (quint32 i = 0; i < count; ++i)
        {
            const QString text = ReadString();
            const QTextCharFormat format = ReadFormat(TFormatKind::Fragment).toCharFormat();
            if (format.isImageFormat())
            {
                for (qsizetype n = 0; n < text.size(); ++n)
                    aCursor.insertImage(format.toImageFormat());
            }
            else
                aCursor.insertText(text, format);
        }
    }

    // A cell takes its format and the end of its content at least.
    static constexpr qint64 MinCellBytes = 9;
    // Far above the properties of one format or the names of one font.
    static constexpr quint32 MaxItems = 4096;

    QDataStream& FStream;
    QString FFileName;
};
} // namespace

void SaveReportDocument(const QTextDocument& aDocument, const QString& aFileName)
{
    QSaveFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(aFileName, file.errorString());
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << FileMagic << FileVersion << aDocument.defaultFont()
           << QTextFormat(aDocument.rootFrame()->frameFormat());
    QStringList images;
    WriteFrame(stream, aDocument.rootFrame()->begin(), aDocument.rootFrame()->end(), images);
    stream << qint32(images.size());
    for (const QString& name : images)
        stream << name << ImageToPng(DocumentImage(aDocument, name));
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

    // Read into a document of its own, which nothing lays out, so the one
    // shown changes only when the whole file has been read.
    QTextDocument loaded;
    TReader reader(stream, aFileName);
    loaded.setDefaultFont(reader.ReadFont());
    reader.ReadFormat(TFormatKind::Frame); // the root frame keeps the window's margins
    QTextCursor cursor(&loaded);
    reader.ReadFrame(cursor, 0);
    const quint32 count = reader.Count(8); // name and picture at least
    QSet<QString> pictures;
    for (quint32 i = 0; i < count; ++i)
    {
        const QString name = reader.ReadString();
        const QByteArray png = reader.ReadBytes(MaxPictureBytes);
        QImage image;
        if (image.loadFromData(png, "PNG"))
        {
            loaded.addResource(QTextDocument::ImageResource, QUrl(name), image);
            pictures.insert(name);
        }
    }
    KeepPicturesInside(loaded, pictures);
    CopyDocumentInto(loaded, aDocument);
}
