/*
 * Checks a read-only box that shortens a path to its width by leaving out the middle. The full
 * text stays available through text() while ShownText() gives what is drawn, and Elided() and the
 * tool tip follow the current width. The cases run through one parameterised test; a second test
 * resizes a box both ways and compares its pictures.
 */
#include "TPathEdit.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{
const QString kLongPath = QStringLiteral("/home/somebody/.local/share/Ostrel/Qor/1.x/Data/backup/");

struct TPathCase
{
    const char* Name;
    QString Text;
    int Width;
    bool Elided;
};

class PathEditTest : public ::testing::TestWithParam<TPathCase>
{
};
} // namespace

// A name that does not fit shows its start and its end with the middle left
// out, and offers the whole name as tool tip; one that fits shows whole.
TEST_P(PathEditTest, ShowsTheWholeNameOrItsEnds)
{
    const TPathCase& c = GetParam();
    TPathEdit box;
    // The width is set before the text and the show, so the case's width decides the eliding.
    box.resize(c.Width, box.sizeHint().height());
    box.setText(c.Text);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_EQ(box.text(), c.Text);
    EXPECT_EQ(box.Elided(), c.Elided);
    if (!c.Elided)
    {
        EXPECT_EQ(box.ShownText(), c.Text);
        EXPECT_TRUE(box.toolTip().isEmpty());
        return;
    }
    const QString shown = box.ShownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The shown text is split at the ellipsis: for "/home/…/backup/" the part before it is
    // "/home/" and the part after it "/backup/", and each must match its end of the path.
    EXPECT_TRUE(c.Text.startsWith(shown.section(QChar(0x2026), 0, 0)));
    EXPECT_TRUE(c.Text.endsWith(shown.section(QChar(0x2026), 1)));
    EXPECT_FALSE(shown.section(QChar(0x2026), 1).isEmpty()) << "the end shows";
    EXPECT_LE(box.fontMetrics().horizontalAdvance(shown), c.Width);
    EXPECT_EQ(box.toolTip(), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathEditTest,
                         ::testing::Values(TPathCase{"Fits", "/opt/Qor/", 300, false},
                                           TPathCase{"TooLong", kLongPath, 200, true},
                                           TPathCase{"Empty", QString(), 50, false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(PathEditTest, WideningTheBoxShowsTheWholeNameAgain)
{
    TPathEdit box;
    box.resize(150, box.sizeHint().height());
    box.setText(kLongPath);
    box.show();
    ASSERT_TRUE(box.Elided());
    // The extra 40 pixels leave room for what the box itself takes up beside the text.
    box.resize(box.fontMetrics().horizontalAdvance(kLongPath) + 40, box.height());
    QApplication::processEvents();
    EXPECT_FALSE(box.Elided());
    EXPECT_TRUE(box.toolTip().isEmpty());
    // The elided and the whole name are drawn differently.
    const QImage whole = box.grab().toImage();
    box.resize(150, box.height());
    QApplication::processEvents();
    // Both pictures are cut to the same left 150 pixels, as images of different sizes would differ
    // whatever was drawn.
    EXPECT_NE(box.grab().toImage().copy(0, 0, 150, box.height()),
              whole.copy(0, 0, 150, box.height()));
}
