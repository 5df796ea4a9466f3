/*
 * Seeds a small contact database, opens the tag dialog on it and checks both what the widgets show
 * and which rows are left in the tables. The fixture fills the tables first and then builds the
 * dialog for contact 1. Tests pick rows by tag id, and any answer to a further dialog is set up
 * before the click that opens it. RefreshNeeded tells whether the owner of the dialog has to
 * reload its data, so it is checked beside the database. The last test works without the fixture's
 * dialog and goes through ShowTagsDialog instead.
 */
#include "TDialogsFixture.h"
#include "TGridColumn.h"
#include "TfrmTags.h"
#include "uModalResult.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
class TagsDialogTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // The tests use ids that follow from this insert order: Anna 1 and Bert 2, Friends 1, Work
        // 2 and Family 3. Friends is linked to both people, Work to Anna and Family to Bert.
        // Reordering the inserts changes what Select({2}) means.
        Exec("INSERT INTO contacts (name) VALUES ('Anna');"
             "INSERT INTO contacts (name) VALUES ('Bert');"
             "INSERT INTO contact_categories (name) VALUES ('Friends');"
             "INSERT INTO contact_categories (name) VALUES ('Work');"
             "INSERT INTO contact_categories (name) VALUES ('Family');"
             "INSERT INTO contact_categories_combo (contact_id, category_id) VALUES (1, 1);"
             "INSERT INTO contact_categories_combo (contact_id, category_id) VALUES (2, 1);"
             "INSERT INTO contact_categories_combo (contact_id, category_id) VALUES (1, 2);"
             "INSERT INTO contact_categories_combo (contact_id, category_id) VALUES (2, 3)");
        // The rows went in by plain SQL, so the tables are refreshed before the dialog is built on
        // them.
        RefreshTables();
        // The 1 is Anna's id; a tag added in the dialog is expected to be linked to her.
        FDialog = std::make_unique<TfrmTags>(Data(), 1);
        FDialog->show();
        // Focus changes reach only the active window.
        QApplication::setActiveWindow(FDialog.get());
    }
    void TearDown() override
    {
        // The dialog was built on Data(), so it goes before the base fixture takes its own state
        // down.
        FDialog.reset();
        DialogsTest::TearDown();
    }
    // Columns are looked up by object name: "id" becomes "tvAllTagsid". The suffix must match an
    // existing column exactly, including its case.
    int Column(const char* aName)
    {
        return FDialog->findChild<TGridColumn*>(QString("tvAllTags") + aName)->Index();
    }
    void Select(const QVariantList& aIDs) { SelectRows(FDialog->View(), Column("id"), aIDs); }
    bool Enabled(const char* aButton)
    {
        return FDialog->findChild<QPushButton*>(aButton)->isEnabled();
    }

    std::unique_ptr<TfrmTags> FDialog;
};

TEST_F(TagsDialogTest, ShowsTheTagNamesOnly)
{
    EXPECT_EQ(FDialog->windowTitle(), "Tags");
    EXPECT_EQ(FDialog->findChild<QLabel*>("cxLBLIntro")->text(),
              "Tags help better organization and retreiving of contacts. Here you can delete "
              "existing tags or add new ones.");
    QTableView* view = FDialog->View();
    EXPECT_EQ(view->model()->rowCount(), 3);
    for (const char* hidden : {"id", "desc", "picture_id"})
        EXPECT_TRUE(view->isColumnHidden(Column(hidden))) << hidden;
    EXPECT_FALSE(view->isColumnHidden(Column("name")));
    EXPECT_EQ(view->model()->headerData(Column("name"), Qt::Horizontal), "Tag");
    // The names are read-only at rest; only a rename makes them editable, and the rename test
    // checks that this state comes back.
    EXPECT_FALSE(view->model()->flags(view->model()->index(0, Column("name"))) &
                 Qt::ItemIsEditable);
}

TEST_F(TagsDialogTest, RenameNeedsExactlyOneRowDeleteAtLeastOne)
{
    // Clearing the selection by hand keeps the test independent of any row selected when the
    // dialog opens.
    FDialog->View()->selectionModel()->clearSelection();
    EXPECT_FALSE(Enabled("cxBtnRenameTag"));
    EXPECT_FALSE(Enabled("cxBtnDeleteTags"));
    Select({2});
    EXPECT_TRUE(Enabled("cxBtnRenameTag"));
    EXPECT_TRUE(Enabled("cxBtnDeleteTags"));
    Select({1, 2});
    EXPECT_FALSE(Enabled("cxBtnRenameTag"));
    EXPECT_TRUE(Enabled("cxBtnDeleteTags"));
}

TEST_F(TagsDialogTest, DeletingTwoTagsRemovesThemAndAllTheirLinks)
{
    Select({1, 2});
    AnswerConfirmation("cxBtnOK");
    Click(FDialog.get(), "cxBtnDeleteTags");
    EXPECT_EQ(ConfirmMessage, "Delete Tags?");
    EXPECT_EQ(Count("contact_categories"), 1);
    EXPECT_EQ(Value("SELECT name FROM contact_categories").toString(), "Family");
    // Friends had two links and Work one, so of the four links only Bert's to Family remains.
    EXPECT_EQ(Count("contact_categories_combo"), 1);
    EXPECT_EQ(Count("contact_categories_combo", "category_id = 3 AND contact_id = 2"), 1);
    EXPECT_EQ(FDialog->View()->model()->rowCount(), 1);
    // If the delete switches the tables' controls off, it must switch them on again, or the grid
    // would no longer follow the data.
    EXPECT_FALSE(Data().tblContactCategories.ControlsDisabled());
    EXPECT_FALSE(Data().tblContacCatCombo.ControlsDisabled());
    EXPECT_TRUE(FDialog->RefreshNeeded());
}

TEST_F(TagsDialogTest, CancellingTheConfirmationDeletesNothing)
{
    Select({1});
    AnswerConfirmation("cxBtnCancel");
    Click(FDialog.get(), "cxBtnDeleteTags");
    EXPECT_EQ(Count("contact_categories"), 3);
    EXPECT_EQ(Count("contact_categories_combo"), 4);
    EXPECT_FALSE(FDialog->RefreshNeeded());
}

TEST_F(TagsDialogTest, AFailedDeleteKeepsEveryRowAndResumes)
{
    // The trigger makes the database refuse to delete a link row, so deleting tag 1 fails at its
    // links. Three tags and four links afterwards prove that no part of the delete stays behind.
    Exec("CREATE TRIGGER keep_links BEFORE DELETE ON contact_categories_combo "
         "BEGIN SELECT RAISE(ABORT, 'links are locked'); END");
    Select({1});
    AnswerConfirmation("cxBtnOK");
    Click(FDialog.get(), "cxBtnDeleteTags");
    // The first dialog is the confirmation, the second the error message.
    ASSERT_EQ(FSpy.Count(), 2);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(Count("contact_categories"), 3);
    EXPECT_EQ(Count("contact_categories_combo"), 4);
    EXPECT_FALSE(Data().tblContactCategories.ControlsDisabled());
    EXPECT_FALSE(Data().tblContacCatCombo.ControlsDisabled());
}

TEST_F(TagsDialogTest, RenameEditsTheNameInPlaceAndAsksForARefresh)
{
    Select({2});
    Click(FDialog.get(), "cxBtnRenameTag");
    // The flag is already set when editing starts, before anything has been typed.
    EXPECT_TRUE(FDialog->RefreshNeeded());
    // Qt's item views make their cell editors children of the viewport, so the editor is searched
    // for there.
    auto* editor = FDialog->View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Work");
    editor->setText("Office");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard delegate commits a Return through a queued call, so events must run before the
    // new name can be read from the database.
    QApplication::processEvents();
    EXPECT_EQ(Value("SELECT name FROM contact_categories WHERE id = 2").toString(), "Office");
    // Leaving the grid ends the renaming.
    FDialog->findChild<QPushButton*>("cxBtnOK")->setFocus();
    EXPECT_FALSE(
        FDialog->View()->model()->flags(FDialog->View()->model()->index(0, Column("name"))) &
        Qt::ItemIsEditable);
}

TEST_F(TagsDialogTest, RenameLeftUnchangedStillAsksForARefresh)
{
    Select({3});
    Click(FDialog.get(), "cxBtnRenameTag");
    // Moving the focus ends the rename with no text typed, so the stored name must stay as it was.
    FDialog->findChild<QPushButton*>("cxBtnOK")->setFocus();
    EXPECT_TRUE(FDialog->RefreshNeeded());
    EXPECT_EQ(Value("SELECT name FROM contact_categories WHERE id = 3").toString(), "Family");
}

TEST_F(TagsDialogTest, AddNewPutsTheTagOnThePerson)
{
    FSpy.AnswerWith(
        [](QWidget* aDialog)
        {
            QTest::keyClicks(aDialog->findChild<QLineEdit*>("cxTEName"), "Club");
            aDialog->findChild<QPushButton*>("cxBtnOK")->click();
        });
    Click(FDialog.get(), "cxBtnAddTag");
    const int id = Value("SELECT id FROM contact_categories WHERE name = 'Club'").toInt();
    // A missing row would give 0 here, and the queries below would then look for links of a tag
    // that does not exist.
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count("contact_categories_combo", QString("category_id = %1").arg(id)), 1);
    EXPECT_EQ(Value(QString("SELECT contact_id FROM contact_categories_combo WHERE "
                            "category_id = %1")
                        .arg(id))
                  .toInt(),
              1);
    EXPECT_TRUE(FDialog->RefreshNeeded());
}

TEST_F(TagsDialogTest, AddNewCancelledAddsNothing)
{
    FSpy.AnswerWithButton("Cancel");
    Click(FDialog.get(), "cxBtnAddTag");
    EXPECT_EQ(Count("contact_categories"), 3);
    EXPECT_FALSE(FDialog->RefreshNeeded());
}

TEST_F(DialogsTest, ShowTagsDialogForNobodyAddsAnUnlinkedTag)
{
    // Two dialogs are nested here. The outer answer runs inside the tag dialog and registers the
    // inner one just before its click opens the dialog for the new tag. The inner answer confirms
    // with Enter instead of the button, and the outer then closes the tag dialog.
    FSpy.AnswerWith(
        [this](QWidget* aDialog)
        {
            FSpy.AnswerWith(
                [](QWidget* aNewTag)
                {
                    QTest::keyClicks(aNewTag->findChild<QLineEdit*>("cxTEName"), "Club");
                    QTest::keyClick(aNewTag->findChild<QLineEdit*>("cxTEName"), Qt::Key_Enter);
                });
            aDialog->findChild<QPushButton*>("cxBtnAddTag")->click();
            aDialog->close();
        });
    bool refresh = false;
    // With -1 there is no person to link to, so the tag is stored but the link table stays empty.
    ShowTagsDialog(Data(), -1, refresh);
    EXPECT_TRUE(refresh);
    EXPECT_EQ(Count("contact_categories", "name = 'Club'"), 1);
    EXPECT_EQ(Count("contact_categories_combo"), 0);

    FSpy.AnswerWithButton("OK");
    // The variable still holds true from the first call, so false proves that ShowTagsDialog also
    // writes the result when nothing has changed.
    ShowTagsDialog(Data(), -1, refresh);
    EXPECT_FALSE(refresh);
}
} // namespace
