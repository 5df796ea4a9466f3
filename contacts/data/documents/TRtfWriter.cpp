/*
 * Turns a rich-text document into one RTF byte string. Write walks the root frame and passes
 * paragraphs, tables and other frames down to the methods below, which call each other for nested
 * content and append to FBody. While the body grows, FontIndex and ColorIndex collect the fonts
 * and colours it uses, so the header with both tables is built last and put in front. FDocument
 * points to the document during this walk, and the methods that read it work only while Write
 * runs.
 */
#include "TRtfWriter.h"

#include "uTextDocuments.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <cmath>

namespace
{
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t ParagraphSeparator = 0x2029;
// Qt puts this character into the text where a picture stands; WriteBlock writes one picture for
// each.
constexpr char16_t ObjectReplacement = 0xFFFC;

// Word("fs", 24) gives \fs24 with nothing after it. Another control word may follow directly, but
// text needs a space first, or its leading letters or digits would be read as part of the word.
QByteArray Word(const char* aName, int aValue)
{
    return QByteArray("\\") + aName + QByteArray::number(aValue);
}

QByteArray AlignmentWord(Qt::Alignment aAlignment)
{
    // The mask drops the vertical flags; a paragraph with no horizontal flag falls through to
    // left.
    const Qt::Alignment horizontal = aAlignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return "\\qc";
    if (horizontal & Qt::AlignJustify)
        return "\\qj";
    if (horizontal & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}
} // namespace

int TRtfWriter::PixelsToTwips(qreal aPixels)
{
    // An inch is 1440 twips and 96 pixels, hence 15 twips a pixel. Halves round away from zero:
    // 10.5 pixels are 157.5 and become 158.
    return int(std::lround(aPixels * 15.0));
}

int TRtfWriter::TextWidthTwips() const
{
    // With the page constants this is 11906 - 2 * 1134 = 9638. The floor of one inch would matter
    // only for a much narrower page.
    return std::max(FPageWidth - 2 * FMargin, 1440);
}

QByteArray TRtfWriter::EscapeText(const QString& aText)
{
    QByteArray out;
    out.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i)
    {
        const char16_t ch = aText[i].unicode();
        switch (ch)
        {
        case '\\':
            out += "\\\\";
            break;
        case '{':
            out += "\\{";
            break;
        case '}':
            out += "\\}";
            break;
        case '\t':
            // The space ends the control word and is swallowed by the reader, so it does not show
            // in the text.
            out += "\\tab ";
            break;
        case '\n':
        case LineSeparator:
            out += "\\line ";
            break;
        case '\r':
        case ParagraphSeparator:
            out += "\\par ";
            break;
        default:
            if (ch >= 0x20 && ch < 0x80)
                out += char(ch);
            else if (ch >= 0x80)
                // RTF keeps \u values as signed 16-bit numbers; characters
                // outside the basic plane go as their two surrogates.
                out += Word("u", int(qint16(ch))) + '?';
            break;
        }
    }
    return out;
}

// Returns the position of the family in the font table, adding it on first use. Entries are only
// appended during a run, so numbers already written to FBody stay valid.
int TRtfWriter::FontIndex(const QString& aFamily)
{
    const qsizetype index = FFonts.indexOf(aFamily);
    if (index >= 0)
        return int(index);
    FFonts.append(aFamily);
    return int(FFonts.size()) - 1;
}

// Works like FontIndex but counts from 1: the first colour added gets 1. The alpha is forced to
// opaque before the search, so a half-transparent red shares the entry of plain red.
int TRtfWriter::ColorIndex(const QColor& aColor)
{
    // Entry 0 of the table is the automatic colour.
    const QRgb rgb = aColor.rgb() | 0xFF000000u;
    const qsizetype index = FColors.indexOf(rgb);
    if (index >= 0)
        return int(index) + 1;
    FColors.append(rgb);
    return int(FColors.size());
}

// Whatever aFont leaves unset comes from the document's default font, so family and size are known
// even for text that names neither.
QFont TRtfWriter::ResolvedFont(const QFont& aFont) const
{
    return aFont.resolve(FDocument->defaultFont());
}

// RTF gives font sizes in half points. A font set in pixels reports no point size and is converted
// at 96 pixels an inch: 16 pixels are 12 points, so the result is 24. A font with neither size
// counts as 12 points.
int TRtfWriter::HalfPoints(const QFont& aFont)
{
    qreal points = aFont.pointSizeF();
    if (points <= 0 && aFont.pixelSize() > 0)
        points = aFont.pixelSize() * 72.0 / 96.0;
    if (points <= 0)
        points = 12;
    return int(std::lround(points * 2));
}

bool TRtfWriter::TakesNoRoom(const QTextBlock& aBlock, bool aLast)
{
    // The empty paragraph that follows every table is laid out beside the
    // table's last line and takes no room on the screen or the page; written,
    // it would open a blank line there. It is written when it carries a line
    // or ends the text, which must end in a paragraph.
    constexpr QChar EndOfFrame(0xfdd1);
    // A length of 1 is the paragraph separator alone. The position is tested before the look back,
    // as the first block has no character in front of it.
    return !aLast && aBlock.length() == 1 && aBlock.position() > 0 &&
           aBlock.document()->characterAt(aBlock.position() - 1) == EndOfFrame &&
           !aBlock.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

QByteArray TRtfWriter::Write(const QTextDocument& aDocument)
{
    // Everything collected by an earlier call is cleared, so one writer can serve several
    // documents in turn.
    FDocument = &aDocument;
    FBody.clear();
    FFonts.clear();
    FColors.clear();
    // The default font is entered first and so gets index 0, the one \deff0 names in the header.
    FontIndex(aDocument.defaultFont().family());

    const QTextFrame* root = aDocument.rootFrame();
    const QTextBlock last = aDocument.lastBlock();
    // The last block gets no paragraph mark, so a reader does not add an
    // empty paragraph at the end.
    for (auto it = root->begin(); !it.atEnd(); ++it)
    {
        if (const QTextFrame* child = it.currentFrame())
            WriteChildFrame(child, false);
        else
        {
            const QTextBlock block = it.currentBlock();
            if (!TakesNoRoom(block, block == last))
                WriteBlock(block, false, block == last ? TBlockEnd::Nothing : TBlockEnd::Paragraph);
        }
    }

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < FFonts.size(); ++i)
        rtf += "{" + Word("f", i) + "\\fnil\\fcharset0 " + EscapeText(FFonts[i]) + ";}";
    // The semicolon right after \colortbl closes an empty entry 0, which is why ColorIndex starts
    // at 1. Pure red as the first colour then follows as \red255\green0\blue0;.
    rtf += "}\n{\\colortbl;";
    for (const QRgb rgb : FColors)
        rtf += Word("red", qRed(rgb)) + Word("green", qGreen(rgb)) + Word("blue", qBlue(rgb)) + ";";
    rtf += "}\n";
    rtf += Word("paperw", FPageWidth) + Word("paperh", FPageHeight) + Word("margl", FMargin) +
           Word("margr", FMargin) + Word("margt", FMargin) + Word("margb", FMargin) + "\n";
    rtf += FBody;
    rtf += "}\n";
    // The pointer is dropped because the caller's document may be gone before the writer is.
    FDocument = nullptr;
    return rtf;
}

void TRtfWriter::WriteFrameContent(const QTextFrame* aFrame, bool aInTable)
{
    for (auto it = aFrame->begin(); !it.atEnd(); ++it)
    {
        if (const QTextFrame* child = it.currentFrame())
            WriteChildFrame(child, aInTable);
        else
        {
            // A copy of the iterator looks one step ahead. Last here means last in this frame, not
            // in the document, so a closing empty paragraph of the frame is still written.
            auto next = it;
            ++next;
            if (!TakesNoRoom(it.currentBlock(), next.atEnd()))
                WriteBlock(it.currentBlock(), aInTable, TBlockEnd::Paragraph);
        }
    }
}

void TRtfWriter::WriteChildFrame(const QTextFrame* aFrame, bool aInTable)
{
    // Frames other than tables have no RTF counterpart: their content flows
    // into the text. A table inside a table cell is flattened the same way.
    const auto* table = qobject_cast<const QTextTable*>(aFrame);
    if (!table)
        WriteFrameContent(aFrame, aInTable);
    else if (!aInTable)
        WriteTable(table);
    else
    {
        // The inner cells follow each other row by row as paragraphs of the outer cell. They end
        // in \par because a \cell here would close the outer cell too early.
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column)
            {
                const QTextTableCell cell = table->cellAt(row, column);
                // cellAt returns the same cell for each position a merged cell covers, and only
                // its top left one matches. A cell over rows 0 and 1 is written at row 0 and
                // skipped at row 1.
                if (cell.row() == row && cell.column() == column)
                    WriteCellContent(cell, TBlockEnd::Paragraph);
            }
    }
}

// The cell's last paragraph ends with aLastEnd: \cell when WriteTable writes a real cell, \par
// when a nested table is flattened. \cell stands in place of the paragraph mark, as both together
// would leave an empty line at the foot of the cell.
void TRtfWriter::WriteCellContent(const QTextTableCell& aCell, TBlockEnd aLastEnd)
{
    const QTextBlock last = aCell.lastCursorPosition().block();
    for (auto it = aCell.begin(); !it.atEnd(); ++it)
    {
        if (const QTextFrame* child = it.currentFrame())
            WriteChildFrame(child, true);
        else
        {
            const QTextBlock block = it.currentBlock();
            WriteBlock(block, true, block == last ? aLastEnd : TBlockEnd::Paragraph);
        }
    }
}

void TRtfWriter::WriteTable(const QTextTable* aTable)
{
    const QTextTableFormat format = aTable->format();
    // A table without a width of its own fills the text width. At 50 percent it gets 9638 * 0.5 =
    // 4819 twips.
    int tableWidth = TextWidthTwips();
    if (format.width().type() == QTextLength::FixedLength)
        tableWidth = PixelsToTwips(format.width().rawValue());
    else if (format.width().type() == QTextLength::PercentageLength)
        tableWidth = int(tableWidth * format.width().rawValue() / 100.0);

    // Column widths: fixed and percentage constraints first, the rest shared
    // by the variable columns.
    const int columns = aTable->columns();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // -1 marks a column without a width of its own, since 0 is a width a constraint can give.
    QList<int> widths(columns, -1);
    int used = 0;
    int variable = 0;
    for (int column = 0; column < columns; ++column)
    {
        // When the list is shorter than the table, value() gives a default length, which is of
        // variable type, so the column joins those that share the rest.
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::FixedLength)
            widths[column] = PixelsToTwips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[column] = int(tableWidth * length.rawValue() / 100.0);
        if (widths[column] >= 0)
            used += widths[column];
        else
            ++variable;
    }
    // With 9638 twips and three columns, one of them fixed at 100 pixels or 1500 twips, the other
    // two get (9638 - 1500) / 2 = 4069 each. The floor of 720 keeps half an inch for each variable
    // column even when the fixed ones use up the width; the table then grows wider than
    // tableWidth.
    const int share = variable > 0 ? std::max((tableWidth - used) / variable, 720) : 0;
    // \cellx wants the right edge of a cell, not its width, so the widths are summed up: 1500,
    // 4069 and 4069 give 1500, 5569 and 9638.
    QList<int> rightEdges(columns);
    int edge = 0;
    for (int column = 0; column < columns; ++column)
    {
        edge += widths[column] >= 0 ? widths[column] : share;
        rightEdges[column] = edge;
    }

    QByteArray borders;
    if (format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None)
    {
        // One line definition serves all four sides of each cell; a border of 1 pixel gives
        // \brdrw15.
        const QByteArray line = "\\brdrs" + Word("brdrw", PixelsToTwips(format.border()));
        borders = "\\clbrdrt" + line + "\\clbrdrl" + line + "\\clbrdrb" + line + "\\clbrdrr" + line;
    }

    for (int row = 0; row < aTable->rows(); ++row)
    {
        // The row's definition first, then the cells' content.
        FBody += "\\trowd" + Word("trgaph", PixelsToTwips(format.cellPadding())) + "\\trleft0";
        if (format.alignment() & Qt::AlignHCenter)
            FBody += "\\trqc";
        else if (format.alignment() & Qt::AlignRight)
            FBody += "\\trqr";
        for (int column = 0; column < columns;)
        {
            const QTextTableCell cell = aTable->cellAt(row, column);
            // The loop steps by the span, so a cell merged across columns is defined once, as one
            // wide cell. At least 1 keeps the loop moving.
            const int span = std::max(cell.columnSpan(), 1);
            // A cell merged over rows starts with \clvmgf in its first row, and each row below
            // repeats it with \clvmrg.
            if (cell.row() != row)
                FBody += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                FBody += "\\clvmgf";
            FBody += borders;
            const QTextCharFormat cellFormat = cell.format();
            if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) &&
                cellFormat.background().style() != Qt::NoBrush)
                FBody += Word("clcbpat", ColorIndex(cellFormat.background().color()));
            // The right edge is that of the last column covered: a span of 2 from column 0 takes
            // rightEdges[1]. The min keeps the index inside the list.
            FBody += Word("cellx", rightEdges[std::min(column + span, columns) - 1]);
            column += span;
        }
        FBody += "\n";
        // This loop must take the same steps as the one above, because a row needs as many \cell
        // marks as it has \cellx definitions.
        for (int column = 0; column < columns;)
        {
            const QTextTableCell cell = aTable->cellAt(row, column);
            if (cell.row() != row)
                FBody += "\\pard\\intbl\\cell\n"; // covered by the cell above
            else
                WriteCellContent(cell, TBlockEnd::Cell);
            column += std::max(cell.columnSpan(), 1);
        }
        FBody += "\\row\n";
    }
}

void TRtfWriter::WriteBlock(const QTextBlock& aBlock, bool aInTable, TBlockEnd aEnd)
{
    const QTextBlockFormat format = aBlock.blockFormat();
    // \pard resets the paragraph properties, which would otherwise carry over from the paragraph
    // before. That is why values of 0 can be left out below.
    QByteArray paragraph = "\\pard";
    if (aInTable)
        paragraph += "\\intbl";
    paragraph += AlignmentWord(format.alignment());

    qreal left = format.leftMargin() + format.indent() * FDocument->indentWidth();
    qreal first = format.textIndent();
    QString marker;
    if (const QTextList* list = aBlock.textList())
    {
        marker = list->itemText(aBlock);
        if (marker.isEmpty())
            marker = QString(QChar(0x2022));
        // The marker hangs in front of the text. With an indent width of 40 pixels and list indent
        // 1, the left edge is 40 pixels (\li600) and the first line starts 20 pixels before it
        // (\fi-300); the tab after the marker leads back to the left edge. The block's own text
        // indent is replaced.
        left += std::max(list->format().indent(), 1) * FDocument->indentWidth();
        first = -FDocument->indentWidth() / 2;
    }
    if (first != 0)
        paragraph += Word("fi", PixelsToTwips(first));
    if (left != 0)
        paragraph += Word("li", PixelsToTwips(left));
    if (format.rightMargin() != 0)
        paragraph += Word("ri", PixelsToTwips(format.rightMargin()));
    if (format.topMargin() != 0)
        paragraph += Word("sb", PixelsToTwips(format.topMargin()));
    if (format.bottomMargin() != 0)
        paragraph += Word("sa", PixelsToTwips(format.bottomMargin()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        paragraph += Word("cbpat", ColorIndex(format.background().color()));
    // A horizontal rule becomes the bottom border of its paragraph, 10 twips or half a point
    // thick.
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        paragraph += "\\brdrb\\brdrs\\brdrw10\\brsp20";

    // The paragraph mark carries the block's font, so empty lines keep their
    // height; runs only name what differs from it.
    const QFont markFont = ResolvedFont(aBlock.charFormat().font());
    const int markFontIndex = FontIndex(markFont.family());
    const int markSize = HalfPoints(markFont);
    // The closing space is needed because text may follow at once: without it, \fs24 before a text
    // starting with 7 would read as size 247.
    paragraph += Word("f", markFontIndex) + Word("fs", markSize) + " ";
    FBody += paragraph;
    if (!marker.isEmpty())
        FBody += EscapeText(marker) + "\\tab ";

    for (auto it = aBlock.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat charFormat = fragment.charFormat();
        const QString text = fragment.text();
        if (charFormat.isImageFormat())
        {
            // Equal pictures side by side can share one fragment, so the characters are counted
            // rather than the fragment.
            for (const QChar ch : text)
                if (ch.unicode() == ObjectReplacement)
                    WriteImage(charFormat.toImageFormat());
            continue;
        }

        const QFont font = ResolvedFont(charFormat.font());
        QByteArray words;
        const int fontIndex = FontIndex(font.family());
        if (fontIndex != markFontIndex)
            words += Word("f", fontIndex);
        if (HalfPoints(font) != markSize)
            words += Word("fs", HalfPoints(font));
        if (font.bold())
            words += "\\b";
        if (font.italic())
            words += "\\i";
        if (font.underline())
            words += "\\ul";
        if (font.strikeOut())
            words += "\\strike";
        if (charFormat.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            words += "\\super";
        else if (charFormat.verticalAlignment() == QTextCharFormat::AlignSubScript)
            words += "\\sub";
        if (charFormat.hasProperty(QTextFormat::ForegroundBrush) &&
            charFormat.foreground().style() != Qt::NoBrush)
            words += Word("cf", ColorIndex(charFormat.foreground().color()));
        if (charFormat.hasProperty(QTextFormat::BackgroundBrush) &&
            charFormat.background().style() != Qt::NoBrush)
            words += Word("highlight", ColorIndex(charFormat.background().color()));

        // The braces confine the words to this run, so nothing has to be switched off afterwards:
        // a bold Hi becomes {\b Hi}. A run that differs in nothing from the mark goes without
        // braces.
        QByteArray run =
            words.isEmpty() ? EscapeText(text) : "{" + words + " " + EscapeText(text) + "}";
        if (charFormat.isAnchor() && !charFormat.anchorHref().isEmpty())
        {
            QString target = charFormat.anchorHref();
            // A quotation mark would end the field's quoted target early, so it is
            // percent-encoded.
            target.replace('"', QStringLiteral("%22"));
            run = "{\\field{\\*\\fldinst{HYPERLINK \"" + EscapeText(target) + "\"}}{\\fldrslt{" +
                  run + "}}}";
        }
        FBody += run;
    }

    switch (aEnd)
    {
    case TBlockEnd::Paragraph:
        FBody += "\\par\n";
        break;
    case TBlockEnd::Cell:
        FBody += "\\cell\n";
        break;
    case TBlockEnd::Nothing:
        // Readers ignore a bare line break; it only separates the lines of the source.
        FBody += "\n";
        break;
    }
}

void TRtfWriter::WriteImage(const QTextImageFormat& aFormat)
{
    const QImage image = DocumentImage(*FDocument, aFormat.name());
    const QByteArray png = ImageToPng(image);
    // A picture that yields no PNG data is left out, with nothing in its place.
    if (png.isEmpty())
        return;

    // The shown size: the format's, one side scaled along when only the other
    // is given, else the picture's own.
    qreal width = aFormat.width();
    qreal height = aFormat.height();
    // A 200 by 100 picture with only a height of 50 gets the width 50 * 200 / 100 = 100.
    if (width <= 0 && height > 0)
        width = height * image.width() / image.height();
    else if (height <= 0 && width > 0)
        height = width * image.height() / image.width();
    if (width <= 0 || height <= 0)
    {
        width = image.width();
        height = image.height();
    }

    // \picw and \pich give the picture's own pixels, the goal words the shown size in twips: 100
    // pixels wide gives \picwgoal1500.
    FBody += "{\\pict\\pngblip" + Word("picw", image.width()) + Word("pich", image.height()) +
             Word("picwgoal", PixelsToTwips(width)) + Word("pichgoal", PixelsToTwips(height)) +
             "\n";
    const QByteArray hex = png.toHex();
    // Each line holds 128 digits, or 64 bytes, and the last may be shorter. Readers skip the line
    // breaks between the digits.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        FBody += hex.mid(i, 128) + "\n";
    FBody += "}";
}
