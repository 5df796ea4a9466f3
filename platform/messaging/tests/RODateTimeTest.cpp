/*
 * Runs sample values through the conversion in both directions, then checks that numbers outside
 * the usable range give an invalid date.
 */
#include "uRODateTime.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
struct TDateCase
{
    const char* Name;
    double Value;
    QDateTime Time;
};

class RODateTimeTest : public ::testing::TestWithParam<TDateCase>
{
};
} // namespace

TEST_P(RODateTimeTest, DaysSince30December1899WithTheTimeAsFraction)
{
    EXPECT_EQ(RODateTimeToDateTime(GetParam().Value), GetParam().Time);
    EXPECT_DOUBLE_EQ(DateTimeToRODateTime(GetParam().Time), GetParam().Value);
}

// The samples end in quarters, which a double holds exactly. For -1.25 the whole part gives 29
// December and the .25 still counts forward from midnight, so the time is 06:00.
INSTANTIATE_TEST_SUITE_P(
    , RODateTimeTest,
    ::testing::Values(TDateCase{"Epoch", 0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                      TDateCase{"NextNoon", 1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
                      TDateCase{"BeforeTheEpoch", -1.25,
                                QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
                      TDateCase{"Recent", 46008.75, QDateTime(QDate(2025, 12, 17), QTime(18, 0))}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(RODateTimeLimitsTest, ValuesThatNameNoDayGiveNoDate)
{
    EXPECT_FALSE(RODateTimeToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(RODateTimeToDateTime(std::numeric_limits<double>::infinity()).isValid());
    // Finite, so only the limit on the number of days can refuse it.
    EXPECT_FALSE(RODateTimeToDateTime(1e300).isValid());
}
