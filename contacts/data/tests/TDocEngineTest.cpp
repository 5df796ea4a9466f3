/*
 * Renders small documents through the PDF, RTF and XHTML engines and inspects the files they leave
 * on disk. The rules common to the engines run as one parameterised suite, in which each case
 * supplies a factory and the expected names; what is special to a format has tests of its own. In
 * each test the engine gets its file name first and the document second, since RenderDocument
 * writes to the name set before. The last two tests cover the exporter that forwards to an engine
 * and the copying of one document into another.
 */
#include "EQorException.h"
#include "TDocExportInterface.h"
#include "TPDFEngine.h"
#include "TRTFEngine.h"
#include "TRtfTestReader.h"
#include "TXHTMLEngine.h"
#include "uHtmlTables.h"
#include "uSampleReport.h"
#include "uTestFiles.h"
#include "uTextDocuments.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

struct TEngineCase
{
    const char* Name;
    // A factory rather than an engine, so that each test starts with a new object and no file name
    // left from another.
    std::function<std::unique_ptr<TDocEngine>()> Make;
    const char* Extension;
    const char* Description;
};

class DocEngineTest : public ::testing::TestWithParam<TEngineCase>
{
protected:
    QTemporaryDir FDir;
};

TEST_P(DocEngineTest, NamesItsFormat)
{
    const auto engine = GetParam().Make();
    EXPECT_EQ(engine->FileExtension(), GetParam().Extension);
    EXPECT_EQ(engine->FileDescription(), GetParam().Description);
    // These are the A4 sides in inches, rounded to four places: 210 / 25.4 = 8.2677 and 297 / 25.4
    // = 11.6929.
    EXPECT_EQ(engine->PageSizeInches(), QSizeF(8.2677, 11.6929));
    EXPECT_EQ(engine->DefaultFont().family(), "Tahoma");
    EXPECT_EQ(engine->DefaultFont().pointSize(), 8);
}

TEST_P(DocEngineTest, ReplacesAnExistingFileWhole)
{
    const auto engine = GetParam().Make();
    const QString name = FDir.filePath("report");
    // The old file is meant to be far longer than the report: if it were overwritten in place
    // without being cut, a run of x would remain at the end.
    WriteFileBytes(name, QByteArray(100000, 'x'));
    QTextDocument document;
    FillSampleReport(document);
    engine->SetFileName(name);
    engine->RenderDocument(document);
    const QByteArray written = FileBytes(name);
    EXPECT_FALSE(written.contains("xxxxxxxxxx"));
    EXPECT_GT(written.size(), 100);
    // No temporary file stays behind.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"report"});
}

TEST_P(DocEngineTest, AFileThatCannotBeWrittenRaisesWithTheName)
{
    const auto engine = GetParam().Make();
    WriteFileBytes(FDir.filePath("plain"), "keep");
    // "plain" is a file, so nothing can be created beneath it. This fails whatever rights the user
    // running the tests has, unlike a write-protected folder.
    const QString name = FDir.filePath("plain/out");
    engine->SetFileName(name);
    QTextDocument document("text");
    // A try block instead of EXPECT_THROW, because the message is examined too. FAIL returns from
    // the test and throws nothing, so the handler below does not catch it.
    try
    {
        engine->RenderDocument(document);
        FAIL() << "no error";
    }
    catch (const EQorException& error)
    {
        EXPECT_TRUE(error.Message().contains(name)) << error.Message().toStdString();
    }
    EXPECT_EQ(FileBytes(FDir.filePath("plain")), "keep");

    // With no file name there is nowhere to write, and that must raise the same exception type.
    engine->SetFileName(QString());
    EXPECT_THROW(engine->RenderDocument(document), EQorException);
}

// The last argument turns Name into the test's suffix, as in
// Engines/DocEngineTest.NamesItsFormat/PDF. A name must therefore be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Engines, DocEngineTest,
    ::testing::Values(TEngineCase{"PDF", [] { return std::make_unique<TPDFEngine>(); }, "pdf",
                                  "Adobe PDF Files"},
                      TEngineCase{"RTF", [] { return std::make_unique<TRTFEngine>(); }, "rtf",
                                  "Rich Text Format"},
                      TEngineCase{"XHTML", [] { return std::make_unique<TXHTMLEngine>(); }, "htm",
                                  "Extended HyperText Markup Language"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(TPDFEngineTest, WritesACompletePdf)
{
    QTemporaryDir dir;
    QTextDocument document;
    FillSampleReport(document);
    TPDFEngine engine;
    engine.SetFileName(dir.filePath("r.pdf"));
    engine.RenderDocument(document);
    const QByteArray pdf = FileBytes(dir.filePath("r.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The end marker shows that the file was written to its end; trimming allows for a line break
    // after it.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(pdf.contains("/MediaBox"));

    // An empty document still gives a readable file.
    QTextDocument empty;
    engine.SetFileName(dir.filePath("empty.pdf"));
    engine.RenderDocument(empty);
    EXPECT_TRUE(FileBytes(dir.filePath("empty.pdf")).startsWith("%PDF-"));
}

TEST(TXHTMLEngineTest, WritesUtf8WithEmbeddedPicturesAndLeavesTheSourceAlone)
{
    QTemporaryDir dir;
    QTextDocument document;
    FillSampleReport(document);
    // Taken before rendering, to show at the end that preparing the HTML did not alter the
    // caller's document.
    const QString before = document.toHtml();
    TXHTMLEngine engine;
    engine.SetFileName(dir.filePath("r.htm"));
    engine.RenderDocument(document);
    const QString html = QString::fromUtf8(FileBytes(dir.filePath("r.htm")));
    EXPECT_TRUE(html.contains(SampleReportValue)) << html.toStdString();
    EXPECT_TRUE(html.contains("Dr. John Smith (Acme)"));
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,")) << html.toStdString();
    // "photo" is a resource name known only inside the document; a browser could not load it, so
    // the picture has to be embedded as data.
    EXPECT_FALSE(html.contains("src=\"photo\""));
    EXPECT_EQ(document.toHtml(), before);
}

TEST(TXHTMLEngineTest, CellsAndFramesKeepTheEmptyLinesTheyOpenWith)
{
    QTemporaryDir dir;
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Before");
    QTextTable* table = cursor.insertTable(1, 3);
    // The cells hold two, two and one lines: "Business " and "Fix", then an empty line and "+1
    // 555", then a single empty line. Read across, the first lines give "Business  |  | " and the
    // second ones "Fix | +1 555 | ~", where ~ stands for the line the third cell does not have.
    QTextCursor kinds = table->cellAt(0, 0).firstCursorPosition();
    kinds.insertText("Business ");
    kinds.insertBlock();
    kinds.insertText("Fix");
    QTextCursor items = table->cellAt(0, 1).firstCursorPosition();
    items.insertBlock();
    items.insertText("+1 555");
    // insertTable leaves the cursor in the first cell. Without this move the frame would be nested
    // in the table instead of following it.
    cursor.movePosition(QTextCursor::End);
    QTextCursor inside = cursor.insertFrame(QTextFrameFormat())->firstCursorPosition();
    inside.insertBlock();
    inside.insertText("framed");
    const QString before = document.toHtml();

    TXHTMLEngine engine;
    engine.SetFileName(dir.filePath("t.htm"));
    engine.RenderDocument(document);

    // The third cell holds its one empty line; a frame is written as a table.
    EXPECT_EQ(HtmlTables(QString::fromUtf8(FileBytes(dir.filePath("t.htm")))),
              (QStringList{"table", "Business  |  | ", "Fix | +1 555 | ~", "table", "", "framed"}));
    EXPECT_EQ(document.toHtml(), before);
}

TEST(TXHTMLEngineTest, LinesAreDrawnInABrowser)
{
    QTemporaryDir dir;
    QTextDocument document;
    QTextCursor cursor(&document);
    // Text that looks like markup must come out escaped. Otherwise the count of "<hr" below would
    // be 2, and the search for "</head>" might stop at the wrong place.
    cursor.insertText("</head> <hr>");
    QTextBlockFormat line;
    // Qt writes a block with this property as a horizontal rule.
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(line);
    TXHTMLEngine engine;
    engine.SetFileName(dir.filePath("l.htm"));
    engine.RenderDocument(document);
    const QString html = QString::fromUtf8(FileBytes(dir.filePath("l.htm")));

    EXPECT_EQ(html.count("<hr"), 1);
    // Without a border a line shows only with a colour of its own.
    const qsizetype head = html.indexOf("</head>");
    // Only the part before the end of the head is searched, where the style sheet stands, and
    // [^}]* keeps the match within one rule.
    EXPECT_TRUE(html.left(head).contains(QRegularExpression("hr \\{[^}]*background-color")))
        << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;/head&gt; &lt;hr&gt;"));
}

TEST(TRTFEngineTest, WritesTheDocumentOnA4)
{
    QTemporaryDir dir;
    QTextDocument document;
    FillSampleReport(document);
    TRTFEngine engine;
    engine.SetFileName(dir.filePath("r.rtf"));
    engine.RenderDocument(document);
    const QByteArray rtf = FileBytes(dir.filePath("r.rtf"));
    const TRtfTestReader reader(rtf);
    ASSERT_TRUE(reader.Balanced);
    // RTF measures paper in twips, 1440 to the inch: 8.2677 * 1440 rounds to 11906 and 11.6929 *
    // 1440 to 16838.
    EXPECT_EQ(reader.CountOf("paperw11906"), 1);
    EXPECT_EQ(reader.CountOf("paperh16838"), 1);
    EXPECT_EQ(reader.Pictures.size(), 1);
    EXPECT_TRUE(reader.Text.contains(SampleReportValue));
}

TEST(TDocExportInterfaceTest, RendersThroughItsEngine)
{
    QTemporaryDir dir;
    TDocExportInterface exporter;
    QTextDocument document("text");
    // No engine has been set yet, so there is nothing to render with.
    EXPECT_THROW(exporter.RenderDocument(document), EQorException);
    TRTFEngine engine;
    engine.SetFileName(dir.filePath("x.rtf"));
    // The engine is a local variable, so the exporter may only borrow the pointer and must not
    // delete it.
    exporter.SetEngine(&engine);
    exporter.RenderDocument(document);
    EXPECT_EQ(TRtfTestReader(FileBytes(dir.filePath("x.rtf"))).Text, "text");
}

TEST(CopyDocumentIntoTest, CopiesTextFormatsAndPictures)
{
    QTextDocument source;
    FillSampleReport(source);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new cursor stands at the start of the document, so this centres the first block, the one
    // examined in the target below.
    QTextCursor(&source).setBlockFormat(centred);
    QFont font("Arial");
    font.setPointSize(10);
    source.setDefaultFont(font);

    QTextDocument target("old content");
    // These zero margins belong to the target and must survive the copy, while text, block
    // formats, default font and pictures come from the source.
    QTextFrameFormat frame = target.rootFrame()->frameFormat();
    frame.setTopMargin(0);
    frame.setBottomMargin(0);
    target.rootFrame()->setFrameFormat(frame);
    CopyDocumentInto(source, target);

    EXPECT_EQ(target.toPlainText(), source.toPlainText());
    EXPECT_EQ(target.defaultFont(), source.defaultFont());
    EXPECT_EQ(target.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(target.rootFrame()->frameFormat().topMargin(), 0);
    EXPECT_EQ(DocumentImage(target, "photo").pixelColor(0, 0), QColor(Qt::darkCyan));
    // The copy no longer depends on the source.
    QTextCursor(&source).insertText("later ");
    EXPECT_FALSE(target.toPlainText().contains("later"));
}
