/*
 * Fixes the cursor rules of an integer list: where the cursor stands after adding, stepping,
 * running off an end or being set out of range, and how searching and sorting treat duplicates.
 * The value -1 serves as the answer for "no item", so several tests check the index beside the
 * value.
 */
#include "TIntegerList.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

TEST(IntegerList, NewListIsAtZeroAndBothEnds)
{
    TIntegerList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_TRUE(list.BoF());
    EXPECT_TRUE(list.EoF());
    EXPECT_EQ(list.First(), -1);
    // A new list starts at index 0, but asking an empty list for its first item moves the cursor
    // to -1.
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.Last(), -1);
}

TEST(IntegerList, AddMakesNewItemCurrent)
{
    TIntegerList list;
    list.Add(7);
    list.Add(3);
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_TRUE(list.EoF());
    EXPECT_FALSE(list.BoF());
    EXPECT_EQ(list.Items(0), 7);
    EXPECT_THROW(list.Items(2), std::out_of_range);
}

TEST(IntegerList, StepsOffTheEndsAndBackIn)
{
    TIntegerList list;
    for (int value : {10, 20, 30})
        list.Add(value);
    EXPECT_EQ(list.First(), 10);
    EXPECT_TRUE(list.BoF());
    EXPECT_EQ(list.Next(), 20);
    EXPECT_EQ(list.Next(), 30);
    EXPECT_TRUE(list.EoF());
    // Off the end: -1 and no current item; one more step starts over.
    EXPECT_EQ(list.Next(), -1);
    EXPECT_EQ(list.CurrentIndex(), -1);
    // The step off the end left the index at -1, so one step forward lands on 0 again.
    EXPECT_EQ(list.Next(), 10);
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(list.Prev(), -1);
    EXPECT_EQ(list.CurrentIndex(), -1);
    // Going back from -1 stays at -1; it does not wrap round to the last item.
    EXPECT_EQ(list.Prev(), -1);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.Last(), 30);
    EXPECT_EQ(list.Prev(), 20);
}

TEST(IntegerList, StoredMinusOneLooksLikeTheEnd)
{
    TIntegerList list;
    list.Add(-1);
    EXPECT_EQ(list.First(), -1);
    // Only the index tells a stored -1 from the end: here it is 0 and not -1.
    EXPECT_EQ(list.CurrentIndex(), 0);
}

TEST(IntegerList, CursorSetFarOutsideStaysSafe)
{
    TIntegerList list;
    list.Add(1);
    // One step past either limit would not fit an int, so a plain increment or decrement before
    // the range check would overflow.
    list.SetCurrentIndex(std::numeric_limits<int>::max());
    EXPECT_EQ(list.Next(), -1);
    list.SetCurrentIndex(std::numeric_limits<int>::min());
    EXPECT_EQ(list.Prev(), -1);
    EXPECT_EQ(list.CurrentIndex(), -1);
}

TEST(IntegerList, IndexOfAndSort)
{
    TIntegerList list;
    for (int value : {5, -2, 9, 5})
        list.Add(value);
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(4), -1);
    list.Sort();
    EXPECT_EQ(list.IndexOf(-2), 0);
    // Sorted, the list is -2, 5, 5, 9: the first of the two fives is at 1 and the 9 at 3.
    EXPECT_EQ(list.IndexOf(5), 1);
    EXPECT_EQ(list.IndexOf(9), 3);
}
