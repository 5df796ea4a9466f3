/*
 * Checks how a note's stored bytes become a QTextDocument and back. SaveNoteDocument turns a
 * document into container bytes; LoadNoteDocument reads those bytes, plain text or HTML, and its
 * return value tells whether the note was read in full. The tests feed it round trips, foreign
 * formats, cut containers, extreme layout numbers, pictures that name a file, and deeply nested
 * tables. Helpers build the bytes (InContainer, NestedTables, Hostile) or inspect the result
 * (FormatAt, AllFormats). Several tests lay the document out after loading, because a bad number
 * or deep nesting costs its time there and not in the load.
 */
#include "uDocumentLimits.h"
#include "uNoteDocument.h"
#include "uTextDocuments.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>
#include <functional>

#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
// A cursor reports the format of the character before its position, so position 2 reads the second
// letter, the "o" of "Bold", and position 0 would not name a letter of its own.
QTextCharFormat FormatAt(const QTextDocument& aDocument, int aPosition)
{
    // QTextCursor takes a non-const document. The cast is harmless here because the cursor is
    // moved and read but not used to edit.
    QTextCursor cursor(const_cast<QTextDocument*>(&aDocument));
    cursor.setPosition(aPosition);
    return cursor.charFormat();
}

// Formats, link and picture share one document, so a loss in one part of the stored form cannot
// hide behind a test of another.
TEST(NoteDocument, KeepsTextFormatsLinksAndPictures)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    cursor.insertText("Bold", bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://example.com/a%20b");
    cursor.insertText(" link", link);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // The picture's bytes live in the document's resources; the text holds just the name "pic1".
    // Both must be stored for the copy to show it.
    source.addResource(QTextDocument::ImageResource, QUrl("pic1"), picture);
    QTextImageFormat image;
    image.setName("pic1");
    cursor.insertImage(image);

    QTextDocument copy;
    ASSERT_TRUE(LoadNoteDocument(copy, SaveNoteDocument(source)));
    // The inserted picture is itself one character in the text, at index 9, so the comparison
    // stops after the nine letters of "Bold link".
    EXPECT_EQ(copy.toPlainText().left(9), "Bold link");
    EXPECT_EQ(FormatAt(copy, 2).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(copy, 2).fontPointSize(), 14);
    // Position 7 reads the "i" of "link". The address must come back with %20 still encoded, not
    // turned into a blank.
    EXPECT_EQ(FormatAt(copy, 7).anchorHref(), "http://example.com/a%20b");
    const QImage back = DocumentImage(copy, "pic1");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(7, 5));
    // An exact colour comparison holds only if the picture is stored without loss; a lossy format
    // could shift the channels slightly.
    EXPECT_EQ(back.pixelColor(3, 3), QColor(10, 200, 30));
}

struct TForeignCase
{
    const char* Name;
    QByteArray Bytes;
    QString Text;
    bool Bold;
};

// Bytes that were not written by SaveNoteDocument: an empty field, plain text, UTF-8 and HTML.
// Each must load as a readable note.
class NoteDocumentForeign : public ::testing::TestWithParam<TForeignCase>
{
};

TEST_P(NoteDocumentForeign, ReadsWhatTheFieldHolds)
{
    QTextDocument document;
    // Old content has to be replaced by the load. The Empty case depends on this: a load that did
    // nothing would leave "left over" behind.
    document.setPlainText("left over");
    ASSERT_TRUE(LoadNoteDocument(document, GetParam().Bytes));
    EXPECT_EQ(document.toPlainText(), GetParam().Text);
    if (GetParam().Bold)
    {
        // Position 1 reads the first character, the "H" of "Hi".
        EXPECT_EQ(FormatAt(document, 1).fontWeight(), QFont::Bold);
    }
}

// PlainText contains "<two>" and must come back literally, so angle brackets alone do not make a
// note HTML. The Utf8 literals are split before the final "e" because "e" is a hexadecimal digit
// and would otherwise be taken into the escape \x9F.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NoteDocumentForeign,
    ::testing::Values(TForeignCase{"Empty", QByteArray(), QString(), false},
                      TForeignCase{"PlainText", QByteArray("one <two>\nthree"),
                                   QString("one <two>\nthree"), false},
                      TForeignCase{"Utf8",
                                   QByteArray("Gr\xC3\xBC\xC3\x9F"
                                              "e"),
                                   QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                     "e"),
                                   false},
                      TForeignCase{"Html", QByteArray("<html><body><b>Hi</b></body></html>"),
                                   QString("Hi"), true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A cut container must not fall back to being shown as plain text: the load returns false and
// leaves the document empty, without the earlier text.
TEST(NoteDocument, DamagedContainerIsRefused)
{
    QTextDocument source;
    source.setPlainText("Some longer note text");
    const QByteArray bytes = SaveNoteDocument(source);
    // Two cuts: one after 12 bytes, near the start, and one five bytes short of the end, where
    // most of the content is still there. A reader that checked just the beginning would accept
    // the second.
    for (const QByteArray& damaged : {bytes.left(12), bytes.left(bytes.size() - 5)})
    {
        QTextDocument document;
        document.setPlainText("left over");
        EXPECT_FALSE(LoadNoteDocument(document, damaged));
        EXPECT_TRUE(document.isEmpty());
    }
}

// Notes whose layout numbers are far out of bounds, as a damaged or hostile
// field may hold them: they load clamped, and lay out at once.
struct THostileCase
{
    const char* Name;
    QByteArray Bytes;
};

// Runs the HTML through Qt's own parser and SaveNoteDocument, so the extreme values reach the
// loader in the container form rather than as raw HTML.
QByteArray InContainer(const QString& aHtml)
{
    QTextDocument document;
    document.setHtml(aHtml);
    return SaveNoteDocument(document);
}

// Collects formats in two passes, since no single walk reaches them all: frames and table cells
// through the frame tree, then blocks and text fragments through the block list. Duplicates may
// occur and do no harm, as the caller checks each entry by itself.
QList<QTextFormat> AllFormats(QTextDocument& aDocument)
{
    QList<QTextFormat> formats;
    // Held in a std::function so that the lambda can call itself by name for child frames.
    std::function<void(QTextFrame*)> frames = [&](QTextFrame* aFrame)
    {
        formats << aFrame->frameFormat();
        // Cell formats are not part of the table's frame format and need their own loop. A merged
        // cell is returned for each grid position it covers.
        if (auto* table = qobject_cast<QTextTable*>(aFrame))
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column)
                    formats << table->cellAt(row, column).format();
        for (QTextFrame* child : aFrame->childFrames())
            frames(child);
    };
    frames(aDocument.rootFrame());
    // The block list runs through the whole document, including text inside table cells, so this
    // loop needs no recursion.
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
    {
        formats << block.blockFormat() << block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats << it.fragment().charFormat();
    }
    return formats;
}

class NoteDocumentHostile : public ::testing::TestWithParam<THostileCase>
{
};

TEST_P(NoteDocumentHostile, LoadsClampedAndLaysOutAtOnce)
{
    QTextDocument document;
    ASSERT_TRUE(LoadNoteDocument(document, GetParam().Bytes));
    for (const QTextFormat& format : AllFormats(document))
    {
        const QMap<int, QVariant> properties = format.properties();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        {
            // Distances are stored as doubles; properties of other types are skipped here, and the
            // integer block indent gets its own check below.
            if (it.value().typeId() != QMetaType::Double)
                continue;
            const double value = it.value().toDouble();
            // Infinity and NaN are ruled out for each double property, whatever its key. The key
            // is printed in hexadecimal, the way Qt's headers list the property numbers.
            EXPECT_TRUE(std::isfinite(value)) << std::hex << it.key();
            if (it.key() == QTextFormat::TableCellSpacing ||
                it.key() == QTextFormat::TableCellPadding ||
                it.key() == QTextFormat::BlockLeftMargin || it.key() == QTextFormat::TextIndent)
            {
                // Being finite is not enough: 1e30 from the CellSpacingAsForeignHtml case would
                // pass the check above. The absolute value is taken so that a large negative
                // margin fails too.
                EXPECT_LE(std::fabs(value), MaxLayoutDistance) << std::hex << it.key();
            }
        }
        if (format.hasProperty(QTextFormat::ImageWidth))
        {
            EXPECT_LE(format.doubleProperty(QTextFormat::ImageWidth), MaxLayoutLength);
        }
        if (format.hasProperty(QTextFormat::BlockIndent))
        {
            EXPECT_LE(format.intProperty(QTextFormat::BlockIndent), MaxIndentLevel);
        }
    }
    // A text width followed by documentSize() forces a complete layout; the page size then forces
    // a second one with page breaks. With unclamped numbers these steps are where the test would
    // stall.
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
    document.setPageSize(QSizeF(794, 1123));
    EXPECT_GE(document.pageCount(), 1);
}

// Cases with InContainer go through the saved form, the others enter as raw HTML, so clamping is
// needed on both ways in. NestedTables uses a smaller spacing, 100000, but twice, one table inside
// the other.
INSTANTIATE_TEST_SUITE_P(
    Notes, NoteDocumentHostile,
    ::testing::Values(
        THostileCase{"CellSpacingInAContainer",
                     InContainer("<table cellspacing=\"1000000000\"><tr><td>a</td></tr></table>")},
        THostileCase{"CellPaddingInAContainer",
                     InContainer("<table cellpadding=\"1000000000\"><tr><td>a</td><td>b</td></tr>"
                                 "</table>")},
        THostileCase{"CellSpacingAsForeignHtml",
                     QByteArray("<html><body><table cellspacing=\"1e30\" border=\"1\"><tr><td>a"
                                "</td></tr></table></body></html>")},
        THostileCase{"CellPaddingInStyle",
                     QByteArray("<html><body><table><tr><td style=\"padding:1000000000px\">a</td>"
                                "</tr></table></body></html>")},
        THostileCase{"MarginAndIndent",
                     QByteArray("<html><body><p style=\"margin-left:1000000000px; text-indent:"
                                "1000000000px; -qt-block-indent:1000000000\">a</p></body></html>")},
        THostileCase{"PictureSize",
                     QByteArray("<html><body><img src=\"data:,x\" width=\"1000000000\" "
                                "height=\"1000000000\"></body></html>")},
        THostileCase{"NestedTables",
                     InContainer("<table cellspacing=\"100000\"><tr><td><table cellspacing=\""
                                 "100000\"><tr><td>a</td></tr></table></td></tr></table>")}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(NoteDocument, PicturesComeOnlyFromTheNote)
{
    // A note naming a file (or a device) on disk does not read it.
    QTemporaryDir folder;
    // The picture really exists and is readable, so a null result later means that the loader did
    // not fetch it, not that there was nothing to fetch.
    QImage outside(5, 5, QImage::Format_RGB32);
    outside.fill(Qt::red);
    const QString file = folder.filePath("outside.png");
    ASSERT_TRUE(outside.save(file));
    const QString html = "<html><body><img src=\"" + file + "\"></body></html>";
    // A container that holds no picture (its writer would have stored the file's).
    QByteArray container("QORNOTE\x1A", 8);
    // Append makes the stream continue after the eight bytes of the mark; without it, writing
    // would start at the front and overwrite them.
    QDataStream out(&container, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_4);
    // The HTML goes in as a QString, in the stream's own string format, and the closing zero is
    // followed by no picture data.
    out << quint32(1) << html << quint32(0);
    // The same HTML is tried bare and inside the container, since the file name must be left alone
    // in both forms.
    for (const QByteArray& bytes : {html.toUtf8(), container})
    {
        QTextDocument document;
        ASSERT_TRUE(LoadNoteDocument(document, bytes));
        EXPECT_TRUE(DocumentImage(document, file).isNull());
        // Layout asks the document for the picture again, so this also shows that a missing one
        // does not upset it.
        document.setTextWidth(600);
        document.documentLayout()->documentSize();
    }
}

// Each level opens a table inside the wide second cell of the one before, and each closing adds a
// row of three cells. One level adds one frame, so NestedTables(MaxFrameDepth) lies exactly on the
// limit.
QByteArray NestedTables(int aDepth)
{
    QByteArray html = "<html><body>";
    for (int i = 0; i < aDepth; ++i)
        html += "<table border=\"1\"><tr><td>level</td><td colspan=\"2\">";
    html += "deepest";
    for (int i = 0; i < aDepth; ++i)
        html += "</td></tr><tr><td>a</td><td>b</td><td>c</td></tr></table>";
    return html + "</body></html>";
}

// QOR_HOSTILE_DIR is a string literal from the build, joined to the "/" at compile time. EXPECT is
// used because ASSERT cannot stand in a function that returns a value. If the file is missing, the
// empty bytes would load as an empty note and the case expecting false would fail as well.
QByteArray Hostile(const char* aName)
{
    QFile file(QStringLiteral(QOR_HOSTILE_DIR "/") + aName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aName;
    return file.readAll();
}

struct TNestingCase
{
    const char* Name;
    QByteArray Bytes;
    // The return value expected from LoadNoteDocument. False here still comes with text to show,
    // unlike the damaged containers above, which leave the document empty.
    bool Readable;
};

class NoteDocumentNesting : public ::testing::TestWithParam<TNestingCase>
{
};

// Nested tables take layout time that grows steeply with their depth; past
// the limit the note shows its text only and is not to be written back.
TEST_P(NoteDocumentNesting, DeepTablesLeaveTheTextOnly)
{
    QTextDocument document;
    EXPECT_EQ(LoadNoteDocument(document, GetParam().Bytes), GetParam().Readable);
    EXPECT_LE(FrameDepth(document), MaxFrameDepth);
    if (!GetParam().Readable)
    {
        // Not just the levels beyond the limit go: no table at all is left under the root frame.
        EXPECT_TRUE(document.rootFrame()->childFrames().isEmpty());
    }
    EXPECT_FALSE(document.toPlainText().isEmpty());
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
    document.setPageSize(QSizeF(794, 1123));
    EXPECT_GE(document.pageCount(), 1);
}

// The first two cases pin the limit from both sides, one table apart. The container case shows
// that the depth is also checked when the tables come from the saved form.
INSTANTIATE_TEST_SUITE_P(
    Depths, NoteDocumentNesting,
    ::testing::Values(TNestingCase{"AtTheLimit", NestedTables(MaxFrameDepth), true},
                      TNestingCase{"BeyondTheLimit", NestedTables(MaxFrameDepth + 1), false},
                      TNestingCase{"BeyondTheLimitInAContainer",
                                   InContainer(QString::fromUtf8(NestedTables(20))), false},
                      // Found by fuzzing: twelve and eight tables nested by damaged notes.
                      TNestingCase{"FoundByFuzzing", Hostile("note-nested-tables.bin"), false},
                      TNestingCase{"FoundByFuzzingAgain", Hostile("note-nested-tables-2.bin"),
                                   false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace
