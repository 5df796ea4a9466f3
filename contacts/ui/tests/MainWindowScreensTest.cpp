// The main window on the screens people use: a 1920 x 1080 screen and a
// 1280 x 720 one beside it (TwoScreensMain), with the default fonts.
#include "TAddressCardView.h"
#include "TContactViewBars.h"
#include "TContactViewCards.h"
#include "TContactViewDetails.h"
#include "TContactViewLayout.h"
#include "TProgramTest.h"
#include "TRegistry.h"
#include "TRibbon.h"
#include "TfrmContactView.h"
#include "uScreenFit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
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
