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
    explicit TUnreadRows(int aCount) : FCount(aCount) {}
    bool ReadOnly() const override { return true; }
    mutable std::vector<int> Loaded;

protected:
    std::vector<TRow> FetchRows() override
    {
        BeginFieldRefresh();
        AddDataField("id", ftInteger, 0, false, false, 0);
        AddDataField("name", ftWideString, 20, false, false, 1);
        EndFieldRefresh(true);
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
        aRow.Values[FieldByName("id").Index()] = aRow.RowId * 10;
        aRow.Values[FieldByName("name").Index()] = QStringLiteral("row %1").arg(aRow.RowId);
    }

private:
    int FCount;
};

TEST(DatasetUnreadRowsTest, RowsAreReadOnceWhenAskedFor)
{
    TUnreadRows rows(100000);
    TField& doubled = rows.AddCalculatedField("doubled", ftInteger);
    rows.OnCalcFields = [&](TDataset&)
    { doubled.SetValue(rows.FieldByName("id").AsInteger() * 2); };
    rows.Open();
    EXPECT_EQ(rows.RecordCount(), 100000);
    EXPECT_TRUE(rows.Loaded.empty());

    EXPECT_EQ(rows.RowValue(500, rows.FieldByName("name").Index()).toString(), "row 500");
    EXPECT_EQ(rows.RowValue(500, doubled.Index()).toInt(), 10000);
    EXPECT_EQ(rows.RowValue(500, rows.FieldByName("id").Index()).toInt(), 5000);
    EXPECT_EQ(rows.Loaded, std::vector<int>{500});

    // The current row, a lookup and a search read what they need.
    EXPECT_EQ(rows.FieldByName("id").AsInteger(), 0);
    EXPECT_EQ(rows.Lookup("id", 30, "name").toString(), "row 3");
    EXPECT_TRUE(rows.Locate("name", "row 7"));
    EXPECT_EQ(rows.CurrentRow(), 7);
}

TEST(DatasetUnreadRowsTest, AModelShowsThem)
{
    TUnreadRows rows(50);
    TDatasetModel model(&rows);
    QAbstractItemModelTester tester(&model);
    rows.Open();
    ASSERT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(49, model.ColumnOfField("name"))).toString(), "row 49");
}
} // namespace
