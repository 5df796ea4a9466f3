/*
 * Tests the tag buttons on a panel: their layout in rows, their styling, and how they follow a
 * changing list of tags. SyncTagButtons is the central call: it reuses, creates and drops buttons
 * to match an array, then lays them out and sets the panel's height. Font metrics are passed in
 * because the width of the captions decides how many buttons fit in a row. The expected rectangles
 * rest on a parent 400 pixels wide and rows 33 pixels high.
 */
#include "TTagButton.h"
#include "TTagPanel.h"
#include "uPaneltags.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// A name whose caption measures at least aWidth pixels.
QString NameOfWidth(const QFontMetrics& aMetrics, int aWidth)
{
    QString name = QStringLiteral("Tag ");
    // Stops at the first length that is wide enough, so the result is less than one "m" too wide,
    // whatever the font.
    while (aMetrics.horizontalAdvance(name) < aWidth)
        name += QLatin1Char('m');
    return name;
}

TTagArray TagsNamed(const QStringList& aNames)
{
    TTagArray tags;
    // Ids start at 100 so that they can't be mistaken for indexes or counts: the third name gets
    // count 3 and id 102.
    for (int i = 0; i < aNames.size(); ++i)
        tags << MakeTagRec(aNames[i], clNone, i + 1, 100 + i);
    return tags;
}

QList<QRect> Geometries(const QWidget* aPanel)
{
    QList<QRect> rects;
    for (const TTagButton* button : TagButtonsOf(aPanel))
        rects << button->geometry();
    return rects;
}

// The contact panel's bottom strip: a panel as wide as its parent.
class TagPanelFixture
{
protected:
    // FParent is declared before the other members because both initialisers use it. It also owns
    // the panel.
    TagPanelFixture() : FPanel(new TTagPanel(&FParent)), FMetrics(FParent.font())
    {
        FParent.resize(400, 300);
        FPanel->setObjectName(QStringLiteral("pnlTags"));
        // The height of 40 is no multiple of 33, so it shows whether a layout has taken place.
        FPanel->setGeometry(0, 0, 400, 40);
    }

    QWidget FParent;
    TTagPanel* FPanel;
    QFontMetrics FMetrics;
};
} // namespace

// Names is a function because a caption of a given width can only be made once the font is known,
// when the test runs.
struct TLayoutCase
{
    const char* Name;
    std::function<QStringList(const QFontMetrics&)> Names;
    QList<QRect> Expected;
    int PanelHeight;
};

class TagPanelLayoutTest : public TagPanelFixture, public ::testing::TestWithParam<TLayoutCase>
{
};

TEST_P(TagPanelLayoutTest, PlacesTheButtonsInRows)
{
    const TLayoutCase& c = GetParam();
    // The metrics make the call lay out the buttons at once; the handler is empty because nothing
    // is clicked.
    SyncTagButtons(TagsNamed(c.Names(FMetrics)), FPanel, &FMetrics, {});
    EXPECT_EQ(Geometries(FPanel), c.Expected);
    EXPECT_EQ(FPanel->height(), c.PanelHeight);
}

// The panel's height is the number of rows times 33: 33 for one row, 99 for three.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagPanelLayoutTest,
    ::testing::Values(
        // Nothing to show: the panel keeps its height.
        TLayoutCase{"NoTags", [](const QFontMetrics&) { return QStringList(); }, {}, 40},
        TLayoutCase{"OneTag",
                    [](const QFontMetrics&) { return QStringList{"Friends"}; },
                    {QRect(0, 0, 400, 33)},
                    33},
        // 400 / 3 = 133 each; the last pixel stays empty.
        TLayoutCase{"OneRowOfThree",
                    [](const QFontMetrics&) {
                        return QStringList{"Work", "Home", "Golf"};
                    },
                    {QRect(0, 0, 133, 33), QRect(133, 0, 133, 33), QRect(266, 0, 133, 33)},
                    33},
        // A caption of about 150 pixels makes every button wider than 400 / 5
        // and 400 / 3: rows of two, two and one, each spread over the panel.
        TLayoutCase{"RowsOfTwoTwoOne",
                    [](const QFontMetrics& aMetrics) {
                        // The wide caption is only the third of five, yet it sets the width for
                        // every row, including those with short names.
                        return QStringList{"A", "B", NameOfWidth(aMetrics, 150), "D", "E"};
                    },
                    {QRect(0, 0, 200, 33), QRect(200, 0, 200, 33), QRect(0, 33, 200, 33),
                     QRect(200, 33, 200, 33), QRect(0, 66, 400, 33)},
                    99},
        // Fifty wide letters are wider than the parent: one button per row,
        // and no empty row in front of the first.
        TLayoutCase{"LongNamesOneEach",
                    [](const QFontMetrics&) {
                        // Each name is exactly 50 characters long and so escapes the cut in
                        // MakeTagRec. They differ in the last letter, which keeps them apart where
                        // buttons are matched by caption.
                        return QStringList{QString(50, 'W'), QString(49, 'W') + "X",
                                           QString(49, 'W') + "Y"};
                    },
                    {QRect(0, 0, 400, 33), QRect(0, 33, 400, 33), QRect(0, 66, 400, 33)},
                    99}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// TagPanelFixture is not a test class itself, so it can be joined with Test here and with
// TestWithParam above without inheriting Test twice.
class TagPanelTest : public TagPanelFixture, public ::testing::Test
{
};

TEST_F(TagPanelTest, ANewButtonIsStyledForItsTag)
{
    QObject* clicked = nullptr;
    // Of the numbers, 12 becomes the badge and 7 the button's tag. No metrics are given, so there
    // is no layout and the button keeps its initial 100 by 33.
    TTagButton* button = CreateTagButton(FPanel, MakeTagRec("Friends", 0x00FF00, 12, 7), nullptr,
                                         [&](QObject* aSender) { clicked = aSender; });
    EXPECT_EQ(button->parentWidget(), FPanel);
    EXPECT_EQ(button->Caption(), "Friends");
    EXPECT_EQ(button->geometry(), QRect(0, 0, 100, 33));
    // The parent is never shown, so isVisible would be false; this asks whether the button would
    // appear together with its panel.
    EXPECT_TRUE(button->isVisibleTo(FPanel));
    EXPECT_EQ(button->Color(), 0x00FF00);
    EXPECT_EQ(button->BevelColor(), clSilver);
    EXPECT_EQ(button->Tag(), 7);
    EXPECT_EQ(button->Spacing(), 3);
    const TTagButton::TStatus& badge = button->Status();
    EXPECT_EQ(badge.Caption, "12");
    EXPECT_TRUE(badge.Visible);
    EXPECT_EQ(badge.Color, 0xFFFFCC);
    EXPECT_EQ(badge.ColorTo, clWhite);
    EXPECT_EQ(badge.ColorMirror, clNone);
    EXPECT_EQ(badge.ColorMirrorTo, clNone);
    EXPECT_EQ(badge.HatchStyle, Qt::BDiagPattern);
    EXPECT_EQ(badge.HatchStyleMirror, Qt::BDiagPattern);
    EXPECT_EQ(badge.BorderColor, clGray);
    EXPECT_EQ(badge.Rounding, 8);
    button->click();
    // The handler receives the button as sender, which lets one handler serve several buttons.
    EXPECT_EQ(clicked, button);
    // Painting with and without a badge does not fail.
    EXPECT_FALSE(button->grab().isNull());
}

TEST_F(TagPanelTest, ATagWithoutColourGetsAWhiteButtonAndACanvasLaysOut)
{
    TTagButton* button = CreateTagButton(FPanel, MakeTagRec("Plain", clNone, 0, 1), &FMetrics, {});
    EXPECT_EQ(button->Color(), clWhite);
    // With metrics the single button is stretched from 100 pixels to the whole 400, and the panel
    // shrinks from 40 to 33.
    EXPECT_EQ(button->geometry(), QRect(0, 0, 400, 33));
    EXPECT_EQ(FPanel->height(), 33);
}

TEST_F(TagPanelTest, NamesAreCutToFiftyCharacters)
{
    // The cut is made in MakeTagRec, so the record and the button's caption agree.
    const TOneTagRec tag = MakeTagRec(QString(60, 'n'), clNone, 0, 1);
    EXPECT_EQ(tag.Name, QString(50, 'n'));
    SyncTagButtons({tag}, FPanel, &FMetrics, {});
    EXPECT_EQ(TagButtonsOf(FPanel).value(0)->Caption(), QString(50, 'n'));
}

TEST_F(TagPanelTest, UpdatingChangesCaptionColourAndBadgeButNotTheTag)
{
    TTagButton* button = CreateTagButton(FPanel, MakeTagRec("Old", 0x0000FF, 1, 3), nullptr, {});
    int clicks = 0;
    // The record's id 99 is ignored, and the button still has tag 3 afterwards. The button had no
    // handler so far, so this one makes the next click count.
    UpdateTagButton(button, MakeTagRec("New", clNone, 4, 99), [&](QObject*) { ++clicks; });
    EXPECT_EQ(button->Caption(), "New");
    EXPECT_EQ(button->Color(), clWhite);
    EXPECT_EQ(button->Status().Caption, "4");
    EXPECT_EQ(button->Tag(), 3);
    button->click();
    EXPECT_EQ(clicks, 1);
    // Without a handler the old one stays; without a button nothing happens.
    UpdateTagButton(button, MakeTagRec("New", 0x123456, 4, 3), {});
    EXPECT_EQ(button->Color(), 0x123456);
    button->click();
    // The update with the empty handler changed the colour but kept the counting handler.
    EXPECT_EQ(clicks, 2);
    UpdateTagButton(nullptr, MakeTagRec("x", clNone, 0, 0), {});
}

TEST_F(TagPanelTest, SyncingReusesButtonsAndDropsStaleOnes)
{
    // An ordinary button on the same panel, to show that syncing and freeing touch tag buttons
    // only.
    auto* addTags = new QPushButton(QStringLiteral("Add Tags"), FPanel);
    addTags->setObjectName(QStringLiteral("cxBtnAddTags"));
    FPanel->SetCaption(QStringLiteral("NoTags"));
    SyncTagButtons({MakeTagRec("Work", clNone, 1, 1), MakeTagRec("Home", clNone, 2, 2),
                    MakeTagRec("Golf", clNone, 3, 3)},
                   FPanel, &FMetrics, {});
    // Syncing clears the panel's own caption; the empty array further down does so too.
    EXPECT_EQ(FPanel->Caption(), "");
    // Kept to compare pointers. The third button is dropped by the next sync, so before[2] must
    // not be used after it.
    const QList<TTagButton*> before = TagButtonsOf(FPanel);
    ASSERT_EQ(before.size(), 3);

    // "Work" renamed (found by id), "Home" found only by its caption (keeps
    // its old id), "Golf" gone, "Chess" new.
    SyncTagButtons({MakeTagRec("Office", clNone, 5, 1), MakeTagRec("Home", clNone, 6, 20),
                    MakeTagRec("Chess", clNone, 7, 4)},
                   FPanel, &FMetrics, {});
    const QList<TTagButton*> after = TagButtonsOf(FPanel);
    ASSERT_EQ(after.size(), 3);
    // The same pointer proves that the button was renamed and not replaced.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[0]->Caption(), "Office");
    EXPECT_EQ(after[0]->Status().Caption, "5");
    EXPECT_EQ(after[1], before[1]);
    // A match by caption leaves the id alone: the array said 20, the button still has 2.
    EXPECT_EQ(after[1]->Tag(), 2);
    EXPECT_EQ(after[2]->Caption(), "Chess");
    EXPECT_EQ(FindTagButtonByName(FPanel, "Golf"), nullptr);
    EXPECT_EQ(FPanel->findChild<QPushButton*>("cxBtnAddTags"), addTags);

    // An empty array leaves the buttons and the layout as they are.
    const QList<QRect> layout = Geometries(FPanel);
    // Set again so that the following sync has a caption to clear.
    FPanel->SetCaption(QStringLiteral("NoTags"));
    SyncTagButtons({}, FPanel, &FMetrics, {});
    EXPECT_EQ(FPanel->Caption(), "");
    EXPECT_EQ(Geometries(FPanel), layout);

    FreeTagButtons(FPanel);
    EXPECT_EQ(CountTagButtons(FPanel), 0);
    EXPECT_EQ(FPanel->findChild<QPushButton*>("cxBtnAddTags"), addTags);
    ResizeTagPanel(FPanel, &FMetrics); // nothing to lay out
    EXPECT_EQ(addTags->parentWidget(), FPanel);
}

TEST_F(TagPanelTest, FindsButtonsAndTags)
{
    // The two names differ only in case and still get a button each, so captions are matched
    // case-sensitively.
    SyncTagButtons({MakeTagRec("Work", clNone, 1, 10), MakeTagRec("work", clNone, 1, 11)}, FPanel,
                   &FMetrics, {});
    EXPECT_EQ(FindTagButtonByID(FPanel, 11)->Caption(), "work");
    EXPECT_EQ(FindTagButtonByID(FPanel, 12), nullptr);
    EXPECT_EQ(FindTagButtonByName(FPanel, "Work")->Tag(), 10);
    EXPECT_EQ(FindTagButtonByName(FPanel, "WORK"), nullptr);
    // Without a panel the search finds nothing instead of failing.
    EXPECT_EQ(FindTagButtonByID(nullptr, 10), nullptr);

    const TTagArray tags = {MakeTagRec("A", clNone, 0, 5), MakeTagRec("B", clNone, 0, 6),
                            MakeTagRec("A", clNone, 0, 7)};
    // "A" occurs at 0 and 2, and the first one wins; an id finds the later one, as 7 does at index
    // 2.
    EXPECT_EQ(IndexOfTagName(tags, "A"), 0);
    EXPECT_EQ(IndexOfTagName(tags, "a"), -1);
    EXPECT_EQ(IndexOfTagName({}, "A"), -1);
    EXPECT_EQ(IndexOfTagID(tags, 7), 2);
    EXPECT_EQ(IndexOfTagID(tags, 8), -1);
    EXPECT_EQ(IndexOfTagID({}, 5), -1);
}

TEST_F(TagPanelTest, RemovingStaleButtonsKeepsTheNamedOnes)
{
    SyncTagButtons({MakeTagRec("A", clNone, 0, 1), MakeTagRec("B", clNone, 0, 2),
                    MakeTagRec("C", clNone, 0, 3)},
                   FPanel, &FMetrics, {});
    // Only the caption counts here: "B" stays although its id is 2 and not 99. A button must
    // therefore have its new caption before this call, or it is removed as stale.
    RemoveStaleTagButtons({MakeTagRec("B", clNone, 0, 99)}, FPanel);
    ASSERT_EQ(CountTagButtons(FPanel), 1);
    EXPECT_EQ(TagButtonsOf(FPanel)[0]->Caption(), "B");
    // An empty array removes every tag button, whereas SyncTagButtons leaves them alone when given
    // one.
    RemoveStaleTagButtons({}, FPanel);
    EXPECT_EQ(CountTagButtons(FPanel), 0);
}
