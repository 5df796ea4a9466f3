/*
 * Runs the small modal dialogs from opening to closing and checks what they return, show and
 * store. A dialog call does not return until the dialog closes, so each test first gives a spy the
 * answer to play and only then makes the call. The answer runs while the dialog is open, reads its
 * widgets by object name and closes it with a button, a key or the window frame. The new-item
 * tests go on to check the rows in the database and the state of the dataset.
 */
#include "TDialogsFixture.h"
#include "THSLColorPicker.h"
#include "THSLRingPicker.h"
#include "THexaColorPicker.h"
#include "TfrmAddItem.h"
#include "TfrmColors.h"
#include "TfrmDeleteConfirm.h"
#include "TfrmEmptyDBWizard.h"
#include "TfrmNewTag.h"
#include "uModalResult.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// ---- delete confirmation ----

struct TConfirmCase
{
    // Becomes the suffix of the test's name, so it must be unique within the table.
    const char* Name;
    TObjectType Type;
    // Object name of the one picture label that must be visible for this kind.
    QString Picture;
    QString Message;
};

// gtest finds this overload through the namespace of the type and uses it in failure messages;
// without it the case would be printed as raw bytes.
void PrintTo(const TConfirmCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class DeleteConfirmTest : public ::testing::TestWithParam<TConfirmCase>
{
protected:
    TModalDialogSpy FSpy;
};

TEST_P(DeleteConfirmTest, ShowsThePictureAndMessageOfTheKind)
{
    const TConfirmCase& c = GetParam();
    QStringList visiblePictures;
    QString message;
    FSpy.AnswerWith(
        [&](QWidget* aDialog)
        {
            // Text and visibility are read before the click, because a closed dialog reports its
            // labels as not visible.
            message = aDialog->findChild<QLabel*>("aslMessage")->text();
            for (QLabel* label : aDialog->findChildren<QLabel*>())
                if (label->objectName().startsWith("cxImg") && label->isVisible())
                    visiblePictures << label->objectName();
            aDialog->findChild<QPushButton*>("cxBtnOK")->click();
        });
    EXPECT_EQ(ShowDeleteConfirm(c.Type), mrOk);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Delete");
    EXPECT_EQ(message, c.Message);
    // Comparing whole lists catches a second visible picture as well as a wrong or absent one.
    EXPECT_EQ(visiblePictures, QStringList{c.Picture});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeleteConfirmTest,
    ::testing::Values(TConfirmCase{"Contact", otContact, "cxImgContact", "Delete Contact?"},
                      TConfirmCase{"Cities", otCities, "cxImgCities", "Delete Cities/Providers?"},
                      TConfirmCase{"States", otStates, "cxImgStates", "Delete States?"},
                      TConfirmCase{"Companies", otCompanies, "cxImgCompanies", "Delete Companies?"},
                      TConfirmCase{"Tags", otTags, "cxImgTags", "Delete Tags?"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Closing the window by its frame must count as a refusal, just like the Cancel button, so that
// nothing is deleted without an explicit OK.
TEST(DeleteConfirm, CancelAndTheFrameGiveCancel)
{
    TModalDialogSpy spy;
    spy.AnswerWithButton("Cancel");
    EXPECT_EQ(ShowDeleteConfirm(otTags), mrCancel);
    spy.AnswerWith([](QWidget* aDialog) { aDialog->close(); });
    EXPECT_EQ(ShowDeleteConfirm(otTags), mrCancel);
}

// ---- new tag ----

TEST(NewTagDialog, EnterInTheNameConfirmsWhatWasTyped)
{
    TModalDialogSpy spy;
    spy.AnswerWith(
        [](QWidget* aDialog)
        {
            auto* edit = aDialog->findChild<QLineEdit*>("cxTEName");
            // The edit must have the focus as soon as the dialog opens, so the user can type
            // without clicking first.
            EXPECT_EQ(aDialog->focusWidget(), edit);
            QTest::keyClicks(edit, "Friends");
            // No button is clicked here, so Return alone has to accept the dialog; otherwise the
            // call below would not come back with the name.
            QTest::keyClick(edit, Qt::Key_Return);
        });
    EXPECT_EQ(ShowNewTagDialog(), "Friends");
    EXPECT_EQ(spy.Last().Title, "New Tag");
}

// Callers get the same empty string for a cancelled dialog and for OK with no name, so an empty
// result means that there is no tag to create.
TEST(NewTagDialog, CancelOrAnEmptyNameGiveNothing)
{
    TModalDialogSpy spy;
    spy.AnswerWith(
        [](QWidget* aDialog)
        {
            QTest::keyClicks(aDialog->findChild<QLineEdit*>("cxTEName"), "Friends");
            aDialog->findChild<QPushButton*>("cxBtnCancel")->click();
        });
    EXPECT_EQ(ShowNewTagDialog(), "");
    spy.AnswerWithButton("OK");
    EXPECT_EQ(ShowNewTagDialog(), "");
}

// ---- empty database notice ----

TEST(EmptyDBWizard, ShowsItsTitleAndReturnsOK)
{
    TModalDialogSpy spy;
    QString title;
    spy.AnswerWith(
        [&](QWidget* aDialog)
        {
            // The title is copied out while the dialog is open, as the widgets may be gone once
            // the call returns.
            title = aDialog->findChild<QLabel*>("aslTitle")->text();
            EXPECT_NE(aDialog->findChild<QWidget*>("grpAddContacts"), nullptr);
            aDialog->findChild<QPushButton*>("cxBtnOK")->click();
        });
    EXPECT_EQ(ShowEmptyDBWizard(), mrOk);
    EXPECT_EQ(spy.Last().Title, "Empty Database");
    EXPECT_EQ(title, "You Have No Contacts");
}

// ---- colours ----

TEST(ColorDialog, CancelGivesNoColourNeverTheStartColour)
{
    // The start colour is a real colour, so clNone lets a caller tell a cancelled dialog from one
    // confirmed without a change.
    TModalDialogSpy spy;
    spy.AnswerWithButton("Cancel");
    EXPECT_EQ(ShowColorDialog(RGBToColor(10, 20, 30)), clNone);
    spy.AnswerWith([](QWidget* aDialog) { aDialog->close(); });
    EXPECT_EQ(ShowColorDialog(RGBToColor(10, 20, 30)), clNone);
}

TEST(ColorDialog, OKWithoutPickingGivesTheStartColour)
{
    TModalDialogSpy spy;
    QString title;
    // Starts as clNone so that the comparison at the end fails if the answer never ran.
    TColor swatch = clNone;
    spy.AnswerWith(
        [&](QWidget* aDialog)
        {
            title = aDialog->findChild<QLabel*>("arlTitle")->text();
            swatch = static_cast<TfrmColors*>(aDialog)->SwatchColor();
            aDialog->findChild<QPushButton*>("cxBtnOK")->click();
        });
    EXPECT_EQ(ShowColorDialog(RGBToColor(10, 20, 30)), RGBToColor(10, 20, 30));
    EXPECT_EQ(spy.Last().Title, "Colors...");
    EXPECT_EQ(title, "<FONT color=\"#707070\" size=\"16\" face=\"Arial\">Select Color</FONT>");
    EXPECT_EQ(swatch, RGBToColor(10, 20, 30));
}

TEST(ColorDialog, APickOnOnePageMovesTheOtherPickers)
{
    // The dialog is only shown, not run modally, so the test can work on the pickers directly and
    // needs no spy. Pure blue as the start colour makes the later change to red visible in each
    // picker.
    TfrmColors dialog(RGBToColor(0, 0, 255));
    dialog.show();
    auto* ring = dialog.findChild<THSLRingPicker*>("HSLRingPicker1");
    auto* hexa = dialog.findChild<THexaColorPicker*>("HexaColorPicker1");
    auto* hsl = dialog.findChild<THSLColorPicker*>("HSLColorPicker1");
    ASSERT_TRUE(ring && hexa && hsl);
    EXPECT_EQ(hexa->SelectedColor(), RGBToColor(0, 0, 255));

    // A point on the ring, right of the centre: the red hue.
    ring->resize(200, 200);
    // In a 200 by 200 widget the centre is at (100, 100), so this point lies 93 to the right of it
    // at the same height, where the hue is 0 degrees.
    ASSERT_TRUE(ring->PickAt(QPoint(193, 100)));
    const TColor picked = ring->SelectedColor();
    EXPECT_EQ(picked, RGBToColor(255, 0, 0));
    EXPECT_EQ(dialog.Color(), picked);
    EXPECT_EQ(dialog.SwatchColor(), picked);
    EXPECT_EQ(hexa->SelectedColor(), picked);
    EXPECT_EQ(hsl->SelectedColor(), picked);
    // The corner is about 141 from the centre and so outside a circle of radius 100; PickAt
    // reports such a miss with false.
    EXPECT_FALSE(ring->PickAt(QPoint(0, 0)));

    // The other way round: the hexagon leads, the ring follows.
    hexa->resize(200, 200);
    // The colour at this point is not fixed by the test, which only requires the dialog and the
    // ring to take over whatever the hexagon picked.
    ASSERT_TRUE(hexa->PickAt(QPoint(88, 100)));
    EXPECT_EQ(dialog.Color(), hexa->SelectedColor());
    EXPECT_EQ(ring->SelectedColor(), hexa->SelectedColor());
    // Picking changes the current colour but does not accept it; no OK was pressed.
    EXPECT_FALSE(dialog.ColorAccepted());
}

// Some placeholders begin with the letters of a shorter one: %hex and %hslS must not be read as %h
// followed by plain text. Hue comes in degrees, saturation and lightness in percent: pure green
// gives 120 and 100, and grey 128 of 255 is 50.2 percent, shown as 50.
TEST(ColorPicker, HintsNameTheValuesOfTheColour)
{
    const QColor color(255, 0, 0);
    EXPECT_EQ(TColorPicker::FormatHint("RGB(%r, %g, %b)\rHex: #%hex", color),
              "RGB(255, 0, 0)\rHex: #FF0000");
    EXPECT_EQ(TColorPicker::FormatHint("H: %h S: %hslS\rHex: %hex", QColor(0, 255, 0)),
              "H: 120 S: 100\rHex: 00FF00");
    EXPECT_EQ(TColorPicker::FormatHint("S: %hslS L: %l", QColor(128, 128, 128)), "S: 0 L: 50");
}

// ---- new item ----

class AddItemTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        Exec("INSERT INTO contacts (name) VALUES ('Anna')");
        Exec("INSERT INTO cities (name, phone_code) VALUES ('Berlin', '30')");
        // Must directly follow the insert into cities, since a later insert would change the last
        // id.
        FCity = int(LastId());
        // The rows were written by plain SQL, so the tables have to be read again before Locate
        // can find Anna. Locate also makes her the current contact, and the dialog's new items are
        // expected to belong to her. If it fails, gtest skips the test body.
        RefreshTables();
        Data().RefreshContactViewTables();
        ASSERT_TRUE(Data().tblContacts.Locate("name", "Anna"));
        FContact = Data().tblContacts.FieldByName("id").AsInteger();
    }
    // Opens the dialog, types aText and presses aKey or clicks OK.
    void AddThroughDialog(TAddItemType aType, const QString& aText, QAbstractItemView* aView,
                          QString* aCaption = nullptr)
    {
        // The answer copies the parameters, including the pointer in aCaption, so the caption is
        // written to the caller's string.
        FSpy.AnswerWith(
            [=](QWidget* aDialog)
            {
                auto* edit = aDialog->findChild<QLineEdit*>("cxTEItem");
                auto* ok = aDialog->findChild<QPushButton*>("cxBtnOK");
                // OK starts disabled and follows the edit: it is enabled once there is text and
                // stays disabled for an empty one.
                EXPECT_FALSE(ok->isEnabled());
                if (aCaption)
                    *aCaption = aDialog->findChild<QLabel*>("dxLCItem")->text();
                QTest::keyClicks(edit, aText);
                EXPECT_EQ(ok->isEnabled(), !aText.isEmpty());
                // Return is pressed for an empty text too; in that case the dialog still has to
                // close, or the call below would not return.
                QTest::keyClick(edit, Qt::Key_Return);
            });
        ShowAddItemDialog(Data(), aType, aView);
    }
    int FContact = -1;
    int FCity = -1;
};

TEST_F(AddItemTest, NumberGetsTheDefaultTypesAndNoCountryOrCityWhenUnknown)
{
    // These checks fix the starting point: with no default country or city known, both ids are -1,
    // and the new row must hold NULL in their place, not -1.
    ASSERT_EQ(Data().CountryID(), -1);
    ASSERT_EQ(Data().CityID(), -1);
    QTableView view;
    QString caption;
    AddThroughDialog(atNumber, "555 123", &view, &caption);
    EXPECT_EQ(caption, "Phone Number");
    EXPECT_EQ(FSpy.Last().Title, "Add New Item");
    ASSERT_EQ(Count("phone_numbers"), 1);
    EXPECT_EQ(Value("SELECT number FROM phone_numbers").toString(), "555 123");
    EXPECT_EQ(Value("SELECT contact_id FROM phone_numbers").toInt(), FContact);
    EXPECT_EQ(Value("SELECT phone_type_id FROM phone_numbers").toInt(), Data().DefaultPhoneType());
    EXPECT_EQ(Value("SELECT item_type_id FROM phone_numbers").toInt(), Data().DefaultItemType());
    EXPECT_TRUE(Value("SELECT country_id FROM phone_numbers").isNull());
    EXPECT_TRUE(Value("SELECT city_id FROM phone_numbers").isNull());
    // After the add, the view must repaint and the dataset must notify its controls again; a
    // suspension left in force would freeze the grid.
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_FALSE(Data().tblNumbersByContact.ControlsDisabled());
}

TEST_F(AddItemTest, NumberGetsTheKnownDefaultCountryAndCity)
{
    // The area code "30" is the phone_code of the city added in SetUp, which is why CityID must
    // give FCity.
    Data().SetDefaultCountryCity("DE", "49", "30");
    ASSERT_NE(Data().CountryID(), -1);
    ASSERT_EQ(Data().CityID(), FCity);
    AddThroughDialog(atNumber, "555 123", nullptr);
    EXPECT_EQ(Value("SELECT country_id FROM phone_numbers").toInt(), Data().CountryID());
    EXPECT_EQ(Value("SELECT city_id FROM phone_numbers").toInt(), FCity);
}

TEST_F(AddItemTest, NetItemGetsTheDefaultTypes)
{
    QString caption;
    AddThroughDialog(atNetItem, "anna@example.org", nullptr, &caption);
    EXPECT_EQ(caption, "Net Item");
    ASSERT_EQ(Count("netstuff"), 1);
    EXPECT_EQ(Value("SELECT netitem FROM netstuff").toString(), "anna@example.org");
    EXPECT_EQ(Value("SELECT contact_id FROM netstuff").toInt(), FContact);
    EXPECT_EQ(Value("SELECT netstuff_type_id FROM netstuff").toInt(), Data().DefaultNetStuffType());
    EXPECT_EQ(Value("SELECT item_type_id FROM netstuff").toInt(), Data().DefaultItemType());
}

TEST_F(AddItemTest, EnterWithAnEmptyEditClosesAndAddsNothing)
{
    // Both item types are tried, and the spy's count of 2 proves that each dialog really opened
    // and closed, so the empty tables are not due to a dialog that never appeared.
    AddThroughDialog(atNumber, "", nullptr);
    AddThroughDialog(atNetItem, "", nullptr);
    EXPECT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(Count("phone_numbers"), 0);
    EXPECT_EQ(Count("netstuff"), 0);
}

TEST_F(AddItemTest, CancelAddsNothing)
{
    FSpy.AnswerWith(
        [](QWidget* aDialog)
        {
            // Text is typed first, so that Cancel has something to discard.
            QTest::keyClicks(aDialog->findChild<QLineEdit*>("cxTEItem"), "555");
            aDialog->findChild<QPushButton*>("cxBtnCancel")->click();
        });
    ShowAddItemDialog(Data(), atNumber, nullptr);
    EXPECT_EQ(Count("phone_numbers"), 0);
}

TEST_F(AddItemTest, AFailedPostIsReportedAndResumesTheNotifications)
{
    // The engine refuses every new number.
    Exec("CREATE TRIGGER no_numbers BEFORE INSERT ON phone_numbers "
         "BEGIN SELECT RAISE(ABORT, 'numbers are locked'); END");
    QTableView view;
    AddThroughDialog(atNumber, "555", &view);
    // The first dialog is the one for the new item, the second reports the error; the trigger's
    // ABORT makes the insert fail between them.
    ASSERT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(Count("phone_numbers"), 0);
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_FALSE(Data().tblNumbersByContact.ControlsDisabled());
    // The refused record must be given up: a dataset left in insert state would still hold the
    // pending row.
    EXPECT_EQ(Data().tblNumbersByContact.State(), dsBrowse);
}
} // namespace
