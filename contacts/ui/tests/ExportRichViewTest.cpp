/*
 * Runs ExportRichView, which asks for a file name in a save dialog and has a document engine write
 * the document there, and checks the file, both documents and the interface object afterwards. The
 * dialog is modal, so a test queues its answer with AnswerWithFile before the call; without an
 * answer the dialog counts as cancelled. PDF, HTML and RTF share one parameterized test, and the
 * others cover cancelling, file names, later edits and write errors. The last test turns dialog
 * filter strings into Qt name filters and needs no dialog.
 */
#include "EQorException.h"
#include "TDocExportInterface.h"
#include "TModalDialogSpy.h"
#include "TPDFEngine.h"
#include "TRTFEngine.h"
#include "TRtfTestReader.h"
#include "TTempHome.h"
#include "TXHTMLEngine.h"
#include "uRichViewGnostIce.h"
#include "uSampleReport.h"
#include "uTestFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// An engine whose file cannot be written.
class TFailingEngine : public TDocEngine
{
public:
    TFailingEngine() : TDocEngine("pdf", "Adobe PDF Files") {}
    void RenderDocument(const QTextDocument&) override
    {
        // The message includes FileName(), so the test can also tell that the chosen name reached
        // the engine before rendering began.
        throw EQorException(
            QStringLiteral("Cannot write \"%1\": No space left on device").arg(FileName()));
    }
};

// Has no GoogleTest base itself, so it can be combined with either Test or TestWithParam without
// bringing in Test twice.
class ExportFixture
{
protected:
    ExportFixture() : FDialog(CreateExportDialog(nullptr))
    {
        FillSampleReport(FSource);
        // Old text in the helper document lets the tests tell whether an export replaced it or
        // left it alone.
        FHelper.setPlainText("previous copy");
    }

    // The next save dialog gets aName typed in and is confirmed.
    void AnswerWithFile(const QString& aName)
    {
        // The lambda runs later, while ExportRichView shows the dialog. It therefore holds its own
        // copy of the name, and keeps the filters in a member for checking once the dialog has
        // closed.
        FSpy.AnswerWith(
            [this, aName](QWidget* aDialog)
            {
                auto* dialog = qobject_cast<QFileDialog*>(aDialog);
                ASSERT_NE(dialog, nullptr);
                FSeenFilters = dialog->nameFilters();
                dialog->selectFile(aName);
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr);
                buttons->button(QDialogButtonBox::Save)->click();
            });
    }

    // Members are built in this order and destroyed in reverse, so the home folder is set up
    // before the dialog is created and outlives it.
    TTempHome FHome;
    QTemporaryDir FDir;
    TModalDialogSpy FSpy;
    std::unique_ptr<QFileDialog> FDialog;
    QTextDocument FSource;
    QTextDocument FHelper;
    TDocExportInterface FInterface;
    QStringList FSeenFilters;
};
} // namespace

struct TFormatCase
{
    const char* Name;
    const char* Filter;
    QString NameFilter;
    // Builds the engine inside the running test, so no engine is shared between cases or created
    // along with the table.
    std::function<std::unique_ptr<TDocEngine>()> Make;
    std::function<void(const QByteArray&)> Check;
};

class ExportRichViewFormatTest : public ExportFixture, public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(ExportRichViewFormatTest, WritesTheChosenFile)
{
    const TFormatCase& c = GetParam();
    const auto engine = c.Make();
    // The extension comes from the engine, so an engine reporting "rtf" gets the file name
    // "report.rtf".
    const QString name = FDir.filePath(QStringLiteral("report.") + engine->FileExtension());
    // HTML also records the formatting, so the comparison at the end notices changes that plain
    // text would hide.
    const QString before = FSource.toHtml();
    AnswerWithFile(name);
    ExportRichView(c.Filter, engine.get(), FDialog.get(), &FSource, &FHelper, &FInterface);

    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().ObjectName, "sdExport");
    EXPECT_EQ(FSeenFilters, QStringList{c.NameFilter});
    c.Check(FileBytes(name));
    EXPECT_EQ(engine->FileName(), name);
    EXPECT_EQ(FInterface.Engine(), engine.get());
    // The printing copy holds the document; the window's own stays as it was.
    EXPECT_EQ(FHelper.toPlainText(), FSource.toPlainText());
    EXPECT_EQ(FSource.toHtml(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportRichViewFormatTest,
    ::testing::Values(
        TFormatCase{"PDF", PdfExportFilter, "Adobe PDF Files (*.pdf)",
                    [] { return std::make_unique<TPDFEngine>(); },
                    [](const QByteArray& aFile) { EXPECT_TRUE(aFile.startsWith("%PDF")); }},
        TFormatCase{"HTML", HtmlExportFilter, "Extended HyperText Markup Language (*.htm)",
                    [] { return std::make_unique<TXHTMLEngine>(); },
                    [](const QByteArray& aFile)
                    {
                        const QString html = QString::fromUtf8(aFile);
                        EXPECT_TRUE(html.contains("Dr. John Smith (Acme)"));
                        EXPECT_TRUE(html.contains(SampleReportValue));
                        // The picture has to be embedded in the page as data, since the export is
                        // a single file.
                        EXPECT_TRUE(html.contains("data:image/png;base64,"));
                    }},
        TFormatCase{"RTF", RtfExportFilter, "Rich Text Format (*.rtf)",
                    [] { return std::make_unique<TRTFEngine>(); },
                    [](const QByteArray& aFile)
                    {
                        const TRtfTestReader rtf(aFile);
                        EXPECT_TRUE(rtf.Balanced);
                        EXPECT_EQ(rtf.Text, "Dr. John Smith (Acme)\n\t" + SampleReportValue + "\t");
                        EXPECT_EQ(rtf.CountOf("b"), 1);
                        EXPECT_EQ(rtf.CountOf("row"), 1);
                        // Has to be a fatal check, because the next line reads the first picture
                        // and would be out of range if there were none.
                        ASSERT_EQ(rtf.Pictures.size(), 1);
                        EXPECT_EQ(QImage::fromData(rtf.Pictures[0]).pixelColor(1, 1),
                                  QColor(Qt::darkCyan));
                    }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

class ExportRichViewTest : public ExportFixture, public ::testing::Test
{
};

TEST_F(ExportRichViewTest, CancellingWritesNothing)
{
    // No answer is queued, so the dialog is cancelled. The helper text, the interface's engine and
    // the engine's file name must all keep their earlier state.
    TRTFEngine engine;
    ExportRichView(RtfExportFilter, &engine, FDialog.get(), &FSource, &FHelper, &FInterface);
    EXPECT_EQ(FSpy.Count(), 1);
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
    EXPECT_EQ(FHelper.toPlainText(), "previous copy");
    EXPECT_EQ(FInterface.Engine(), nullptr);
    EXPECT_EQ(engine.FileName(), "");
}

TEST_F(ExportRichViewTest, TheNameIsUsedAsTyped)
{
    TRTFEngine engine;
    AnswerWithFile(FDir.filePath("report"));
    ExportRichView(RtfExportFilter, &engine, FDialog.get(), &FSource, &FHelper, &FInterface);
    // The name was typed without an extension and none may be added: "report" does not become
    // "report.rtf".
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"report"});
}

TEST_F(ExportRichViewTest, TheFileHoldsTheDocumentAsItWasThen)
{
    TRTFEngine engine;
    const QString name = FDir.filePath("r.rtf");
    AnswerWithFile(name);
    ExportRichView(RtfExportFilter, &engine, FDialog.get(), &FSource, &FHelper, &FInterface);
    // A new cursor stands at the start of the document, so this changes the source after the
    // export has returned.
    QTextCursor(&FSource).insertText("Later ");
    EXPECT_FALSE(TRtfTestReader(FileBytes(name)).Text.contains("Later"));
}

TEST_F(ExportRichViewTest, AFileThatCannotBeWrittenIsReported)
{
    TFailingEngine engine;
    const QString name = FDir.filePath("full.pdf");
    AnswerWithFile(name);
    ExportRichView(PdfExportFilter, &engine, FDialog.get(), &FSource, &FHelper, &FInterface);
    // The save dialog is the first window seen and the error message the second, which is why
    // index 1 is read below.
    ASSERT_EQ(FSpy.Count(), 2);
    const TSeenDialog error = FSpy.Seen()[1];
    EXPECT_EQ(error.Title, "Error");
    EXPECT_EQ(error.Headline, "Cannot Export Document!");
    EXPECT_TRUE(error.Text.contains(name)) << error.Text.toStdString();
    EXPECT_TRUE(error.Text.contains("No space left on device"));
    EXPECT_FALSE(QFile::exists(name));
}

TEST(DialogFilterTest, TurnsDialogFiltersIntoNameFilters)
{
    EXPECT_EQ(DialogFilterToNameFilters(PdfExportFilter), QStringList{"Adobe PDF Files (*.pdf)"});
    // The string is read as pairs of label and masks split at the bars. "Pictures" with
    // "*.png;*.jpg" becomes "Pictures (*.png *.jpg)", while "All (*.*)" already shows its mask and
    // does not get it twice. The closing bar adds no empty entry.
    EXPECT_EQ(DialogFilterToNameFilters("Pictures|*.png;*.jpg|All (*.*)|*.*|"),
              (QStringList{"Pictures (*.png *.jpg)", "All (*.*)"}));
    EXPECT_EQ(DialogFilterToNameFilters(""), QStringList());
}
