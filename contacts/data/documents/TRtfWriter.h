#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
class QTextTable;
class QTextTableCell;

// Writes a rich-text document as RTF 1.x: paragraphs with alignment, indents
// and spacing, character formats (font, size, bold, italic, underline,
// strike-out, super- and subscript, colours through a colour table), line
// breaks, tabs, hyperlinks, tables, simple lists, horizontal rules and
// pictures (PNG as hexadecimal text). The output is 7-bit: every character
// outside ASCII is written as \uN with "?" as the fallback.
class TRtfWriter
{
public:
    QByteArray Write(const QTextDocument& aDocument);

    // aText as RTF text: \ { } escaped, tab, line break (U+2028) and
    // non-ASCII characters as control words.
    static QByteArray EscapeText(const QString& aText);

    // Screen pixels (96 per inch) to twips.
    static int PixelsToTwips(qreal aPixels);

private:
    enum class TBlockEnd
    {
        Paragraph,
        Cell,
        Nothing
    };

    // aBlock is the empty paragraph after a table, which is not written.
    static bool TakesNoRoom(const QTextBlock& aBlock, bool aLast);
    void WriteFrameContent(const QTextFrame* aFrame, bool aInTable);
    void WriteChildFrame(const QTextFrame* aFrame, bool aInTable);
    void WriteTable(const QTextTable* aTable);
    void WriteCellContent(const QTextTableCell& aCell, TBlockEnd aLastEnd);
    void WriteBlock(const QTextBlock& aBlock, bool aInTable, TBlockEnd aEnd);
    void WriteImage(const QTextImageFormat& aFormat);
    int FontIndex(const QString& aFamily);
    int ColorIndex(const QColor& aColor);
    QFont ResolvedFont(const QFont& aFont) const;
    static int HalfPoints(const QFont& aFont);
    int TextWidthTwips() const;

    const QTextDocument* FDocument = nullptr;
    QByteArray FBody;
    QStringList FFonts;
    QList<QRgb> FColors;
    // The page in twips (1/1440 inch): A4 with margins of 2 cm.
    static constexpr int FPageWidth = 11906;
    static constexpr int FPageHeight = 16838;
    static constexpr int FMargin = 1134;
};
