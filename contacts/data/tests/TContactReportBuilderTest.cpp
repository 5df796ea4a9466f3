/*
 * Builds contact reports into a QTextDocument and checks them as lines of text, as an exported
 * HTML page and as painted pixels. The static helpers for names, job texts, picture sizes and
 * styles are tested without a database. For whole reports the tests add rows through
 * ContactReportTest, run the builder and compare the lines of DumpReport, where the order counts
 * as much as the words. FullReportTest builds one report with every section in SetUp, which its
 * tests then export or draw.
 */
#include "TContactReportBuilder.h"
#include "TContactReportFixture.h"
#include "TXHTMLEngine.h"
#include "uHtmlTables.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A report of a person with every section.
class FullReportTest : public ContactReportTest
{
protected:
    // The base SetUp has to come first: it opens the database and reads the type ids that
    // AddFullContact() writes into its rows. The builder is a temporary, as the finished report
    // lives on in Document.
    void SetUp() override
    {
        ContactReportTest::SetUp();
        TContactReportBuilder(Data(), Document).BuildSingleReport(AddFullContact());
    }

    QTextDocument Document;
};

struct TNameCase
{
    const char* Case;
    // The test passes the entries by position, p[0] to p[8], so each case needs all nine, with ""
    // for what is missing.
    QStringList Parts; // name, middle, last, nick, title, initials, spouse, job, profession
    QString Expected;
};

class DisplayNameTest : public ::testing::TestWithParam<TNameCase>
{
};

TEST_P(DisplayNameTest, BuildsTheHeadingName)
{
    const QStringList p = GetParam().Parts;
    EXPECT_EQ(TContactReportBuilder::MakeDisplayName(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7],
                                                     p[8]),
              GetParam().Expected);
}

// The cases walk down a chain of fallbacks: first, middle and last name, then nickname, initials,
// spouse, job title, profession and at last "Unknown". Several also fill a later link to show that
// the earlier one wins: "Jo" beats "JS" and "Ann", and "Clerk" beats "Sales". A title is shown
// only in front of a first name, so "Dr." with just "Smith" gives "Smith".
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    ::testing::Values(
        TNameCase{"TitleBeforeFirstName",
                  {"John", "", "Smith", "", "Dr.", "", "", "", ""},
                  "Dr. John Smith"},
        TNameCase{"TitleOnlyWithFirstName", {"", "", "Smith", "", "Dr.", "", "", "", ""}, "Smith"},
        TNameCase{
            "AllNameParts", {"John", "Q", "Smith", "Jo", "", "JS", "", "", ""}, "John Q Smith"},
        TNameCase{"Nickname", {"", "", "", "Jo", "", "JS", "Ann", "", ""}, "Jo"},
        TNameCase{"Initials", {"", "", "", "", "", "JS", "Ann", "", ""}, "JS"},
        TNameCase{"Spouse", {"", "", "", "", "Dr.", "", "Ann", "Clerk", ""}, "Ann' spouse"},
        TNameCase{"JobTitle", {"", "", "", "", "", "", "", "Clerk", "Sales"}, "Unknown Clerk"},
        TNameCase{"Profession", {"", "", "", "", "", "", "", "", "Sales"}, "Unknown Sales"},
        TNameCase{"Nothing", {"", "", "", "", "", "", "", "", ""}, "Unknown"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Case); });

TEST(ReportTextTest, JobTextPutsTheProfessionInParentheses)
{
    EXPECT_EQ(TContactReportBuilder::MakeJobText("Manager", "Sales"), "Manager(Sales)");
    // The parentheses belong to the profession: they stay without a job title and vanish when the
    // profession is empty.
    EXPECT_EQ(TContactReportBuilder::MakeJobText("", "Sales"), "(Sales)");
    EXPECT_EQ(TContactReportBuilder::MakeJobText("Manager", ""), "Manager");
}

TEST(ReportTextTest, PictureIs150HighWithRoundedWidth)
{
    // The height is fixed and the width keeps the proportions: 300 x 150 / 200 = 225.
    EXPECT_EQ(TContactReportBuilder::PictureSize(QSize(300, 200)), QSize(225, 150));
    // Halves go to the even neighbour: 37.5 becomes 38, while 12.5 in the next line becomes 12.
    // Plain rounding up would give 13 there.
    EXPECT_EQ(TContactReportBuilder::PictureSize(QSize(1, 4)), QSize(38, 150));  // 37.5
    EXPECT_EQ(TContactReportBuilder::PictureSize(QSize(1, 12)), QSize(12, 150)); // 12.5
    // A default QSize is invalid and must come back so, without a division by its height.
    EXPECT_EQ(TContactReportBuilder::PictureSize(QSize()), QSize());
}

// The resize knows no transparency: a transparent ground came out black.
TEST(ReportTextTest, ATransparentPictureLiesWhiteOnThePaper)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // An opaque pixel has to keep its colour, which shows that the white only fills in where the
    // picture lets it through.
    picture.setPixelColor(32, 32, Qt::red);
    picture.setPixelColor(10, 10, QColor(0, 0, 0, 128)); // half-transparent black
    const QImage paper = TContactReportBuilder::OnPaper(picture);
    EXPECT_EQ(paper.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(paper.pixelColor(32, 32), QColor(Qt::red));
    // Black with alpha 128 lets 127 of 255 parts of the white shine through. The tolerance of 2
    // leaves room for the rounding of the blending.
    EXPECT_NEAR(paper.pixelColor(10, 10).red(), 127, 2);
}

TEST(ReportTextTest, StylesCarryTheirLook)
{
    using B = TContactReportBuilder;
    const QTextCharFormat heading = B::TextStyle(B::tsHeading);
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_EQ(heading.foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(B::TextStyle(B::tsSubheading).foreground().color(), QColor(0, 0, 128));
    EXPECT_TRUE(B::TextStyle(B::tsKeywords).fontItalic());
    EXPECT_EQ(B::TextStyle(B::tsKeywords).foreground().color(), QColor(128, 0, 0));
    // Walks the styles by their numbers from tsNormal to tsJump2. A style placed after tsJump2
    // would go unchecked until the bound is moved.
    for (int style = B::tsNormal; style <= B::tsJump2; ++style)
    {
        EXPECT_EQ(B::TextStyle(B::TTextStyle(style)).fontFamilies().toStringList(),
                  QStringList{"Arial"});
        EXPECT_EQ(B::TextStyle(B::TTextStyle(style)).fontPointSize(), 10);
    }
    EXPECT_EQ(B::TextStyleName(B::tsKeywords), "Keywords");
}

TEST(ReportTextTest, PlainTextIsBlackUnderADarkSkin)
{
    using B = TContactReportBuilder;
    // The palette belongs to the whole application. It is put back before the check, so that
    // neither a failure nor a later test meets the dark one.
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    QGuiApplication::setPalette(dark);
    // The style has to be asked for while the dark palette is set; the colour is kept and compared
    // afterwards.
    const QColor plain = B::TextStyle(B::tsNormal).foreground().color();
    QGuiApplication::setPalette(before);
    EXPECT_EQ(plain, QColor(Qt::black));
}

TEST_F(ContactReportTest, FullContactInSectionOrder)
{
    // Fills the contact fields that this report prints, so each detail row can be matched to its
    // column.
    const int person = AddContact({{"name", "John"},
                                   {"lastname", "Smith"},
                                   {"title", "Dr."},
                                   {"company_id", AddCompany("Acme")},
                                   {"job_title", "Manager"},
                                   {"proffesion", "Sales"},
                                   {"spouse", "Ann"},
                                   {"desc", "Likes tea"},
                                   {"picture", PngOfSize(300, 200)}});
    // Private first in the table: the report lists business rows first.
    AddNumber(person, "555", Data().PrivateID(), Data().MobileId());
    AddNumber(person, "456", Data().BusinessID(), Data().FixID());
    AddNet(person, "john@example.com", Data().PrivateID());
    AddAddress(person, "Main Street", Data().BusinessID());

    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.BuildSingleReport(person);

    // The 300 x 200 picture appears as 225x150. Its column has one paragraph and the others have
    // three, so the two lines below it start with "~". A group word such as "Business" faces an
    // empty paragraph, which keeps the types below it level with their values. The number 456 is
    // printed with the country code 38 and the city code 1 that the fixture adds.
    EXPECT_EQ(DumpReport(document), (QStringList{"H1 Dr. John Smith (Acme)",
                                                 "---",
                                                 "table",
                                                 "[225x150] | Job:  | Manager(Sales)",
                                                 "~ | Spouse:  | Ann",
                                                 "~ | Desc:  | Likes tea",
                                                 "---",
                                                 "H2 Phone Numbers",
                                                 "---",
                                                 "table",
                                                 "Business  | ",
                                                 "Fix | +38 (1) 456",
                                                 "Private  | ",
                                                 "Mobile | +38 (1) 555",
                                                 "---",
                                                 "H2 Net Links",
                                                 "---",
                                                 "table",
                                                 "Private  | ",
                                                 "Email | john@example.com",
                                                 "---",
                                                 "H2 Addresses",
                                                 "---",
                                                 "table",
                                                 "Business  | ",
                                                 " | Main Street 7",
                                                 " | 1000 Lowtown",
                                                 " | Testland",
                                                 " | ",
                                                 "---"}));
}

TEST_F(ContactReportTest, MissingContactGivesUnknownAndNoOtherSection)
{
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    // No contact has this id. The builder does not fail: the heading falls back to "Unknown" and a
    // details table with empty cells still follows.
    builder.BuildSingleReport(4711);
    EXPECT_EQ(DumpReport(document), (QStringList{"H1 Unknown", "---", "table", " |  | ", "---"}));
}

TEST_F(ContactReportTest, UncheckedSectionsAreLeftOut)
{
    const int person = AddContact({{"name", "Ann"}});
    AddNet(person, "ann@example.com", Data().BusinessID());
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);

    // The flags stand for the heading with the details, the phone numbers, the net links and the
    // addresses, in this order. Phone numbers are switched on here although the person has none.
    builder.Sections = {false, true, true, false};
    builder.BuildSingleReport(person);
    // No numbers: no heading at all.
    EXPECT_EQ(DumpReport(document), (QStringList{"H2 Net Links", "---", "table", "Business  | ",
                                                 "Email | ann@example.com", "---"}));

    builder.Sections = {false, false, false, false};
    EXPECT_FALSE(builder.SomeSelected());
    // The same document is used again and ends up empty, so a build removes the earlier report
    // even when no section is selected.
    builder.BuildSingleReport(person);
    EXPECT_TRUE(document.isEmpty());
    EXPECT_EQ(DumpReport(document), QStringList());
}

TEST_F(ContactReportTest, EmptyTypesGoToPrivateWithAnEmptyKind)
{
    const int person = AddContact({{"name", "Ann"}});
    // Both types are stored as NULL. Without an item type the number is listed under Private, and
    // without a phone type its kind is left blank.
    AddNumber(person, "456", -1, -1);
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.Sections = {false, true, false, false};
    builder.BuildSingleReport(person);
    EXPECT_EQ(DumpReport(document), (QStringList{"H2 Phone Numbers", "---", "table", "Private  | ",
                                                 " | +38 (1) 456", "---"}));
}

TEST_F(ContactReportTest, WithoutABusinessTypeEmptyTypesAreBusiness)
{
    const int person = AddContact({{"name", "Ann"}});
    AddNumber(person, "456", -1, Data().FixID());
    // The ids have to be read again after the row is gone. BusinessID() is then -1, the same value
    // the fixture's helpers use for a missing type, and the number without an item type now
    // appears under Business instead of Private.
    Exec("DELETE FROM item_types WHERE name = 'Business'");
    Data().GetIDs();
    ASSERT_EQ(Data().BusinessID(), -1);
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.Sections = {false, true, false, false};
    builder.BuildSingleReport(person);
    EXPECT_EQ(DumpReport(document), (QStringList{"H2 Phone Numbers", "---", "table", "Business  | ",
                                                 "Fix | +38 (1) 456", "---"}));
}

TEST_F(ContactReportTest, UnreadablePictureAndLongTextsStillBuild)
{
    // These bytes are not an image, so the picture cell must stay empty and the details are still
    // written beside it.
    const int person =
        AddContact({{"name", "Ann"}, {"hobby", "Chess"}, {"picture", QByteArray("no png")}});
    // An item of 250 characters has to come out with 200.
    const QString longItem(250, QChar('x'));
    AddNet(person, longItem, Data().PrivateID());
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.BuildSingleReport(person);
    const QStringList lines = DumpReport(document);
    // Stops the test before lines[3] would reach past the end of a shorter list.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3], " | Hobby:  | Chess");
    EXPECT_TRUE(lines.contains("Email | " + QString(200, QChar('x'))));
}

TEST_F(ContactReportTest, ListReportStopsWhenCancelled)
{
    const TIntArray people{AddContact({{"name", "Ann"}}), AddContact({{"name", "Bob"}}),
                           AddContact({{"name", "Cid"}})};
    QTextDocument document;
    TContactReportBuilder builder(Data(), document);
    builder.Sections = {true, false, false, false};
    QList<int> positions;
    // The cancel function is asked before each person. With no position and then one recorded it
    // lets Ann and Bob through; with two it stops the run before Cid. The result counts the people
    // added and not those asked for.
    const int added = builder.BuildListReport(
        people, [&positions] { return positions.size() == 2; },
        [&positions](int aIndex) { positions << aIndex; });
    EXPECT_EQ(added, 2);
    EXPECT_EQ(positions, (QList<int>{0, 1}));
    QStringList headings;
    // Only the name headings matter here, so the rules and detail tables of the dump are passed
    // over.
    for (const QString& line : DumpReport(document))
        if (line.startsWith("H1 "))
            headings << line;
    EXPECT_EQ(headings, (QStringList{"H1 Ann", "H1 Bob"}));

    // Both callbacks may be empty functions: then there is no reporting and no way to cancel, and
    // all three people are added.
    EXPECT_EQ(builder.BuildListReport(people, {}, {}), 3);
}

TEST_F(FullReportTest, TheHtmlPageShowsEachTypeOppositeItsValue)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TXHTMLEngine engine;
    // The page goes into a temporary folder, which is removed with the QTemporaryDir at the end of
    // the test.
    engine.SetFileName(folder.filePath("report.htm"));
    engine.RenderDocument(Document);
    QFile file(engine.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // HtmlTables reduces the page to the same kind of lines that TableLines takes from the
    // document, so the two can be compared directly although one went through HTML.
    const QStringList page = HtmlTables(QString::fromUtf8(file.readAll()));

    const QStringList shown = TableLines(DumpReport(Document));
    EXPECT_EQ(page, shown);
    // The group words stand opposite an empty line, each type opposite its value.
    const QString ftp = Data().GetNameByID("netstuff_types", Data().FTPID());
    const QString fix = Data().GetNameByID("phone_types", Data().FixID());
    // The hobby holds markup, an ampersand and quotes, and has to come back letter for letter,
    // which needs it escaped in the page. Its line starts with "~" because it stands below the
    // picture, where that column has no further paragraph.
    for (const QString& expected :
         {QString("Business  | "), QString("Private  | "), fix + " | +38 (1) 456",
          ftp + " | javascript:alert(1)", QString(" | Side Lane 7"),
          QString("~ | Hobby:  | <b>Chess</b> & \"Go\"")})
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString();
    // One group line each in the tables of phone numbers, net links and addresses makes three.
    EXPECT_EQ(page.count("Business  | "), 3);
    EXPECT_EQ(page.count("Private  | "), 3);
    // Every items and addresses table has as many lines in each column.
    for (const QString& line : page.mid(page.indexOf("Business  | ")))
        EXPECT_FALSE(line.contains('~')) << line.toStdString();
}

TEST_F(FullReportTest, EveryLineIsDrawnAcrossTheTextWidthBelowWhatItFollows)
{
    // The width is set before anything is measured, since the layout, the height of the page image
    // and the positions of all blocks follow from it.
    Document.setTextWidth(640);
    QAbstractTextDocumentLayout* layout = Document.documentLayout();
    QImage page(Document.size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // its pixels are read.
        QPainter painter(&page);
        Document.drawContents(&painter);
    }

    QList<QRectF> lines;
    qreal above = 0; // the bottom of what the line follows
    // Goes over the top level only: a table comes up here as one frame, and the paragraphs in its
    // cells are not visited.
    for (auto it = Document.rootFrame()->begin(); !it.atEnd(); ++it)
    {
        if (QTextFrame* frame = it.currentFrame())
        {
            above = layout->frameBoundingRect(frame).bottom();
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QRectF rect = layout->blockBoundingRect(block);
        // A horizontal line is a block that carries this property; the same test tells DumpReport
        // where to write "---".
        if (!block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        {
            // An empty paragraph shows nothing, so it does not move the bottom edge that the next
            // line has to stay below.
            if (!block.text().isEmpty())
                above = rect.bottom();
            continue;
        }
        lines << rect;
        // Half a pixel is allowed for fractions in the layout's coordinates.
        EXPECT_GE(rect.top(), above - 0.5) << lines.size();
        above = rect.bottom();
    }
    // Under the heading, the details, each section heading and each table.
    ASSERT_EQ(lines.size(), 8);
    for (int i = 0; i < lines.size(); ++i)
    {
        const QRectF& line = lines[i];
        EXPECT_EQ(line.left(), lines[0].left()) << i;
        EXPECT_EQ(line.width(), lines[0].width()) << i;
        // The stroke crosses the middle of its empty line from edge to edge.
        const int y = int(line.center().y());
        // Takes a sample every 7 pixels, which is enough to find a gap, and leaves out the
        // outermost pixel at each end.
        for (int x = int(line.left()) + 1; x < int(line.right()) - 1; x += 7)
        {
            // The stroke may fall a pixel above or below the computed middle, so the darkest of
            // three rows counts. White paper has a grey value of 255, and a value below 250
            // therefore means that something was drawn. qBound keeps the rows inside the image.
            int darkest = 255;
            for (int row = y - 1; row <= y + 1; ++row)
                darkest = qMin(darkest, qGray(page.pixel(x, qBound(0, row, page.height() - 1))));
            ASSERT_LT(darkest, 250) << "line " << i << " at x " << x;
        }
    }
}

} // namespace
