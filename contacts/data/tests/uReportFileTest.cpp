#include "uReportFile.h"
#include "EQorException.h"
#include "TContactReportFixture.h"
#include "uTextDocuments.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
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
} // namespace
