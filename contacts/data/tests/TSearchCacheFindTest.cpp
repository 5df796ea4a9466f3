/*
 * Fills books of people and numbers, has the cache built from them, and checks which rows a search
 * finds, in what order and under how many names. The people are added before the build, because a
 * search answers from the built rows and not from the live tables. Small books have their expected
 * rows written out by hand; for larger or trickier ones PlainRows scans the cache table with the
 * same text, and the indexed search must give the same ids in the same order.
 */
#include "TSearchCacheFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace
{
TEST_F(SearchCacheTest, OrderAndCounts)
{
    const int business = TypeID("item_types", "Business");
    const int privat = TypeID("item_types", "Private");
    const int fix = TypeID("phone_types", "Fix");
    const int fax = TypeID("phone_types", "Fax");
    // Two contacts with one composed name, "Brown, Bob": their rows mix under that name, ordered
    // by type and number and not by person.
    const int bob1 = AddContact("Bob", "Brown");
    const int bob2 = AddContact("Bob", "Brown");
    AddNumber(bob1, "200", {}, {}, {}, privat, fix);
    AddNumber(bob2, "200", {}, {}, {}, business, fax);
    AddNumber(bob2, "200", {}, {}, {}, business, fix);
    AddNumber(bob1, "100");
    AddNumber(AddContact("Alice", "Brown"), "300");

    FCache.Rebuild();
    const TSearchResult found = Search(FCache, "BROWN");
    EXPECT_EQ(found.ItemCount, 5);
    // Two people with the same composed name count as one contact.
    EXPECT_EQ(found.NameCount, 2);
    ASSERT_EQ(found.Rows.size(), 5u);
    EXPECT_EQ(Names(found), QStringList({"Brown, Alice", "Brown, Bob", "Brown, Bob", "Brown, Bob",
                                         "Brown, Bob"}));
    EXPECT_EQ(Numbers(found), QStringList({"300", "100", "200", "200", "200"}));
    // Within equal numbers: item type, then phone type.
    std::vector<std::pair<int, int>> expected{{privat, fix}, {business, fax}, {business, fix}};
    // The type ids come from the database, so the expected pairs are sorted here instead of
    // resting on which type has the lower id.
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<int, int>> types;
    // Rows 0 and 1 are Alice's "300" and Bob's "100", which has no types; the three equal numbers
    // "200" begin at row 2.
    for (size_t i = 2; i < found.Rows.size(); ++i)
        types.emplace_back(found.Rows[i].ItemTypeID, found.Rows[i].PhoneTypeID);
    EXPECT_EQ(types, expected);
}

TEST_F(SearchCacheTest, RowsOfOneItemTypeStandTogetherUnderAName)
{
    const int business = TypeID("item_types", "Business");
    const int privat = TypeID("item_types", "Private");
    const int fix = TypeID("phone_types", "Fix");
    const int mobile = TypeID("phone_types", "Mobile");
    const int anna = AddContact("Anna", "Smith");
    // Numbers in an order that interleaves the item types.
    AddNumber(anna, "300", {}, {}, {}, privat, mobile);
    AddNumber(anna, "100", {}, {}, {}, business, fix);
    AddNumber(anna, "200", {}, {}, {}, privat, fix);
    AddNumber(anna, "400", {}, {}, {}, business, mobile);
    // Without an item type the row carries -1, which puts it before the typed rows of its name.
    AddNumber(anna, "050");
    AddNumber(anna, "200", {}, {}, {}, privat, mobile);
    // "Brown, Bob" sorts before "Smith, Anna", so this row comes first in the whole result and the
    // checks of Anna's rows begin at index 1.
    AddNumber(AddContact("Bob", "Brown"), "150", {}, {}, {}, privat, fix);

    FCache.Rebuild();
    // Each number added above holds a "0", so this text finds the whole book.
    const TSearchResult found = Search(FCache, "0");
    ASSERT_EQ(found.ItemCount, 7);
    EXPECT_EQ(found.NameCount, 2);
    // Under a name: no item type first, then by item type, then number and
    // phone type.
    struct TExpected
    {
        int ItemType;
        const char* Number;
        int PhoneType;
    };
    std::vector<TExpected> anns{{privat, "300", mobile}, {business, "100", fix},
                                {privat, "200", fix},    {business, "400", mobile},
                                {-1, "050", -1},         {privat, "200", mobile}};
    std::sort(anns.begin(), anns.end(),
              [](const TExpected& a, const TExpected& b)
              {
                  // The numbers are compared as QString: comparing the char pointers would order
                  // them by address and not by text.
                  return std::tuple(a.ItemType, QString(a.Number), a.PhoneType) <
                         std::tuple(b.ItemType, QString(b.Number), b.PhoneType);
              });
    QStringList expected{"150"};
    for (const TExpected& row : anns)
        expected << row.Number;
    EXPECT_EQ(Numbers(found), expected);
    std::vector<int> types;
    // Bob's row is left out, since the item types ascend only within one name: his Private is
    // followed by Anna's -1.
    for (size_t i = 1; i < found.Rows.size(); ++i)
        types.push_back(found.Rows[i].ItemTypeID);
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    // Every row in memory holds the same order.
    const TSearchIndex::TFound all = FCache.AllRows();
    EXPECT_EQ(all.NameCount, 2);
    // Each entry is the index of a name's first row: Bob's single row is at 0, Anna's six begin at
    // 1.
    EXPECT_EQ(all.NameStarts, (std::vector<quint32>{0, 1}));
}

struct TMatchCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* Label;
    const char* Text;
    std::vector<const char*> Numbers; // of the rows found, in order
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SearchMatchTest : public SearchCacheTest, public ::testing::WithParamInterface<TMatchCase>
{
};

// The same people are added for each case. In the results order their names begin with Bert,
// Data_Base, Dora, Mus, Smith, Weiß, Öztürk and Παπαδοπούλου: letters outside ASCII come after the
// ASCII ones, which is why 1001 stands behind 1003 in the expected lists.
TEST_P(SearchMatchTest, FindsWhatTheConditionSays)
{
    AddNumber(AddContact("Ängela", "Öztürk"), "1001");
    AddNumber(AddContact("Anna", "Smith"), "1002");
    AddNumber(AddContact("Hanna", "Weiß"), "1003");
    AddNumber(AddContact("Σοφία", "Παπαδοπούλου"), "1004");
    // The company's name becomes part of the composed name, "Bert, 50% Off", so a search can find
    // this person by the company.
    const int percent = int(FDb.Exec("INSERT INTO companies (name) VALUES ('50% Off')"));
    AddNumber(AddContact("Bert", {}, {}, {}, percent), "1005");
    AddNumber(AddContact("Carl", "Data_Base"), "1006");
    AddNumber(AddContact("Dora"), "55-AB-7");
    AddNumber(AddContact(QString::fromUtf8("Mus\U0001D11Eik")), "2001"); // outside the BMP
    FCache.Rebuild();

    const TSearchResult found = Search(FCache, QString::fromUtf8(GetParam().Text));
    QStringList expected;
    for (const char* number : GetParam().Numbers)
        expected << QString::fromUtf8(number);
    EXPECT_EQ(Numbers(found), expected);
    EXPECT_EQ(found.ItemCount, expected.size());
}

// Case is folded but accents are kept: "ä" finds Ängela and none of the names with a plain "a". An
// underscore takes exactly one character, so "h_nna" finds Hanna but not Anna, and the character
// outside the BMP counts as one although UTF-16 stores it in two units. "100" leaves out 2001,
// which holds the digits in another order. The empty text finds nothing, unlike "%".
INSTANTIATE_TEST_SUITE_P(
    Texts, SearchMatchTest,
    ::testing::Values(
        TMatchCase{"UpperFindsLower", "SMITH", {"1002"}},
        TMatchCase{"UmlautUpperFindsLower", "äNGELA", {"1001"}},
        TMatchCase{"UmlautLowerFindsUpper", "öztürk", {"1001"}},
        TMatchCase{"GreekAnyCase", "ΣΟΦΊΑ", {"1004"}}, TMatchCase{"SharpS", "WEIß", {"1003"}},
        TMatchCase{"ThreeLettersInTwoNames", "nna", {"1002", "1003"}},
        TMatchCase{"OneLetter", "ä", {"1001"}}, TMatchCase{"TwoLetters", "öz", {"1001"}},
        TMatchCase{"PercentIsAnyRun", "s%h", {"1002"}},
        TMatchCase{"UnderscoreIsOneCharacter", "h_nna", {"1003"}},
        TMatchCase{"UnderscoreAlone",
                   "_",
                   {"1005", "1006", "55-AB-7", "2001", "1002", "1003", "1001", "1004"}},
        TMatchCase{"OutsideTheBmp", "\U0001D11E", {"2001"}},
        TMatchCase{"UnderscoreIsOneCodePoint", "us_ik", {"2001"}},
        TMatchCase{"PercentOfCompany", "50%", {"1005"}},
        TMatchCase{"UnderscoreMatchesItself", "data_b", {"1006"}},
        TMatchCase{"NumberPart", "100", {"1005", "1006", "1002", "1003", "1001", "1004"}},
        TMatchCase{"NumberWithLetters", "-ab-", {"55-AB-7"}}, TMatchCase{"NothingFound", "xyz", {}},
        TMatchCase{"Empty", "", {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Label); });

struct TBookSize
{
    const char* Name;
    int Contacts;
    int Numbers;
};

class PlainScanTest : public SearchCacheTest, public ::testing::WithParamInterface<TBookSize>
{
};

// The hand-written cases cannot cover each way a text may be narrowed, so here the plain scan of
// the same table gives the expected rows. A difference in ids, order, name count or run starts
// fails with the text in the message.
TEST_P(PlainScanTest, IndexedSearchEqualsThePlainScan)
{
    FillSample(GetParam().Contacts, GetParam().Numbers);
    FCache.Rebuild();

    // A mix of one and two characters, longer texts, and wildcards at the edges and in the middle,
    // some with only short pieces between them, as in "o%o%o". "smith, j" runs across the seam
    // between last and first name.
    const char* texts[] = {"a",      "ä",      "Ö",        "an",     "AN",    "ann",      "Anna",
                           "müller", "MÜLLER", "ß",        "ss",     "weiss", "weiß",     "σ",
                           "Σ",      "ος",     "ИВАН",     "%",      "_",     "%%",       "a%b",
                           "an_a",   "50%",    "data_",    "_a_",    "123",   "12",       "1",
                           "(1",     ", ",     "smith, j", "xyzxyz", "o%o%o", "Schröder", "GmbH",
                           "ü%ü",    "0%0",    "s.r.o.",   "12%34",  "ZÜRICH", "mü%er",
                           "5_",     "ö_",     "_ß",       "1_3%"};
    // And as the user types them, letter by letter.
    QStringList typed;
    for (const char* utf8 : {"Schröder", "müller, a", "0815-4711", "σοφία"})
    {
        // Converted before it is cut: left() then counts UTF-16 units and keeps "ö" whole, where a
        // cut in the UTF-8 bytes could split it. "Schröder" gives eight texts, from "S" to the
        // full word.
        const QString word = QString::fromUtf8(utf8);
        for (qsizetype length = 1; length <= word.size(); ++length)
            typed << word.left(length);
    }
    for (const char* utf8 : texts)
        typed << QString::fromUtf8(utf8);
    for (const QString& text : typed)
    {
        const QByteArray utf8 = text.toUtf8();
        const TPlainRows plain = PlainRows(FDb, text);
        const std::vector<qint64>& expected = plain.IDs;
        const QSet<QString>& names = plain.Names;
        const TSearchResult found = Search(FCache, text);
        std::vector<qint64> ids;
        for (const TSearchRow& row : found.Rows)
            ids.push_back(row.ID);
        // The same rows in the same order.
        EXPECT_EQ(ids, expected) << utf8.constData();
        EXPECT_EQ(found.NameCount, names.size()) << utf8.constData();
        EXPECT_EQ(found.ItemCount, int(expected.size())) << utf8.constData();
        // Each name's run begins where the name changes.
        std::vector<quint32> starts;
        // The first row begins a run, and so does each row whose name differs from the one before:
        // names A, A, B give 0 and 2.
        for (size_t i = 0; i < found.Rows.size(); ++i)
            if (i == 0 || found.Rows[i].Name != found.Rows[i - 1].Name)
                starts.push_back(quint32(i));
        // Asked for again, as TSearchResult does not carry the run starts.
        EXPECT_EQ(FCache.Find(text).NameStarts, starts) << utf8.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Books, PlainScanTest,
                         ::testing::Values(TBookSize{"Small", 400, 700},
                                           // Large enough that the people are read, the index
                                           // is made and a text the index cannot narrow is
                                           // searched in parts on several threads.
                                           TBookSize{"SplitOverThreads", 25000, 45000}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A text found in names and in numbers at once: rows found by their number
// stand among the names found, in the results order, each row once; some of
// a name's rows may be found by their number and others not.
TEST_F(SearchCacheTest, RowsFoundByNameAndByNumberMergeInTheResultsOrder)
{
    const int agent = AddContact("Agent7");
    AddNumber(agent, "111");
    AddNumber(agent, "272");
    const int bea = AddContact("Bea");
    AddNumber(bea, "300");
    AddNumber(bea, "170");
    const int cid = AddContact("Cid");
    AddNumber(cid, "707");
    AddNumber(cid, "717");
    AddNumber(AddContact("Ann7"), "7");
    // A person without numbers still has one row, with an empty number, and can be found by name.
    AddContact("Zed7");
    // Added last but first by name, so the order of insertion cannot pass for the results order.
    AddNumber(AddContact("Abe"), "17");
    FCache.Rebuild();

    // "7" is in names and numbers, "17", "71" and "1" only in numbers, "a" only in names, and "e7"
    // in neither, so it must find nothing.
    for (const char* text : {"7", "17", "71", "1", "e7", "a"})
    {
        const std::vector<qint64> expected = PlainRows(FDb, text).IDs;
        const TSearchResult found = Search(FCache, text);
        std::vector<qint64> ids;
        std::vector<quint32> starts;
        for (size_t i = 0; i < found.Rows.size(); ++i)
        {
            ids.push_back(found.Rows[i].ID);
            if (i == 0 || found.Rows[i].Name != found.Rows[i - 1].Name)
                starts.push_back(quint32(i));
        }
        EXPECT_EQ(ids, expected) << text;
        EXPECT_EQ(FCache.Find(text).NameStarts, starts) << text;
        // Equal names stand together in the results order, so the number of runs is the number of
        // distinct names.
        EXPECT_EQ(found.NameCount, int(starts.size())) << text;
    }
    // "7": Abe (17), Agent7 (both), Ann7, Bea (170 only), Cid (both), Zed7.
    const TSearchResult sevens = Search(FCache, "7");
    EXPECT_EQ(Numbers(sevens),
              QStringList({"17", "111", "272", "7", "170", "707", "717", ""}));
    EXPECT_EQ(sevens.NameCount, 6);
}

// FCache is not rebuilt after Annabel is added. It can find her only by noticing that another
// connection has replaced the table and by giving up the rows it holds in memory.
TEST_F(SearchCacheTest, FollowsABuildOfAnotherConnection)
{
    AddNumber(AddContact("Anna", "Smith"), "123");
    FCache.Rebuild();
    AddNumber(AddContact("Annabel", "Jones"), "456");

    TABSDatabase other;
    other.SetFileName(FDb.FileName());
    other.Open();
    // The cache is a temporary and ends with this statement, before its connection is closed.
    TSearchCache(other).Rebuild();
    other.Close();

    EXPECT_EQ(Search(FCache, "annab").ItemCount, 1);
    // Both "Smith, Anna" and "Jones, Annabel" hold the text, so the old row is still found beside
    // the new one.
    EXPECT_EQ(Search(FCache, "anna").ItemCount, 2);
}

} // namespace
