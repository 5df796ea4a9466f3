/*
 * Compares an index of one- and two-unit pieces with a plain search of the same texts. Texts makes
 * a predictable set, which the first test deals out to one or more parts in rising position and
 * hands to Build. It then looks up every piece that occurs, and some that don't, both through a
 * cursor and through Positions; both must give the ascending positions that find gives. The second
 * test covers pieces of other lengths and an index that was never built.
 */
#include "TShortPieceIndex.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// Texts whose pieces are in every text, in most, in few and far apart (steps
// of several bytes), repeated within a text, outside the BMP, or nowhere.
std::vector<std::u16string> Texts(size_t aCount)
{
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < aCount; ++i)
    {
        std::u16string text(1, u'a');
        if (i % 3 != 0)
            text += u"bc";
        // "qq" occurs twice in such a text, at offsets 3 and 4 of "abcqqq", yet its position may
        // be listed only once.
        if (i % 300 == 7)
            text += u"qqq";
        // With 40000 texts "zz" is at 5, 20000 and 39999, so the steps between positions are too
        // large for one byte. Of seven parts only the first, fourth and last hold it.
        if (i == 5 || i == 20000 || i + 1 == aCount)
            text += u"zz";
        if (i % 1000 == 999)
            text += u"\U0001D11E\u00E4";
        // Comes after the additions, so these texts are empty whatever was appended, and no piece
        // may list positions 1, 4001 and so on.
        if (i % 4000 == 1)
            text.clear();
        texts.push_back(text);
    }
    return texts;
}

struct TPartsCase
{
    const char* Label;
    size_t Positions;
    size_t Parts;
};

class ShortPieceIndexTest : public ::testing::TestWithParam<TPartsCase>
{
};

TEST_P(ShortPieceIndexTest, ListsEveryTextThatHoldsAPiece)
{
    const std::vector<std::u16string> texts = Texts(GetParam().Positions);
    const size_t parts = GetParam().Parts;
    std::vector<TShortPieceIndex::TPart> made(parts);
    // Each part gets a run of neighbouring positions without gap or overlap: 9 texts in 2 parts
    // give 0 to 3 and 4 to 8.
    for (size_t part = 0; part < parts; ++part)
        for (size_t i = texts.size() * part / parts; i < texts.size() * (part + 1) / parts; ++i)
            made[part].Add(quint32(i), texts[i]);
    TShortPieceIndex index;
    index.Build(made, texts.size());

    // Pieces that no text holds. Where U+00E4 occurs it is the last unit, so nothing follows it.
    std::set<std::u16string> pieces = {u"x", u"xa", u"\u00E4a"};
    for (const std::u16string& text : texts)
        for (size_t i = 0; i < text.size(); ++i)
        {
            // Cuts by UTF-16 unit, so the two surrogates of U+1D11E are looked up separately as
            // well as together.
            pieces.insert(text.substr(i, 1));
            if (i + 1 < text.size())
                pieces.insert(text.substr(i, 2));
        }
    for (const std::u16string& piece : pieces)
    {
        std::vector<quint32> expected;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].find(piece) != std::u16string::npos)
                expected.push_back(quint32(i));
        // One at a time, as they are asked for.
        std::vector<quint32> read;
        TShortPieceIndex::TCursor cursor = index.Cursor(piece);
        EXPECT_EQ(cursor.Left(), expected.size());
        for (; !cursor.AtEnd(); cursor.Next())
            read.push_back(cursor.Position());
        EXPECT_EQ(read, expected) << "piece of " << piece.size() << " units, first "
                                  << int(piece.front());
        // Appended to what the list holds already.
        std::vector<quint32> found = {12345};
        index.Positions(piece, found);
        expected.insert(expected.begin(), 12345);
        EXPECT_EQ(found, expected) << "piece of " << piece.size() << " units, first "
                                   << int(piece.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, ShortPieceIndexTest,
                         ::testing::Values(TPartsCase{"OnePart", 40000, 1},
                                           TPartsCase{"ThreeParts", 40000, 3},
                                           TPartsCase{"MorePartsThanSomePiecesHave", 40000, 7},
                                           TPartsCase{"Few", 9, 2}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Label); });

TEST(ShortPieceIndexTest, LongerPiecesAndAnEmptyIndexFindNothing)
{
    std::vector<TShortPieceIndex::TPart> parts(1);
    parts[0].Add(0, u"abc");
    TShortPieceIndex index;
    index.Build(parts, 1);
    std::vector<quint32> found;
    // Neither a piece of three units, though the text itself is "abc", nor an empty piece may add
    // to the list.
    index.Positions(u"abc", found);
    index.Positions(u"", found);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(index.Cursor(u"abc").AtEnd());
    EXPECT_TRUE(index.Cursor(u"x").AtEnd());
    EXPECT_FALSE(TShortPieceIndex::Covers(u"abc"));
    // Build is not called here; a lookup must still work and find nothing.
    TShortPieceIndex empty;
    empty.Positions(u"a", found);
    EXPECT_TRUE(found.empty());
}
} // namespace
