/*
 * Drives a search dataset over a small contacts database and checks what it and an item model on
 * top of it report. Data goes from SQL inserts into the cache when that is rebuilt, and from there
 * into the dataset when it is opened. A new search text is therefore followed by another Open, and
 * a database change by another rebuild. The last test rebuilds in the background, so it has to run
 * the event loop before rows appear.
 */
#include "TSearchDataset.h"
#include "TContactsTestDatabase.h"
#include "TDatasetModel.h"
#include "TSearchCache.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace
{
class SearchDatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The returned id links both numbers to one contact, so the data gives three rows but two
        // names.
        const qint64 anna =
            FDb.Exec("INSERT INTO contacts (name, lastname) VALUES ('Anna', 'Smith')");
        FDb.Exec("INSERT INTO phone_numbers (contact_id, number) VALUES (:c, '123')",
                 {{"c", anna}});
        FDb.Exec("INSERT INTO phone_numbers (contact_id, number) VALUES (:c, '456')",
                 {{"c", anna}});
        const qint64 bert = FDb.Exec("INSERT INTO contacts (name) VALUES ('Bert')");
        FDb.Exec("INSERT INTO phone_numbers (contact_id, number) VALUES (:c, '789')",
                 {{"c", bert}});
        FCache.Rebuild();
        FSearch.SetSearchCache(&FCache);
    }

    // Declaration order matters: the cache is built from the database, and the dataset, which is
    // given a pointer to the cache, is destroyed first.
    TContactsTestDatabase FDb;
    TSearchCache FCache{FDb.Database()};
    TSearchDataset FSearch;
};

TEST_F(SearchDatasetTest, AllRowsThenSearchesFeedAnItemModel)
{
    TDatasetModel model(&FSearch);
    // Attached before Open, so the tester also watches the model while rows are loaded and
    // replaced.
    QAbstractItemModelTester tester(&model);
    FSearch.Open();
    EXPECT_EQ(FSearch.RecordCount(), 3);
    EXPECT_EQ(FSearch.NameCount(), 2);
    // Bert is current after opening although Anna was inserted first, so rows do not follow
    // insertion order.
    EXPECT_EQ(FSearch.FieldByName("name").AsString(), "Bert");
    EXPECT_TRUE(FSearch.ReadOnly());

    FSearch.SetSearchText("SMITH");
    FSearch.Open();
    EXPECT_EQ(FSearch.NameCount(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    const int fullnumber = model.ColumnOfField("fullnumber");
    ASSERT_GE(fullnumber, 0);
    EXPECT_EQ(model.data(model.index(0, fullnumber)).toString(), "123");
    EXPECT_EQ(model.data(model.index(1, fullnumber)).toString(), "456");
    // Empty columns are empty values, as the table holds them.
    EXPECT_TRUE(FSearch.FieldByName("country_code").IsNull());
    EXPECT_TRUE(FSearch.FieldByName("item_type_id").IsNull());
    EXPECT_TRUE(FSearch.Locate("number", "456"));
    EXPECT_EQ(FSearch.CurrentRow(), 1);

    // An empty text finds nothing, whereas the first Open, with no text ever set, gave three rows.
    FSearch.SetSearchText("");
    FSearch.Open();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(FSearch.NameCount(), 0);
}

TEST_F(SearchDatasetTest, RowsOfAnEarlierBuildReadEmpty)
{
    FSearch.SetSearchText("bert");
    FSearch.Open();
    ASSERT_EQ(FSearch.RecordCount(), 1);
    FDb.Exec("DELETE FROM contacts");
    FCache.Rebuild();
    // The row was never read: it must not show another row or fail.
    EXPECT_FALSE(FSearch.RowValue(0, FSearch.FieldByName("name").Index()).isValid());
    FSearch.Refresh();
    EXPECT_EQ(FSearch.RecordCount(), 0);
}
TEST_F(SearchDatasetTest, EveryRowOnceABackgroundBuildHasThem)
{
    // Carl has no number but still counts as a row: 3 + 1 = 4. He was added after the rebuild in
    // SetUp, so only a new build can supply him.
    FDb.Exec("INSERT INTO contacts (name) VALUES ('Carl')");
    TDatasetModel model(&FSearch);
    QAbstractItemModelTester tester(&model);
    FCache.StartRebuild();
    FSearch.ShowAllRows();
    FSearch.Open();
    // Opened before the rows are ready it shows none; the rows, once ready,
    // come through the event loop.
    QElapsedTimer waited;
    waited.start();
    // The 30-second limit turns a build that does not deliver into a failed expectation instead of
    // a hang.
    while (FSearch.RecordCount() != 4 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(FSearch.RecordCount(), 4);
    EXPECT_EQ(model.rowCount(), 4);
    // A text waits for nothing either: none at once, then its rows, told.
    FCache.StartRebuild();
    int arrived = 0;
    // Connected before Open so that no arrival is missed; the count must end at exactly one.
    QObject::connect(&FSearch, &TSearchDataset::RowsArrived, [&] { ++arrived; });
    FSearch.SetSearchText("carl");
    FSearch.Open();
    // No events have been processed since the rebuild started, so the search is still waiting
    // here.
    EXPECT_TRUE(FSearch.Waiting());
    EXPECT_EQ(FSearch.RecordCount(), 0);
    waited.restart();
    while (FSearch.Waiting() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(FSearch.RecordCount(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    FCache.FinishRebuild();
}

} // namespace
