#include "TRegistry.h"
#include "TTempHome.h"
#include "uQorOptionsUtil.h"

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
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(GetDataDir(), "/Ostrel/Qor/1.x/Data/");
}

namespace
{
enum class TStored
{
    Absent,
    String,
    Integer
};

struct TReadCase
{
    const char* Name;
    TStored Stored;
    QString Text;
    int Number;
    // What each reader returns with the defaults "def", true and 42.
    QString String;
    bool Bool;
    int Integer;
    bool StringRaises;
    bool NumberRaises;
};

class ReadDefTest : public ::testing::TestWithParam<TReadCase>
{
protected:
    TTempHome FHome;
};
} // namespace

TEST_P(ReadDefTest, ReadsWithDefault)
{
    const TReadCase& c = GetParam();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
    if (c.Stored == TStored::String)
        registry.WriteString("V", c.Text);
    else if (c.Stored == TStored::Integer)
        registry.WriteInteger("V", c.Number);

    if (c.StringRaises)
        EXPECT_THROW(ReadStringDef(registry, "V", "def"), ERegistryException);
    else
        EXPECT_EQ(ReadStringDef(registry, "V", "def"), c.String);
    if (c.NumberRaises)
    {
        EXPECT_THROW(ReadBoolDef(registry, "V", true), ERegistryException);
        EXPECT_THROW(ReadIntegerDef(registry, "V", 42), ERegistryException);
    }
    else
    {
        EXPECT_EQ(ReadBoolDef(registry, "V", true), c.Bool);
        EXPECT_EQ(ReadIntegerDef(registry, "V", 42), c.Integer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadDefTest,
    ::testing::Values(
        TReadCase{"Absent", TStored::Absent, "", 0, "def", true, 42, false, false},
        TReadCase{"EmptyString", TStored::String, "", 0, "def", false, 0, false, true},
        TReadCase{"Blank", TStored::String, " ", 0, " ", false, 0, false, true},
        TReadCase{"Text", TStored::String, "Blue", 0, "Blue", false, 0, false, true},
        TReadCase{"Zero", TStored::Integer, "", 0, "", false, 0, true, false},
        TReadCase{"One", TStored::Integer, "", 1, "", true, 1, true, false},
        TReadCase{"Negative", TStored::Integer, "", -5, "", true, -5, true, false}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
