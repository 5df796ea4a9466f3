/*
 * Checks that a dataset reads a row's values only when something needs them, and how often it
 * does. A small dataset hands out rows that carry an id but no values and logs each read, so a
 * test can compare the log with what it asked for. Each test runs twice, with rows given as
 * objects and as bare ids, and expects the same results.
 */
#include "TDataset.h"
#include "TDatasetModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace
{
// Rows whose values are made only when read; counts the reads.
class TUnreadRows : public TDataset
{
public:
    // aByIds: only the rows' ids are given, the rows are made when asked for.
    TUnreadRows(int aCount, bool aByIds) : FCount(aCount), FByIds(aByIds) {}
    bool ReadOnly() const override { return true; }
    // Row ids in the order they were read; a repeated id means a repeated read. Mutable because
    // LoadRow is const.
    mutable std::vector<int> Loaded;

protected:
    TDatasetRows FetchRows() override
    {
        BeginFieldRefresh();
        AddDataField("id", ftInteger, 0, false, false, 0);
        AddDataField("name", ftWideString, 20, false, false, 1);
        EndFieldRefresh(true);
        if (FByIds)
        {
            std::vector<quint32> ids(size_t(FCount), 0);
            // Row i has id i in both forms, so the tests can use a position and a row id
            // interchangeably.
            for (int i = 0; i < FCount; ++i)
                ids[size_t(i)] = quint32(i);
            return TDatasetRows::FromIds(std::move(ids));
        }
        std::vector<TRow> rows{size_t(FCount)};
        for (int i = 0; i < FCount; ++i)
        {
            rows[size_t(i)].RowId = i;
            rows[size_t(i)].Unread = true;
        }
        return rows;
    }
    void LoadRow(TRow& aRow) const override
    {
        Loaded.push_back(int(aRow.RowId));
        // Ten times the row id, so a field value cannot be mistaken for a row id or a position:
        // row 500 holds 5000.
        aRow.Values[FieldByName("id").Index()] = aRow.RowId * 10;
        aRow.Values[FieldByName("name").Index()] = QStringLiteral("row %1").arg(aRow.RowId);
    }

private:
    int FCount;
    bool FByIds;
};

class DatasetUnreadRowsTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(DatasetUnreadRowsTest, RowsAreReadOnceWhenAskedFor)
{
    TUnreadRows rows(100000, GetParam());
    TField& doubled = rows.AddCalculatedField("doubled", ftInteger);
    rows.OnCalcFields = [&](TDataset&)
    { doubled.SetValue(rows.FieldByName("id").AsInteger() * 2); };
    rows.Open();
    EXPECT_EQ(rows.RecordCount(), 100000);
    EXPECT_TRUE(rows.Loaded.empty());

    EXPECT_EQ(rows.RowValue(500, rows.FieldByName("name").Index()).toString(), "row 500");
    // The calculation doubles the id field, not the row id: 500 * 10 * 2.
    EXPECT_EQ(rows.RowValue(500, doubled.Index()).toInt(), 10000);
    EXPECT_EQ(rows.RowValue(500, rows.FieldByName("id").Index()).toInt(), 5000);
    // Three values of the row, one of them calculated, cost a single read.
    EXPECT_EQ(rows.Loaded, std::vector<int>{500});

    // The current row, a lookup and a search read what they need.
    EXPECT_EQ(rows.FieldByName("id").AsInteger(), 0);
    // An id field of 30 belongs to row 3.
    EXPECT_EQ(rows.Lookup("id", 30, "name").toString(), "row 3");
    EXPECT_TRUE(rows.Locate("name", "row 7"));
    EXPECT_EQ(rows.CurrentRow(), 7);
}

TEST_P(DatasetUnreadRowsTest, APeekKeepsNothingAndARefreshKeepsTheCurrentRow)
{
    TUnreadRows rows(1000, GetParam());
    rows.Open();
    const int name = rows.FieldByName("name").Index();
    rows.Loaded.clear();
    EXPECT_EQ(rows.PeekValues(40, {name}).value(0).toString(), "row 40");
    EXPECT_EQ(rows.RowValue(40, name).toString(), "row 40");
    // The peek reads row 40 without keeping it, so RowValue has to read it again.
    EXPECT_EQ(rows.Loaded, (std::vector<int>{40, 40}));

    rows.SetCurrentRow(600);
    rows.Refresh();
    EXPECT_EQ(rows.CurrentRow(), 600);
    EXPECT_EQ(rows.RowId(600), 600);
    EXPECT_EQ(rows.FieldByName("name").AsString(), "row 600");
}

TEST_P(DatasetUnreadRowsTest, AModelShowsThem)
{
    TUnreadRows rows(50, GetParam());
    TDatasetModel model(&rows);
    // Attached before the dataset opens, so it also checks the signals the model sends while the
    // rows arrive.
    QAbstractItemModelTester tester(&model);
    rows.Open();
    ASSERT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(49, model.ColumnOfField("name"))).toString(), "row 49");
}
INSTANTIATE_TEST_SUITE_P(Rows, DatasetUnreadRowsTest, ::testing::Values(false, true),
                         [](const auto& aInfo) { return aInfo.param ? "ByIds" : "Held"; });
} // namespace
