/*
 * Checks a row container that can start as a bare list of ids and make its row objects on demand.
 * One test follows that laziness: listing ids, looking one up and peeking make nothing, while
 * indexing makes a row once and keeps it at the same address. The other shows that an insert ends
 * it, with rows made throughout and read values staying with their row.
 */
#include "TDatasetRows.h"

#include <gtest/gtest.h>

namespace
{
std::vector<qint64> Ids(const TDatasetRows& aRows)
{
    std::vector<qint64> ids;
    for (size_t i = 0; i < aRows.size(); ++i)
        ids.push_back(aRows.RowIdAt(i));
    return ids;
}

size_t MadeCount(TDatasetRows& aRows)
{
    size_t made = 0;
    aRows.ForEachMade([&](TDatasetRow&) { ++made; });
    return made;
}

TEST(DatasetRowsTest, RowsKnownByIdAreMadeWhenAskedFor)
{
    TDatasetRows rows = TDatasetRows::FromIds({7, 3, 9, 3});
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(Ids(rows), (std::vector<qint64>{7, 3, 9, 3}));
    // Id 3 stands at 1 and at 3; the first position is the answer.
    EXPECT_EQ(rows.IndexOf(3), 1);
    EXPECT_EQ(rows.IndexOf(5), -1);
    EXPECT_EQ(rows.Peek(2), nullptr);
    EXPECT_EQ(MadeCount(rows), 0u);

    TDatasetRow& made = rows[2];
    EXPECT_EQ(made.RowId, 9);
    EXPECT_TRUE(made.Unread);
    made.Values = {QVariant(90)};
    made.Unread = false;
    // The same row, not a new one, and still there when more are made.
    rows[0];
    rows[3];
    EXPECT_EQ(&rows[2], &made);
    EXPECT_EQ(rows.Peek(2), &made);
    EXPECT_EQ(MadeCount(rows), 3u);
}

TEST(DatasetRowsTest, InsertingOrErasingHoldsEveryRowAndKeepsWhatWasRead)
{
    TDatasetRows rows = TDatasetRows::FromIds({1, 2, 3});
    rows[1].Values = {QVariant("two")};
    rows[1].Unread = false;
    TDatasetRow fresh;
    fresh.RowId = 10;
    rows.Insert(1, fresh);
    EXPECT_EQ(Ids(rows), (std::vector<qint64>{1, 10, 2, 3}));
    EXPECT_EQ(rows[2].Values.value(0).toString(), "two");
    EXPECT_FALSE(rows[2].Unread);
    EXPECT_TRUE(rows[3].Unread);
    // Only one row had been asked for before the insert, yet all four are made now.
    EXPECT_EQ(MadeCount(rows), 4u);

    rows.Erase(0);
    EXPECT_EQ(Ids(rows), (std::vector<qint64>{10, 2, 3}));
    rows.clear();
    EXPECT_TRUE(rows.empty());
}
} // namespace
