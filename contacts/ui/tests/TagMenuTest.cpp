/*
 * Tests how tag menus are built and how a chosen entry reaches a window as a message. The tests
 * put tag buttons on a panel, build a menu from them and from the tags still available, and
 * compare captions, numbers and swatch pixels with expected values. In the command tests an
 * entry's number is posted to TMessageWindow, which records it in Received once the event loop
 * runs. The menu and the image list belong to the fixture and are refilled by each build.
 */
#include "TImageList.h"
#include "TTagCommandEvent.h"
#include "TTagPanel.h"
#include "uPaneltags.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// The entries of a menu as text: "-" for a separator, "[x] " before a
// checked entry.
QStringList Entries(const QMenu& aMenu)
{
    // Texts are taken raw, so an escaped ampersand stays doubled: "R&D" is listed as "R&&D".
    QStringList entries;
    for (const QAction* action : aMenu.actions())
    {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << (action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text();
    }
    return entries;
}

// Separators are left out, so positions here don't line up with those of Entries: seven entries
// with three separators give four tags.
QList<int> Tags(const QMenu& aMenu)
{
    QList<int> tags;
    for (const QAction* action : aMenu.actions())
    {
        if (!action->isSeparator())
            tags << MenuItemTag(action);
    }
    return tags;
}

// Compares the whole raw text, without the "[x] " that Entries adds, and returns the first match
// or null.
QAction* EntryNamed(const QMenu& aMenu, const QString& aText)
{
    for (QAction* action : aMenu.actions())
    {
        if (action->text() == aText)
            return action;
    }
    return nullptr;
}

// Coordinates count from the top left corner of the icon drawn at 16 by 16.
QColor IconPixel(const QAction* aAction, int aX, int aY)
{
    return aAction->icon().pixmap(16, 16).toImage().pixelColor(aX, aY);
}

// Stands in for the main window: records message 1166 as it arrives.
class TMessageWindow : public QWidget
{
public:
    QList<QPair<int, int>> Received;

protected:
    bool event(QEvent* aEvent) override
    {
        if (aEvent->type() == TTagCommandEvent::EventType)
        {
            // The cast relies on the type check just above. Returning true marks the message as
            // handled, and other events go on to QWidget.
            const auto* message = static_cast<TTagCommandEvent*>(aEvent);
            Received << qMakePair(message->WParam(), message->LParam());
            return true;
        }
        return QWidget::event(aEvent);
    }
};

class TagMenuTest : public ::testing::Test
{
protected:
    // The panel is a child of FWindow, which owns and deletes it. FWindow is declared first
    // because the panel's construction needs it.
    TagMenuTest() : FPanel(new TTagPanel(&FWindow))
    {
        FWindow.resize(400, 300);
        FPanel->setGeometry(0, 0, 400, 33);
        FMenu.setObjectName(QStringLiteral("popTags"));
    }

    // The count is fixed at 1; the menu tests tell tags apart by name, colour and id.
    TTagButton* AddButton(const QString& aName, TColor aColor, int aID)
    {
        return CreateTagButton(FPanel, MakeTagRec(aName, aColor, 1, aID), nullptr, FPost);
    }

    TMessageWindow FWindow;
    TTagPanel* FPanel;
    QMenu FMenu;
    TImageList FImages;
    // What the main window gives every entry: post the entry's command to itself.
    TTagButton::TNotifyEvent FPost = [this](QObject* aSender)
    { PostTagCommand(&FWindow, MenuItemTag(qobject_cast<QAction*>(aSender))); };
};
} // namespace

TEST_F(TagMenuTest, ThePopupOfTheOnlyTag)
{
    TTagButton* friends = AddButton("Friends", clRed, 5);
    BuildTagButtonMenu(&FMenu, friends, FPanel, FPost, {}, &FImages);
    // Two separators close the button's own group; a third comes before the
    // commands because the panel holds tags. The menu shows adjacent
    // separators as one.
    EXPECT_EQ(Entries(FMenu), (QStringList{"[x] Clear Tag: \"Friends\"", "-", "-", "-",
                                           "Add New Tag", "Clear All Tags", "View All Tags"}));
    // The first number is the id of the tag itself, the other three are command codes in menu
    // order.
    EXPECT_EQ(Tags(FMenu), (QList<int>{5, 668, 666, 667}));
    // Only the tag has a swatch; the three commands add no image.
    EXPECT_EQ(FImages.Count(), 1);
    // The tooltip of a tag is its bare name, without the words around it in the caption.
    EXPECT_EQ(FMenu.actions()[0]->toolTip(), "Friends");
    EXPECT_EQ(EntryNamed(FMenu, "View All Tags")->toolTip(), "View All Tags");
}

TEST_F(TagMenuTest, ThePopupOfATagButtonListsEveryTag)
{
    AddButton("Friends", clRed, 5);
    TTagButton* work = AddButton("Work", clNone, 7);
    const TTagArray remaining = {MakeTagRec("Golf", clGreen, 3, 9),
                                 MakeTagRec("Chess", clNone, 1, 11)};
    BuildTagButtonMenu(&FMenu, work, FPanel, FPost, remaining, &FImages);
    // The clicked button's tag comes first although "Friends" was added before it. Then follow the
    // other tags on the panel, the remaining tags and the commands, with a separator between the
    // groups.
    EXPECT_EQ(Entries(FMenu),
              (QStringList{"[x] Clear Tag: \"Work\"", "-", "[x] Clear Tag: \"Friends\"", "-",
                           "Add Tag: \"Golf\"", "Add Tag: \"Chess\"", "-", "Add New Tag",
                           "Clear All Tags", "View All Tags"}));
    EXPECT_EQ(Tags(FMenu), (QList<int>{7, 5, 9, 11, 668, 666, 667}));
    // Two tags on the panel and two remaining ones make four swatches.
    EXPECT_EQ(FImages.Count(), 4);
    EXPECT_FALSE(EntryNamed(FMenu, "Add Tag: \"Golf\"")->isCheckable());

    // Set tags have framed swatches, remaining ones plain swatches.
    const QAction* friends = EntryNamed(FMenu, "Clear Tag: \"Friends\"");
    // Both (0, 0) and (2, 2) have the dark frame colour, so the frame is more than one pixel
    // thick. Inside it the swatch is pale near the top, at row 3, and has the full tag colour at
    // row 12.
    EXPECT_EQ(IconPixel(friends, 0, 0), QColor(69, 0, 0));
    EXPECT_EQ(IconPixel(friends, 2, 2), QColor(69, 0, 0));
    EXPECT_EQ(IconPixel(friends, 8, 12), QColor(255, 0, 0));
    EXPECT_EQ(IconPixel(friends, 8, 3), QColor(254, 128, 128));
    const QAction* golf = EntryNamed(FMenu, "Add Tag: \"Golf\"");
    // The corner is already a pale green, which shows that there is no frame around this swatch.
    EXPECT_EQ(IconPixel(golf, 0, 0), QColor(149, 201, 149));
    EXPECT_EQ(IconPixel(golf, 8, 12), QColor(0, 128, 0));
    // No colour: a white swatch.
    EXPECT_EQ(IconPixel(EntryNamed(FMenu, "Add Tag: \"Chess\""), 8, 12), QColor(Qt::white));

    // Rebuilding starts from an empty menu and image list.
    BuildTagButtonMenu(&FMenu, work, FPanel, FPost, {}, &FImages);
    // Ten entries less the two remaining tags make eight. Had the first build been kept, there
    // would be eighteen.
    EXPECT_EQ(FMenu.actions().size(), 8);
    EXPECT_EQ(FImages.Count(), 2);
}

// PanelTags become buttons before the build and Remaining is handed to it. Name ends up in the
// test's name, so it must be unique and made of letters, digits or underscores.
struct TAddTagsCase
{
    const char* Name;
    QStringList PanelTags;
    QStringList Remaining;
    QStringList Expected;
};

class AddTagsMenuTest : public TagMenuTest, public ::testing::WithParamInterface<TAddTagsCase>
{
};

TEST_P(AddTagsMenuTest, ListsTheRemainingTagsAndTheCommands)
{
    const TAddTagsCase& c = GetParam();
    // Ids run on from the panel's tags to the remaining ones, so none is used twice: with "Work"
    // and "Golf" they are 1 and 2.
    int id = 1;
    for (const QString& name : c.PanelTags)
        AddButton(name, clNone, id++);
    TTagArray remaining;
    for (const QString& name : c.Remaining)
        remaining << MakeTagRec(name, clBlue, 0, id++);
    BuildAddTagsMenu(&FMenu, FPanel, &FImages, FPost, remaining);
    EXPECT_EQ(Entries(FMenu), c.Expected);
    // Tags already on the panel are not listed in this menu and get no swatch either.
    EXPECT_EQ(FImages.Count(), c.Remaining.size());
}

// The cases fix when a separator precedes the commands: not for a single remaining tag on an empty
// panel, but for two remaining tags, or for one when the panel holds a tag. "Clear All Tags" is
// not offered in this menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddTagsMenuTest,
    ::testing::Values(
        TAddTagsCase{"NothingAtAll", {}, {}, {"Add New Tag", "View All Tags"}},
        TAddTagsCase{
            "OneRemaining", {}, {"Golf"}, {"Add Tag: \"Golf\"", "Add New Tag", "View All Tags"}},
        TAddTagsCase{
            "TwoRemaining",
            {},
            {"Golf", "Chess"},
            {"Add Tag: \"Golf\"", "Add Tag: \"Chess\"", "-", "Add New Tag", "View All Tags"}},
        TAddTagsCase{"PanelHoldsTags",
                     {"Work"},
                     {"Golf"},
                     {"Add Tag: \"Golf\"", "-", "Add New Tag", "View All Tags"}},
        // "&" shows as itself, not as a shortcut mark.
        TAddTagsCase{
            "Ampersand", {}, {"R&D"}, {"Add Tag: \"R&&D\"", "Add New Tag", "View All Tags"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(TagMenuTest, MissingMenuOrImagesAddNothing)
{
    // Both the menu and the image list are required. If one is missing the result is null, and no
    // half-made entry stays in the menu.
    EXPECT_EQ(AddTagMenuItem(nullptr, "A", "A", false, FPost, &FImages, 1), nullptr);
    EXPECT_EQ(AddTagMenuItem(&FMenu, "A", "A", false, FPost, nullptr, 1), nullptr);
    EXPECT_TRUE(FMenu.actions().isEmpty());
    // -1 takes the place of an image index when there is no list to add to.
    EXPECT_EQ(AddColorSwatch(clRed, nullptr, true), -1);
    // With true as the second argument "Clear All Tags" is left out. An empty handler is accepted.
    AddTagCommandItems(&FMenu, true, {});
    EXPECT_EQ(Entries(FMenu), (QStringList{"Add New Tag", "View All Tags"}));
    // Nothing is compared after these two calls; they only have to return without a menu.
    BuildTagButtonMenu(nullptr, nullptr, FPanel, FPost, {}, &FImages);
    BuildAddTagsMenu(nullptr, FPanel, &FImages, FPost, {});
}

// Entry is the caption to trigger, Expected the number the window should receive.
struct TCommandCase
{
    const char* Name;
    QString Entry;
    int Expected;
};

class TagCommandTest : public TagMenuTest, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(TagCommandTest, AChosenEntryIsPostedToTheWindow)
{
    TTagButton* work = AddButton("Work", clNone, 7);
    // "Work" is on the panel and "Golf" is not, so one menu offers taking a tag off and putting
    // one on.
    BuildTagButtonMenu(&FMenu, work, FPanel, FPost, {MakeTagRec("Golf", clGreen, 3, 9)}, &FImages);
    QAction* entry = EntryNamed(FMenu, GetParam().Entry);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Posted, not sent: it arrives with the next turn of the event loop.
    EXPECT_TRUE(FWindow.Received.isEmpty());
    QCoreApplication::processEvents();
    // The number travels as the first value and the second is 0, for tags as well as for commands.
    EXPECT_EQ(FWindow.Received, (QList<QPair<int, int>>{{GetParam().Expected, 0}}));
}

// 666 to 668 are the fixed commands; 9 and 7 are the ids of "Golf" and "Work" from the test above.
INSTANTIATE_TEST_SUITE_P(Cases, TagCommandTest,
                         ::testing::Values(TCommandCase{"AddNew", "Add New Tag", 668},
                                           TCommandCase{"ClearAll", "Clear All Tags", 666},
                                           TCommandCase{"ViewAll", "View All Tags", 667},
                                           TCommandCase{"PutOn", "Add Tag: \"Golf\"", 9},
                                           TCommandCase{"TakeOff", "Clear Tag: \"Work\"", 7}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(TagMenuTest, PostingNeedsAWindow)
{
    // Without a window the command is dropped, so only 42 arrives.
    PostTagCommand(nullptr, 666);
    PostTagCommand(&FWindow, 42);
    QCoreApplication::processEvents();
    EXPECT_EQ(FWindow.Received, (QList<QPair<int, int>>{{42, 0}}));
    // Pins the event number: QEvent::User is 1000, which makes it 1142.
    EXPECT_EQ(int(TTagCommandEvent::EventType), QEvent::User + 142);
}

TEST_F(TagMenuTest, ATagWhoseIdIsACommandCodeTravelsAsATag)
{
    // The menu is built with an empty handler, because this test posts the entries itself through
    // PostMenuItemCommand.
    TTagButton* work = AddButton("Work", clNone, 7);
    // Tags 666 and 668 would read as "Clear All Tags" and "Add New Tag" if
    // ids and commands shared one number.
    BuildTagButtonMenu(&FMenu, work, FPanel, {},
                       {MakeTagRec("Golf", clGreen, 3, TagCommandClearAll),
                        MakeTagRec("Chess", clBlue, 1, TagCommandAddNew)},
                       &FImages);
    // Posted events of equal priority arrive in the order of posting, so this order is also that
    // of the expected list.
    for (const char* entry : {"Add Tag: \"Golf\"", "Add Tag: \"Chess\"", "Clear All Tags"})
        PostMenuItemCommand(&FWindow, EntryNamed(FMenu, entry));
    QCoreApplication::processEvents();
    // A tag arrives as TagCommandToggle with its id second, a command as its own code with 0
    // second. "Golf", whose id equals TagCommandClearAll, therefore differs from "Clear All Tags"
    // in both values.
    EXPECT_EQ(FWindow.Received, (QList<QPair<int, int>>{{TagCommandToggle, TagCommandClearAll},
                                                        {TagCommandToggle, TagCommandAddNew},
                                                        {TagCommandClearAll, 0}}));
}
