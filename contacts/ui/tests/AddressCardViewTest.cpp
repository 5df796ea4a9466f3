/*
 * Checks the address cards at two levels: TAddressCardView alone over a hand-filled
 * QStandardItemModel, then the same view inside the started program with its database. Tests of
 * the first group add rows, show the view at a chosen size where geometry matters, and compare
 * lines, rectangles and the current index. Tests of the second group write their addresses to the
 * database before the program starts, work the cards with mouse and keys, and read the outcome
 * back with SQL. Both groups name cells by the same column numbers, so the column constants must
 * fit both models.
 */
#include "TABSDatabase.h"
#include "TAddressCardView.h"
#include "TContactViewDetails.h"
#include "TContactViewMap.h"
#include "TContactsStartup.h"
#include "TDetailNavigator.h"
#include "TImageCombo.h"
#include "TModalDialogSpy.h"
#include "TProgramTest.h"
#include "TTempHome.h"
#include "TTestStatements.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "uQorOptionsUtil.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// ---- the view on its own, over a plain model -------------------------------------

// Columns as the main window binds them: type, street, no, country, area, city, lat, long.
constexpr int Street = 1, No = 2, Lat = 6, Long = 7;

class CardViewTest : public ::testing::Test
{
protected:
    // The header labels come first because they give the model its eight columns, which AddAddress
    // relies on when it builds a row. CoordinatesLine stands in the GPS list beside real columns,
    // but names a line made from the two coordinate columns.
    void SetUp() override
    {
        FModel.setHorizontalHeaderLabels(
            {"Type", "Street", "No", "Country", "Area", "City", "Lat", "Long"});
        FView.setModel(&FModel);
        FView.SetCategories({{"Address", {0, Street, No}},
                             {"Regional", {3, 4, 5}},
                             {"GPS", {Lat, Long, TAddressCardView::CoordinatesLine}}});
        FView.SetCoordinateColumns(Lat, Long);
    }
    // Builds one cell for each column and fills three of them; the others stay empty. Left-out
    // coordinates are null variants, which the view must treat as missing. The model takes
    // ownership of the appended items.
    void AddAddress(const QString& aStreet, const QVariant& aLat = {}, const QVariant& aLong = {})
    {
        QList<QStandardItem*> row;
        for (int column = 0; column < FModel.columnCount(); ++column)
            row << new QStandardItem;
        row[Street]->setData(aStreet, Qt::EditRole);
        row[Lat]->setData(aLat, Qt::EditRole);
        row[Long]->setData(aLong, Qt::EditRole);
        FModel.appendRow(row);
    }
    // Positions and scrolling are tested against the real layout, so this waits until the window
    // is exposed. A failed ASSERT here leaves this helper, not the test that called it.
    void Show(int aWidth, int aHeight)
    {
        FView.resize(aWidth, aHeight);
        FView.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FView));
    }

    QStandardItemModel FModel;
    // Declared after the model and therefore destroyed before it, so the view does not outlive the
    // model it shows.
    TAddressCardView FView;
};

TEST_F(CardViewTest, ACardShowsItsCategoriesAndCaptionedLinesInOrder)
{
    AddAddress("Main St", "45.81", "15.97");
    QStringList shown;
    for (const TAddressCardView::TLine& line : FView.CardLines(0))
        shown << QString::number(line.Kind) + ":" + line.Caption + "=" + line.Text;
    // Each entry is kind, caption and text: kind 0 is a category caption, 1 a captioned value and
    // 2 the joined coordinates. Three captions, eight values and one coordinates line make the
    // twelve entries; empty values still get their line.
    EXPECT_EQ(shown, QStringList({"0:Address=", "1:Type=", "1:Street=Main St",
                                  "1:No=", "0:Regional=", "1:Country=", "1:Area=", "1:City=",
                                  "0:GPS=", "1:Lat=45.81", "1:Long=15.97", "2:=45.81,15.97"}));
}

struct TCoordinatesCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // characters Google Test accepts there.
    const char* Name;
    QVariant Lat, Long;
    QString Shown;
};

class CoordinatesLineTest : public CardViewTest,
                            public ::testing::WithParamInterface<TCoordinatesCase>
{
};

// One missing coordinate is enough to give up the pair: "45.81" with a null longitude gives "<no
// GPS data>", and so does an empty text. "0" is a real coordinate and must not count as missing.
// The last line of the card is compared too, because the GPS category ends with the coordinates
// line.
TEST_P(CoordinatesLineTest, JoinsBothCoordinatesOrSaysThereAreNone)
{
    AddAddress("Main St", GetParam().Lat, GetParam().Long);
    EXPECT_EQ(FView.CoordinatesText(0), GetParam().Shown);
    EXPECT_EQ(FView.CardLines(0).last().Text, GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoordinatesLineTest,
    ::testing::Values(TCoordinatesCase{"BothSet", "45.81", "15.97", "45.81,15.97"},
                      TCoordinatesCase{"NegativeAndZero", "-33.9", "0", "-33.9,0"},
                      TCoordinatesCase{"OnlyLatitude", "45.81", QVariant(), "<no GPS data>"},
                      TCoordinatesCase{"OnlyLongitude", QVariant(), "15.97", "<no GPS data>"},
                      TCoordinatesCase{"LatitudeEmptyText", "", "15.97", "<no GPS data>"},
                      TCoordinatesCase{"NoneSet", QVariant(), QVariant(), "<no GPS data>"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(CardViewTest, CardsStandOneUnderTheOtherAndEveryValueIsFoundWhereItIsDrawn)
{
    AddAddress("First");
    AddAddress("Second");
    // Wider than a card and high enough for both, so the cards keep their full width and no
    // scrolling shifts the rectangles.
    Show(700, 800);
    const QRect first = FView.CardRect(0);
    const QRect second = FView.CardRect(1);
    EXPECT_EQ(first.width(), TAddressCardView::CardWidth);
    EXPECT_EQ(second.left(), first.left());
    EXPECT_GT(second.top(), first.bottom());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < FModel.columnCount(); ++column)
        {
            const QModelIndex index = FModel.index(row, column);
            const QRect rect = FView.visualRect(index);
            // visualRect and indexAt must be inverses: the centre of the rectangle reported for a
            // cell has to lead back to that cell. With two rows of eight columns this checks
            // sixteen cells.
            ASSERT_TRUE(FView.CardRect(row).contains(rect)) << row << " " << column;
            EXPECT_EQ(FView.indexAt(rect.center()), index) << row << " " << column;
        }
    // Category captions, the coordinates line and the gap between cards hold no value.
    const int lineHeight = FView.LineHeight();
    // Half a line plus 4 pixels below the card's top falls on its first line, the "Address"
    // caption. The next check mirrors this from the bottom and falls on the coordinates line.
    EXPECT_FALSE(
        FView.indexAt(QPoint(first.center().x(), first.top() + lineHeight / 2 + 4)).isValid());
    EXPECT_FALSE(
        FView.indexAt(QPoint(first.center().x(), first.bottom() - lineHeight / 2 - 4)).isValid());
    // QRect::bottom() is the last pixel row still inside the card, so 2 more is already in the
    // gap.
    EXPECT_FALSE(FView.indexAt(QPoint(first.center().x(), first.bottom() + 2)).isValid());
}

TEST_F(CardViewTest, ANarrowViewNarrowsTheCardsInsteadOfScrollingSideways)
{
    AddAddress("Main St");
    // Narrower than CardWidth, so the card has to shrink to fit.
    Show(400, 600);
    EXPECT_LE(FView.CardRect(0).right(), FView.viewport()->width());
    EXPECT_FALSE(FView.horizontalScrollBar()->isVisible());
}

TEST_F(CardViewTest, KeysWalkTheLinesAcrossCardsAndScrollTheFocusedCardIntoView)
{
    for (const char* street : {"A", "B", "C", "D"})
        AddAddress(street);
    // Far too low for four cards, so reaching the later ones requires scrolling.
    Show(600, 150);
    FView.setFocus();
    FView.setCurrentIndex(FModel.index(0, Long));
    // Down goes from Long of card 0 straight to Type of card 1: the coordinates line between them
    // belongs to no cell and is no stop for the keys. Up must take the same step back.
    QTest::keyClick(&FView, Qt::Key_Down);
    EXPECT_EQ(FView.currentIndex(), FModel.index(1, 0)) << "past the last line: the next card";
    QTest::keyClick(&FView, Qt::Key_Up);
    EXPECT_EQ(FView.currentIndex(), FModel.index(0, Long));
    QTest::keyClick(&FView, Qt::Key_PageDown);
    EXPECT_EQ(FView.currentIndex(), FModel.index(1, Long)) << "a page: the same line a card on";
    // End goes to the last value line of the last card, (3, Long), not to the end of the current
    // card.
    QTest::keyClick(&FView, Qt::Key_End);
    EXPECT_EQ(FView.currentIndex(), FModel.index(3, Long));
    EXPECT_GT(FView.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(FView.viewport()->rect().contains(FView.visualRect(FView.currentIndex())));
    QTest::keyClick(&FView, Qt::Key_Down);
    EXPECT_EQ(FView.currentIndex(), FModel.index(3, Long)) << "the last line of the last card";
    // A card taller than the view: its first line comes with the caption above it.
    FView.setCurrentIndex(FModel.index(1, 0));
    // The rectangle is in viewport coordinates, so a top of 5 means the card begins just below the
    // upper edge and its caption is in view. Scrolling just far enough to show the Type line could
    // leave the caption cut off.
    EXPECT_EQ(FView.CardRect(1).top(), 5);
}

TEST_F(CardViewTest, AClickBesideTheValuesFocusesTheCardAndKeepsTheLine)
{
    AddAddress("A");
    AddAddress("B");
    Show(600, 800);
    FView.setCurrentIndex(FModel.index(0, No));
    const QRect second = FView.CardRect(1);
    // On the category caption "Address" of the second card.
    QTest::mouseClick(FView.viewport(), Qt::LeftButton, {},
                      QPoint(second.center().x(), second.top() + FView.LineHeight() / 2 + 4));
    // The row comes from the card that was clicked and the column from the index before the click:
    // (0, No) becomes (1, No).
    EXPECT_EQ(FView.currentIndex(), FModel.index(1, No));
}

// ---- the cards in the main window --------------------------------------------------

class AddressCardsTest : public TProgramTest
{
protected:
    void SetUp() override
    {
        TProgramTest::SetUp();
        if (HasFatalFailure())
            return;
    }

    // Statements that begin with "SELECT", in capitals and without leading space, return a value;
    // anything else is executed. For an INSERT the callers use the returned number as the id of
    // the new row.
    static QVariant Sql(const QString& aSql, const QVariantMap& aParameters = {})
    {
        return aSql.startsWith("SELECT") ? FileValue(aSql, aParameters)
                                         : QVariant(FileExec(aSql, aParameters));
    }
    // A contact "Ada" with the addresses given (street, country short code or empty).
    static int AddAda(const QList<QPair<QString, QString>>& aAddresses)
    {
        const int ada = Sql("INSERT INTO contacts (name) VALUES ('Ada')").toInt();
        const QVariant berlin = Sql("INSERT INTO cities (name) VALUES ('Berlin')");
        // The country is looked up by its short code. When no country has that code the subselect
        // yields NULL, which is how the tests get an address without a country.
        for (const auto& [street, country] : aAddresses)
            Sql("INSERT INTO addresses (street, city_id, country_id, contact_id, item_type_id) "
                "VALUES (:s, :city, (SELECT id FROM countries WHERE short_code = :country), :c, 1)",
                {{"s", street}, {"city", berlin}, {"country", country}, {"c", ada}});
        return ada;
    }
    // Call it after the rows are written, so that the program finds them when it loads. The
    // addresses tab is brought to the front, since clicks need cards that are laid out and
    // visible.
    void Start()
    {
        StartProgram();
        if (HasFatalFailure())
            return;
        Window().Details().dxTabContAdrNotes->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
    TAddressCardView& Cards() { return *Window().Details().cxGridAddressesDBCardView1; }
    QString AddressesTab() { return Window().Details().dxTabContAdrNotes->tabText(0); }
    // Double-clicks the value of a card's line, which opens its editor.
    template <class TEditor> TEditor* OpenEditor(int aRow, int aColumn)
    {
        const QRect rect = Cards().visualRect(Cards().model()->index(aRow, aColumn));
        // A plain click comes before the double click, as with a real mouse, so the card has the
        // focus when the editor opens. The editor is looked up among the viewport's children by
        // type; the result is null if none opened, so callers assert on it.
        QTest::mouseClick(Cards().viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Cards().viewport(), Qt::LeftButton, {}, rect.center());
        return Cards().viewport()->findChild<TEditor*>();
    }
};

TEST_F(AddressCardsTest, AStreetAndACityChosenInACardAreWrittenToTheDatabase)
{
    AddAda({{"Hauptstrasse", "DE"}});
    const QVariant paris = Sql("INSERT INTO cities (name) VALUES ('Paris')");
    Start();
    ASSERT_EQ(Cards().model()->rowCount(), 1);

    auto* street = OpenEditor<QLineEdit>(0, Street);
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->text(), "Hauptstrasse");
    street->selectAll();
    QTest::keyClicks(street, "Unter den Linden");
    QTest::keyClick(street, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits after its own key press
    EXPECT_EQ(Sql("SELECT street FROM addresses"), "Unter den Linden");
    EXPECT_EQ(Cards().LineText(0, Street), "Unter den Linden");

    // Column 5 is the city. Its editor is a combo box that shows names, while the row stores the
    // id, hence the two different checks after the commit.
    auto* city = OpenEditor<QComboBox>(0, 5);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->currentText(), "Berlin");
    city->setCurrentIndex(city->findText("Paris"));
    QTest::keyClick(city, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sql("SELECT city_id FROM addresses"), paris);
    EXPECT_EQ(Cards().LineText(0, 5), "Paris");
}

TEST_F(AddressCardsTest, InsertAddsAFocusedCardWithTheDefaultsAndDeleteRemovesIt)
{
    const int ada = AddAda({{"Hauptstrasse", "DE"}});
    Start();
    ASSERT_EQ(Window().CurrentContactID(), ada);
    EXPECT_EQ(AddressesTab(), "Addresses(1)");

    // Set before the insert, because the new row takes its country from this default. The assert
    // on -1 makes sure "FR" was found; otherwise the comparison of country names below would prove
    // nothing.
    DataModule().SetDefaultCountryCity("FR", "", "");
    ASSERT_NE(DataModule().CountryID(), -1);
    Window().Details().navAddresses->btnInsert->click();
    ASSERT_EQ(Cards().model()->rowCount(), 2);
    EXPECT_EQ(Cards().currentIndex().row(), 1);
    EXPECT_EQ(Cards().LineText(1, 3), DataModule().GetCountryNameByID(DataModule().CountryID()));
    // The card shows the description of a type and the default is kept as a number, so the
    // expected text is searched among the combo's items by value.
    QString defaultType;
    for (const TImageCombo::TItem& item : DataModule().cxEditImgComboItemTypes.Items)
        if (item.Value.toInt() == DataModule().DefaultItemType())
            defaultType = item.Description;
    EXPECT_FALSE(defaultType.isEmpty());
    EXPECT_EQ(Cards().LineText(1, 0), defaultType);
    EXPECT_EQ(Cards().CardLines(1).last().Text, "<no GPS data>");
    EXPECT_EQ(AddressesTab(), "Addresses(2)");
    EXPECT_TRUE(Window().Map().gbMap->isVisible()) << "the new card is focused";

    auto* street = OpenEditor<QLineEdit>(1, Street);
    ASSERT_NE(street, nullptr);
    QTest::keyClicks(street, "Rue Haute");
    QTest::keyClick(street, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return must have posted the whole new row: the street typed, the contact it belongs to and
    // the default country, not just the edited field.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM addresses WHERE street = 'Rue Haute' AND contact_id = :c "
                  "AND country_id = :country",
                  {{"c", ada}, {"country", DataModule().CountryID()}})
                  .toInt(),
              1);

    // The new card still has the focus and goes first; the second click removes the remaining one.
    // The tab caption goes from "Addresses(2)" to "Addresses(1)" to plain "Addresses", without a
    // zero.
    Window().Details().navAddresses->btnDelete->click();
    EXPECT_EQ(Cards().model()->rowCount(), 1);
    EXPECT_EQ(AddressesTab(), "Addresses(1)");
    Window().Details().navAddresses->btnDelete->click();
    EXPECT_EQ(Cards().model()->rowCount(), 0);
    EXPECT_EQ(AddressesTab(), "Addresses");
    // No address left: the map group goes and the cards take the whole tab.
    EXPECT_FALSE(Window().Map().gbMap->isVisible());
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the width limit used beside the map is
    // gone.
    EXPECT_EQ(Window().Details().gbAddresses->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM addresses").toInt(), 0);
}

TEST_F(AddressCardsTest, TheMapGroupFollowsTheFocusedCardAndFoundCoordinatesShowInIt)
{
    AddAda({{"Hauptstrasse", "DE"}, {"Nowhere Lane", ""}});
    Start();
    ASSERT_EQ(Cards().model()->rowCount(), 2);
    // Both hooks are replaced so that the outcome depends neither on a connection nor on a real
    // lookup. The second one hands back fixed coordinates through its reference parameters.
    Window().Map().OnInternetConnected = [](QString&) { return true; };
    Window().Map().OnShowAddressMap = [](const QString&, QString& aLat, QString& aLong)
    {
        aLat = "52.52";
        aLong = "13.405";
    };
    // The card may be outside the viewport, where a click would miss it, so it is scrolled into
    // view before its rectangle is read. The map group is checked after pending events have run.
    const auto clickCard = [this](int aRow)
    {
        const QModelIndex street = Cards().model()->index(aRow, Street);
        Cards().scrollTo(street);
        QTest::mouseClick(Cards().viewport(), Qt::LeftButton, {},
                          Cards().visualRect(street).center());
        QCoreApplication::processEvents();
    };
    // Rows follow the order of the contact index: find each by its street.
    const int complete = Cards().LineText(0, Street) == "Hauptstrasse" ? 0 : 1;
    const int incomplete = 1 - complete;

    clickCard(incomplete);
    EXPECT_TRUE(Window().Map().gbMap->isVisible());
    EXPECT_EQ(Window().Map().lblMapNotice->text(), "Incomplete Address!");
    EXPECT_FALSE(Window().Map().cxBtnShowMap->isVisible());

    clickCard(complete);
    EXPECT_TRUE(Window().Map().cxBtnShowMap->isVisible());
    EXPECT_TRUE(Window().Map().cxBtnShowBrowser->isVisible());
    // Beside the map the 552 wide card still fits the addresses group.
    EXPECT_EQ(Window().Details().gbAddresses->width(), 568);
    EXPECT_LE(Cards().CardRect(complete).right(), Cards().viewport()->width());

    Window().Map().cxBtnShowMap->click();
    // The found pair belongs in the focused row alone; the other card must still say it has none.
    EXPECT_EQ(Cards().CoordinatesText(complete), "52.52,13.405");
    EXPECT_EQ(Cards().CoordinatesText(incomplete), "<no GPS data>");
}
} // namespace
