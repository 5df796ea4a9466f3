// The options editor's window driven through its widgets, over the real
// options library and a copy of the template database.
#include "TClientForm.h"
#include "TABSTable.h"
#include "TEditorTestData.h"
#include "TMemData.h"
#include "TModalDialogSpy.h"
#include "TRegistry.h"
#include "TdmClient.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uCutTexts.h"
#include "uZubConsts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace
{
// Counts the events of one type that a widget receives.
class TEventCounter : public QObject
{
public:
    // The count is held by reference and must outlive the counter. Qt removes the filter by itself
    // when the counter is destroyed.
    TEventCounter(QWidget* aWidget, QEvent::Type aType, int& aCount) : FType(aType), FCount(aCount)
    {
        aWidget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        if (aEvent->type() == FType)
            ++FCount;
        // False passes the event on, so the watched widget still handles it and counting changes
        // nothing.
        return false;
    }

private:
    QEvent::Type FType;
    int& FCount;
};

// The order matters twice: the first three names are the general items, told apart by index, and
// the expected lists of the page cases are compared in this order.
const QStringList kItems = {"nbiGeneralCommon",     "nbiGeneralCDR",      "nbiGeneralAsterisk",
                            "nbiManagerConnection", "nbiManagerDialPlan", "nbiManagerPhones",
                            "nbiManagerTrunks",     "nbiManagerLocal",    "nbiManagerCountries"};

QVariant RowValue(TDataset* aTable, int aRow, const QString& aField)
{
    return aTable->RowValue(aRow, aTable->FieldByName(aField).Index());
}

// The form is given a whole command line, with the quoted program path in front, and not just the
// arguments.
QString CommandLine(const QString& aArguments)
{
    return QStringLiteral("\"/opt/Ostrel/Qor/QorOptionsView.exe\" ") + aArguments;
}

class ClientFormTest : public ::testing::Test
{
protected:
    // A test that opens a second time must drop the old form first, because the assignment to
    // FClient destroys the client that form was made with.
    void Open(const QString& aArguments = QString())
    {
        FClient = FData.NewClient();
        FForm = std::make_unique<TClientForm>(*FClient, CommandLine(aArguments));
        FForm->show();
        QApplication::processEvents();
    }

    // A missing child is recorded as a failure and null is still returned; the ASSERT macros
    // cannot be used here, as they need a function that returns void.
    template <class T> T* Find(const QString& aName) const
    {
        T* child = FForm->findChild<T*>(aName);
        EXPECT_NE(child, nullptr) << "no " << aName.toStdString();
        return child;
    }
    QLineEdit* Edit(const QString& aName) const { return Find<QLineEdit>(aName); }
    void Trigger(const QString& aAction) const { Find<QAction>(aAction)->trigger(); }
    QString PageName() const { return FForm->VisiblePage()->objectName(); }
    bool VisiblePageHolds(QWidget* aWidget) const
    {
        return FForm->VisiblePage()->isAncestorOf(aWidget);
    }

    // Closes the window and reads the stored records back.
    std::unique_ptr<TdmClient> CloseAndReopen()
    {
        // The order counts: closing stores the edits, the form is destroyed before the client it
        // was built on, and only then does a new client read what was stored.
        FForm->close();
        FForm.reset();
        FClient.reset();
        return FData.NewClient();
    }

    // Members are destroyed in reverse order, so the form goes first, then the client, and the
    // test data they were made from goes last.
    TEditorTestData FData;
    std::unique_ptr<TdmClient> FClient;
    std::unique_ptr<TClientForm> FForm;
};

// One command line and what it must show. VisibleItems has to follow the order of kItems, and Name
// becomes part of the test's name, so it may hold only letters, digits and underscores.
struct TPageSwitchCase
{
    const char* Name;
    const char* Arguments;
    QStringList VisibleItems;
    bool SearchBar;
    const char* Page; // empty: the editor ends at once
};

class ClientFormPageSwitchTest : public ClientFormTest,
                                 public ::testing::WithParamInterface<TPageSwitchCase>
{
};
} // namespace

// Checks two outcomes. With a page name, the items, their groups, the search bar and the first
// page must fit the arguments; with an empty one, the editor must end without storing records or
// writing a list file.
TEST_P(ClientFormPageSwitchTest, ShowsTheAskedPages)
{
    const TPageSwitchCase& c = GetParam();
    Open(QString::fromLatin1(c.Arguments));
    EXPECT_EQ(FForm->windowTitle(), "Qor Options");
    if (QString(c.Page).isEmpty())
    {
        EXPECT_TRUE(FForm->Terminated());
        QApplication::processEvents();
        EXPECT_FALSE(FForm->isVisible());
        // Both are destroyed before the checks, so something stored on the way out would be
        // noticed too.
        FForm.reset();
        FClient.reset();
        EXPECT_EQ(FData.SetAllDataCalls, 0) << "nothing is stored";
        EXPECT_FALSE(QFileInfo::exists(FData.DataDir() + "phones.dat"));
        return;
    }
    EXPECT_FALSE(FForm->Terminated());
    QStringList visible;
    // Derived from the items found visible: "common local countries searchbar" shows indexes 0, 7
    // and 8, so both groups must be shown, while "cdr" shows index 1 alone and the manager group
    // must be hidden.
    bool general = false, manager = false;
    for (int i = 0; i < kItems.size(); ++i)
    {
        // isHidden tells whether the item itself was hidden. isVisible would also be false for an
        // item whose group is hidden, and would mix up the two checks.
        if (!Find<QToolButton>(kItems[i])->isHidden())
        {
            visible << kItems[i];
            (i < 3 ? general : manager) = true;
        }
    }
    EXPECT_EQ(visible, c.VisibleItems);
    EXPECT_EQ(!Find<QGroupBox>("nbgGeneral")->isHidden(), general);
    EXPECT_EQ(!Find<QGroupBox>("nbgManager")->isHidden(), manager);
    EXPECT_EQ(!Find<QGroupBox>("lcgSearchBar")->isHidden(), c.SearchBar);
    EXPECT_EQ(PageName(), c.Page);
    EXPECT_TRUE(FForm->VisiblePage()->isVisible());
}

// No arguments and useless arguments are different cases: an empty text shows all nine items,
// while a text naming no page shows none and ends the editor. "searchbar" belongs to the second
// kind, since it names no page by itself.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ClientFormPageSwitchTest,
    ::testing::Values(
        TPageSwitchCase{"None", "", kItems, true, "dxDockPanelGeneralCommon"},
        TPageSwitchCase{"ContactsProgramCall",
                        "common local countries searchbar",
                        {"nbiGeneralCommon", "nbiManagerLocal", "nbiManagerCountries"},
                        true,
                        "dxDockPanelGeneralCommon"},
        TPageSwitchCase{"CdrAlone", "cdr", {"nbiGeneralCDR"}, false, "dxDockPanelGeneralCommon"},
        TPageSwitchCase{
            "CountriesAlone", "countries", {"nbiManagerCountries"}, false, "dxDockPanelNatpis"},
        TPageSwitchCase{"PartOfAWordCounts",
                        "xcommonx",
                        {"nbiGeneralCommon"},
                        false,
                        "dxDockPanelGeneralCommon"},
        TPageSwitchCase{"SearchbarAlone", "searchbar", {}, false, ""},
        TPageSwitchCase{"UnknownWord", "everything", {}, false, ""}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The values are compared through a second client made after the close, so each one has gone from
// its editor into the records, into the store and back.
TEST_F(ClientFormTest, EveryEditorShowsAndStoresItsField)
{
    Open();
    EXPECT_EQ(Edit("cxEditDataDir")->text(), FData.DataDir());
    EXPECT_TRUE(Edit("cxEditDataDir")->isReadOnly());
    EXPECT_EQ(Edit("cxTEManagerPhonesFileName")->text(), "phones.dat");
    EXPECT_EQ(Edit("cxMEManagerPingInterval")->text(), "60000");
    EXPECT_EQ(Edit("cxTEAsteriskPassword")->echoMode(), QLineEdit::Password);

    Edit("cxTEManagerLogin")->setText("manager");
    Edit("cxTEAsteriskPassword")->setText("s3cret");
    Edit("cxMEditHostIPAddress")->setText("10.0.0.7");
    Edit("cxTECDRHostDir")->setText("/var/log/cdr");
    // setText works on an editor that is not showing, which proves that storing does not depend on
    // the field's group being visible.
    Edit("exTECDRLocalFileName")->setText("local.csv"); // in a hidden group
    Edit("cxTEManagerHistoryFileName")->setText("calls.dat");
    Find<QCheckBox>("cxCCBUseHostName")->setChecked(true);
    Find<QCheckBox>("cxCCBShowSearchBar")->setChecked(true);
    // Empty number editors store 0; the interval then reads back at its floor.
    Edit("cxMEManagerPingInterval")->clear();
    Edit("cxMEManagerTimeout")->clear();
    Edit("cxMMECDRLastLine")->clear();
    // Closing a page first changes nothing of what is stored.
    Find<QToolButton>("dxDockPanelGeneralCommonClose")->click();
    EXPECT_TRUE(FForm->NoPageVisible());

    auto stored = CloseAndReopen();
    // One call carries the changes to all the records, however many editors were touched.
    EXPECT_EQ(FData.SetAllDataCalls, 1);
    EXPECT_EQ(stored->Manager().Login(), "manager");
    EXPECT_EQ(stored->Asterisk().Password(), "s3cret");
    EXPECT_EQ(stored->Asterisk().HostIPAddress(), "10.0.0.7");
    EXPECT_EQ(stored->CDR().HostDir(), "/var/log/cdr");
    EXPECT_EQ(stored->CDR().LocalCDRFileName(), "local.csv");
    EXPECT_EQ(stored->Manager().HistoryFileName(), "calls.dat");
    EXPECT_TRUE(stored->Asterisk().UseHostName());
    EXPECT_TRUE(stored->Manager().ShowSearchBarOnStart());
    EXPECT_EQ(stored->Manager().PingInterval(), 5000);
    EXPECT_EQ(stored->Manager().OutgoingTimeout(), 0);
    EXPECT_EQ(stored->CDR().LastLine(), 0);
}

// Uses key presses because setText does not pass through a validator. Of "12a-3" the letter and
// the minus sign are dropped and "123" remains.
TEST_F(ClientFormTest, NumberAndAddressEditorsTakeOnlyTheirForm)
{
    Open();
    QLineEdit* timeout = Edit("cxMEManagerTimeout");
    timeout->clear();
    QTest::keyClicks(timeout, "12a-3");
    EXPECT_EQ(timeout->text(), "123");
    QLineEdit* address = Edit("cxMEditHostIPAddress");
    address->clear();
    QTest::keyClicks(address, "256.1.1.1");
    // Checks only that the address did not get in whole, since 256 is above the limit of 255;
    // which of the keys were dropped is left open.
    EXPECT_NE(address->text(), "256.1.1.1");
}

// Typed must be a text that the editor lets the user type but that cannot be stored. Mended is a
// value that can be stored, typed over it.
struct TRefusedValueCase
{
    const char* Name;
    const char* Action; // of the field's page
    const char* Editor;
    QString Typed;
    QString Message;
    QString Mended;
};

class ClientFormRefusedValue : public ClientFormTest,
                               public ::testing::WithParamInterface<TRefusedValueCase>
{
};

// The spy's count adds up over the whole test: 1 after the field is left, 2 after the refused
// close, and still 2 after the mended value lets the window close.
TEST_P(ClientFormRefusedValue, IsRefusedWhenTheFieldIsLeftAndWhenTheEditorCloses)
{
    const TRefusedValueCase& c = GetParam();
    Open();
    Trigger(c.Action);
    QLineEdit* editor = Edit(c.Editor);
    editor->selectAll();
    QTest::keyClicks(editor, c.Typed);
    // Without this check, a key swallowed by the editor could leave a valid value behind, and the
    // missing refusal would be blamed on the wrong place.
    ASSERT_EQ(editor->text(), c.Typed) << "the field takes the typing";

    TModalDialogSpy spy;
    // The event is sent straight to the editor, so the check does not depend on the desktop giving
    // the window the focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(editor, &leave);
    QApplication::processEvents();
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Headline, "Invalid Value");
    EXPECT_EQ(spy.Last().Text, c.Message);

    // Another page, then closing: refused again, and back on the field's page.
    Trigger("actGeneralCDR");
    FForm->close();
    EXPECT_TRUE(FForm->isVisible());
    ASSERT_EQ(spy.Count(), 2);
    EXPECT_EQ(spy.Last().Text, c.Message);
    EXPECT_TRUE(VisiblePageHolds(editor));
    EXPECT_EQ(FData.SetAllDataCalls, 0) << "nothing stored";

    // Mended, it closes and is stored.
    editor->selectAll();
    QTest::keyClicks(editor, c.Mended);
    FForm->close();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(spy.Count(), 2);
    EXPECT_EQ(FData.SetAllDataCalls, 1);
}

// 2147483648 is just one above the largest signed 32-bit number and 99999999999 is far above it,
// so both the edge and a plain overflow are covered. "10.0.0" has three of the four parts an
// address needs.
INSTANTIATE_TEST_SUITE_P(
    Fields, ClientFormRefusedValue,
    ::testing::Values(
        TRefusedValueCase{"HostIPAddress", "actGeneralAsterisk", "cxMEditHostIPAddress", "10.0.0",
                          "Host IP address: \"10.0.0\" cannot be stored. The field takes an IPv4 "
                          "address: four numbers from 0 to 255 joined by dots, such as "
                          "192.168.0.10.",
                          "10.0.0.1"},
        TRefusedValueCase{"PingInterval", "actManagerConnection", "cxMEManagerPingInterval",
                          "99999999999",
                          "Ping Interval: \"99999999999\" cannot be stored. The field takes a "
                          "whole number from 0 to 2147483647.",
                          "5000"},
        TRefusedValueCase{"Timeout", "actManagerDialPlan", "cxMEManagerTimeout", "2147483648",
                          "Timeout: \"2147483648\" cannot be stored. The field takes a whole "
                          "number from 0 to 2147483647.",
                          "30"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The refusal concerns what the user types. A value that was already stored must neither block the
// close nor be changed, even though typing "pbx.local" into the field would not do.
TEST_F(ClientFormTest, AFieldLoadedWithAValueItCannotTakeIsStoredBackAsItWas)
{
    {
        // The value goes in through a client because the editor itself would not take it. The
        // block ends that client before the window's own client reads the store.
        auto client = FData.NewClient();
        client->Asterisk().SetHostIPAddress("pbx.local");
        client->SetAllROData();
    }
    Open();
    TModalDialogSpy spy;
    const auto stored = CloseAndReopen();
    EXPECT_EQ(spy.Count(), 0);
    EXPECT_EQ(stored->Asterisk().HostIPAddress(), "pbx.local");
}

// The first insert only provides a row whose first column can be made current. The second insert
// is the one under test, so the new row is 1 and the current cell has to move from column 0 to
// column 1.
TEST_F(ClientFormTest, InsertStartsEditingInTheFirstColumnThatTakesTyping)
{
    Open("phones trunks");
    for (const char* grid : {"tvPhones", "tvTrunks"})
    {
        SCOPED_TRACE(grid);
        // Brings up the grid's page first, because an editor can only be found visible on a page
        // that shows.
        Trigger(QString(grid) == "tvPhones" ? "actManagerPhones" : "actManagerTrunks");
        auto* view = Find<QTableView>(grid);
        // The read-only "No" column is current, as after a click on it.
        Find<QPushButton>(QString(grid) + "Insert")->click();
        view->setCurrentIndex(view->model()->index(0, 0));
        Find<QPushButton>(QString(grid) + "Insert")->click();
        QApplication::processEvents();
        ASSERT_EQ(view->model()->rowCount(), 2);
        EXPECT_EQ(view->currentIndex().row(), 1);
        EXPECT_EQ(view->currentIndex().column(), 1);
        EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Channel");
        // The one open editor; those of earlier edits are hidden until deleted.
        QLineEdit* editor = nullptr;
        for (auto* open : view->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr) << "an editor is open";
        QTest::keyClicks(editor, "SIP/300");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view commits the editor's text
        EXPECT_EQ(view->model()->index(1, 1).data().toString(), "SIP/300");
    }
}

// Follows both lists from the grid to the files: rows are added and edited, a button copies from
// the selected row, and a second client reads the files after the close.
TEST_F(ClientFormTest, ClosingWritesTheListsWithOneSetAllData)
{
    Open("phones trunks");
    EXPECT_TRUE(FForm->NoPageVisible());
    Trigger("actManagerPhones");
    EXPECT_EQ(PageName(), "dxDockPanelManagerPhones");
    auto* button = Find<QPushButton>("cxBtnSetDefaultPhoneChannel");
    EXPECT_FALSE(button->isEnabled()) << "no phones yet";

    auto* grid = Find<QTableView>("tvPhones");
    Find<QPushButton>("tvPhonesInsert")->click();
    QAbstractItemModel* model = grid->model();
    ASSERT_EQ(model->rowCount(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(model->setData(model->index(0, 1), "SIP/201"));
    EXPECT_TRUE(model->setData(model->index(0, 2), "Front desk"));
    // The channel field is an mfkString and cannot hold this letter, unlike the name field, which
    // is an mfkWideString. The cell keeps "SIP/201", as the copied channel shows further on.
    EXPECT_FALSE(model->setData(model->index(0, 1), QString::fromUtf8("SIP/Ж")));
    EXPECT_TRUE(Find<QLabel>("tvPhonesError")->text().contains("cannot hold"))
        << "a refused edit says why";
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "No");
    // The first column holds no data of the list; it shows the row's number, counted from 1.
    EXPECT_EQ(model->data(model->index(0, 0)).toInt(), 1);

    Trigger("actManagerTrunks");
    Find<QPushButton>("tvTrunksInsert")->click();
    QAbstractItemModel* trunks = Find<QTableView>("tvTrunks")->model();
    EXPECT_TRUE(trunks->setData(trunks->index(0, 1), "DAHDI/g1"));
    // The trunks have no extension field, so Active is column 3 here, after the number, the
    // channel and the name.
    EXPECT_TRUE(trunks->setData(trunks->index(0, 3), Qt::Checked, Qt::CheckStateRole));

    Trigger("actManagerPhones");
    EXPECT_TRUE(button->isEnabled());
    // The current cell is deliberately the name and not the channel, so the button must take the
    // channel from the row and not the text of the cell.
    grid->setCurrentIndex(model->index(0, 2));
    button->click();
    EXPECT_EQ(Edit("cxTEManagerPhoneChannel")->text(), "SIP/201");

    auto stored = CloseAndReopen();
    EXPECT_EQ(FData.SetAllDataCalls, 1);
    EXPECT_EQ(stored->Manager().DefaultPhoneChannel(), "SIP/201");
    ASSERT_EQ(stored->dxMemDataPhones()->RecordCount(), 1);
    EXPECT_EQ(stored->dxMemDataPhones()->Value(0, "name").toString(), "Front desk");
    ASSERT_EQ(stored->dxMemDataTrunks()->RecordCount(), 1);
    EXPECT_TRUE(stored->dxMemDataTrunks()->Value(0, "Active").toBool());
}

struct TDamagedListCase
{
    const char* Name;
    QByteArray Bytes;
};

class ClientFormDamagedList : public ClientFormTest,
                              public ::testing::WithParamInterface<TDamagedListCase>
{
};

// Builds the 15 bytes a list file starts with: three letters, an eight-byte version and a
// four-byte field count, the numbers in the byte order of the machine.
QByteArray ListHeader(qint32 aFieldCount)
{
    QByteArray bytes("Ver");
    const double version = 1.91;
    bytes.append(reinterpret_cast<const char*>(&version), 8);
    bytes.append(reinterpret_cast<const char*>(&aFieldCount), 4);
    return bytes;
}

// The file must be damaged before Open, since the lists are loaded while the client is made. The
// failed read leaves the list not writable, so the close stores the records but passes this file
// by, and its bytes must be the same afterwards.
TEST_P(ClientFormDamagedList, IsReportedAndSurvivesTheClose)
{
    const QString phones = FData.DataDir() + "phones.dat";
    const QByteArray damaged = GetParam().Bytes;
    ASSERT_TRUE(WriteFile(phones, damaged));
    Open();
    // Counted before CloseAndReopen, whose new client loads the same damaged file again.
    ASSERT_EQ(FData.Errors.size(), 1);
    EXPECT_TRUE(FData.Errors[0].startsWith("Loading Lists: Cannot read the phones list"));
    CloseAndReopen();
    EXPECT_EQ(FData.SetAllDataCalls, 1);
    EXPECT_EQ(ReadFile(phones), damaged);
}

// The first case stops after two of the eight version bytes. The second is a full header
// announcing no fields, with one byte after it: a record without fields takes up no bytes, so
// reading records would never reach the end.
INSTANTIATE_TEST_SUITE_P(
    Files, ClientFormDamagedList,
    ::testing::Values(TDamagedListCase{"Truncated", QByteArray("Ver\x01\x02", 5)},
                      // Once read as empty records for ever.
                      TDamagedListCase{"NoFieldsThenAByte", ListHeader(0) + QByteArray(1, '\0')}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The countries come first, because the city added later refers to one of them and its country
// cell is compared with that row.
TEST_F(ClientFormTest, TheSetSelectedButtonsCopyTheFocusedRow)
{
    Open("common local countries searchbar");
    Trigger("actManagerCountries");
    auto* countries = Find<QTableView>("tvCountries");
    auto* select = Find<QPushButton>("cxBtnSelectCountry");
    EXPECT_TRUE(select->isEnabled());
    EXPECT_EQ(countries->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The page opens on the first row, and the button acts on it.
    select->click();
    EXPECT_EQ(Edit("cxTEManagerCountryCode")->text(),
              RowValue(FClient->tblCountries(), 0, "phone_code").toString());
    // Used to the end of the test: for the copied codes, for the country given to the new city,
    // and for the code read back after the close.
    const int row = 5;
    countries->setCurrentIndex(countries->model()->index(row, 0));
    select->click();
    EXPECT_EQ(Edit("cxTEManagerCountryCode")->text(),
              RowValue(FClient->tblCountries(), row, "phone_code").toString());
    EXPECT_EQ(Edit("cxTEManagerCountryShortCode")->text(),
              RowValue(FClient->tblCountries(), row, "short_code").toString());
    EXPECT_FALSE(countries->model()->index(row, 3).data(Qt::DecorationRole).isNull())
        << "the flag shows";

    Trigger("actManagerLocal");
    auto* setPrefix = Find<QPushButton>("cxBtnSetLocalPrefix");
    EXPECT_FALSE(setPrefix->isEnabled()) << "the template has no cities";
    auto* cities = Find<QTableView>("tvCities");
    // Adds the row through the page's own button, so the prefix button has to notice the change by
    // itself; nothing here refreshes it.
    Find<QPushButton>("tvCitiesInsert")->click();
    QApplication::processEvents();
    EXPECT_TRUE(setPrefix->isEnabled()) << "the first row added";
    QAbstractItemModel* model = cities->model();
    // Column 1 is what the button copies as the local prefix, and column 0 is the city's name.
    EXPECT_TRUE(model->setData(model->index(0, 1), "030"));
    EXPECT_TRUE(model->setData(model->index(0, 0), "Berlin"));
    // Eleven digits are more than this column takes. The edit must be refused with a message, and
    // the row must stay usable for the edits that follow.
    EXPECT_FALSE(model->setData(model->index(0, 3), QString(11, '1')));
    EXPECT_FALSE(Find<QLabel>("tvCitiesError")->text().isEmpty()) << "a refused edit says why";
    // The cell is given the country's id but shows the country's name, so the check after it
    // covers the lookup and not just the stored number.
    EXPECT_TRUE(model->setData(model->index(0, 4), RowValue(FClient->tblCountries(), row, "id")));
    EXPECT_EQ(model->index(0, 4).data().toString(),
              RowValue(FClient->tblCountries(), row, "name").toString());
    setPrefix->click();
    EXPECT_EQ(Edit("cxTEManagerLocalPrefix")->text(), "030");

    auto stored = CloseAndReopen();
    EXPECT_EQ(stored->Manager().LocalPrefix(), "030");
    EXPECT_EQ(stored->Manager().CountryCode(),
              RowValue(stored->tblCountries(), row, "phone_code").toString());
    // Exactly one row: the refused edit neither lost the city nor left a second one.
    ASSERT_EQ(stored->tblCities()->RecordCount(), 1);
    EXPECT_EQ(RowValue(stored->tblCities(), 0, "name").toString(), "Berlin");
}

// The keys are sent to the grid itself, with the focus in column 0. The three letters must add up
// to one search text; a search begun anew with each key would end on a name starting with "r".
TEST_F(ClientFormTest, TypingInACityOrCountryGridSearchesItsFocusedColumn)
{
    Open("countries");
    Trigger("actManagerCountries");
    auto* countries = Find<QTableView>("tvCountries");
    countries->setFocus();
    countries->setCurrentIndex(countries->model()->index(0, 0));
    QTest::keyClicks(countries, "Ger");
    EXPECT_TRUE(countries->currentIndex().data().toString().startsWith("Ger"))
        << countries->currentIndex().data().toString().toStdString();
    EXPECT_EQ(Find<QLabel>("lblCountriesHint")->text(),
              "Select a column and start typing for incremental search...");
}

// Covers the three answers to a failed store: cancel, try again, and close without saving. The
// failure stays switched on throughout, so trying again must lead to the same question once more.
TEST_F(ClientFormTest, AFailingStoreOffersToTryAgainOrToCloseWithoutSaving)
{
    FData.FailSetAllData = true;
    Open();
    TModalDialogSpy spy;
    // Cancel keeps the window and its edits.
    FForm->close();
    EXPECT_TRUE(FForm->isVisible());
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Title, "Saving Options");
    EXPECT_TRUE(spy.Last().Headline.contains("The options cannot be stored"));
    EXPECT_TRUE(QFileInfo(FData.DataDir() + "phones.dat").isFile()) << "the lists went first";

    // Answers for the second close, in order. That close stores, fails, stores again and fails
    // again, which makes two more dialogs and two more calls; with one of each from the first
    // close, both counts end at 3.
    spy.AnswerWithButton("Try Again");
    spy.AnswerWithButton("Close Without Saving");
    FForm->close();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(spy.Count(), 3);
    EXPECT_EQ(FData.SetAllDataCalls, 3);
}

// The first round lets the lock go and tries again, so 7000 is stored. The second keeps the lock
// and gives up, so its 8000 is dropped and the store must still say 7000.
TEST_F(ClientFormTest, AStoreLockedByAnotherProgramKeepsTheWindowPaintingAndCanBeTriedAgain)
{
    for (const bool tryAgain : {true, false})
    {
        SCOPED_TRACE(tryAgain ? "try again" : "close without saving");
        Open("common managerconn");
        // Stored by the first round; the second leaves it so.
        Edit("cxMEManagerPingInterval")->setText(tryAgain ? "7000" : "8000");
        // Another program holds the store for writing.
        auto holder = std::make_unique<SQLite::Database>(GetRegistryStoreFileName().toStdString(),
                                                         SQLite::OPEN_READWRITE);
        // IMMEDIATE takes the write lock at once, without a change having to be written first.
        holder->exec("BEGIN IMMEDIATE");

        // The window is asked to paint while the save waits.
        int paints = 0;
        TEventCounter counter(FForm.get(), QEvent::Paint, paints);
        // The timer can fire only if events are handled while the save waits for the lock. With a
        // blocked window thread the update would not come before the question, and the count would
        // stay at 0.
        QTimer::singleShot(300, FForm.get(), [this] { FForm->update(); });
        TModalDialogSpy spy;
        int paintsBeforeTheQuestion = -1;
        spy.AnswerWith(
            [&](QWidget* aDialog)
            {
                // Taken as soon as the question appears, because the dialog opening or closing
                // over the window can cause paints of its own.
                paintsBeforeTheQuestion = paints;
                // Closing the connection rolls back its open transaction, which frees the store
                // before the button starts the second attempt.
                if (tryAgain)
                    holder.reset(); // the other program lets go
                for (QAbstractButton* button : aDialog->findChildren<QAbstractButton*>())
                {
                    if (button->text() == (tryAgain ? "Try Again" : "Close Without Saving"))
                    {
                        button->click();
                        return;
                    }
                }
                // Reached only when no button has the expected text. The dialog is closed so that
                // the test fails instead of waiting in it for ever.
                ADD_FAILURE() << "no choice offered";
                aDialog->close();
            });
        FForm->close();
        // A single question in both rounds: the second attempt of the first round has to succeed
        // without asking again.
        ASSERT_EQ(spy.Count(), 1);
        EXPECT_TRUE(spy.Last().Headline.contains("database is locked"))
            << spy.Last().Headline.toStdString();
        EXPECT_GT(paintsBeforeTheQuestion, 0) << "the window painted while it waited";
        EXPECT_FALSE(FForm->isVisible());
        // Does nothing in the first round, where the lock is already gone. In the second it frees
        // the store before a new client opens it.
        holder.reset();
        const auto reopened = CloseAndReopen();
        EXPECT_EQ(reopened->Manager().PingInterval(), 7000);
    }
}

// A command line handed over by a message must have the effect it has at a start: the CDR item
// appears, the countries item goes, and the page is the one a fresh start with "cdr" shows.
TEST_F(ClientFormTest, ASecondStartsCommandLineReappliesThePages)
{
    Open("countries");
    EXPECT_EQ(FForm->HandleInstanceMessage({WM_ALLOW_MULTIPLE, QString()}), 0);
    FForm->HandleInstanceMessage({WM_COMMAND_LINE, CommandLine("cdr")});
    EXPECT_FALSE(Find<QToolButton>("nbiGeneralCDR")->isHidden());
    EXPECT_TRUE(Find<QToolButton>("nbiManagerCountries")->isHidden());
    EXPECT_EQ(PageName(), "dxDockPanelGeneralCommon");
    // An empty text changes nothing.
    FForm->HandleInstanceMessage({WM_COMMAND_LINE, QString()});
    EXPECT_FALSE(Find<QToolButton>("nbiGeneralCDR")->isHidden());
    EXPECT_FALSE(FForm->Terminated());
}

// At a start, "searchbar" or an unknown word ends the editor. Handed to a window that is already
// open, the same words must change nothing, because closing it would lose the edits.
TEST_F(ClientFormTest, AHandOverNamingNoPageKeepsTheWindowAndItsEdits)
{
    Open("common managerconn");
    Trigger("actManagerConnection");
    Edit("cxMEManagerPingInterval")->setText("7000");
    // A letter outside ASCII shows that the login gets through the store without loss.
    Edit("cxTEManagerLogin")->setText(QString::fromUtf8("ädmin"));
    for (const char* arguments : {"searchbar", "bogus", "--help", "searchbar,bogus"})
    {
        SCOPED_TRACE(arguments);
        FForm->HandleInstanceMessage({WM_COMMAND_LINE, CommandLine(arguments)});
        QApplication::processEvents();
        EXPECT_FALSE(FForm->Terminated());
        EXPECT_TRUE(FForm->isVisible());
        EXPECT_EQ(PageName(), "dxDockPanelManagerConnection");
        // The item was hidden at the start and must stay so; a text without a page must not be
        // taken for an empty one, which shows all the items.
        EXPECT_TRUE(Find<QToolButton>("nbiGeneralCDR")->isHidden());
        EXPECT_EQ(Edit("cxMEManagerPingInterval")->text(), "7000");
    }
    const auto reopened = CloseAndReopen();
    EXPECT_EQ(reopened->Manager().PingInterval(), 7000);
    EXPECT_EQ(reopened->Manager().Login(), QString::fromUtf8("ädmin"));
}

// Each skin is stored through a short-lived client of its own, which is gone before Open makes the
// one that reads it.
TEST_F(ClientFormTest, AStoredSkinIsSelectedAndAnUnknownOneSelectsTheFirst)
{
    const auto storeSkin = [this](const QString& aSkin)
    {
        auto client = FData.NewClient();
        client->Common().SetSkin(aSkin);
        client->SetAllROData();
    };
    storeSkin("Caramel");
    Open();
    EXPECT_EQ(Find<QComboBox>("cxICBSkins")->currentText(), "Caramel");
    EXPECT_EQ(FForm->SkinName(), "Caramel");
    // The form goes before its client, and both go before the next skin is stored, so the old
    // window cannot write over it.
    FForm.reset();
    FClient.reset();

    storeSkin("No such skin");
    Open();
    EXPECT_EQ(Find<QComboBox>("cxICBSkins")->currentIndex(), 0);
    // The unknown name is not kept: the form's skin becomes that of the first item, as though the
    // user had chosen it.
    EXPECT_EQ(FForm->SkinName(), Find<QComboBox>("cxICBSkins")->itemText(0));
}

TEST_F(ClientFormTest, TheSkinChoiceShowsAPictureAndIsStored)
{
    Open();
    auto* skins = Find<QComboBox>("cxICBSkins");
    ASSERT_GT(skins->count(), 0) << "the skins library lists its skins";
    EXPECT_EQ(skins->findText("DefaultUserSkinData"), -1);
    auto* preview = Find<QLabel>("cxImageSkinPreview");
    EXPECT_FALSE(preview->pixmap().isNull());

    // An item's data is the resource name and its text the name shown to the user. The search goes
    // by the first, while the form and the store must give back the second.
    const int chosen = skins->findData("SHARP");
    ASSERT_GE(chosen, 0);
    EXPECT_FALSE(skins->itemIcon(chosen).isNull());
    const QString chosenName = skins->itemText(chosen);
    skins->setCurrentIndex(chosen);
    EXPECT_EQ(FForm->SkinName(), chosenName);
    EXPECT_FALSE(preview->pixmap().isNull());

    auto stored = CloseAndReopen();
    EXPECT_EQ(stored->Common().Skin(), chosenName);
}

// The object name of the direct parent is compared, so a group placed one level too high or too
// low is caught.
TEST_F(ClientFormTest, GroupsNestAsOnThePages)
{
    Open();
    struct TNesting
    {
        const char* Group;
        const char* Title;
        const char* Parent; // the group it lies in; empty for a page's own
    };
    // An empty Parent means that the group lies directly on the Asterisk page; the loop expects
    // that one page for it, so a group lying directly on another page cannot be listed this way.
    const TNesting nestings[] = {
        {"lcgCDR", "CDR", "dxDockPanelGeneralCDRGroup"},
        {"lcgCDRRemote", "Remote", "lcgCDR"},
        {"lcgQueue", "QUEUE", "dxDockPanelGeneralCDRGroup"},
        {"lcgQueueRemote", "Remote", "lcgQueue"},
        {"dxDockPanelGeneralAsteriskGroup", "Setting for Connecting to PBX", ""},
        // the Asterisk page's second outer group, beside the first
        {"lcgAsteriskCommon", "Common Settings", ""},
    };
    for (const TNesting& nesting : nestings)
    {
        auto* group = Find<QGroupBox>(nesting.Group);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), nesting.Title) << nesting.Group;
        QWidget* parent = group->parentWidget();
        if (*nesting.Parent)
            EXPECT_EQ(parent->objectName(), nesting.Parent) << nesting.Group;
        else
            EXPECT_EQ(parent->objectName(), "dxDockPanelGeneralAsterisk") << nesting.Group;
    }
    EXPECT_EQ(Find<QLineEdit>("cxTECDRHostDir")->parentWidget()->objectName(), "lcgCDRRemote");
    EXPECT_EQ(Find<QLineEdit>("cxTECDRQueueHostDir")->parentWidget()->objectName(),
              "lcgQueueRemote");
    EXPECT_EQ(Find<QCheckBox>("cxCCBConnectOnStart")->parentWidget()->objectName(),
              "lcgAsteriskCommon");
}

struct TAddressEntryCase
{
    const char* Name;
    bool ByMouse; // else by the keyboard
};

class ClientFormAddressTest : public ClientFormTest,
                              public ::testing::WithParamInterface<TAddressEntryCase>
{
};

// An address typed into the field replaces the initial one at once.
TEST_P(ClientFormAddressTest, TypingReplacesTheWholeAddress)
{
    Open("asterisk");
    QLineEdit* address = Edit("cxMEditHostIPAddress");
    // Gives the field a complete address first, since only a full field shows whether typing
    // replaces the old text or is added to it.
    address->setText("0.0.0.0");
    FForm->activateWindow();
    // Without an active window the field gets no real focus, and the test would fail for a reason
    // that has nothing to do with it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    // The click lands in the middle of the field, where it would normally set the caret inside the
    // old address. Typing can give the new address only if the whole text is selected instead.
    if (GetParam().ByMouse)
        QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(address->width() / 2, 5));
    else
        address->setFocus(Qt::TabFocusReason);
    // Lets work queued by the click or the focus change finish before the first key arrives.
    QApplication::processEvents();
    QTest::keyClicks(address, "192.168.1.20");
    EXPECT_EQ(address->text(), "192.168.1.20");
    // A second click places the caret: one part can be mended.
    QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(address->width() - 4, 5));
    QApplication::processEvents();
    EXPECT_FALSE(address->hasSelectedText());
}

INSTANTIATE_TEST_SUITE_P(Entries, ClientFormAddressTest,
                         ::testing::Values(TAddressEntryCase{"Click", true},
                                           TAddressEntryCase{"Tab", false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ClientFormTest, ItemCaptionsFitAndPagePicturesShareOneSize)
{
    Open();
    for (const QString& name : kItems)
    {
        auto* item = Find<QToolButton>(name);
        // An item narrower than its size hint would have to cut its caption.
        EXPECT_GE(item->width(), item->sizeHint().width()) << name.toStdString();
        EXPECT_FALSE(item->icon().isNull()) << name.toStdString();
    }
    int pictures = 0;
    for (QLabel* label : FForm->findChildren<QLabel*>())
    {
        if (!label->objectName().endsWith("Picture") || label->objectName() == "cxImageSkinPreview")
            continue;
        ++pictures;
        EXPECT_EQ(label->pixmap().size(), QSize(48, 48)) << label->objectName().toStdString();
    }
    EXPECT_EQ(pictures, 10); // nine pages and the title page
}

namespace
{
// The text and ground colours of the window's labels and editors.
QMap<QString, QStringList> ColoursOf(QWidget& aWindow)
{
    QMap<QString, QStringList> colours;
    for (QWidget* widget : aWindow.findChildren<QWidget*>())
    {
        // Unnamed widgets are left out because the name is the key by which the two windows are
        // compared.
        if (widget->objectName().isEmpty() ||
            !(qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ||
              qobject_cast<QCheckBox*>(widget) || qobject_cast<QGroupBox*>(widget) ||
              qobject_cast<QComboBox*>(widget)))
            continue;
        // Style settings reach a widget when it is polished, which may not have happened yet on a
        // page that was never shown; its palette would then still be the old one.
        widget->ensurePolished();
        QStringList& list = colours[widget->objectName()];
        // Four colours per widget, in a fixed order. They are read for the active state, so it
        // does not matter which of the two windows is active at the time.
        for (QPalette::ColorRole role :
             {widget->foregroundRole(), widget->backgroundRole(), QPalette::Text, QPalette::Base})
            list << widget->palette().color(QPalette::Active, role).name();
    }
    return colours;
}
} // namespace

// Choosing each skin in turn: the open window's labels and editors look as
// those of a window made under that skin.
TEST_F(ClientFormTest, EverySkinChosenLooksAsAfterARestart)
{
    Open();
    auto* skins = Find<QComboBox>("cxICBSkins");
    // With a single skin there would be no change from one to another, and the comparison would
    // prove nothing.
    ASSERT_GT(skins->count(), 1);
    for (int index = 0; index < skins->count(); ++index)
    {
        skins->setCurrentIndex(index);
        QApplication::processEvents();
        const QString skin = skins->itemText(index);
        // Taken before the second window exists, since making that window puts its stored skin on
        // and could repaint this one.
        const QMap<QString, QStringList> live = ColoursOf(*FForm);
        // A fresh window under the same skin (stored, as a restart finds it).
        {
            auto client = FData.NewClient();
            client->Common().SetSkin(skin);
            client->SetAllROData();
        }
        // Declared before the window built on it, so that it is destroyed after it.
        auto freshClient = FData.NewClient();
        TClientForm fresh(*freshClient, CommandLine(QString()));
        fresh.show();
        QApplication::processEvents();
        const QMap<QString, QStringList> expected = ColoursOf(fresh);
        // The names must agree first: a name missing on one side would otherwise show up as a
        // misleading difference in colours.
        ASSERT_EQ(live.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(live[it.key()], it.value())
                << it.key().toStdString() << " after choosing " << skin.toStdString();
        fresh.close();
    }
}

// With the fonts of the machine (a Debian desktop's are wider than the ones
// the window was laid out for), every caption of every page fits.
TEST_F(ClientFormTest, NoCaptionIsCutOnAnyPage)
{
    Open();
    for (const QString& item : kItems)
    {
        // Each page is brought up in turn, so that its widgets have their final sizes when the
        // captions are measured. The result is compared with an empty list so that a failure
        // prints the texts that were cut.
        Find<QToolButton>(item)->click();
        QApplication::processEvents();
        EXPECT_EQ(CutTexts(*FForm), QStringList()) << item.toStdString();
    }
}
