/*
 * Checks how a command line is cut into parameters and how these are looked up. The parser
 * searches the text for the program's file name and splits what follows, so the tests build their
 * texts around Program(), the name of the test binary itself. The table of parse cases covers the
 * splitting; the single tests after it cover replacing, lookups, indexes, a given program name and
 * the real command line of the process.
 */
#include "TCommandLine.h"
#include "SpecialFolders.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
// The running test program's file name, which the parser looks for.
QString Program()
{
    // Taken at run time, so the tests still hold when the test binary is renamed.
    return QFileInfo(GetProgramFileName()).fileName();
}

struct TParseCase
{
    const char* Name;
    QString CommandLine; // "%1" stands for the program's file name
    QStringList Expected;
};

class CommandLineParseTest : public ::testing::TestWithParam<TParseCase>
{
};
} // namespace

// Puts the real program name into both the text and the expected items, then compares the list,
// its count and the text, which must come back unchanged.
TEST_P(CommandLineParseTest, SplitsAfterProgramName)
{
    const TParseCase& c = GetParam();
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(c.CommandLine.arg(Program()));
    QStringList expected;
    // Expected items can hold the name as well: FirstOccurrenceCounts expects "/%1", which becomes
    // a slash and the program's name.
    for (const QString& param : c.Expected)
        expected << QString(param).replace("%1", Program());
    EXPECT_EQ(commandLine.Params(), expected);
    EXPECT_EQ(commandLine.ParamCount(), expected.size());
    EXPECT_EQ(commandLine.CommandLineStr(), c.CommandLine.arg(Program()));
}

// Commas keep empty items while runs of blanks and control characters do not: "a,,b" gives three
// items, "a , b" two. Quotes do not hold words together. In FirstOccurrenceCounts the name also
// occurs as a folder, so the split starts after that folder and the rest of the path becomes the
// first parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParseTest,
    ::testing::Values(
        TParseCase{"OnlyProgramPath", "\"/opt/qor/%1\"", {}},
        TParseCase{"ProgramPathAndBlanks", "/opt/qor/%1   \t ", {}},
        TParseCase{"EmptyText", "", {}}, TParseCase{"ProgramNameMissing", "/opt/qor/other a b", {}},
        TParseCase{"DoubleCommaGivesEmptyItem", "/opt/qor/%1 a,,b", {"a", "", "b"}},
        TParseCase{"BlanksAroundComma", "/opt/qor/%1 a , b", {"a", "b"}},
        TParseCase{"QuotedWordsSplit", "\"/opt/qor/%1\" \"two words\" x", {"two", "words", "x"}},
        TParseCase{"TrailingCommaGivesLastEmptyItem", "/opt/qor/%1 a,", {"a", ""}},
        TParseCase{"LeadingComma", "/opt/qor/%1 ,a", {"", "a"}},
        TParseCase{"ControlCharactersSeparate", "/opt/qor/%1 a\tb\r\nc", {"a", "b", "c"}},
        TParseCase{"FirstOccurrenceCounts", "/opt/%1/%1 x", {"/%1", "x"}},
        TParseCase{"NonAsciiKept", "/opt/qor/%1 Überweisung,straße", {"Überweisung", "straße"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, ProgramNameInOtherLetterCaseGivesNoParameters)
{
    // Without a lower-case letter in the name both spellings would be equal and the test would
    // prove nothing.
    ASSERT_NE(Program().toUpper(), Program());
    TCommandLine commandLine;
    commandLine.SetCommandLineStr("/opt/qor/" + Program().toUpper() + " a b");
    EXPECT_EQ(commandLine.ParamCount(), 0);
}

TEST(CommandLine, SettingAgainReplacesAllParameters)
{
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(Program() + " a b c");
    commandLine.SetCommandLineStr(Program() + " d");
    EXPECT_EQ(commandLine.Params(), QStringList{"d"});
    // A text without the program name must also clear the parameters of the call before.
    commandLine.SetCommandLineStr("elsewhere");
    EXPECT_EQ(commandLine.ParamCount(), 0);
}

TEST(CommandLine, LookupsBySubstringAndExactly)
{
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(Program() + " CommonX Mail");
    EXPECT_TRUE(commandLine.HasParam("common"));
    EXPECT_TRUE(commandLine.HasParam("MAIL"));
    EXPECT_FALSE(commandLine.HasParam("phones"));
    EXPECT_FALSE(commandLine.HasParam(""));
    // The substring lookup returns the item in lower case, "commonx" for CommonX, whereas the
    // exact lookup below returns it as written, "Mail".
    EXPECT_EQ(commandLine.GetParamByName("COMMON"), "commonx");
    EXPECT_EQ(commandLine.GetParamByName("nothing"), "");

    EXPECT_FALSE(commandLine.HasParamExact("common"));
    EXPECT_TRUE(commandLine.HasParamExact("commonx"));
    EXPECT_FALSE(commandLine.HasParamExact(""));
    EXPECT_EQ(commandLine.GetParamByNameExact("MAIL"), "Mail");
    EXPECT_EQ(commandLine.GetParamByNameExact("mai"), "");
}

TEST(CommandLine, UnicodeLetterCaseIgnored)
{
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(Program() + " ÄRGER");
    EXPECT_TRUE(commandLine.HasParam("ärg"));
    EXPECT_TRUE(commandLine.HasParamExact("ärger"));
}

TEST(CommandLine, EmptyParameterFoundOnlyExactly)
{
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(Program() + " a,,b");
    EXPECT_TRUE(commandLine.HasParamExact(""));
    // The empty text would be a substring of each item, so the substring lookup has to refuse it
    // even though an empty item is in the list.
    EXPECT_FALSE(commandLine.HasParam(""));
}

TEST(CommandLine, ParamByIndexOutsideIsEmpty)
{
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(Program() + " a b");
    EXPECT_EQ(commandLine.GetParamByIndex(0), "a");
    EXPECT_EQ(commandLine.GetParamByIndex(1), "b");
    EXPECT_EQ(commandLine.GetParamByIndex(2), "");
    EXPECT_EQ(commandLine.GetParamByIndex(-1), "");
}

TEST(CommandLine, GivenProgramNameReplacesRunningOne)
{
    TCommandLine commandLine("QorOptionsView.exe");
    commandLine.SetCommandLineStr("\"/opt/qor/QorOptionsView.exe\" phones,trunks");
    EXPECT_EQ(commandLine.Params(), (QStringList{"phones", "trunks"}));
}

TEST(CommandLine, ProcessCommandLineStartsWithProgramFile)
{
    const QString text = TCommandLine::GetProcessCommandLine();
    EXPECT_TRUE(text.startsWith('"' + GetProgramFileName() + '"')) << text.toStdString();
    // The test's own arguments come back as parameters.
    TCommandLine commandLine;
    commandLine.SetCommandLineStr(text);
    // gtest keeps the arguments as the program got them.
    QStringList arguments;
    // InitGoogleTest takes its own flags out of argv, so with a flag such as --gtest_filter the
    // argv of main would be shorter than the command line of the process.
    for (const std::string& argument : ::testing::internal::GetArgvs())
        arguments << QString::fromStdString(argument);
    // Both sides go through the same splitting, so an argument with blanks or commas falls into
    // the same pieces on each. mid(1) drops the program path.
    EXPECT_EQ(commandLine.Params(), TCommandLine::SplitCommaText(arguments.mid(1).join(' ')));
}
