/*
 * Checks that a report document survives a save and a load, and that a faulty file is refused or
 * tamed. Good files come from SaveReportDocument; damaged ones are written element by element into
 * a QDataStream, wrapped by ReportBytes and put in a temporary folder for LoadReportDocument. Two
 * lists of cases drive the parameterised tests: damage that must raise EQorException and leave the
 * target document alone, and extreme numbers that must load bounded. The single tests cover object
 * indexes, picture lookup and long reports.
 */
#include "uReportFile.h"
#include "EQorException.h"
#include "TContactReportFixture.h"
#include "uDocumentLimits.h"
#include "uReportBytes.h"
#include "uTextDocuments.h"

#include <QAbstractTextDocumentLayout>
#include <QBitArray>
#include <QFile>
#include <QLinearGradient>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// GoogleTest makes a new fixture object for each test, so one test's files are never seen by
// another.
class ReportFileTest : public ContactReportTest
{
protected:
    QString File(const QString& aName) const { return FDir.path() + '/' + aName; }
    QTemporaryDir FDir;
};

TEST_F(ReportFileTest, SavedReportLoadsBackWithTablesAndPictures)
{
    const int person =
        AddContact({{"name", "John"}, {"job_title", "Clerk"}, {"picture", PngOfSize(300, 200)}});
    AddNumber(person, "456", Data().BusinessID(), Data().FixID());
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.BuildSingleReport(person);
    const QStringList shown = DumpReport(document);

    SaveReportDocument(document, File("report.rvf"));
    QTextDocument loaded;
    // Old text in the target makes the equal dump prove that loading replaces the content instead
    // of adding to it.
    loaded.setPlainText("before");
    LoadReportDocument(loaded, File("report.rvf"));

    // Paragraphs, styles, tables, lines and the picture come back as saved.
    EXPECT_EQ(DumpReport(loaded), shown);
    EXPECT_EQ(DocumentImage(loaded, "picture1").size(), QSize(225, 150));
}

TEST_F(ReportFileTest, UnreadableFilesRaiseAndKeepTheDocument)
{
    QFile bad(File("bad.rvf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\\rtf1 not ours}");
    bad.close();
    QFile cut(File("cut.rvf"));
    QTextDocument source;
    source.setPlainText("some report");
    SaveReportDocument(source, File("whole.rvf"));
    QFile whole(File("whole.rvf"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 20 bytes of a good file: the beginning is right, so the refusal has to come from
    // the missing rest.
    cut.write(whole.readAll().left(20));
    cut.close();

    for (const QString& name : {QString("bad.rvf"), QString("cut.rvf"), QString("missing.rvf")})
    {
        QTextDocument document;
        document.setPlainText("kept");
        EXPECT_THROW(LoadReportDocument(document, File(name)), EQorException) << name.toStdString();
        EXPECT_EQ(document.toPlainText(), "kept") << name.toStdString();
    }
}

TEST_F(ReportFileTest, UnwritablePlaceRaises)
{
    QTextDocument document;
    document.setPlainText("report");
    EXPECT_THROW(SaveReportDocument(document, File("no/such/folder/report.rvf")), EQorException);
}

// Damaged and hostile files: each is refused with the load error, and the
// shown document stays as it was.
struct TDamagedCase
{
    // Becomes the last part of the test's name, so it must be unique in its list and hold nothing
    // but letters, digits and underscores, or GoogleTest rejects it.
    const char* Name;
    std::function<void(QDataStream&)> Body;
    // Handed to ReportBytes as it is. HugeFontFamilyList alone sets it, because its body writes
    // the font fields itself, ahead of any element.
    bool OwnStart = false;
};

// A cell is its character format, then its elements, then ReportEnd; here there are no elements. A
// table of 1 x 1 needs exactly one such cell.
void EmptyCell(QDataStream& aOut)
{
    aOut << QTextFormat(QTextCharFormat()) << ReportEnd;
}

// One paragraph with one run of text. The fragment's format comes from the caller, so a test can
// put a wrong kind or an image format there while the rest stays well formed.
void Block(QDataStream& aOut, const QTextFormat& aFragment, const QString& aText = "x")
{
    // Order matters, as the stream has no field names: block format, the block's character format,
    // number of fragments, then text and format for each fragment. The 1 must agree with the
    // single pair written.
    aOut << ReportBlock << QTextFormat(QTextBlockFormat()) << QTextFormat(QTextCharFormat())
         << qint32(1) << aText << aFragment;
}

// A character format whose one property is written raw: type id, null flag, value bytes.
void RawProperty(QDataStream& aOut, qint32 aKey, quint32 aType, const QByteArray& aValue)
{
    // Same layout as Qt's own writing of a format: kind, number of properties, then key and
    // variant. Writing it by hand lets the value claim a size that no real QVariant could be
    // given.
    aOut << qint32(QTextFormat::CharFormat) << quint32(1) << aKey << aType << qint8(0);
    // Raw, because streaming a QByteArray with << would put its length in front and shift the
    // value.
    aOut.writeRawData(aValue.constData(), int(aValue.size()));
}

QByteArray BigEndian32(quint32 aValue)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << aValue;
    return bytes;
}

class DamagedReportTest : public ::testing::TestWithParam<TDamagedCase>
{
};

TEST_P(DamagedReportTest, IsRefusedAndKeepsTheShownDocument)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("damaged.rvf");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ReportBytes(GetParam().Body, GetParam().OwnStart));
    file.close();
    QTextDocument document;
    // Known text, so the last check can tell an untouched document from one that was cleared or
    // half filled before the error.
    document.setPlainText("kept");
    EXPECT_THROW(LoadReportDocument(document, fileName), EQorException);
    EXPECT_EQ(document.toPlainText(), "kept");
}

// Where a body runs on to ReportEnd and a picture count of 0, the stream is complete apart from
// the one fault under test, so a refusal cannot be put down to a file that merely ends early.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedReportTest,
    ::testing::Values(
        // A format of the wrong kind once made insertTable and insertFrame
        // dereference null.
        TDamagedCase{"TableWithABlockFormat",
                     [](QDataStream& aOut)
                     {
                         aOut << ReportTable << QTextFormat(QTextBlockFormat()) << qint32(1)
                              << qint32(1);
                         EmptyCell(aOut);
                         aOut << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"TableWithAPlainFrameFormat",
                     [](QDataStream& aOut)
                     {
                         // QTextTableFormat is itself of the kind FrameFormat and differs by its
                         // object type, which a plain QTextFrameFormat lacks. A check of the kind
                         // alone would let this through.
                         aOut << ReportTable << QTextFormat(QTextFrameFormat()) << qint32(1)
                              << qint32(1);
                         EmptyCell(aOut);
                         aOut << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"FrameWithACharFormat",
                     [](QDataStream& aOut) {
                         // The first ReportEnd closes the frame and the second the document; the 0
                         // then says that no pictures follow.
                         aOut << ReportFrame << QTextFormat(QTextCharFormat()) << ReportEnd
                              << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"FrameWithATableFormat",
                     [](QDataStream& aOut) {
                         // The reverse of the plain frame case: the kind is right for a frame, but
                         // the object type says table.
                         aOut << ReportFrame << QTextFormat(QTextTableFormat()) << ReportEnd
                              << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"BlockWithACharFormat",
                     [](QDataStream& aOut)
                     {
                         aOut << ReportBlock << QTextFormat(QTextCharFormat())
                              << QTextFormat(QTextCharFormat()) << qint32(0) << ReportEnd
                              << qint32(0);
                     }},
        TDamagedCase{"TextWithAFrameFormat",
                     [](QDataStream& aOut)
                     {
                         Block(aOut, QTextFormat(QTextFrameFormat()));
                         aOut << ReportEnd << qint32(0);
                     }},
        // A property of a kind no text format holds; a bit array once
        // crashed inside Qt's reader.
        TDamagedCase{"BitArrayProperty",
                     [](QDataStream& aOut)
                     {
                         QTextCharFormat format;
                         // Nine bits need a second byte, so the last byte is only partly used. The
                         // value is written in full: its type alone must cause the refusal.
                         format.setProperty(QTextFormat::UserProperty, QBitArray(9, true));
                         Block(aOut, format);
                         aOut << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"HugeBitArray",
                     [](QDataStream& aOut)
                     {
                         aOut << ReportBlock << QTextFormat(QTextBlockFormat())
                              << QTextFormat(QTextCharFormat()) << qint32(1) << QString("x");
                         RawProperty(aOut, QTextFormat::UserProperty, QMetaType::QBitArray,
                                     BigEndian32(0xFFFFFFF0));
                     }},
        TDamagedCase{"GradientBrush",
                     [](QDataStream& aOut)
                     {
                         QTextCharFormat format;
                         format.setBackground(QLinearGradient(0, 0, 10, 10));
                         Block(aOut, format);
                         aOut << ReportEnd << qint32(0);
                     }},
        // Lengths and counts far beyond the bytes left: refused before
        // anything is allocated.
        TDamagedCase{"HugeTextLength",
                     [](QDataStream& aOut)
                     {
                         // A QString is stored as its length in bytes and then the characters, so
                         // a bare number stands where the text should be. 2147483632 is even, as
                         // UTF-16 needs, and is not the 0xFFFFFFFF that marks a null string.
                         aOut << ReportBlock << QTextFormat(QTextBlockFormat())
                              << QTextFormat(QTextCharFormat()) << qint32(1) << quint32(0x7FFFFFF0);
                     }},
        TDamagedCase{"HugeFragmentCount",
                     [](QDataStream& aOut)
                     {
                         aOut << ReportBlock << QTextFormat(QTextBlockFormat())
                              << QTextFormat(QTextCharFormat()) << qint32(0x7FFFFFFF);
                     }},
        TDamagedCase{
            "HugePropertyCount", [](QDataStream& aOut)
            { aOut << ReportBlock << qint32(QTextFormat::BlockFormat) << quint32(0xFFFFFFF0); }},
        TDamagedCase{"HugeStringList",
                     [](QDataStream& aOut)
                     {
                         aOut << ReportBlock << QTextFormat(QTextBlockFormat())
                              << QTextFormat(QTextCharFormat()) << qint32(1) << QString("x");
                         // The key and the type belong together; only the number of strings is
                         // impossible. Even an empty string takes four bytes, and none follow.
                         RawProperty(aOut, QTextFormat::FontFamilies, QMetaType::QStringList,
                                     BigEndian32(0xFFFFFFF0));
                     }},
        TDamagedCase{"HugeColumnWidthList",
                     [](QDataStream& aOut)
                     {
                         // A format written by hand: frame kind, one property, its key, the list
                         // type, the null flag and the number of entries. Qt's setters could not
                         // produce a list of 4294967280 widths.
                         aOut << ReportTable << qint32(QTextFormat::FrameFormat) << quint32(1)
                              << qint32(QTextFormat::TableColumnWidthConstraints)
                              << quint32(QMetaType::QVariantList) << qint8(0)
                              << quint32(0xFFFFFFF0);
                     }},
        TDamagedCase{"ColumnWidthOfAnotherKind",
                     [](QDataStream& aOut)
                     {
                         QTextTableFormat format;
                         format.setProperty(QTextFormat::TableColumnWidthConstraints,
                                            QVariantList{QVariant(5), QVariant(6)});
                         aOut << ReportTable << QTextFormat(format) << qint32(1) << qint32(1);
                         EmptyCell(aOut);
                         aOut << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"MoreCellsThanBytes",
                     [](QDataStream& aOut)
                     {
                         // 300 is no strange number for either side, but together they promise
                         // 90000 cells, and a single ReportEnd follows.
                         aOut << ReportTable << QTextFormat(QTextTableFormat()) << qint32(300)
                              << qint32(300) << ReportEnd;
                     }},
        TDamagedCase{"NegativeRows",
                     [](QDataStream& aOut)
                     {
                         // Negative rows times positive columns give -2 cells, which a test for
                         // too many cells would pass.
                         aOut << ReportTable << QTextFormat(QTextTableFormat()) << qint32(-1)
                              << qint32(2) << ReportEnd << qint32(0);
                     }},
        TDamagedCase{"HugePictureCount",
                     [](QDataStream& aOut) { aOut << ReportEnd << qint32(0x7FFFFFFF); }},
        TDamagedCase{"HugePicture", [](QDataStream& aOut)
                     { aOut << ReportEnd << qint32(1) << QString("p") << quint32(0x7FFFFFF0); }},
        TDamagedCase{"HugeFontFamilyList",
                     [](QDataStream& aOut)
                     {
                         // The font's fields up to its list of families.
                         aOut << QString("Arial") << QString() << double(10) << qint32(-1)
                              << quint8(0) << quint16(0) << quint16(400) << quint8(0) << quint16(0)
                              << quint8(0) << qint32(0) << qint32(0) << quint8(0) << quint8(0)
                              << quint32(0xFFFFFFF0);
                     },
                     true},
        TDamagedCase{"FramesNestedTooDeep",
                     [](QDataStream& aOut)
                     {
                         // 40 open frames need 40 ends, and the document one more, hence 41. The
                         // stream balances, so the depth itself must be what is refused.
                         for (int i = 0; i < 40; ++i)
                             aOut << ReportFrame << QTextFormat(QTextFrameFormat());
                         for (int i = 0; i < 41; ++i)
                             aOut << ReportEnd;
                         aOut << qint32(0);
                     }},
        TDamagedCase{"UnknownElement",
                     [](QDataStream& aOut) { aOut << quint8('X') << ReportEnd << qint32(0); }},
        TDamagedCase{"NoEnd", [](QDataStream& aOut) { Block(aOut, QTextCharFormat()); }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// What the reader clamps rather than refuses: a layout number out of bounds
// loads as the nearest bound (a number that is not finite as none), so the
// document lays out at once.
struct TClampCase
{
    const char* Name;
    std::function<void(QTextDocument&)> Make;
    // Gives the loaded number back as a double, or 1 for yes and 0 for no where a property must be
    // gone.
    std::function<double(QTextDocument&)> Read;
    double Expected;
};

// Looks only at the direct children of the root frame, not at tables inside tables or frames. Null
// means no table; the document owns the result.
QTextTable* FirstTable(QTextDocument& aDocument)
{
    for (QTextFrame* frame : aDocument.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// Turns a change to a table format into a maker of a whole document. aSet is captured by value
// because the maker is kept in the case list and runs long after this call has returned.
std::function<void(QTextDocument&)> WithTable(std::function<void(QTextTableFormat&)> aSet)
{
    return [aSet](QTextDocument& aDocument)
    {
        QTextTableFormat format;
        aSet(format);
        QTextCursor cursor(&aDocument);
        // Two rows and two columns are relied on by HeaderRowsBeyondTheTable, which expects 2, and
        // by the pair of widths in FixedColumnWidth1e20.
        QTextTable* table = cursor.insertTable(2, 2, format);
        table->cellAt(1, 1).firstCursorPosition().insertText("cell");
    };
}

// Answers -1 without a table, which is below the lower bound of 0, so a lost table fails the test.
// Qt gives 0 for a property that is absent or not a double.
double TableProperty(QTextDocument& aDocument, int aProperty)
{
    QTextTable* table = FirstTable(aDocument);
    return table ? table->format().doubleProperty(aProperty) : -1;
}

std::function<void(QTextDocument&)> WithText(std::function<void(QTextCharFormat&)> aSet)
{
    return [aSet](QTextDocument& aDocument)
    {
        QTextCharFormat format;
        aSet(format);
        QTextCursor(&aDocument).insertText("text", format);
    };
}

QTextCharFormat TextFormat(QTextDocument& aDocument)
{
    QTextCursor cursor(&aDocument);
    // A cursor reports the format of the character before it, so position 1 gives the first
    // character, be it text or a picture.
    cursor.setPosition(1);
    return cursor.charFormat();
}

class ClampedReportTest : public ::testing::TestWithParam<TClampCase>
{
};

TEST_P(ClampedReportTest, LoadsWithTheNumberBounded)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("clamped.rvf");
    QTextDocument source;
    GetParam().Make(source);
    SaveReportDocument(source, fileName);
    // Read and closed inside the lambda, before loading, so the last check can compare the file
    // with its state at this point. A failed open gives no bytes.
    const QByteArray saved = [&]
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    QTextDocument loaded;
    LoadReportDocument(loaded, fileName);
    EXPECT_EQ(GetParam().Read(loaded), GetParam().Expected);
    // Laid out as the window and its preview do; a hostile number once kept
    // this busy for minutes.
    loaded.setTextWidth(700);
    // Qt lays a document out when it is asked for a size, so the call is made for the work and its
    // result is dropped.
    loaded.documentLayout()->documentSize();
    loaded.setPageSize(QSizeF(794, 1123));
    EXPECT_GE(loaded.pageCount(), 1);
    // Reading changes nothing on disk.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

// NaN is not equal to anything, itself included, and fails < and > alike, so a clamp built on
// comparisons alone could hand it on. The case that uses it therefore expects no property at all.
const double kNaN = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Numbers, ClampedReportTest,
    ::testing::Values(
        TClampCase{"CellSpacing1e4", WithTable([](auto& f) { f.setCellSpacing(1e4); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::TableCellSpacing); },
                   MaxLayoutDistance},
        TClampCase{"CellSpacing1e154", WithTable([](auto& f) { f.setCellSpacing(1e154); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::TableCellSpacing); },
                   MaxLayoutDistance},
        TClampCase{"CellSpacingNegative", WithTable([](auto& f) { f.setCellSpacing(-7); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::TableCellSpacing); }, 0},
        TClampCase{"CellSpacingNotANumber",
                   WithTable([](auto& f) { f.setProperty(QTextFormat::TableCellSpacing, kNaN); }),
                   [](auto& d)
                   {
                       // hasProperty tells a removed property from a stored 0; doubleProperty
                       // gives 0 for both.
                       QTextTable* table = FirstTable(d);
                       return table && !table->format().hasProperty(QTextFormat::TableCellSpacing)
                                  ? 1.0
                                  : 0.0;
                   },
                   1},
        TClampCase{"CellPadding1e9", WithTable([](auto& f) { f.setCellPadding(1e9); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::TableCellPadding); },
                   MaxLayoutDistance},
        TClampCase{"Border1e30", WithTable([](auto& f) { f.setBorder(1e30); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::FrameBorder); },
                   MaxLayoutDistance},
        TClampCase{"MarginMinus1e9", WithTable([](auto& f) { f.setMargin(-1e9); }),
                   [](auto& d) { return TableProperty(d, QTextFormat::FrameMargin); }, 0},
        TClampCase{"FixedColumnWidth1e20",
                   WithTable(
                       [](auto& f) {
                           f.setColumnWidthConstraints(
                               {QTextLength(QTextLength::FixedLength, 1e20), QTextLength()});
                       }),
                   [](auto& d)
                   {
                       // value(0) on an empty list gives a default length with raw value 0, so a
                       // lost list fails here without reading out of range.
                       QTextTable* table = FirstTable(d);
                       return table ? table->format().columnWidthConstraints().value(0).rawValue()
                                    : -1;
                   },
                   MaxLayoutLength},
        TClampCase{
            "PercentWidth1e6",
            WithTable([](auto& f) { f.setWidth(QTextLength(QTextLength::PercentageLength, 1e6)); }),
            [](auto& d)
            {
                QTextTable* table = FirstTable(d);
                return table ? table->format().width().rawValue() : -1;
            },
            100},
        TClampCase{"HeaderRowsBeyondTheTable",
                   WithTable([](auto& f) { f.setHeaderRowCount(1000000); }),
                   [](auto& d)
                   {
                       // The bound is the table's own row count: 1000000 header rows in a table of
                       // 2 come back as 2.
                       QTextTable* table = FirstTable(d);
                       return table ? table->format().headerRowCount() : -1;
                   },
                   2},
        TClampCase{"BlockIndent1e9",
                   [](QTextDocument& d)
                   {
                       QTextBlockFormat format;
                       format.setIndent(1000000000);
                       QTextCursor(&d).setBlockFormat(format);
                       QTextCursor(&d).insertText("indented");
                   },
                   [](auto& d) { return double(d.begin().blockFormat().indent()); },
                   double(MaxIndentLevel)},
        TClampCase{"TextIndent1e100",
                   [](QTextDocument& d)
                   {
                       QTextBlockFormat format;
                       format.setTextIndent(1e100);
                       QTextCursor(&d).setBlockFormat(format);
                       QTextCursor(&d).insertText("indented");
                   },
                   [](auto& d) { return d.begin().blockFormat().textIndent(); }, MaxLayoutDistance},
        TClampCase{"FontPointSize1e154", WithText([](auto& f) { f.setFontPointSize(1e154); }),
                   [](auto& d) { return TextFormat(d).fontPointSize(); }, MaxFontPointSize},
        TClampCase{
            "LetterSpacingInfinite",
            WithText([](auto& f) { f.setProperty(QTextFormat::FontLetterSpacing, INFINITY); }),
            [](auto& d)
            { return TextFormat(d).hasProperty(QTextFormat::FontLetterSpacing) ? 0.0 : 1.0; },
            1},
        TClampCase{"PictureWidth1e12",
                   [](QTextDocument& d)
                   {
                       QTextImageFormat image;
                       image.setName("none");
                       image.setWidth(1e12);
                       QTextCursor(&d).insertImage(image);
                   },
                   [](auto& d) { return TextFormat(d).toImageFormat().width(); }, MaxLayoutLength}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ReportFile, ObjectIndexesOfTheSavedDocumentAreNotFollowed)
{
    // An index into the saved document's objects means nothing in the one
    // read; Qt would look it up out of range.
    QTemporaryDir folder;
    const QString fileName = folder.filePath("index.rvf");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ReportBytes(
        [](QDataStream& aOut)
        {
            QTextBlockFormat block;
            block.setObjectIndex(12345);
            // Two blocks, the second without fragments. The plain text has one line break between
            // them, which shows that both were read.
            aOut << ReportBlock << QTextFormat(block) << QTextFormat(QTextCharFormat()) << qint32(1)
                 << QString("text") << QTextFormat(QTextCharFormat()) << ReportBlock
                 << QTextFormat(block) << QTextFormat(QTextCharFormat()) << qint32(0) << ReportEnd
                 << qint32(0);
        }));
    file.close();
    QTextDocument loaded;
    LoadReportDocument(loaded, fileName);
    EXPECT_EQ(loaded.toPlainText(), "text\n");
    EXPECT_EQ(loaded.begin().blockFormat().objectIndex(), -1);
}

TEST(ReportFile, PicturesComeOnlyFromTheFile)
{
    // A picture named after a file on disk is not read from there.
    QTemporaryDir folder;
    // The picture must exist and be readable under the name used, or a null result would prove
    // nothing.
    QImage outside(5, 5, QImage::Format_RGB32);
    outside.fill(Qt::red);
    const QString outsideFile = folder.filePath("outside.png");
    ASSERT_TRUE(outside.save(outsideFile));
    const QString fileName = folder.filePath("pictures.rvf");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ReportBytes(
        [&outsideFile](QDataStream& aOut)
        {
            QTextImageFormat image;
            image.setName(outsideFile);
            // An inline picture is held in the text as U+FFFC, with the name in its format. The 0
            // after it says the file brings no pictures of its own.
            Block(aOut, image, QString(QChar::ObjectReplacementCharacter));
            aOut << ReportEnd << qint32(0);
        }));
    file.close();

    QTextDocument loaded;
    LoadReportDocument(loaded, fileName);
    EXPECT_TRUE(DocumentImage(loaded, outsideFile).isNull());
}
} // namespace

namespace
{
TEST(ReportFile, LongReportsLoadWhole)
{
    // Only the bytes of the file bound how many pictures it holds: a list
    // report has a picture per contact.
    QTemporaryDir folder;
    QTextDocument source;
    QTextCursor cursor(&source);
    constexpr int kPictures = 4200;
    QImage pixel(1, 1, QImage::Format_RGB32);
    for (int i = 0; i < kPictures; ++i)
    {
        // Each picture gets its own colour, since fromRgb reads the number as red, green and blue:
        // 4199 is 0x1067, so red 0, green 16, blue 103. A picture stored under a wrong name would
        // show.
        pixel.fill(QColor::fromRgb(i));
        const QString name = QString("picture%1").arg(i);
        source.addResource(QTextDocument::ImageResource, QUrl(name), pixel);
        QTextImageFormat image;
        image.setName(name);
        cursor.insertBlock();
        cursor.insertImage(image);
        // The number after each picture puts the order into the plain text, so a lost or swapped
        // paragraph is noticed.
        cursor.insertText(QString::number(i));
    }
    const QString fileName = folder.filePath("long.rvf");
    SaveReportDocument(source, fileName);

    QTextDocument loaded;
    LoadReportDocument(loaded, fileName);
    EXPECT_EQ(loaded.toPlainText(), source.toPlainText());
    EXPECT_EQ(DocumentImage(loaded, QString("picture%1").arg(kPictures - 1)).pixelColor(0, 0),
              QColor::fromRgb(kPictures - 1));
}
} // namespace
