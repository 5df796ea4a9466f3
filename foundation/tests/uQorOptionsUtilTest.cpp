/*
 * Checks the folder and file names derived from the data home, and the registry readers that fall
 * back to a default. The name tests compare against a temporary home, so the results don't depend
 * on the user's real folders. The reader tests store at most one value "V" of a chosen type, then
 * read it as string, boolean and integer.
 */
#include "uQorOptionsUtil.h"
#include "TRegistry.h"
#include "TTempHome.h"

#include <gtest/gtest.h>

TEST(QorOptionsUtilTest, FolderAndFileNames)
{
    TTempHome home;
    const QString data = home.DataHome() + "/Ostrel/Qor/1.x/Data/";
    EXPECT_EQ(GetAppDataDir(), home.DataHome());
    EXPECT_EQ(GetVersionFolderName(), "1.x");
    EXPECT_EQ(GetDataDir(), data);
    EXPECT_EQ(GetEmptyDatabaseDir(), data + "empty/");
    EXPECT_EQ(GetDefaultDatabaseDir(), data + "default/");
    EXPECT_EQ(GetDatabaseFileName(), "qor.ABS");
    EXPECT_EQ(GetEmptyDatabaseFileName(), "qor_empty.ABS");
    EXPECT_EQ(GetDefaultDatabaseFileName(), "qor_default.ABS");
}

TEST(QorOptionsUtilTest, WithoutAnAppDataFolderTheNamesLoseTheirFirstPart)
{
    TTempHome home;
    // Both variables have to go, otherwise one of them could still supply the first part of the
    // path.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(GetDataDir(), "/Ostrel/Qor/1.x/Data/");
}

namespace
{
// Selects which write call prepares the value; Absent matches no branch in the test, so nothing is
// written.
enum class TStored
{
    Absent,
    String,
    Integer,
    Binary
};

struct TReadCase
{
    const char* Name;
    TStored Stored;
    QString Text;
    int Number;
    // What each reader returns with the defaults "def", true and 42: a value
    // of another type than the reader takes reads as the default.
    QString String;
    bool Bool;
    int Integer;
};

class ReadDefTest : public ::testing::TestWithParam<TReadCase>
{
protected:
    // As a fixture member it is constructed before the test body, so the temporary home is in
    // place when the registry is opened.
    TTempHome FHome;
};
} // namespace

TEST_P(ReadDefTest, ReadsWithDefault)
{
    const TReadCase& c = GetParam();
    TRegistry registry;
    // Reading without an open key would prove nothing about the defaults, so a failure here ends
    // the test.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
    if (c.Stored == TStored::String)
        registry.WriteString("V", c.Text);
    else if (c.Stored == TStored::Integer)
        registry.WriteInteger("V", c.Number);
    else if (c.Stored == TStored::Binary)
        registry.WriteBinaryData("V", c.Text.toUtf8());

    EXPECT_EQ(ReadStringDef(registry, "V", "def"), c.String);
    EXPECT_EQ(ReadBoolDef(registry, "V", true), c.Bool);
    EXPECT_EQ(ReadIntegerDef(registry, "V", 42), c.Integer);
}

// Text is not converted: "7" reads as 42 for the integer reader. An empty string counts as no
// value, but a single blank is kept. With true as the boolean default, only the Zero row shows a
// stored value overriding it; -5 reads as true like other non-zero numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadDefTest,
    ::testing::Values(TReadCase{"Absent", TStored::Absent, "", 0, "def", true, 42},
                      TReadCase{"EmptyString", TStored::String, "", 0, "def", true, 42},
                      TReadCase{"Blank", TStored::String, " ", 0, " ", true, 42},
                      TReadCase{"Text", TStored::String, "Blue", 0, "Blue", true, 42},
                      TReadCase{"NumberAsText", TStored::String, "7", 0, "7", true, 42},
                      TReadCase{"Zero", TStored::Integer, "", 0, "def", false, 0},
                      TReadCase{"One", TStored::Integer, "", 1, "def", true, 1},
                      TReadCase{"Negative", TStored::Integer, "", -5, "def", true, -5},
                      TReadCase{"Binary", TStored::Binary, "Blue", 0, "def", true, 42}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
