// How the results list writes a found number: as the numbers grid does.
#include "TSearchResultsModel.h"
#include "TdmABSDataFixture.h"

namespace
{
struct TShownNumberCase
{
    const char* Name;
    const char* Country;
    const char* Area;
    const char* Number; // with the extension, as the search rows hold it
    const char* Shown;
};

class ShownNumberTest : public ABSDataTest, public ::testing::WithParamInterface<TShownNumberCase>
{
};

TEST_P(ShownNumberTest, ReadsAsTheNumbersGridWritesIt)
{
    const TShownNumberCase& c = GetParam();
    OpenAll();
    TABSQuery rows(&Data().dbZubAbsolute);
    // A search row as the search cache composes it (its full number
    // without a blank after the area code).
    rows.SetSQL("SELECT 'Anna' AS name, :n AS number, "
                "CASE WHEN :c <> '' THEN '+' || :c ELSE '' END || "
                "CASE WHEN :a <> '' THEN ' (' || :a || ')' ELSE '' END || :n AS fullnumber, "
                ":c AS country_code, :a AS area_code, 1 AS item_type_id");
    rows.SetParam("n", QString(c.Number));
    rows.SetParam("c", QString(c.Country));
    rows.SetParam("a", QString(c.Area));
    rows.Open();
    TSearchResultsModel model(&rows);
    ASSERT_EQ(model.GroupCount(), 1);
    EXPECT_EQ(model.DataIndex(0, 0).data().toString(), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ShownNumberTest,
    ::testing::Values(TShownNumberCase{"CountryAndArea", "43", "1", "647525", "+43 (1) 647525"},
                      TShownNumberCase{"WithExtension", "38", "1", "456 (12)", "+38 (1) 456 (12)"},
                      TShownNumberCase{"NoCodes", "", "", "5551", "5551"},
                      TShownNumberCase{"NoCountry", "", "1", "456", "(1) 456"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace
