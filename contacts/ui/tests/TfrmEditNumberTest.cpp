/*
 * Tests the phone number editor against a database with one person and one number. The fixture
 * inserts the rows by SQL, refreshes the tables, moves to the person so that tblNumbersByContact
 * holds that number, and only then creates the form. The tests put the form's panel into a popup,
 * pick a country or city, or type, and compare the dataset's fields, the flag and the preview
 * label. Several also read the database to see what was really stored. The form has to be
 * destroyed before the data fixture is torn down, because it is bound to its tables.
 */
#include "TfrmEditNumber.h"
#include "EAbort.h"
#include "TDBImage.h"
#include "TDBLookupComboBox.h"
#include "TDBTextEdit.h"
#include "TLookupListModel.h"
#include "TdmABSDataFixture.h"

#include <QBuffer>
#include <QLabel>
#include <QTest>

namespace
{
// Builds a PNG in memory. The unusual size of 16 by 11 lets the tests recognise this picture again
// in the list and in the flag box.
QByteArray FlagPng()
{
    QImage flag(16, 11, QImage::Format_RGB32);
    flag.fill(QColor(200, 20, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    flag.save(&buffer, "PNG");
    return bytes;
}

// A person with one number, the reference rows the editor offers, and the
// editor bound to them. The panel sits in a popup of the test's own, as the
// number grid's drop-down would hold it.
class NumberEditorTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        Exec("INSERT INTO countries (name, phone_code, short_code, flag_small) "
             "VALUES ('Testland', '38', 'TL', :flag)",
             {{"flag", FlagPng()}});
        // The id has to be fetched before the next insert, which would replace it.
        FCountryId = int(LastId());
        Exec("INSERT INTO states_areas (name, phone_code) VALUES ('Upper', '89')");
        const qint64 state = LastId();
        Exec("INSERT INTO cities (name, phone_code) VALUES ('Lowtown', '1')");
        // This city has no phone code of its own but belongs to a state with code 89, which the
        // list and the preview have to use in its place.
        Exec("INSERT INTO cities (name, state_area_id) VALUES ('Statecity', :state)",
             {{"state", state}});
        Exec("INSERT INTO contacts (name, lastname) VALUES ('Anna', 'Smith')");
        const qint64 person = LastId();
        // Country and city are left null, so the editor starts with empty boxes and a bare number.
        Exec("INSERT INTO phone_numbers (number, contact_id) VALUES ('456', :person)",
             {{"person", person}});
        // The inserts went past the tables, so they are read again before Locate can find the new
        // person.
        for (TABSTable* table :
             {&Data().tblCountries, &Data().tblStates, &Data().tblCities, &Data().tblContacts})
            table->Refresh();
        ASSERT_TRUE(Data().tblContacts.Locate("id", person));
        // Moving to the person must narrow the detail table to the one number; the tests rely on
        // that row being the current one.
        ASSERT_EQ(Numbers().RecordCount(), 1);

        FForm = std::make_unique<TfrmEditNumber>(&Data());
        // The form owns these widgets; the pointers are only borrowed and are valid as long as
        // FForm lives.
        Country = FForm->findChild<TDBLookupComboBox*>("cxDBLookupComboBox1");
        City = FForm->findChild<TDBLookupComboBox*>("cxDBLCCity");
        Number = FForm->findChild<TDBTextEdit*>("cdTENumber");
        Flag = FForm->findChild<TDBImage*>("cxDBImage1");
        Preview = FForm->findChild<QLabel*>("asLblNumber");
        ASSERT_TRUE(Country && City && Number && Flag && Preview);
    }
    void TearDown() override
    {
        // The form goes first, while the tables it is bound to still exist.
        FForm.reset();
        ABSDataTest::TearDown();
    }

    TABSTable& Numbers() { return Data().tblNumbersByContact; }

    void OpenDropDown()
    {
        QWidget* panel = FForm->DropDownPanel();
        // setParent hides a widget, so the panel has to be shown again afterwards.
        panel->setParent(&FPopup);
        panel->move(0, 0);
        panel->show();
        FPopup.resize(panel->size());
        FPopup.show();
    }

    // The user picks the list row showing aText, with the keyboard.
    static void Choose(TDBLookupComboBox* aBox, const QString& aText)
    {
        const int row = aBox->findText(aText);
        ASSERT_GE(row, 0) << aText.toStdString();
        if (row > 0)
        {
            // A row set by code does not raise the signals of a user's choice. The box is
            // therefore put on a neighbour and the last step is made with a key: for row 2 it is
            // set to 1 and Down pressed, for row 0 it is set to 1 and Up pressed.
            aBox->setCurrentIndex(row - 1);
            QTest::keyClick(aBox, Qt::Key_Down);
        }
        else
        {
            aBox->setCurrentIndex(row + 1);
            QTest::keyClick(aBox, Qt::Key_Up);
        }
        // A failure here leaves only this function, and the calling test goes on.
        ASSERT_EQ(aBox->currentIndex(), row);
    }

    QWidget FPopup;
    std::unique_ptr<TfrmEditNumber> FForm;
    int FCountryId = 0;
    TDBLookupComboBox* Country = nullptr;
    TDBLookupComboBox* City = nullptr;
    TDBTextEdit* Number = nullptr;
    TDBImage* Flag = nullptr;
    QLabel* Preview = nullptr;
};
} // namespace

TEST_F(NumberEditorTest, WindowAndPanelCarryTheirDesign)
{
    EXPECT_EQ(FForm->windowTitle(), "Edit Number");
    for (const char* name :
         {"pnlEditNumber", "Panel2", "cxImage2", "asLblNumber", "cxGroupBox2", "Panel4", "cxImage3",
          "cxDBLookupComboBox1", "cxDBImage1", "cxDBLCCity", "cdTENumber", "cxDBLabel2"})
        EXPECT_TRUE(FForm->findChild<QWidget*>(name)) << name;
    // The query must be found by name as a child of the form and be the same object as the public
    // member.
    EXPECT_EQ(FForm->findChild<TABSQuery*>("qryCountryFlag"), &FForm->qryCountryFlag);
    EXPECT_EQ(FForm->qryCountryFlag.SQL(),
              "SELECT flag_small \nFROM countries\nWHERE id = :CountryId");
    EXPECT_FALSE(FForm->isVisible());
    // The city list shows its captions and the area code of each city.
    EXPECT_EQ(City->ListModel()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(City->ListModel()->headerData(1, Qt::Horizontal).toString(), "Code");
    const int stateCity = City->findText("Statecity");
    EXPECT_EQ(City->ListModel()->index(stateCity, 1).data().toString(), "89");
    // The country list: name, phone code and the flag as a picture.
    const int testland = Country->findText("Testland");
    ASSERT_GE(testland, 0);
    const QAbstractItemModel* countries = Country->ListModel();
    // The flag column has no text; its picture comes through the decoration role, so both roles
    // are checked.
    EXPECT_EQ(countries->columnCount(), 3);
    EXPECT_EQ(countries->index(testland, 1).data().toString(), "38");
    EXPECT_EQ(countries->index(testland, 2).data().toString(), "");
    EXPECT_EQ(countries->index(testland, 2).data(Qt::DecorationRole).value<QPixmap>().size(),
              QSize(16, 11));
}

TEST_F(NumberEditorTest, OpeningShowsTheRowAndABarePreview)
{
    OpenDropDown();
    EXPECT_EQ(Number->text(), "456");
    // Index -1 means no choice. With neither country nor city, the preview is the number without
    // any signs or blanks around it.
    EXPECT_EQ(Country->currentIndex(), -1);
    EXPECT_EQ(City->currentIndex(), -1);
    EXPECT_EQ(Preview->text(), "456");
    EXPECT_TRUE(Flag->Picture().isNull());
}

TEST_F(NumberEditorTest, ChoosingACountryShowsItsFlagAndCodeAtOnce)
{
    OpenDropDown();
    Choose(Country, "Testland");
    // Nothing is posted in this test: the field, the flag and the preview must follow the choice
    // while the row is still in edit.
    EXPECT_EQ(Numbers().State(), dsEdit);
    EXPECT_EQ(Numbers().FieldByName("country_id").AsInteger(), FCountryId);
    EXPECT_EQ(Flag->Picture().size(), QSize(16, 11));
    EXPECT_FALSE(Flag->pixmap().isNull());
    EXPECT_EQ(Preview->text(), "+38 456");
}

struct TPreviewCase
{
    const char* Name;
    // An empty Country or City means that the box is left untouched.
    QString Country;
    QString City;
    QString Preview;
};

// GoogleTest finds this overload through the namespace of TPreviewCase, so it has to stay beside
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TPreviewCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class PreviewTest : public NumberEditorTest, public ::testing::WithParamInterface<TPreviewCase>
{
};

TEST_P(PreviewTest, JoinsTheCodesAndTheNumber)
{
    const TPreviewCase& c = GetParam();
    OpenDropDown();
    if (!c.Country.isEmpty())
        Choose(Country, c.Country);
    if (!c.City.isEmpty())
        Choose(City, c.City);
    EXPECT_EQ(Preview->text(), c.Preview);
    // The label and the function must agree, so the label cannot lag behind the row.
    EXPECT_EQ(FForm->BuildNumberPreview(), c.Preview);
}

// The country part reads \"+38 \" and the city part \" (1) \", each with its own blanks. Together
// they give two blanks in \"+38  (1) 456\", and a city alone gives a leading blank. The exact
// blanks are part of the expected result.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewTest,
                         ::testing::Values(TPreviewCase{"CountryAndCity", "Testland", "Lowtown",
                                                        "+38  (1) 456"},
                                           TPreviewCase{"CountryOnly", "Testland", "", "+38 456"},
                                           TPreviewCase{"CityOnly", "", "Lowtown", " (1) 456"},
                                           TPreviewCase{"CityWithoutCodeGivesItsStates", "Testland",
                                                        "Statecity", "+38  (89) 456"},
                                           TPreviewCase{"Neither", "", "", "456"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NumberEditorTest, TypingWritesTheRowAndKeepsTheCaretAtTheEnd)
{
    OpenDropDown();
    Number->setFocus();
    Number->setCursorPosition(1);
    QTest::keyClick(Number, Qt::Key_7);
    EXPECT_EQ(Number->text(), "4756");
    // A plain line edit would leave the caret at 2, behind the typed 7. Here each key is written
    // to the row and the caret goes to the end, which is 4.
    EXPECT_EQ(Number->cursorPosition(), 4);
    EXPECT_FALSE(Number->hasSelectedText());
    EXPECT_EQ(Numbers().State(), dsEdit);
    EXPECT_EQ(Numbers().FieldByName("number").AsString(), "4756");
    EXPECT_EQ(Preview->text(), "4756");

    Number->selectAll();
    // The first key replaces the selection and the second must add to it. If the text were
    // selected again after the write, only \"2\" would remain.
    QTest::keyClicks(Number, "12");
    EXPECT_EQ(Numbers().FieldByName("number").AsString(), "12");
    EXPECT_EQ(Number->cursorPosition(), 2);
    EXPECT_EQ(Preview->text(), "12");
}

TEST_F(NumberEditorTest, TheNumberIsLimitedToWhatTheColumnHolds)
{
    OpenDropDown();
    Number->selectAll();
    // 40 digits are typed and 30 are kept; the rest is dropped during typing, so the Post has
    // nothing to refuse.
    QTest::keyClicks(Number, QString(40, '9'));
    EXPECT_EQ(Number->text().size(), 30);
    Numbers().Post();
    EXPECT_EQ(Value("SELECT number FROM phone_numbers").toString(), QString(30, '9'));
}

TEST_F(NumberEditorTest, ARowChangedElsewhereIsRefusedWithTheModulesEditError)
{
    OpenDropDown();
    // The table is not refreshed on purpose: the editor still shows the row and learns that it is
    // gone only when the key tries to start the edit.
    Exec("DELETE FROM phone_numbers");
    QTest::keyClick(Number, Qt::Key_1);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(FSpy.Last().Headline, "Edit Error");
    EXPECT_EQ(FSpy.Last().Text, "Cannot edit a record that has just been changed!");
    EXPECT_EQ(Numbers().State(), dsBrowse);
    // After the message the table has been read again and is empty, so the editor has no row to
    // write to and turns read-only.
    EXPECT_EQ(Numbers().RecordCount(), 0);
    EXPECT_EQ(Number->text(), "");
    EXPECT_TRUE(Number->isReadOnly());
}

TEST_F(NumberEditorTest, AnEmptiedNumberIsRefusedWhenTheGridPosts)
{
    OpenDropDown();
    Number->selectAll();
    QTest::keyClick(Number, Qt::Key_Backspace);
    EXPECT_EQ(Number->text(), "");
    // The module shows the message itself and then gives up the Post with EAbort, so the caller
    // has nothing more to report.
    EXPECT_THROW(Numbers().Post(), EAbort);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Required Fileds Are Missing");
    // The change is undone and the editor shows the stored number again.
    EXPECT_EQ(Numbers().State(), dsBrowse);
    EXPECT_EQ(Number->text(), "456");
    EXPECT_EQ(Preview->text(), "456");
    EXPECT_EQ(Value("SELECT number FROM phone_numbers").toString(), "456");
}

TEST_F(NumberEditorTest, WhileClosedOnlyThePreviewFollowsTheRow)
{
    // The row is changed through the dataset, with the panel not yet shown. The boxes and the
    // preview follow, but the flag query stays closed until the panel opens.
    Numbers().Edit();
    Numbers().FieldByName("country_id").SetAsInteger(FCountryId);
    EXPECT_EQ(Country->currentText(), "Testland");
    EXPECT_EQ(Preview->text(), "+38 456");
    EXPECT_FALSE(FForm->qryCountryFlag.Active());
    EXPECT_TRUE(Flag->Picture().isNull());

    OpenDropDown();
    EXPECT_EQ(Flag->Picture().size(), QSize(16, 11));

    // Given back by the grid, the panel is no longer showing.
    FForm->ReturnPanel();
    EXPECT_FALSE(FForm->PanelShowing());
    EXPECT_EQ(FForm->DropDownPanel()->parentWidget(), FForm.get());
}

TEST_F(NumberEditorTest, AnotherPersonsNumberShowsInTheEditor)
{
    Exec("INSERT INTO contacts (name) VALUES ('Bob')");
    const qint64 bob = LastId();
    Exec(
        "INSERT INTO phone_numbers (number, contact_id, country_id) VALUES ('999', :bob, :country)",
        {{"bob", bob}, {"country", FCountryId}});
    Data().tblContacts.Refresh();
    // The panel is opened before the move to Bob, so the change of row has to reach an editor that
    // is already showing, flag included.
    OpenDropDown();
    ASSERT_TRUE(Data().tblContacts.Locate("id", bob));
    EXPECT_EQ(Number->text(), "999");
    EXPECT_EQ(Country->currentText(), "Testland");
    EXPECT_EQ(Preview->text(), "+38 999");
    EXPECT_EQ(Flag->Picture().size(), QSize(16, 11));
}

// At start-up the editor is made before any number is shown; it follows the
// module once the database opens.
TEST_F(ABSDataTest, TheNumberEditorMadeBeforeTheDatabaseOpensFollowsItLater)
{
    // Uses the plain data fixture, because NumberEditorTest opens the database before it makes the
    // form.
    TfrmEditNumber form(&Data());
    auto* number = form.findChild<TDBTextEdit*>("cdTENumber");
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_EQ(form.findChild<QLabel*>("asLblNumber")->text(), "");

    OpenAll();
    Exec("INSERT INTO contacts (name) VALUES ('Anna')");
    const qint64 person = LastId();
    Exec("INSERT INTO phone_numbers (number, contact_id) VALUES ('777', :person)",
         {{"person", person}});
    Data().tblContacts.Refresh();
    ASSERT_TRUE(Data().tblContacts.Locate("id", person));
    // With a current row the box becomes writable without the form being made again.
    EXPECT_FALSE(number->isReadOnly());
    EXPECT_EQ(number->text(), "777");
    EXPECT_EQ(form.findChild<QLabel*>("asLblNumber")->text(), "777");
}
