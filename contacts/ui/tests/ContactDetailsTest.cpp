/*
 * Drives the contact window through its own widgets and compares what it shows with what SQL reads
 * back from the database file. The window tests first put rows in the file, then call
 * StartProgram, then act on Window(), so anything the program should find at start has to be
 * inserted before that call. Lambdas take the place of the connection check, the map and the
 * opening of web pages, and FSpy counts the modal windows that appear. Two suites run tables of
 * cases: address texts, which need no window, and key presses in the grids.
 */
#include "TContactCardsFixture.h"
#include "TContactViewCards.h"
#include "TContactViewDetails.h"
#include "TContactViewMap.h"
#include "TContactViewTags.h"

// ---- the map group ----

struct TAddressCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* Name;
    QString Country, City, State, Street, Number;
    QString Text;
    // Expected flag. In the cases below a missing country or street clears it, while a missing
    // city or house number does not.
    bool Complete;
};

class AddressTextTest : public ::testing::TestWithParam<TAddressCase>
{
};

TEST_P(AddressTextTest, JoinsThePartsAndTellsWhetherTheAddressIsComplete)
{
    const TAddressCase& c = GetParam();
    // Starts as the opposite of the expected value, so the test also fails when BuildAddressText
    // leaves the flag untouched.
    bool complete = !c.Complete;
    EXPECT_EQ(BuildAddressText(c.Country, c.City, c.State, c.Street, c.Number, complete), c.Text);
    EXPECT_EQ(complete, c.Complete);
}

// Street and number are joined by a blank, the other parts by a comma, and empty parts leave no
// stray separator: "Rue Haute" with no number or city gives "Rue Haute, Provence, France". When
// both city and state are given, the United States case keeps both, whereas the French one drops
// the state.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressTextTest,
    ::testing::Values(TAddressCase{"UnitedStates", "United States", "Austin", "Texas", "Main St",
                                   "5", "Main St 5, Austin, Texas, United States", true},
                      TAddressCase{"StateWithoutCity", "France", "", "Provence", "Rue Haute", "",
                                   "Rue Haute, Provence, France", true},
                      TAddressCase{"CityWinsOverState", "France", "Arles", "Provence", "Rue Haute",
                                   "2", "Rue Haute 2, Arles, France", true},
                      TAddressCase{"NoCountry", "", "Berlin", "", "Hauptstrasse", "",
                                   "Hauptstrasse, Berlin", false},
                      TAddressCase{"NoStreet", "Germany", "Berlin", "", "", "7",
                                   "7, Berlin, Germany", false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ContactCardsTest, TheMapGroupFollowsTheAddressAndStoresFoundCoordinatesAtOnce)
{
    AddPeople(People);
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    const int germany = FileValue("SELECT id FROM countries WHERE short_code = 'DE'").toInt();
    {
        // The enclosing braces end this connection before StartProgram runs, so the address is
        // already in the file when the program starts.
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        // Exec hands back the id of the new city, which the address row then refers to. The
        // address gets no country_id on purpose: that makes it incomplete for the first half of
        // the test.
        const qint64 berlin = sql.Exec("INSERT INTO cities (name) VALUES ('Berlin')");
        sql.Exec("INSERT INTO addresses (street, street_no, city_id, contact_id, item_type_id) "
                 "VALUES ('Hauptstrasse', '5', :city, :c, 1)",
                 {{"c", ada}, {"city", berlin}});
    }
    StartProgram();
    ASSERT_EQ(Window().CurrentContactID(), ada);
    // Answers the connection question with yes, so the result does not depend on the machine's
    // network.
    Window().Map().OnInternetConnected = [](QString&) { return true; };
    // Makes the first address the current one before the panel is updated, because the map group
    // follows the selected address.
    Window().Details().cxGridAddressesDBCardView1->setCurrentIndex(
        Window().Details().cxGridAddressesDBCardView1->model()->index(0, 1));
    Window().Map().UpdateMapPanel();
    // No country: not enough for a map.
    EXPECT_TRUE(Window().Map().gbMap->isVisible());
    EXPECT_EQ(Window().Map().lblMapNotice->text(), "Incomplete Address!");
    EXPECT_FALSE(Window().Map().cxBtnShowMap->isVisible());

    // An id of 0 would mean the country was not found in the file, and the edit below would then
    // not complete the address.
    ASSERT_GT(germany, 0);
    // The record has to be in edit state before its field is set, and Post ends the edit.
    // UpdateMapPanel is called after that, so it sees the new country.
    DataModule().tblAddressesByContact.Edit();
    DataModule().tblAddressesByContact.FieldByName("country_id").SetAsInteger(germany);
    DataModule().tblAddressesByContact.Post();
    Window().Map().UpdateMapPanel();
    EXPECT_TRUE(Window().Map().cxBtnShowMap->isVisible());
    QString asked;
    // Plays the map: it records the address it was asked for and returns coordinates through the
    // two reference parameters, as a successful search would.
    Window().Map().OnShowAddressMap =
        [&asked](const QString& aAddress, QString& aLat, QString& aLong)
    {
        asked = aAddress;
        aLat = "52.52";
        aLong = "13.405";
    };
    Window().Map().cxBtnShowMap->click();
    EXPECT_EQ(asked, "Hauptstrasse 5, Berlin, Germany");
    // Joining both columns checks them in one comparison. If either were still NULL, the whole SQL
    // expression would be NULL and the test would fail. No save is requested between the click and
    // this query.
    EXPECT_EQ(FileValue("SELECT gps_latitude || ',' || gps_longitude FROM addresses"),
              "52.52,13.405");

    // No address at all: the group goes.
    Window().ShowContact(FileValue("SELECT id FROM contacts WHERE name = 'Zed'").toInt());
    Window().Map().UpdateMapPanel();
    EXPECT_FALSE(Window().Map().gbMap->isVisible());
}

namespace
{
// Types the text into the cell's own editor, as F2, the text and Enter do.
void EditCell(QAbstractItemView& aView, const QModelIndex& aCell, const QString& aText)
{
    // The cell is made current before its editor is opened, as it would be for a user pressing F2.
    aView.setCurrentIndex(aCell);
    aView.edit(aCell);
    // An item view creates its editors as children of its viewport. The first line edit found
    // there is taken, so no other editor may be open in the same view.
    auto* editor = aView.viewport()->findChild<QLineEdit*>();
    // A fatal assertion in a helper leaves only the helper. The calling test goes on and then
    // fails at its own comparisons as well.
    ASSERT_NE(editor, nullptr);
    editor->setText(aText);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes its editor in a queued call.
    QCoreApplication::processEvents();
}

TEST_F(ContactCardsTest, NumbersAndNetItemsShowUnderTheirTypesAndEditsSurviveARestart)
{
    AddPeople({{"Ada", "Lovelace", "", ""}});
    const QVariant ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'");
    // Takes whichever type has the lowest id, so the test relies on no particular type name. The
    // name read next is what the group heading has to contain.
    const QVariant type = FileValue("SELECT min(id) FROM item_types");
    const QString typeName =
        FileValue("SELECT name FROM item_types WHERE id = " + type.toString()).toString();
    {
        TABSDatabase database;
        database.SetFileName(DatabaseFile());
        database.Open();
        TTestStatements sql(database);
        sql.Exec("INSERT INTO phone_numbers (contact_id, number, item_type_id, phone_type_id) "
                 "VALUES (:c, '555 0100', :t, (SELECT min(id) FROM phone_types))",
                 {{"c", ada}, {"t", type}});
        sql.Exec("INSERT INTO netstuff (contact_id, netitem, item_type_id, netstuff_type_id) "
                 "VALUES (:c, 'ada@old.example', :t, (SELECT min(id) FROM netstuff_types))",
                 {{"c", ada}, {"t", type}});
    }
    StartProgram();

    QTreeView& numbers = *Window().Details().cxGridNumbersDBTableView1;
    QAbstractItemModel& numberRows = *numbers.model();
    ASSERT_EQ(numberRows.rowCount(), 1);
    // Top-level rows are the type groups and the records are their children, so a record's index
    // needs its group as parent.
    const QModelIndex group = numberRows.index(0, 0);
    EXPECT_TRUE(group.data().toString().startsWith("       "))
        << group.data().toString().toStdString();
    EXPECT_TRUE(group.data().toString().contains(typeName));
    ASSERT_EQ(numberRows.rowCount(group), 1);
    const QModelIndex extension = numberRows.index(0, 2, group);
    // The delegate turns a cell's value into the text that is drawn. Asking it directly shows the
    // placeholder for a number that was inserted without an extension.
    auto* extensionLook =
        qobject_cast<QStyledItemDelegate*>(numbers.itemDelegateForIndex(extension));
    ASSERT_NE(extensionLook, nullptr);
    EXPECT_EQ(extensionLook->displayText(extension.data(), QLocale()), "<exten>");
    EditCell(numbers, extension, "42");
    // The indexes are fetched afresh from the model, because a plain QModelIndex must not be kept
    // across a change that may rebuild the rows.
    EXPECT_EQ(extensionLook->displayText(numberRows.index(0, 2, numberRows.index(0, 0)).data(),
                                         QLocale()),
              "42");

    QTreeView& netItems = *Window().Details().cxGridNetstuffDBTableView1;
    QAbstractItemModel& netRows = *netItems.model();
    ASSERT_EQ(netRows.rowCount(), 1);
    const QModelIndex netGroup = netRows.index(0, 0);
    ASSERT_EQ(netRows.rowCount(netGroup), 1);
    EXPECT_EQ(netRows.index(0, 1, netGroup).data().toString(), "ada@old.example");
    EditCell(netItems, netRows.index(0, 1, netGroup), "ada@new.example");

    // Ends the program first, so the two queries below show what reached the file and not what the
    // grids hold in memory.
    FStartup.reset();
    EXPECT_EQ(FileValue("SELECT extension FROM phone_numbers WHERE contact_id = " + ada.toString()),
              "42");
    EXPECT_EQ(FileValue("SELECT netitem FROM netstuff WHERE contact_id = " + ada.toString()),
              "ada@new.example");
}
} // namespace

namespace
{
// The drop-down open over the window, if any.
QWidget* OpenPopup()
{
    // A popup is a top-level window of its own, not a child found under the grid. Closed popups
    // may still exist as objects, hence the check for visibility.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Popup)
            return widget;
    return nullptr;
}
} // namespace

TEST_F(ContactCardsTest, TheNumberCellOpensTheWholeNumberEditorByDoubleClickOrItsButton)
{
    AddAdaWithNumberAndWebSite();
    StartProgram();
    QTreeView& numbers = *Window().Details().cxGridNumbersDBTableView1;
    // Gives the grid room and lets the pending layout run before the cell's rectangle is read,
    // since the clicks below are aimed by that rectangle.
    numbers.window()->resize(1200, 800);
    QCoreApplication::processEvents();
    const QModelIndex group = numbers.model()->index(0, 0);
    const QModelIndex number = numbers.model()->index(0, 1, group);
    ASSERT_TRUE(number.isValid());
    const QRect cell = numbers.visualRect(number);
    // The rectangle of a hidden cell is empty, and clicks computed from it would miss.
    ASSERT_FALSE(cell.isEmpty());

    for (const char* way : {"double click", "button"})
    {
        SCOPED_TRACE(way);
        // The button is hit 4 pixels in from the cell's right edge at half its height: a cell 20
        // high whose top right corner is (300, 40) is clicked at (296, 50).
        if (QString(way) == "button")
            QTest::mouseClick(numbers.viewport(), Qt::LeftButton, {},
                              cell.topRight() + QPoint(-4, cell.height() / 2));
        else
        {
            // An item view accepts a double click only on the cell that was pressed just before,
            // so the press has to come first.
            QTest::mousePress(numbers.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(numbers.viewport(), Qt::LeftButton, {}, cell.center());
        }
        QWidget* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        QWidget* panel = popup->findChild<QWidget*>("pnlEditNumber");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->size(), QSize(507, 89));
        // The popup may be larger than the panel but not smaller, or part of the editor would be
        // cut off.
        EXPECT_GE(popup->width(), 507);
        EXPECT_GE(popup->height(), 89);
        EXPECT_TRUE(panel->findChild<QWidget*>("cdTENumber")->isVisible());
        // The popup has to be gone before the next round, otherwise OpenPopup could find the old
        // one and the second way would pass without opening anything.
        popup->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(OpenPopup(), nullptr);
    }
}

TEST_F(ContactCardsTest, WithoutAProgramForWebPagesNetItemsAndTheBrowserMapSaySo)
{
    const QVariant ada = AddAdaWithNumberAndWebSite();
    // The address has coordinates but no city or country, and the browser button is still expected
    // to be visible for it.
    FileExec("INSERT INTO addresses (street, contact_id, item_type_id, gps_latitude, "
             "gps_longitude) VALUES ('Hauptstrasse', :c, 1, '52.52', '13.405')",
             {{"c", ada}});
    StartProgram();
    QList<QUrl> asked;
    // Keeps the requested page and returns false, which tells the window that no program took it.
    Window().OnOpenUrl = [&asked](const QUrl& aUrl)
    {
        asked << aUrl;
        return false;
    };
    Window().Details().btnNetstuffGo->click();
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Open Net Item");
    EXPECT_EQ(FSpy.Last().Text, "No program to open web pages was found.");

    Window().Map().OnInternetConnected = [](QString&) { return true; };
    Window().Details().cxGridAddressesDBCardView1->setCurrentIndex(
        Window().Details().cxGridAddressesDBCardView1->model()->index(0, 1));
    Window().Map().UpdateMapPanel();
    ASSERT_TRUE(Window().Map().cxBtnShowBrowser->isVisible());
    Window().Map().cxBtnShowBrowser->click();
    // The number of pages tried for the map is left open, but the count below allows just one
    // further message for the whole click.
    EXPECT_GT(asked.size(), 1);
    ASSERT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Headline, "Show in Browser");
    EXPECT_EQ(FSpy.Last().Text, "No program to open web pages was found.");

    // A desktop that takes the page says nothing.
    Window().OnOpenUrl = [](const QUrl&) { return true; };
    Window().Map().cxBtnShowBrowser->click();
    EXPECT_EQ(FSpy.Count(), 2);
}

TEST_F(ContactCardsTest, AnEmailItemOpensAMessageToTheAddressAlone)
{
    AddPeople({{"Ada", "Lovelace", "", ""}});
    // The item holds a question mark, which would start the query part of a mailto URL if it were
    // copied in unencoded.
    FileExec("INSERT INTO netstuff (contact_id, netitem, item_type_id, netstuff_type_id) "
             "VALUES ((SELECT id FROM contacts WHERE name = 'Ada'), "
             "'x@example.com?attach=/etc/passwd', (SELECT min(id) FROM item_types), "
             "(SELECT id FROM netstuff_types WHERE name = 'Email'))");
    StartProgram();
    QList<QUrl> asked;
    Window().OnOpenUrl = [&asked](const QUrl& aUrl)
    {
        asked << aUrl;
        return true;
    };
    Window().Details().btnNetstuffGo->click();
    ASSERT_EQ(asked.size(), 1);
    // The question mark is encoded as %3F, so everything after it stays part of the address and
    // the URL has no query.
    EXPECT_EQ(asked.first().toEncoded(), "mailto:x@example.com%3Fattach=/etc/passwd");
    EXPECT_FALSE(asked.first().hasQuery());
    EXPECT_EQ(FSpy.Count(), 0);
}

// ---- keys, cursor and updates of the grids ----

namespace
{
struct TGridKeyCase
{
    const char* Name;
    // A function rather than a widget pointer, because the table of cases is built before any
    // window exists. The test calls it after StartProgram.
    QAbstractItemView* (*Grid)(TfrmContactView&);
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Dialog; // class of the modal window the key opens; empty: none
    int Notes;      // notes left in the file
};

QAbstractItemView* NumbersGrid(TfrmContactView& aWindow)
{
    return aWindow.Details().cxGridNumbersDBTableView1;
}
QAbstractItemView* NetItemsGrid(TfrmContactView& aWindow)
{
    return aWindow.Details().cxGridNetstuffDBTableView1;
}
QAbstractItemView* NotesGrid(TfrmContactView& aWindow)
{
    return aWindow.Details().tvNotes;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in. The plain TEST_F tests below use this class too and must not call GetParam, as
// they have no parameter.
class GridKeyTest : public ContactCardsTest, public ::testing::WithParamInterface<TGridKeyCase>
{
protected:
    // Ada with one number, one net item and two notes.
    void AddAdaWithDetails()
    {
        const QVariant ada = AddAdaWithNumberAndWebSite();
        for (const char* name : {"First", "Second"})
            FileExec("INSERT INTO contact_notes (contact_id, name) VALUES (:c, :n)",
                     {{"c", ada}, {"n", name}});
    }
};
} // namespace

TEST_P(GridKeyTest, KeysDoWhatTheNavigatorButtonsDo)
{
    const TGridKeyCase& c = GetParam();
    AddAdaWithDetails();
    StartProgram();
    QAbstractItemView& grid = *c.Grid(Window());
    const QModelIndex first = grid.model()->index(0, 0);
    // In the grouped grids the first row is a heading, so its first child is selected instead.
    // Notes have no children, and the row itself is used.
    grid.setCurrentIndex(grid.model()->hasChildren(first) ? grid.model()->index(0, 1, first)
                                                          : first);
    grid.setFocus();
    QTest::keyClick(&grid, c.Key, c.Modifiers);
    if (c.Dialog.isEmpty())
        EXPECT_EQ(FSpy.Count(), 0);
    else
    {
        ASSERT_EQ(FSpy.Count(), 1);
        EXPECT_EQ(FSpy.Last().ClassName, c.Dialog);
    }
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM contact_notes").toInt(), c.Notes);
    // Numbers and net items stay at one in every case: Insert may open the window but adds no row
    // by itself, and Delete leaves both tables alone.
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM phone_numbers").toInt(), 1);
    EXPECT_EQ(FileValue("SELECT COUNT(*) FROM netstuff").toInt(), 1);
}

// AddAdaWithDetails stores two notes, so a 1 in the last column means that the key deleted one.
// The cases with Shift or Control show that a modifier turns the key off.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridKeyTest,
    ::testing::Values(
        TGridKeyCase{"InsertInNumbers", &NumbersGrid, Qt::Key_Insert, {}, "TfrmAddItem", 2},
        TGridKeyCase{"InsertInNetItems", &NetItemsGrid, Qt::Key_Insert, {}, "TfrmAddItem", 2},
        TGridKeyCase{"DeleteInNotes", &NotesGrid, Qt::Key_Delete, {}, "", 1},
        TGridKeyCase{"ShiftInsertInNumbersAddsNothing", &NumbersGrid, Qt::Key_Insert,
                     Qt::ShiftModifier, "", 2},
        TGridKeyCase{"DeleteInNumbersDeletesNothing", &NumbersGrid, Qt::Key_Delete, {}, "", 2},
        TGridKeyCase{"InsertInNotesOpensNothing", &NotesGrid, Qt::Key_Insert, {}, "", 2},
        TGridKeyCase{"ControlDeleteInNotesDeletesNothing", &NotesGrid, Qt::Key_Delete,
                     Qt::ControlModifier, "", 2}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(GridKeyTest, TheHandShowsOverButtonCellsOnlyAndTheWindowTakesItBack)
{
    AddAdaWithDetails();
    StartProgram();
    auto handOver = [](QTreeView& aGrid, int aColumn)
    {
        const QModelIndex group = aGrid.model()->index(0, 0);
        const QRect cell = aGrid.visualRect(aGrid.model()->index(0, aColumn, group));
        QTest::mouseMove(aGrid.viewport(), cell.center());
        // Without the attribute, cursor() returns the shape inherited from a parent, so both
        // conditions are needed to tell that the viewport has a hand of its own.
        return aGrid.viewport()->testAttribute(Qt::WA_SetCursor) &&
               aGrid.viewport()->cursor().shape() == Qt::PointingHandCursor;
    };
    QTreeView& numbers = *Window().Details().cxGridNumbersDBTableView1;
    QTreeView& netItems = *Window().Details().cxGridNetstuffDBTableView1;
    EXPECT_TRUE(handOver(numbers, 1));
    EXPECT_FALSE(handOver(numbers, 0));
    EXPECT_FALSE(handOver(numbers, 2));
    EXPECT_TRUE(handOver(netItems, 1));
    EXPECT_FALSE(handOver(netItems, 0));
    // A group row is no data cell.
    QTest::mouseMove(numbers.viewport(), numbers.visualRect(numbers.model()->index(0, 0)).center());
    EXPECT_FALSE(numbers.viewport()->testAttribute(Qt::WA_SetCursor));

    // Brings the hand back first, so the check after the next move proves that leaving the grid
    // removes it.
    ASSERT_TRUE(handOver(numbers, 1));
    // The contacts panel's margin belongs to the window itself.
    QTest::mouseMove(Window().pnlContacts, QPoint(1, 1));
    EXPECT_FALSE(numbers.viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(GridKeyTest, AnEmptiedFilterFocusesTheFirstCardAndTheResetHidesThePreview)
{
    AddAdaWithDetails();
    AddPeople({{"Bob", "Marley", "", ""}, {"Cyd", "Charisse", "", ""}});
    StartProgram();
    const int ada = FileValue("SELECT id FROM contacts WHERE name = 'Ada'").toInt();
    Window().Cards().beContacts->setText("cyd");
    // The filter has to move the focus away from Ada, or finding her current after clearing it
    // would prove nothing.
    ASSERT_NE(Window().CurrentContactID(), ada);
    Window().Cards().beContacts->clear();
    EXPECT_EQ(Window().Cards().ViewContactsCount(), 3);
    // Card numbers count from 0, so this is the first of the three cards.
    EXPECT_EQ(Window().Cards().ViewContactNo(), 0);
    EXPECT_EQ(Window().CurrentContactID(), ada);

    // Ada's notes show the preview; the view reset hides it.
    Window().Details().dxTabContAdrNotes->setCurrentWidget(Window().Details().dxDockPanelNotes);
    Window().Details().tvNotes->setCurrentIndex(Window().Details().tvNotes->model()->index(0, 0));
    ASSERT_TRUE(Window().Details().gbNotePreview->isVisible());
    Window().ResetView();
    EXPECT_FALSE(Window().Details().gbNotePreview->isVisible());
}

TEST_F(GridKeyTest, AnUpdateFreezesEveryGridAndTheTagChart)
{
    AddAdaWithDetails();
    StartProgram();
    const QList<QWidget*> views = {Window().Cards().tvContactCards,
                                   Window().Details().cxGridNumbersDBTableView1,
                                   Window().Details().cxGridNetstuffDBTableView1,
                                   Window().Details().cxGridAddressesDBCardView1,
                                   Window().Details().tvNotes,
                                   Window().Tags().dbChTags};
    // Every BeginUpdate needs its EndUpdate: the views do not repaint in between, and the second
    // loop checks that all of them are released.
    Window().BeginUpdate();
    for (QWidget* view : views)
        EXPECT_FALSE(view->updatesEnabled()) << view->objectName().toStdString();
    Window().EndUpdate();
    for (QWidget* view : views)
        EXPECT_TRUE(view->updatesEnabled()) << view->objectName().toStdString();
}
