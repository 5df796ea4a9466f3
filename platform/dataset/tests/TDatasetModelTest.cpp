/*
 * Drives a TDatasetModel over tables and queries and checks that views hear of changes correctly,
 * in both directions between dataset and view. The fixture opens contacts in name order with two
 * rows, Bert and Dora; a test then changes the dataset or the model and compares column texts,
 * signal counts and the current row. In many tests a QAbstractItemModelTester watches the model
 * and reports a broken model rule as a Qt warning. A message handler gathers such warnings in a
 * global list, and TearDown fails the test if the list is not empty.
 */
#include "TDatasetModel.h"
#include "TABSQuery.h"
#include "TABSTable.h"
#include "TTestDatabase.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{
// Global because Qt takes a plain function as message handler, which cannot carry a fixture with
// it. SetUp empties it for each test.
QStringList gWarnings;

// Keeps warnings and worse, and passes nothing on to the handler it replaced; the texts appear in
// the failure message of TearDown.
void CollectWarnings(QtMsgType aType, const QMessageLogContext&, const QString& aMessage)
{
    if (aType != QtDebugMsg && aType != QtInfoMsg)
        gWarnings << aMessage;
}

class ModelTest : public ::testing::Test
{
protected:
    // Declared before the table that works on its database, so the table is destroyed first.
    TTestDatabase FDb;
    TABSTable FContacts{&FDb.Database()};
    QtMessageHandler FOldHandler = nullptr;

    void SetUp() override
    {
        gWarnings.clear();
        // Installed before the database is touched, so warnings from opening the table count as
        // well.
        FOldHandler = qInstallMessageHandler(CollectWarnings);
        FDb.Execute("INSERT INTO contacts (name, lastname) VALUES ('Bert', 'B'), ('Dora', 'D')");
        FContacts.SetTableName("contacts");
        // The index sets the order of the rows, which the tests rely on: a row's number follows
        // from its name.
        FContacts.SetIndexName("IDX_CONTACTS_NAME_LASTNAME");
        // The calculated field is added, and its handler set, before the table is opened.
        FContacts.AddCalculatedField("calc_name", ftWideString, 100);
        // Joins both names with a blank. A row without a last name keeps that blank: Carl gives
        // "Carl ", as a later expectation spells out.
        FContacts.OnCalcFields = [](TDataset& aDataSet)
        {
            aDataSet.FieldByName("calc_name")
                .SetAsString(aDataSet.FieldByName("name").AsString() + " " +
                             aDataSet.FieldByName("lastname").AsString());
        };
        FContacts.Open();
    }

    void TearDown() override
    {
        // The old handler comes back before the check, so it is in place again even when the test
        // fails. The models and testers are local to the test bodies and already gone.
        qInstallMessageHandler(FOldHandler);
        EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join("\n").toStdString();
    }

    // Reads through index and data as a view would, so it shows what the model gives out and not
    // what the dataset holds.
    QStringList ColumnTexts(const QAbstractItemModel& aModel, int aColumn)
    {
        QStringList texts;
        for (int row = 0; row < aModel.rowCount(); ++row)
            texts << aModel.index(row, aColumn).data().toString();
        return texts;
    }

    // Sets the name alone and posts. The new row is current afterwards, at its place in the order.
    void Add(const QString& aName)
    {
        FContacts.Append();
        FContacts.FieldByName("name").SetAsString(aName);
        FContacts.Post();
    }
};
} // namespace

TEST_F(ModelTest, FollowsEveryKindOfChangeUnderTheTester)
{
    TDatasetModel model(&FContacts);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // Three columns in this order, so column 0 is the name and column 1 the calculated field in
    // the checks below.
    model.SetColumns({"name", "calc_name", "id"});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "calc_name");
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Bert", "Dora"}));

    Add("Carl"); // posted rows move to their place in the order
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Bert", "Carl", "Dora"}));
    // The unposted row counts as a row of the model at once, and cancelling takes it away again.
    FContacts.Insert();
    EXPECT_EQ(model.rowCount(), 4);
    FContacts.Cancel();
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Bert", "Carl", "Dora"}));

    // Created just before the edit, so changes signalled earlier do not count. The new text must
    // be announced while the row is still being edited, before the post.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    FContacts.First();
    FContacts.Edit();
    FContacts.FieldByName("name").SetAsString("Emil");
    EXPECT_GE(changed.count(), 1);
    FContacts.Post();
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Carl", "Dora", "Emil"}));
    EXPECT_EQ(ColumnTexts(model, 1), (QStringList{"Carl ", "Dora D", "Emil B"}));

    FContacts.First();
    FContacts.Delete();
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Dora", "Emil"}));

    // While suspended the model keeps its rows; resuming resets it.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The dataset goes from two rows to three meanwhile: Anna and Zeno are added, then Anna, the
    // first in order, is deleted. The model must still say two, because views have not been told.
    FContacts.DisableControls();
    Add("Anna");
    Add("Zeno");
    FContacts.First();
    FContacts.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    FContacts.EnableControls();
    // One reset stands for all the changes made in between.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(ColumnTexts(model, 0), (QStringList{"Dora", "Emil", "Zeno"}));

    FContacts.Refresh();
    FContacts.Close();
    EXPECT_EQ(model.rowCount(), 0);
    FContacts.Open();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelTest, DetailModelFollowsTheMaster)
{
    // Each contact gets two numbers, n and m followed by its id. All the n rows are inserted
    // before the m rows, hence n1 before m1 for the first contact.
    FDb.Execute("INSERT INTO phone_numbers (number, contact_id) "
                "SELECT 'n' || id, id FROM contacts UNION ALL SELECT 'm' || id, id FROM contacts");
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    numbers.SetIndexName("IDX_PHONE_NUMBERS_CONTACT");
    // Limits the numbers to those of the current contact, so moving in contacts changes the rows
    // of this model.
    numbers.SetMasterSource(&FContacts, "id");
    numbers.Open();
    TDatasetModel model(&numbers);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const int number = model.ColumnOfField("number");
    EXPECT_EQ(ColumnTexts(model, number), (QStringList{"n1", "m1"}));
    FContacts.Next();
    EXPECT_EQ(ColumnTexts(model, number), (QStringList{"n2", "m2"}));
    // No contact_id is set here, yet the posted row has to stay among those of the current
    // contact: two before, three after.
    numbers.Append();
    numbers.FieldByName("number").SetAsString("x");
    numbers.Post();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelTest, EditsThroughTheModelPostAndReportErrors)
{
    TDatasetModel model(&FContacts);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    const int name = model.ColumnOfField("name");
    // Editing is decided by field: name may be edited, while id and the calculated field may not.
    EXPECT_TRUE(model.flags(model.index(0, name)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, model.ColumnOfField("id"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, model.ColumnOfField("calc_name"))) &
                 Qt::ItemIsEditable);

    // Row 1 is Dora. Setting the value edits and posts in one go, so the row sorts to the front at
    // once and the count below finds it in the database.
    EXPECT_TRUE(model.setData(model.index(1, name), "Anna"));
    EXPECT_EQ(ColumnTexts(model, name), (QStringList{"Anna", "Bert"}));
    EXPECT_EQ(FDb.CountRows("contacts WHERE name = 'Anna'"), 1);

    QSignalSpy errors(&model, &TDatasetModel::ErrorOccurred);
    // 21 characters are one too many for the field. The failure has to come back as false and as
    // one signal, with the dataset in browse state and the old name in place.
    EXPECT_FALSE(model.setData(model.index(0, name), QString(21, 'x')));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.front().front().toString(),
              "Field 'name' cannot hold more than 20 characters");
    EXPECT_EQ(FContacts.State(), dsBrowse);
    EXPECT_EQ(ColumnTexts(model, name), (QStringList{"Anna", "Bert"}));

    // An error handler that already told the user and cancelled: no second report.
    FContacts.OnPostError = [](TDataset& aDataSet, const EDatabaseError&, TDataAction& aAction)
    {
        aDataSet.Cancel();
        aAction = daAbort;
    };
    EXPECT_FALSE(model.setData(model.index(0, name), QString()));
    // Still the one error from the long name above; the spy has been counting since then.
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(ModelTest, CurrentRowFollowsBothWays)
{
    Add("Carl");
    TDatasetModel model(&FContacts);
    QItemSelectionModel selection(&model);
    // From here on the current row is passed both ways, which the test tries in turn: dataset to
    // view, view to dataset, and through the model to both.
    model.BindSelectionModel(&selection);
    QSignalSpy moved(&model, &TDatasetModel::CurrentRowChanged);
    FContacts.First();
    EXPECT_EQ(selection.currentIndex().row(), 0);
    FContacts.Last();
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_EQ(moved.back().front().toInt(), 2);
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(FContacts.CurrentRow(), 1);
    EXPECT_EQ(FContacts.FieldByName("name").AsString(), "Carl");
    EXPECT_TRUE(model.SetCurrentRow(0));
    EXPECT_EQ(selection.currentIndex().row(), 0);
    // A posted edit that moves its row takes the selection along.
    FContacts.Edit();
    FContacts.FieldByName("name").SetAsString("Zack");
    FContacts.Post();
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_EQ(model.index(2, model.ColumnOfField("name")).data().toString(), "Zack");
}

TEST_F(ModelTest, TheViewKeepsItsColumnWhenTheRowMoves)
{
    Add("Carl");
    TDatasetModel model(&FContacts);
    ASSERT_GT(model.columnCount(), 1);
    QItemSelectionModel selection(&model);
    model.BindSelectionModel(&selection);
    // Chosen by the user in another row: the dataset follows, the column stays.
    ASSERT_NE(FContacts.CurrentRow(), 0);
    selection.setCurrentIndex(model.index(0, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(FContacts.CurrentRow(), 0);
    EXPECT_EQ(selection.currentIndex(), model.index(0, 1));
    // Moved by the dataset.
    FContacts.Last();
    // The dataset knows rows and no columns: the column chosen in the view has to be carried over
    // by the model.
    EXPECT_EQ(selection.currentIndex(), model.index(2, 1));
}

TEST_F(ModelTest, QueryResultsAndRoles)
{
    TABSQuery query(&FDb.Database());
    query.SetSQL("SELECT name, picture, birthday FROM contacts ORDER BY name");
    query.Open();
    TDatasetModel model(&query);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 2);
    // The result of this query cannot be edited: the flag is missing and setData refuses, without
    // a warning.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "x"));
    // Roles are named after the fields. Asked by such a role, an index gives that field of its row
    // whatever its own column: column 2 is the birthday, yet the answer is the name.
    const int nameRole = model.roleNames().key("name");
    EXPECT_EQ(model.index(1, 2).data(nameRole).toString(), "Dora");
    // A new statement closes the open query, so the model is empty until the next Open, which also
    // gives it the columns of the new result.
    query.SetSQL("SELECT 1 AS one");
    EXPECT_EQ(model.rowCount(), 0);
    query.Open();
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 1);
}

TEST_F(ModelTest, MovingAwayFromAPendingEditLandsOnTheChosenRow)
{
    Add("Carl"); // Bert, Carl, Dora
    TDatasetModel model(&FContacts);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    FContacts.First();
    FContacts.Edit();
    FContacts.FieldByName("name").SetAsString("Zack"); // will move to the end when posted
    // Row 1 is Carl at the moment of the call. Leaving the edit posts it, Bert goes to the end as
    // Zack and Carl becomes row 0, so the target has to be followed as a record: row 1 would by
    // then be Dora.
    EXPECT_TRUE(model.SetCurrentRow(1));
    EXPECT_EQ(FContacts.FieldByName("name").AsString(), "Carl");
    EXPECT_EQ(ColumnTexts(model, model.ColumnOfField("name")),
              (QStringList{"Carl", "Dora", "Zack"}));
}

TEST_F(ModelTest, CancellingANewRowUnderABoundViewWritesNothing)
{
    TDatasetModel model(&FContacts);
    QItemSelectionModel selection(&model);
    model.BindSelectionModel(&selection);
    FContacts.Last();
    FContacts.Insert();
    FContacts.FieldByName("name").SetAsString("Xavier");
    // The view must stand on the new row, or removing it would not move the view's current row and
    // the test would prove nothing.
    ASSERT_EQ(selection.currentIndex().row(), FContacts.CurrentRow());
    // Removing the new row moves the view's current row; that move must not
    // post the row being cancelled.
    FContacts.Cancel();
    EXPECT_EQ(FContacts.State(), dsBrowse);
    // Counted in the database itself: had the row been posted on the way, there would be three.
    EXPECT_EQ(FDb.CountRows("contacts"), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(selection.currentIndex().row(), FContacts.CurrentRow());
}

namespace
{
// Renamed is the contact to edit and NewName its new name; Order is the column afterwards, and
// Moves the number of row moves the views must see.
struct TPostedMoveCase
{
    const char* Name;
    const char* Renamed;
    const char* NewName;
    QStringList Order;
    int Moves;
};

class PostedRowMoveTest : public ModelTest, public ::testing::WithParamInterface<TPostedMoveCase>
{
};
} // namespace

// A posted row that sorts elsewhere moves as one row: views keep it (their
// current row, what they made for it) instead of dropping it and making it anew.
TEST_P(PostedRowMoveTest, APostedRowMovesOnceAndStaysCurrent)
{
    Add("Carl"); // Bert, Carl, Dora
    TDatasetModel model(&FContacts);
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QItemSelectionModel selection(&model);
    model.BindSelectionModel(&selection);
    ASSERT_TRUE(FContacts.Locate("name", GetParam().Renamed));
    // A persistent index follows its row through a move but becomes invalid when the row is
    // removed, so it tells a true move from a removal and a new insertion.
    const QPersistentModelIndex kept = selection.currentIndex();
    // The spies start after the row has been located, so what happened before the edit is not
    // counted.
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    FContacts.Edit();
    FContacts.FieldByName("name").SetAsString(GetParam().NewName);
    FContacts.Post();
    EXPECT_EQ(moved.count(), GetParam().Moves);
    // Counts cannot be negative, so a sum of zero means that none of the three signals came.
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
    EXPECT_EQ(ColumnTexts(model, model.ColumnOfField("name")), GetParam().Order);
    EXPECT_EQ(FContacts.FieldByName("name").AsString(), GetParam().NewName);
    EXPECT_EQ(selection.currentIndex().row(), FContacts.CurrentRow());
    EXPECT_EQ(kept.row(), FContacts.CurrentRow());
    // The moved row shows its new values.
    EXPECT_TRUE(model.index(FContacts.CurrentRow(), model.ColumnOfField("calc_name"))
                    .data()
                    .toString()
                    .startsWith(GetParam().NewName));
}

// Down takes Bert from row 0 to 2, Up takes Dora from 2 to 0. OneStep goes from 0 to 1, the edge
// case of a move down: Qt wants the row before which to insert, counted before the move, so the
// destination is 2, and 1 would be refused as no move. Stays keeps row 1 and must signal no move.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostedRowMoveTest,
    ::testing::Values(TPostedMoveCase{"Down", "Bert", "Emma", {"Carl", "Dora", "Emma"}, 1},
                      TPostedMoveCase{"Up", "Dora", "Anna", {"Anna", "Bert", "Carl"}, 1},
                      TPostedMoveCase{"OneStep", "Bert", "Cathy", {"Carl", "Cathy", "Dora"}, 1},
                      TPostedMoveCase{"Stays", "Carl", "Cathy", {"Bert", "Cathy", "Dora"}, 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
