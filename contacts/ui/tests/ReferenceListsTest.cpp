/*
 * Runs the states, cities and companies list dialogs against a small fixed set of rows and checks
 * both what they show and what they leave in the database. The fixture inserts the rows by SQL and
 * refreshes the tables before a test builds its dialog. Tests then find columns and buttons by
 * object name, act through clicks or the view's model, and compare database counts with the state
 * of the shared data module. Answers to a confirmation or to a modal dialog have to be arranged
 * before the call that opens it. Two parameterized suites cover the layout of the lists and the
 * deletion of cities.
 */
#include "TDialogsFixture.h"
#include "TFrmCities.h"
#include "TFrmCompanies.h"
#include "TGridColumn.h"
#include "TGridEditModel.h"
#include "TListLookupDelegate.h"
#include "TfrmStates.h"
#include "uModalResult.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace
{
class ReferenceListsTest : public DialogsTest
{
protected:
    // The tests rely on ids following insertion order: states 1 Bavaria and 2 Saxony, cities 1
    // Munich, 2 Dresden and 3 Berlin, companies 1 Acme and 2 Globex. Phone 1 refers to city 1 and
    // phone 2 to city 3. Adding or reordering rows here shifts the ids and counts written into the
    // tests.
    void SetUp() override
    {
        DialogsTest::SetUp();
        Exec("INSERT INTO states_areas (name, phone_code, country_id) VALUES ('Bavaria', '89', "
             "81);"
             "INSERT INTO states_areas (name) VALUES ('Saxony');"
             "INSERT INTO cities (name, phone_code, state_area_id) VALUES ('Munich', '89', 1);"
             "INSERT INTO cities (name, phone_code, state_area_id) VALUES ('Dresden', '351', 2);"
             "INSERT INTO cities (name, phone_code) VALUES ('Berlin', '30');"
             "INSERT INTO companies (name) VALUES ('Acme');"
             "INSERT INTO companies (name) VALUES ('Globex');"
             "INSERT INTO contacts (name, company_id) VALUES ('Anna', 1);"
             "INSERT INTO contacts (name, company_id) VALUES ('Bert', 2);"
             "INSERT INTO phone_numbers (number, contact_id, city_id) VALUES ('1', 1, 1);"
             "INSERT INTO phone_numbers (number, contact_id, city_id) VALUES ('2', 1, 3)");
        // The rows were inserted by plain SQL, so the data module's tables are refreshed to take
        // them up before a dialog shows them.
        RefreshTables();
    }
    // Finds the model index of a column by its object name. EXPECT is used because ASSERT can't
    // return from a function with a value; a missing column is thus reported by name and gives -1,
    // and the test goes on.
    static int Column(TfrmReferenceList& aDialog, const QString& aName)
    {
        auto* column = aDialog.findChild<TGridColumn*>(aName);
        EXPECT_NE(column, nullptr) << aName.toStdString();
        return column ? column->Index() : -1;
    }
    // Selects rows by their database ids, not by position, so a test doesn't depend on the sort
    // order. The id column's name is put together from the list, as in "tv" + "States" + "id"
    // giving "tvStatesid".
    static void SelectIDs(TfrmReferenceList& aDialog, const QString& aList,
                          const QVariantList& aIDs)
    {
        SelectRows(aDialog.View(), Column(aDialog, "tv" + aList + "id"), aIDs);
    }
    static bool DeleteEnabled(TfrmReferenceList& aDialog)
    {
        return aDialog.findChild<QPushButton*>("cxBtnDelete")->isEnabled();
    }
};

// ---- what each dialog shows ----

struct TListCase
{
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // characters googletest accepts there.
    const char* Name;
    std::function<std::unique_ptr<TfrmReferenceList>(TdmABSData& aData)> Make;
    // The stem of the object names: "States" leads to cxGridStates, tvStates and lvlStates, and to
    // column names such as tvStatesname.
    QString List;
    QString Caption;
    QString Title;
    QStringList Columns; // visible, in order
    // Paired with Columns by index, so both lists need the same length.
    QStringList Captions;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the bytes of the struct.
void PrintTo(const TListCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class ListLayoutTest : public ReferenceListsTest, public ::testing::WithParamInterface<TListCase>
{
};

TEST_P(ListLayoutTest, ShowsItsCaptionTitleAndColumns)
{
    const TListCase& c = GetParam();
    std::unique_ptr<TfrmReferenceList> dialog = c.Make(Data());
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), c.Caption);
    EXPECT_EQ(dialog->findChild<QLabel*>("lblTitle")->text(), c.Title);
    // Holds only for a font sized in pixels; Qt gives -1 as the pixel size of a font sized in
    // points.
    EXPECT_EQ(dialog->findChild<QLabel*>("lblTitle")->font().pixelSize(), 27);
    for (const char* part : {"cxGrid", "tv", "lvl"})
        EXPECT_NE(dialog->findChild<QObject*>(QString(part) + c.List), nullptr) << part;
    for (const char* button : {"cxBtnAdd", "cxBtnDelete", "cxBtnOK"})
        EXPECT_NE(dialog->findChild<QPushButton*>(button), nullptr) << button;
    QTableView* view = dialog->View();
    // The id column is hidden but still has to be in the model, since SelectIDs looks rows up
    // through it.
    EXPECT_TRUE(view->isColumnHidden(Column(*dialog, "tv" + c.List + "id")));
    for (int i = 0; i < c.Columns.size(); ++i)
    {
        const int column = Column(*dialog, "tv" + c.List + c.Columns[i]);
        EXPECT_FALSE(view->isColumnHidden(column));
        EXPECT_EQ(view->model()->headerData(column, Qt::Horizontal).toString(), c.Captions[i]);
    }
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// The last argument names the tests after the case, for example
// Lists/ListLayoutTest.ShowsItsCaptionTitleAndColumns/States instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListLayoutTest,
    ::testing::Values(
        TListCase{"States",
                  [](TdmABSData& aData) { return std::make_unique<TfrmStates>(aData); },
                  "States",
                  "States",
                  "Edit States/Areas",
                  {"name", "phone_code", "country_id"},
                  {"Name", "Phone Code", "Country"}},
        TListCase{
            "Cities",
            [](TdmABSData& aData) { return std::make_unique<TFrmCities>(aData); },
            "Cities",
            "Cities",
            "Edit Cities/Providers",
            {"name", "phone_code", "licence_plates", "zip_code", "country_id", "state_area_id"},
            {"Name", "Phone Code", "Lic.Plates", "Zip Code", "Country", "State/Area"}},
        TListCase{"Companies",
                  [](TdmABSData& aData) { return std::make_unique<TFrmCompanies>(aData); },
                  "Companies",
                  "Companies",
                  "Edit Companies",
                  {"name"},
                  {"Name"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The cells hold ids and the delegates turn them into names. State 1 reads "Bavaria", while 99,
// which no state has, reads as an empty text and not as an error.
TEST_F(ReferenceListsTest, LookupColumnsShowTheNamesOfTheRows)
{
    TFrmCities dialog(Data());
    dialog.show();
    auto* states = dialog.findChild<TListLookupDelegate*>("cxEditLookStates");
    auto* countries = dialog.findChild<TListLookupDelegate*>("cxEditLookCountries");
    ASSERT_TRUE(states && countries);
    EXPECT_EQ(states->ListText(1), "Bavaria");
    EXPECT_EQ(states->ListText(99), "");
    EXPECT_EQ(countries->ListText(81), Data().GetCountryNameByID(81));
    EXPECT_EQ(dialog.View()->itemDelegateForColumn(Column(dialog, "tvCitiesstate_area_id")),
              states);
}

// ---- delete ----

TEST_F(ReferenceListsTest, DeleteIsEnabledExactlyWhileRowsAreSelected)
{
    TfrmStates dialog(Data());
    dialog.show();
    dialog.View()->selectionModel()->clearSelection();
    EXPECT_FALSE(DeleteEnabled(dialog));
    SelectIDs(dialog, "States", {1});
    EXPECT_TRUE(DeleteEnabled(dialog));
    dialog.View()->selectionModel()->clearSelection();
    EXPECT_FALSE(DeleteEnabled(dialog));
}

struct TCityDeleteCase
{
    const char* Name;
    QVariantList Deleted;
    int DefaultCity;
    // The default city expected after the deletion; -1 when the default was among the deleted
    // rows.
    int DefaultAfter;
};

void PrintTo(const TCityDeleteCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class CityDeleteTest : public ReferenceListsTest,
                       public ::testing::WithParamInterface<TCityDeleteCase>
{
};

// Deleting a city removes its row but only clears the reference in the phone numbers that used it.
// Both cases delete two of the three cities, so one is left in the table and in the view.
TEST_P(CityDeleteTest, RemovesTheRowsTheirReferencesAndMaybeTheDefaultCity)
{
    const TCityDeleteCase& c = GetParam();
    // Set before the deletion, so that the dialog has a default city either to reset or to keep.
    Data().SetCityID(c.DefaultCity);
    TFrmCities dialog(Data());
    dialog.show();
    SelectIDs(dialog, "Cities", c.Deleted);
    // Prepared before the click, because the confirmation is answered while the click is still
    // being handled.
    AnswerConfirmation("cxBtnOK");
    Click(&dialog, "cxBtnDelete");
    EXPECT_EQ(ConfirmMessage, "Delete Cities/Providers?");
    EXPECT_EQ(Count("cities"), 3 - int(c.Deleted.size()));
    for (const QVariant& id : c.Deleted)
    {
        EXPECT_EQ(Count("cities", "id = " + id.toString()), 0);
        EXPECT_EQ(Count("phone_numbers", "city_id = " + id.toString()), 0);
    }
    // Both phone numbers survive, also in the case {1, 3} where each of them loses its city.
    EXPECT_EQ(Count("phone_numbers"), 2);
    EXPECT_EQ(Data().CityID(), c.DefaultAfter);
    EXPECT_EQ(dialog.View()->model()->rowCount(), 3 - int(c.Deleted.size()));
    // Controls and view updates must be on again after the deletion, or the grid would stop
    // following the table.
    EXPECT_FALSE(Data().tblCities.ControlsDisabled());
    EXPECT_TRUE(dialog.View()->updatesEnabled());
}

// Deleting 1 and 3 hits default city 3 and leaves -1; deleting 1 and 2 leaves the default at 3.
INSTANTIATE_TEST_SUITE_P(Cases, CityDeleteTest,
                         ::testing::Values(TCityDeleteCase{"DefaultCityAmongThem", {1, 3}, 3, -1},
                                           TCityDeleteCase{"OtherCities", {1, 2}, 3, 3}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(ReferenceListsTest, CancellingTheConfirmationLeavesEverything)
{
    Data().SetCityID(1);
    TFrmCities dialog(Data());
    dialog.show();
    SelectIDs(dialog, "Cities", {1, 2});
    AnswerConfirmation("cxBtnCancel");
    Click(&dialog, "cxBtnDelete");
    EXPECT_EQ(Count("cities"), 3);
    EXPECT_EQ(Count("phone_numbers", "city_id = 1"), 1);
    EXPECT_EQ(Data().CityID(), 1);
    // A cancelled deletion must also leave no collected ids behind in the dialog.
    EXPECT_TRUE(dialog.IDArr().isEmpty());
}

// Removing state 1 takes the state from Munich and leaves Dresden with state 2. Removing company 2
// takes the company from Bert and leaves Anna with company 1.
TEST_F(ReferenceListsTest, DeletingStatesAndCompaniesClearsTheirReferences)
{
    {
        TfrmStates dialog(Data());
        dialog.show();
        SelectIDs(dialog, "States", {1});
        AnswerConfirmation("cxBtnOK");
        Click(&dialog, "cxBtnDelete");
        EXPECT_EQ(ConfirmMessage, "Delete States?");
    }
    EXPECT_EQ(Count("states_areas"), 1);
    EXPECT_EQ(Count("cities", "state_area_id = 1"), 0);
    EXPECT_EQ(Count("cities", "state_area_id = 2"), 1);
    {
        TFrmCompanies dialog(Data());
        dialog.show();
        SelectIDs(dialog, "Companies", {2});
        AnswerConfirmation("cxBtnOK");
        Click(&dialog, "cxBtnDelete");
        EXPECT_EQ(ConfirmMessage, "Delete Companies?");
    }
    EXPECT_EQ(Count("companies"), 1);
    EXPECT_EQ(Count("contacts", "company_id = 2"), 0);
    EXPECT_EQ(Count("contacts", "company_id = 1"), 1);
}

// ---- add and OK ----

TEST_F(ReferenceListsTest, AddedRowIsWrittenWithAllItsValuesOnOK)
{
    TfrmStates dialog(Data());
    dialog.show();
    Click(&dialog, "cxBtnAdd");
    ASSERT_EQ(Data().tblStates.State(), dsInsert);
    QAbstractItemModel* model = dialog.View()->model();
    const int row = Data().tblStates.CurrentRow();
    // Closes an editor open on the current cell, so that the values below enter through the model
    // alone.
    dialog.View()->closePersistentEditor(dialog.View()->currentIndex());
    // The values stay pending while the row is typed, even a phone code before the name.
    ASSERT_TRUE(model->setData(model->index(row, Column(dialog, "tvStatesphone_code")), "341"));
    ASSERT_TRUE(model->setData(model->index(row, Column(dialog, "tvStatesname")), "Thuringia"));
    ASSERT_TRUE(model->setData(model->index(row, Column(dialog, "tvStatescountry_id")), 81));
    // Still the two states of the fixture: nothing reaches the database before OK.
    EXPECT_EQ(Count("states_areas"), 2);
    Click(&dialog, "cxBtnOK");
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(FSpy.Count(), 0);
    EXPECT_EQ(
        Count("states_areas", "name = 'Thuringia' AND phone_code = '341' AND country_id = 81"), 1);
}

// The failed post is reported once, yet the dialog still closes with mrOk. The nameless row is
// gone from the table as well as from the database, and the table is back in browse state, ready
// for the next dialog.
TEST_F(ReferenceListsTest, OKOnANewStateWithoutANameReportsAndDropsIt)
{
    TfrmStates dialog(Data());
    dialog.show();
    Click(&dialog, "cxBtnAdd");
    Click(&dialog, "cxBtnOK");
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(FSpy.Last().Headline, "Required Fileds Are Missing");
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(Count("states_areas"), 2);
    EXPECT_EQ(Data().tblStates.State(), dsBrowse);
    EXPECT_EQ(Data().tblStates.RecordCount(), 2);
}

// Setting a cell only changes the pending row; the count stays 0 until the current index moves
// from row 0 to row 1, which posts it.
TEST_F(ReferenceListsTest, MovingToAnotherRowPostsTheEditedRow)
{
    TFrmCompanies dialog(Data());
    dialog.show();
    QAbstractItemModel* model = dialog.View()->model();
    const int name = Column(dialog, "tvCompaniesname");
    ASSERT_TRUE(model->setData(model->index(0, name), "Acme Ltd"));
    EXPECT_EQ(Count("companies", "name = 'Acme Ltd'"), 0);
    dialog.View()->setCurrentIndex(model->index(1, name));
    EXPECT_EQ(Count("companies", "name = 'Acme Ltd'"), 1);
}

TEST_F(ReferenceListsTest, ClosingByTheFrameGivesCancelAndPostsNothing)
{
    // The handler runs while ShowCitiesDialog is still waiting, so it can add a row and close the
    // window from inside. The cast holds because the cities dialog is the one opened here.
    FSpy.AnswerWith(
        [this](QWidget* aDialog)
        {
            auto* dialog = static_cast<TfrmReferenceList*>(aDialog);
            Click(dialog, "cxBtnAdd");
            QAbstractItemModel* model = dialog->View()->model();
            // The new row gets a name, so its absence later comes from the closing and not from an
            // empty row.
            model->setData(
                model->index(Data().tblCities.CurrentRow(), Column(*dialog, "tvCitiesname")),
                "Leipzig");
            dialog->close();
        });
    EXPECT_EQ(ShowCitiesDialog(Data()), mrCancel);
    EXPECT_EQ(Count("cities", "name = 'Leipzig'"), 0);
    // The pending insert has to be cancelled too, since the table belongs to the data module and
    // outlives the dialog.
    EXPECT_EQ(Data().tblCities.State(), dsBrowse);
    EXPECT_EQ(Data().tblCities.RecordCount(), 3);
}

TEST_F(ReferenceListsTest, ShowRoutinesReturnOKFromTheOKButton)
{
    // The braced list compiles only while the three functions share one signature. The answer is
    // set anew for each dialog, and the final count of 3 shows that each call opened exactly one.
    for (const auto& show : {ShowStatesDialog, ShowCitiesDialog, ShowCompaniesDialog})
    {
        FSpy.AnswerWithButton("OK");
        EXPECT_EQ(show(Data()), mrOk);
    }
    EXPECT_EQ(FSpy.Count(), 3);
}
} // namespace
