// The main window on the screens people use: a 1920 x 1080 screen and a
// 1280 x 720 one beside it (TwoScreensMain), with the default fonts.
#include "TAddressCardView.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewDetails.h"
#include "TContactViewLayout.h"
#include "TContactViewTags.h"
#include "TProgramTest.h"
#include "TRegistry.h"
#include "TRibbon.h"
#include "TTagCloud.h"
#include "TfrmContactView.h"
#include "uScreenFit.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

namespace
{
const QString LayoutKey = "\\Software\\Ostrel\\Qor\\Configuration\\frmContactView\\";
const QRect LargeScreen(0, 0, 1920, 1080);
const QRect SmallScreen(1920, 0, 1280, 720);

QScreen* ScreenOf(const QRect& aGeometry)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == aGeometry)
            return screen;
    return nullptr;
}

// Rows of the tree drawn whole inside its viewport.
int WholeRowsShown(const QTreeView& aView)
{
    const QRect area = aView.viewport()->rect();
    int shown = 0;
    for (QModelIndex row = aView.indexAt(QPoint(1, 1)); row.isValid(); row = aView.indexBelow(row))
    {
        if (!area.contains(aView.visualRect(row)))
            break;
        ++shown;
    }
    return shown;
}

// Cards of the list drawn whole inside its viewport.
int WholeCardsShown(const QListView& aView)
{
    const QRect area = aView.viewport()->rect();
    int shown = 0;
    for (int row = 0; row < aView.model()->rowCount(); ++row)
        if (area.contains(aView.visualRect(aView.model()->index(row, 0))))
            ++shown;
    return shown;
}

std::string Text(const QRect& aRect)
{
    return QString("%1,%2 %3x%4")
        .arg(aRect.x())
        .arg(aRect.y())
        .arg(aRect.width())
        .arg(aRect.height())
        .toStdString();
}

int WholeTableRowsShown(const QTableView& aView)
{
    const int height = aView.viewport()->height();
    int shown = 0;
    for (int row = 0; row < aView.model()->rowCount(); ++row)
        if (aView.rowViewportPosition(row) >= 0 &&
            aView.rowViewportPosition(row) + aView.rowHeight(row) <= height)
            ++shown;
    return shown;
}

class ScreensTest : public TProgramTest
{
protected:
    static void SetSaveConfiguration(bool aSave)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteBool("SaveConfiguration", aSave);
    }
    static void StoreLayout(const std::vector<std::pair<const char*, QVariant>>& aValues)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(LayoutKey, true));
        for (const auto& [name, value] : aValues)
        {
            if (value.typeId() == QMetaType::QString)
                registry.WriteString(name, value.toString());
            else
                registry.WriteInteger(name, value.toInt());
        }
    }
    // Ada with two groups of numbers and of net items, two addresses and
    // two notes, among enough people to fill any screen with cards.
    static void AddPeople()
    {
        const qint64 ada = FileExec("INSERT INTO contacts (name, lastname) VALUES ('Ada', 'A')");
        for (int i = 0; i < 30; ++i)
            FileExec("INSERT INTO contacts (name, lastname) VALUES (:n, 'Z')",
                     {{"n", QString("Person %1").arg(i)}});
        for (int i = 0; i < 4; ++i)
            FileExec("INSERT INTO phone_numbers (number, contact_id, item_type_id, phone_type_id) "
                     "VALUES (:n, :c, :t, 1)",
                     {{"n", QString("555 010%1").arg(i)}, {"c", ada}, {"t", 1 + i % 2}});
        for (int i = 0; i < 3; ++i)
            FileExec("INSERT INTO netstuff (netitem, contact_id, item_type_id, netstuff_type_id) "
                     "VALUES (:n, :c, :t, 1)",
                     {{"n", QString("ada%1@example.org").arg(i)}, {"c", ada}, {"t", 1 + i % 2}});
        for (const char* street : {"College Green", "Main St"})
            FileExec("INSERT INTO addresses (street, contact_id, item_type_id) VALUES (:s, :c, 1)",
                     {{"s", street}, {"c", ada}});
        for (int i = 0; i < 7; ++i)
            FileExec("INSERT INTO contact_notes (name, contact_id, timestamp) "
                     "VALUES (:n, :c, '2026-01-02 10:00:00')",
                     {{"n", QString("Note %1").arg(i)}, {"c", ada}});
    }
    // aCount tags, the first carried by the most people; returns their names.
    static QStringList AddTags(int aCount)
    {
        static const char* const Named[] = {
            "Physics", "Work",    "Friends", "Family",     "VIP",       "Golf",
            "Chess",   "Doctors", "School",  "Music",      "Neighbours", "Suppliers",
            "Clients", "Tennis",  "Choir",   "Book club",  "Cycling",   "Travel",
            "Garden",  "Church",  "Hiking",  "Football",   "Lawyers",   "Press",
            "Banks",   "Alumni",  "Kids",    "Volunteers", "Sailing",   "Cooking"};
        QStringList names;
        QStringList values;
        for (int i = 0; i < aCount; ++i)
        {
            names << (i < 30 ? QString(Named[i]) : QString("Tag number %1").arg(i));
            values << "('" + names.last() + "')";
        }
        const qint64 last =
            FileExec("INSERT INTO contact_categories (name) VALUES " + values.join(", "));
        // Tag i is carried by the first 31 - i % 31 people.
        FileExec("INSERT INTO contact_categories_combo (contact_id, category_id) "
                 "SELECT c.id, t.id FROM contact_categories t, contacts c WHERE t.id > :before "
                 "AND (SELECT COUNT(*) FROM contacts d WHERE d.id < c.id) < "
                 "31 - (t.id - :before - 1) % 31",
                 {{"before", last - aCount}});
        return names;
    }
    // The names of the words an assistive tool finds under the window, with
    // their places on the screen.
    static void FindLinks(QAccessibleInterface* aNode, QMap<QString, QRect>& aLinks, int aDepth = 0)
    {
        if (!aNode || aDepth > 40)
            return;
        if (aNode->role() == QAccessible::Link)
            aLinks.insert(aNode->text(QAccessible::Name), aNode->rect());
        for (int i = 0; i < aNode->childCount(); ++i)
            FindLinks(aNode->child(i), aLinks, aDepth + 1);
    }
    // Where the tag cloud shows on the screen.
    QRect VisibleCloud() const
    {
        const QWidget* area = Window().Tags().dbChTagsSite->viewport();
        return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    }
    // The window maximised on aScreen, as a user leaves it there.
    void MaximiseOn(const QRect& aScreen)
    {
        QScreen* screen = ScreenOf(aScreen);
        ASSERT_NE(screen, nullptr);
        Window().showNormal();
        Window().windowHandle()->setScreen(screen);
        Window().setGeometry(QRect(aScreen.topLeft() + QPoint(10, 40), QSize(1000, 600)));
        Window().showMaximized();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

struct TScreenCase
{
    const char* Name;
    QRect Screen;
};

class LayoutOnScreenTest : public ScreensTest, public ::testing::WithParamInterface<TScreenCase>
{
};

// However low the screen, the numbers and net items show three rows each and
// the addresses and notes five lines; the window lies on the screen.
TEST_P(LayoutOnScreenTest, TheDetailsShowTheirRowsOnAMaximisedWindow)
{
    AddPeople();
    StartProgram();
    MaximiseOn(GetParam().Screen);
    TfrmContactView& window = Window();
    EXPECT_TRUE(GetParam().Screen.contains(window.frameGeometry())) << Text(window.frameGeometry());
    ASSERT_EQ(window.CurrentContactID(), 1);

    EXPECT_GE(WholeRowsShown(*window.Details().cxGridNumbersDBTableView1), 3);
    EXPECT_GE(WholeRowsShown(*window.Details().cxGridNetstuffDBTableView1), 3);

    window.Details().dxTabContAdrNotes->setCurrentIndex(0);
    QCoreApplication::processEvents();
    TAddressCardView& cards = *window.Details().cxGridAddressesDBCardView1;
    ASSERT_EQ(cards.model()->rowCount(), 2);
    // Five lines of the first card: its category, type, street and number,
    // and the next category's caption below them.
    const QRect number = cards.visualRect(cards.model()->index(0, 2));
    EXPECT_LE(number.bottom() + cards.LineHeight(), cards.viewport()->height());

    window.Details().dxTabContAdrNotes->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_GE(WholeTableRowsShown(*window.Details().tvNotes), 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOnScreenTest,
                         ::testing::Values(TScreenCase{"Small1280x720", SmallScreen},
                                           TScreenCase{"Large1920x1080", LargeScreen}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Where the window has room the numbers and net items show all their rows;
// the addresses keep theirs.
TEST_F(ScreensTest, OnALargeScreenTheNumbersAndNetItemsShowAllTheirRows)
{
    AddPeople();
    StartProgram();
    MaximiseOn(LargeScreen);
    QCoreApplication::processEvents();
    TfrmContactView& window = Window();
    ASSERT_EQ(window.CurrentContactID(), 1);
    // Two groups of two numbers, two groups of net items (two and one).
    EXPECT_EQ(WholeRowsShown(*window.Details().cxGridNumbersDBTableView1), 6);
    EXPECT_EQ(WholeRowsShown(*window.Details().cxGridNetstuffDBTableView1), 5);
    QWidget& addresses = *window.Details().dxTabContAdrNotes;
    EXPECT_GE(addresses.height(), TContactViewLayout::MinimumExtent(addresses, Qt::Vertical));
    // A person without numbers gives the height back to the addresses.
    window.Cards().FocusContactRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Details().dxLayoutDockContDetails->sizes().value(0),
              window.Details().NumbersBaseHeight());
}

// Height the large screen adds shows more contact cards; the tag cloud keeps
// its design height.
TEST_F(ScreensTest, OnALargeScreenTheAddedHeightShowsMoreCards)
{
    AddPeople();
    StartProgram();
    MaximiseOn(LargeScreen);
    EXPECT_GE(WholeCardsShown(*Window().Cards().tvContactCards), 8);
    EXPECT_EQ(Window().dxVertContainerDockSiteLeft->sizes().value(1), 201);
}

// The ribbon is as high as its captions need with these fonts, a large
// picture stays large under the mouse, and a type list is as wide as its
// longest item, whatever the width of its column.
TEST_F(ScreensTest, RibbonCaptionsPicturesAndTypeListsShowWhole)
{
    AddPeople();
    StartProgram();
    MaximiseOn(SmallScreen);
    TRibbon* ribbon = Window().Bars().dxRibbonContacts;
    for (int tab = 0; tab < ribbon->count(); ++tab)
    {
        ribbon->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QLabel* caption : ribbon->currentWidget()->findChildren<QLabel*>())
        {
            if (!caption->isVisible())
                continue;
            const QRect shown(caption->mapTo(ribbon, QPoint(0, 0)), caption->size());
            EXPECT_GE(caption->height(), caption->sizeHint().height())
                << caption->text().toStdString();
            EXPECT_LE(shown.bottom(), ribbon->height()) << caption->text().toStdString();
        }
    }
    EXPECT_TRUE(
        Window().Bars().actContactNew.icon().availableSizes(QIcon::Active).contains(QSize(32, 32)));

    QTreeView& numbers = *Window().Details().cxGridNumbersDBTableView1;
    const QModelIndex type = numbers.model()->index(0, 0, numbers.model()->index(0, 0));
    ASSERT_TRUE(type.isValid());
    numbers.setColumnWidth(0, 30);
    numbers.setCurrentIndex(type);
    numbers.edit(type);
    auto* combo = numbers.viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_GE(combo->view()->minimumWidth(), combo->view()->sizeHintForColumn(0));
}

struct TCloudCase
{
    const char* Name;
    QRect Screen;
    int Tags;
};

class TagCloudOnScreenTest : public ScreensTest, public ::testing::WithParamInterface<TCloudCase>
{
};

// Every tag's word shows inside the cloud, side by side with others, is
// found by an assistive tool under its name where it is drawn, and a click
// there filters by it.
TEST_P(TagCloudOnScreenTest, EveryWordShowsIsNamedAndFiltersTheCards)
{
    AddPeople();
    const QStringList tags = AddTags(GetParam().Tags);
    StartProgram();
    MaximiseOn(GetParam().Screen);
    TTagCloud& cloud = *Window().Tags().dbChTags;
    ASSERT_EQ(cloud.WordCount(), FileValue("SELECT COUNT(*) FROM contact_categories").toInt());

    QMap<QString, QRect> links;
    FindLinks(QAccessible::queryAccessibleInterface(&Window()), links);
    const QRect visible = VisibleCloud();
    for (const QString& tag : tags)
    {
        ASSERT_TRUE(links.contains(tag)) << tag.toStdString();
        const QRect word = links.value(tag);
        EXPECT_TRUE(visible.contains(word)) << tag.toStdString() << " " << Text(word) << " in "
                                            << Text(visible);
        QTest::mouseClick(&cloud, Qt::LeftButton, {}, cloud.mapFromGlobal(word.center()));
        EXPECT_EQ(Window().Tags().dxDockPanelTags->title(), tag);
    }
    // The most used tag is the largest word, as large as the room allows.
    EXPECT_GE(cloud.WordPixels(0), cloud.WordPixels(GetParam().Tags - 1));
    if (GetParam().Tags == 6)
    {
        EXPECT_GT(cloud.WordPixels(0), TTagCloud::SmallestFontPixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TagCloudOnScreenTest,
    ::testing::Values(TCloudCase{"SixTagsSmall", SmallScreen, 6},
                      TCloudCase{"ThirtyTagsSmall", SmallScreen, 30},
                      TCloudCase{"SixTagsLarge", LargeScreen, 6},
                      TCloudCase{"ThirtyTagsLarge", LargeScreen, 30}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// More words than fit even at their smallest: the cloud scrolls, and the
// last word can be scrolled into view and clicked.
TEST_F(ScreensTest, TooManyTagsForTheCloudScrollIt)
{
    AddPeople();
    const QStringList tags = AddTags(150);
    StartProgram();
    MaximiseOn(SmallScreen);
    TTagCloud& cloud = *Window().Tags().dbChTags;
    QScrollArea& site = *Window().Tags().dbChTagsSite;
    EXPECT_EQ(cloud.WordPixels(0), TTagCloud::ShrunkFontPixels);
    EXPECT_GT(cloud.height(), site.viewport()->height());
    int last = -1;
    for (int i = 0; i < cloud.WordCount(); ++i)
        if (cloud.Words()[size_t(i)].Name == tags.last())
            last = i;
    ASSERT_GE(last, 0);
    const QRect word = cloud.WordRect(last);
    site.ensureVisible(word.center().x(), word.center().y(), 0, word.height());
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&cloud)->child(last);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->state().offscreen);
    EXPECT_TRUE(VisibleCloud().contains(shown->rect())) << Text(shown->rect());
    QTest::mouseClick(&cloud, Qt::LeftButton, {}, word.center());
    EXPECT_EQ(Window().Tags().dxDockPanelTags->title(), tags.last());
}

class MaximisedRestartTest : public ScreensTest, public ::testing::WithParamInterface<TScreenCase>
{
};

// Left maximised and started again: the window comes back maximised, the
// tag cloud at least at its minimum with every word in it, and restoring it
// gives back the normal geometry it had.
TEST_P(MaximisedRestartTest, TheWindowComesBackMaximisedWithTheCloudShown)
{
    SetSaveConfiguration(true);
    AddPeople();
    const QStringList tags = AddTags(6);
    StartProgram();
    MaximiseOn(GetParam().Screen);
    const QRect normal = Window().normalGeometry();
    FStartup.reset(); // Exit
    StartProgram();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    TfrmContactView& window = Window();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(GetParam().Screen.contains(window.frameGeometry())) << Text(window.frameGeometry());
    QWidget& panel = *window.Tags().dxDockPanelTags;
    EXPECT_GE(panel.height(),
              TContactViewLayout::MinimumExtent(panel, Qt::Vertical));
    EXPECT_GE(window.Tags().dbChTagsSite->height(), window.Tags().dbChTagsSite->minimumHeight());
    const QRect visible = VisibleCloud();
    TTagCloud& cloud = *window.Tags().dbChTags;
    for (int i = 0; i < cloud.WordCount(); ++i)
    {
        const QRect word(cloud.mapToGlobal(cloud.WordRect(i).topLeft()), cloud.WordRect(i).size());
        EXPECT_TRUE(visible.contains(word)) << cloud.Words()[size_t(i)].Name.toStdString();
    }
    window.showNormal();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window.geometry(), normal) << Text(window.geometry());
}

INSTANTIATE_TEST_SUITE_P(Screens, MaximisedRestartTest,
                         ::testing::Values(TScreenCase{"Small1280x720", SmallScreen},
                                           TScreenCase{"Large1920x1080", LargeScreen}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Panel sizes stored for a larger window leave each panel its minimum.
TEST_F(ScreensTest, StoredPanelSizesLeaveEveryPanelItsMinimum)
{
    SetSaveConfiguration(true);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StoreLayout({{"Width", 1100},
                 {"Height", 650},
                 {"ContactCardsHeight", 5000},
                 {"LeftDockWidth", 5000},
                 {"ContactPanelHeight", 5000},
                 {"NumbersNetstuffHeight", 5000}});
    StartProgram();
    for (QSplitter* splitter :
         {Window().dxDockMain, Window().dxVertContainerDockSiteLeft, Window().dxCentre,
          Window().Details().dxLayoutDockContDetails})
        for (int i = 0; i < splitter->count(); ++i)
            EXPECT_GE(splitter->sizes().value(i),
                      TContactViewLayout::MinimumExtent(*splitter->widget(i),
                                                        splitter->orientation()))
                << splitter->objectName().toStdString() << " " << i;
}

struct TLayoutCase
{
    const char* Name;
    std::vector<std::pair<const char*, QVariant>> Stored;
    QSize Size;         // expected window size; height 0: that of a first start
    bool PositionMoved; // the stored position was applied
};

class StoredLayoutTest : public ScreensTest, public ::testing::WithParamInterface<TLayoutCase>
{
};

TEST_P(StoredLayoutTest, StoredValuesAreAppliedByTheirRules)
{
    SetSaveConfiguration(true);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StoreLayout(GetParam().Stored);
    StartProgram();
    QSize expected = GetParam().Size;
    if (expected.height() == 0)
        expected.setHeight(TContactViewLayout::FirstClientHeight(
            QGuiApplication::primaryScreen()->availableGeometry().height()));
    EXPECT_EQ(Window().size(), expected);
    EXPECT_EQ(Window().geometry().topLeft() == QPoint(120, 90), GetParam().PositionMoved);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredLayoutTest,
    ::testing::Values(TLayoutCase{"Applied",
                                  {{"Width", 1200}, {"Height", 800}, {"Left", 120}, {"Top", 90}},
                                  QSize(1200, 800),
                                  true},
                      TLayoutCase{"ZeroAndNegativeKeepTheDesign",
                                  {{"Width", 0}, {"Height", -5}, {"Left", 0}, {"Top", -8}},
                                  QSize(TContactViewLayout::DesignClientWidth, 0),
                                  false},
                      TLayoutCase{"WrongTypesAreSkipped",
                                  {{"Width", QString("wide")}, {"Height", 800}, {"TagsHeight", 40}},
                                  QSize(TContactViewLayout::DesignClientWidth, 800),
                                  false},
                      TLayoutCase{
                          "APositionOnNoScreenIsNotApplied",
                          {{"Width", 1200}, {"Height", 800}, {"Left", 50000}, {"Top", 40000}},
                          QSize(1200, 800),
                          false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Stored and applied as the client area's place: a frame position read back
// as the client's would move the window by its frame at every start.
TEST_F(ScreensTest, ThePositionSurvivesRestartsUnmoved)
{
    SetSaveConfiguration(true);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StartProgram();
    Window().setGeometry(QRect(QPoint(130, 70), Window().size()));
    for (int start = 0; start < 3; ++start)
    {
        FStartup.reset();
        StartProgram();
        EXPECT_EQ(Window().geometry().topLeft(), QPoint(130, 70)) << start;
    }
}

TEST_F(ScreensTest, SplitterSizesSurviveARestart)
{
    SetSaveConfiguration(true);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StartProgram();
    QSplitter* left = Window().dxDockMain;
    const QList<int> sizes = left->sizes();
    left->setSizes({340, sizes[0] + sizes[1] - 340});
    FStartup.reset(); // what Exit leaves to the end of the program
    StartProgram();
    EXPECT_EQ(Window().dxDockMain->sizes().value(0), 340);
}

TEST_F(ScreensTest, WithoutSaveConfigurationNoLayoutIsReadOrWritten)
{
    SetSaveConfiguration(false);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StoreLayout({{"Width", 900}});
    StartProgram();
    EXPECT_EQ(Window().width(), TContactViewLayout::DesignClientWidth);
    Window().resize(800, 500);
    FStartup.reset();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(LayoutKey));
    EXPECT_EQ(registry.ReadInteger("Width"), 900);
    EXPECT_FALSE(registry.ValueExists("Height"));
}

// A layout stored on the large screen, started with the window on the small
// one: the window is made to fit and moved onto it, Exit within reach.
TEST_F(ScreensTest, AStoredGeometryLargerThanTheScreenIsFittedToIt)
{
    SetSaveConfiguration(true);
    FileExec("INSERT INTO contacts (name) VALUES ('Ada')");
    StoreLayout({{"Width", 1900}, {"Height", 1040}, {"Left", 2500}, {"Top", 300}});
    StartProgram();
    const QRect client = Window().geometry();
    EXPECT_TRUE(SmallScreen.contains(client)) << Text(client);
    EXPECT_LT(client.height(), 720);
    const auto* exit = Window().findChild<QToolButton*>("actExitButton");
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(SmallScreen.contains(QRect(exit->mapToGlobal(QPoint(0, 0)), exit->size())));
}

struct TFitCase
{
    const char* Name;
    QRect Client;
    QSize Minimum;
    QRect Fitted;
};

class FitToAreaTest : public ::testing::TestWithParam<TFitCase>
{
};

// The area 0,0 1280 x 720 with a frame of 4 pixels and a 30-pixel title.
TEST_P(FitToAreaTest, TheFramedWindowLiesOnTheArea)
{
    EXPECT_EQ(FitToArea(GetParam().Client, QMargins(4, 30, 4, 4), QRect(0, 0, 1280, 720),
                        GetParam().Minimum),
              GetParam().Fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitToAreaTest,
    ::testing::Values(TFitCase{"FitsAlready", QRect(100, 100, 800, 500), QSize(),
                               QRect(100, 100, 800, 500)},
                      TFitCase{"LargerIsShrunkAndMoved", QRect(300, 200, 1900, 1040), QSize(),
                               QRect(4, 30, 1272, 686)},
                      TFitCase{"OffTheRightAndBottomIsMovedBack", QRect(1000, 600, 800, 500),
                               QSize(), QRect(476, 216, 800, 500)},
                      TFitCase{"OffTheLeftAndTopIsMovedIn", QRect(-300, -50, 800, 500), QSize(),
                               QRect(4, 30, 800, 500)},
                      TFitCase{"AMinimumLargerThanTheAreaKeepsTheTopLeftInside",
                               QRect(50, 50, 800, 500), QSize(1400, 400), QRect(4, 50, 1400, 500)}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace
