/*
 * Pins the number of skin names, the positions of some of them, and a case-sensitive lookup that
 * gives -1 for an unknown or empty name.
 */
#include "uZubConsts.h"

#include <gtest/gtest.h>

TEST(ZubConsts, SkinNamesInPictureOrder)
{
    EXPECT_EQ(SkinNames.size(), 28u);
    EXPECT_EQ(IndexOfSkinName("BLACK"), 0);
    EXPECT_EQ(IndexOfSkinName("XMAS2008BLUE"), 19);
    EXPECT_EQ(IndexOfSkinName("PUMPKIN"), 20);
    EXPECT_EQ(IndexOfSkinName("SHARP"), 27);
}

TEST(ZubConsts, SkinNameLookupIsExact)
{
    EXPECT_EQ(IndexOfSkinName("BLUE"), 1);
    EXPECT_EQ(IndexOfSkinName("Blue"), -1);
    EXPECT_EQ(IndexOfSkinName("DEFAULTUSERSKINDATA"), -1);
    EXPECT_EQ(IndexOfSkinName(""), -1);
}
