/*
 * Checks what TRtfWriter makes of single strings and of whole documents. The document tests build
 * a QTextDocument through a QTextCursor, write it and compare the bytes, or read them back with
 * TRtfTestReader to look at text, control words and pictures. Exact bytes pin the layout; the
 * reader's counts leave it free. Expected lengths are in twips, 15 to a pixel, and font sizes in
 * half-points.
 */
#include "TRtfWriter.h"
#include "TRtfTestReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Fixes the default font, because it shows up in the output: Arial at 10 points becomes \f0 and
// \fs20. With the application's own font the expected bytes would depend on the machine.
std::unique_ptr<QTextDocument> NewDocument()
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    document->setDefaultFont(font);
    return document;
}

// Sets the weight and nothing else, so the run's expected group holds \b without a font or a size.
QTextCharFormat Bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

const QByteArray Header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                          "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\n";
// Leaves 11906 - 2 * 1134 = 9638 twips for a line, which is also the right edge of the last column
// in the table test.
const QByteArray Page = "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
} // namespace

struct TEscapeCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* Name;
    QString Text;
    QByteArray Expected;
};

class RtfEscapeTest : public ::testing::TestWithParam<TEscapeCase>
{
};

TEST_P(RtfEscapeTest, WritesSevenBitText)
{
    EXPECT_EQ(TRtfWriter::EscapeText(GetParam().Text), GetParam().Expected);
}

// The numbers are UTF-16 units, so a character outside the basic plane takes two. U+D55C is 54620
// and is written as 54620 - 65536 = -10916; U+1F600 is the pair D83D DE00, written as -10179 and
// -8704.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfEscapeTest,
    ::testing::Values(
        TEscapeCase{"Plain", "Hello, World!", "Hello, World!"},
        TEscapeCase{"Specials", "a\\b{c}", "a\\\\b\\{c\\}"},
        TEscapeCase{"TabAndLineBreak", QString("a\tb") + QChar(0x2028) + "c", "a\\tab b\\line c"},
        TEscapeCase{"Latin1", QString::fromUtf8("Grüße"), "Gr\\u252?\\u223?e"},
        TEscapeCase{"Euro", QString::fromUtf8("5 €"), "5 \\u8364?"},
        // Above 32767 the value is written as a signed 16-bit number.
        TEscapeCase{"Hangul", QString::fromUtf8("한"), "\\u-10916?"},
        TEscapeCase{"OutsideTheBasicPlane", QString::fromUtf8("😀"), "\\u-10179?\\u-8704?"},
        TEscapeCase{"ControlCharactersDropped", QString("a") + QChar(0x01) + "b", "ab"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Pins the complete output: tables of fonts and colours gathered from the runs, then one line per
// paragraph. Runs in the default format stand bare, while a run that differs gets a group holding
// just its differences, so nothing has to be switched off after it.
TEST(TRtfWriterTest, WritesAFormattedDocumentExactly)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    cursor.insertText("Hello ");
    cursor.insertText("bold", Bold());
    // The empty format ends the bold; without it the text would take over the format at the
    // cursor.
    cursor.insertText(" and ", QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontItalic(true);
    cursor.insertText("red", red);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The second argument does the same for the red italics, which would otherwise run on into the
    // new paragraph.
    cursor.insertBlock(centred, QTextCharFormat());
    cursor.insertText(QString::fromUtf8("Grüße € "));
    QTextCharFormat big;
    big.setFontFamilies({QStringLiteral("Courier New")});
    // 14 points are 28 half-points, hence \fs28. The family is the second one met, hence \f1.
    big.setFontPointSize(14);
    big.setFontUnderline(true);
    cursor.insertText("code", big);

    // A fresh block format ends the centring, which insertBlock() without arguments would carry
    // on.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QString("a\tb") + QChar(0x2028) + "c");

    // The colour table opens with an empty entry for the default colour, so red is colour 1. \par
    // stands between paragraphs only; one after the last would add an empty paragraph for a
    // reader.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Courier New;}}\n"
        "{\\colortbl;\\red255\\green0\\blue0;}\n" +
        Page +
        "\\pard\\ql\\f0\\fs20 Hello {\\b bold} and {\\i\\cf1 red}\\par\n"
        "\\pard\\qc\\f0\\fs20 Gr\\u252?\\u223?e \\u8364? {\\f1\\fs28\\ul code}\\par\n"
        "\\pard\\ql\\f0\\fs20 a\\tab b\\line c\n"
        "}\n";
    EXPECT_EQ(TRtfWriter().Write(*document), expected);
}

// A QTextDocument has at least one block, so a \pard line is expected even here. Without colours
// the table keeps its empty first entry.
TEST(TRtfWriterTest, AnEmptyDocumentIsOneEmptyParagraph)
{
    auto document = NewDocument();
    EXPECT_EQ(TRtfWriter().Write(*document),
              Header + "{\\colortbl;}\n" + Page + "\\pard\\ql\\f0\\fs20 \n}\n");
}

TEST(TRtfWriterTest, ParagraphSettingsBecomeControlWords)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignRight);
    // Margins and indent are pixels, each times 15: 20 gives li300, 10 gives ri150, 4 gives sb60,
    // 8 gives sa120 and the indent of 12 gives fi180.
    format.setLeftMargin(20);
    format.setRightMargin(10);
    format.setTopMargin(4);
    format.setBottomMargin(8);
    format.setTextIndent(12);
    format.setBackground(QColor(0, 0, 128));
    cursor.setBlockFormat(format);
    cursor.insertText("right");
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    // Qt marks a horizontal rule by this property. The length is a default QTextLength here, and
    // the bottom border is still expected.
    justified.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength());
    cursor.insertBlock(justified);
    cursor.insertText("ruled");

    const TRtfTestReader rtf(TRtfWriter().Write(*document));
    ASSERT_TRUE(rtf.Balanced);
    // A count of exactly one also shows that the second paragraph doesn't repeat the margins or
    // the background of the first.
    for (const char* word : {"qr", "li300", "ri150", "sb60", "sa120", "fi180", "cbpat1", "qj",
                             "brdrb", "red0", "green0", "blue128"})
        EXPECT_EQ(rtf.CountOf(word), 1) << word;
    EXPECT_EQ(rtf.Text, "right\nruled");
}

TEST(TRtfWriterTest, TablesKeepTheirColumnsAndCells)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    cursor.insertText("Before");
    QTextTableFormat format;
    // Qt gives tables a border of 1 by default, so it has to be switched off for the clbrdr check
    // below.
    format.setBorder(0);
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 180),
                                      QTextLength(QTextLength::FixedLength, 60), QTextLength()});
    QTextTable* table = cursor.insertTable(2, 3, format);
    table->cellAt(0, 0).firstCursorPosition().insertText("A");
    table->cellAt(0, 1).firstCursorPosition().insertText("Job: ");
    QTextCursor value = table->cellAt(0, 2).firstCursorPosition();
    value.insertText("first");
    // A second paragraph inside the cell: it reads as "\n", while the cell's end reads as "\t".
    value.insertBlock();
    value.insertText("second");
    table->cellAt(1, 2).firstCursorPosition().insertText("z");
    // insertTable leaves the cursor in the first cell. The end of the document is the paragraph
    // that Qt keeps after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("After");

    const QByteArray written = TRtfWriter().Write(*document);
    const TRtfTestReader rtf(written);
    ASSERT_TRUE(rtf.Balanced);
    EXPECT_EQ(rtf.CountOf("trowd"), 2);
    EXPECT_EQ(rtf.CountOf("row"), 2);
    EXPECT_EQ(rtf.CountOf("cell"), 6);
    // 180 and 60 pixels at 15 twips each; the rest of the 9638 twips line.
    EXPECT_TRUE(written.contains("\\cellx2700\\cellx3600\\cellx9638\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("clbrdr")); // no border asked for
    // Rows add no character of their own. Of the three tabs after "second", one closes its cell
    // and two are the empty cells that begin the second row.
    EXPECT_EQ(rtf.Text, "Before\nA\tJob: \tfirst\nsecond\t\t\tz\tAfter");
}

// Qt puts an empty paragraph after a table. It is expected to vanish when another paragraph
// follows, and to stay when it ends the document, has text or carries a line itself.
TEST(TRtfWriterTest, TheEmptyParagraphAfterATableOpensNoLine)
{
    // What follows the table and what the RTF text reads.
    struct TCase
    {
        const char* Case;
        std::function<void(QTextCursor&)> After;
        const char* Text;
        int Paragraphs; // the cell's included
        int Lines;
    };
    QTextBlockFormat line;
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    // The paragraph counts are "Before", the cell's "z" and what follows. Only the last case
    // reaches four, because the ruled empty paragraph is kept in front of "After".
    const TCase cases[] = {
        {"a paragraph",
         [](QTextCursor& aAt)
         {
             aAt.insertBlock();
             aAt.insertText("After");
         },
         "Before\nz\tAfter", 3, 0},
        {"a line", [&line](QTextCursor& aAt) { aAt.insertBlock(line); }, "Before\nz\t", 3, 1},
        {"nothing: it ends the text", [](QTextCursor&) {}, "Before\nz\t", 3, 0},
        {"text typed right after it", [](QTextCursor& aAt) { aAt.insertText("After"); },
         "Before\nz\tAfter", 3, 0},
        {"a line on the empty paragraph itself",
         [&line](QTextCursor& aAt)
         {
             aAt.setBlockFormat(line);
             // The fresh format keeps the rule from passing to the paragraph of "After", which
             // would make two lines.
             aAt.insertBlock(QTextBlockFormat());
             aAt.insertText("After");
         },
         "Before\nz\t\nAfter", 4, 1},
    };
    for (const TCase& test : cases)
    {
        auto document = NewDocument();
        QTextCursor cursor(document.get());
        cursor.insertText("Before");
        cursor.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText("z");
        cursor.movePosition(QTextCursor::End);
        test.After(cursor);
        const QByteArray written = TRtfWriter().Write(*document);
        const TRtfTestReader rtf(written);
        EXPECT_EQ(rtf.Text, QString::fromLatin1(test.Text)) << test.Case << "\n"
                                                            << written.toStdString();
        EXPECT_EQ(rtf.CountOf("pard"), test.Paragraphs) << test.Case;
        EXPECT_EQ(rtf.CountOf("brdrb"), test.Lines) << test.Case;
    }
}

TEST(TRtfWriterTest, MergedCellsSpanTheirColumnsAndRows)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    QTextTableFormat format;
    format.setBorder(1);
    QTextTable* table = cursor.insertTable(2, 3, format);
    // The arguments are first row, first column, number of rows and number of columns, so one
    // column stays unmerged on the right.
    table->mergeCells(0, 0, 2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("big");
    table->cellAt(0, 2).firstCursorPosition().insertText("x");
    table->cellAt(1, 2).firstCursorPosition().insertText("y");

    const QByteArray written = TRtfWriter().Write(*document);
    const TRtfTestReader rtf(written);
    ASSERT_TRUE(rtf.Balanced);
    // Only the merge across rows is marked: clvmgf opens it in the first row and clvmrg continues
    // it in the second. Merged columns become one wide cell, so each row has two cells, four in
    // all, each with a top border.
    EXPECT_EQ(rtf.CountOf("clvmgf"), 1);
    EXPECT_EQ(rtf.CountOf("clvmrg"), 1);
    EXPECT_EQ(rtf.CountOf("cell"), 4);
    EXPECT_EQ(rtf.CountOf("clbrdrt"), 4);
    // The leading "\n" is the empty paragraph before the table. The continued cell of the second
    // row is empty and gives the bare tab before "y".
    EXPECT_EQ(rtf.Text, "\nbig\tx\t\ty\t");
}

TEST(TRtfWriterTest, PicturesGoAsHexadecimalPng)
{
    auto document = NewDocument();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 20));
    // The resource's address has to equal the image format's name below, as that is how the
    // picture is found.
    document->addResource(QTextDocument::ImageResource, QUrl("photo"), picture);
    QTextCursor cursor(document.get());
    cursor.insertText("Photo: ");
    QTextImageFormat image;
    image.setName("photo");
    // Only the width is set, so the height follows the picture's 3 to 2 shape: 6 by 4 pixels, or
    // 90 by 60 twips. picw and pich keep the stored size, 3 by 2.
    image.setWidth(6);
    cursor.insertImage(image);
    QTextImageFormat missing;
    missing.setName("nowhere");
    cursor.insertImage(missing);

    const QByteArray written = TRtfWriter().Write(*document);
    const TRtfTestReader rtf(written);
    ASSERT_TRUE(rtf.Balanced);
    EXPECT_TRUE(written.contains("{\\pict\\pngblip\\picw3\\pich2\\picwgoal90\\pichgoal60\n"));
    ASSERT_EQ(rtf.Pictures.size(), 1); // the missing picture is left out
    const QImage back = QImage::fromData(rtf.Pictures[0], "PNG");
    EXPECT_EQ(back.size(), QSize(3, 2));
    // PNG loses nothing, so the colour can be compared exactly, here at the bottom right pixel.
    EXPECT_EQ(back.pixelColor(2, 1), QColor(200, 10, 20));
    EXPECT_EQ(rtf.Text, "Photo: ");
}

TEST(TRtfWriterTest, LinksBecomeHyperlinkFields)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    cursor.insertText("See ");
    QTextCharFormat link;
    link.setAnchor(true);
    // A bare quotation mark would end the quoted argument of HYPERLINK early, so %22 is expected
    // in its place.
    link.setAnchorHref("https://example.com/a?b=\"c\"");
    cursor.insertText("here", link);

    const QByteArray written = TRtfWriter().Write(*document);
    EXPECT_TRUE(written.contains(
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/a?b=%22c%22\"}}{\\fldrslt{here}}}"))
        << written.toStdString();
    // The address belongs to the field's instruction and must not show up in the body text.
    EXPECT_EQ(TRtfTestReader(written).Text, "See here");
}

TEST(TRtfWriterTest, ListItemsGetTheirMarkers)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    // Puts the current block into the list; the block inserted after "one" inherits the membership
    // and gets number 2.
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText("one");
    cursor.insertBlock();
    cursor.insertText("two");

    const TRtfTestReader rtf(TRtfWriter().Write(*document));
    ASSERT_TRUE(rtf.Balanced);
    EXPECT_EQ(rtf.Text, "1.\tone\n2.\ttwo");
    // Each item has a hanging indent of 300 twips, which is 20 pixels.
    EXPECT_EQ(rtf.CountOf("fi-300"), 2);
}

TEST(TRtfWriterTest, SizesInPixelsAndSuperscripts)
{
    auto document = NewDocument();
    QTextCursor cursor(document.get());
    QTextCharFormat pixels;
    // 16 pixels are 240 twips, or 12 points, hence \fs24.
    pixels.setProperty(QTextFormat::FontPixelSize, 16);
    cursor.insertText("px", pixels);
    QTextCharFormat super;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    super.setBackground(QColor(255, 255, 0));
    cursor.insertText("2", super);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    cursor.insertText("x", struck);

    const QByteArray written = TRtfWriter().Write(*document);
    // The groups touch without a space between them, since a space there would become text. Yellow
    // is the first colour used, hence highlight1.
    EXPECT_TRUE(written.contains("{\\fs24 px}{\\super\\highlight1 2}{\\strike x}"))
        << written.toStdString();
}
