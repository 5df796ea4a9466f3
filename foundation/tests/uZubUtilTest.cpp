/*
 * Checks the general helpers for text, dates, ids, file search and running programs. The text,
 * date and id tests compare plain results, while the file and program tests work in temporary
 * folders. ExecAndWait reports success as its return value and leaves details in the last error
 * code, which the tests set to 0 first where they rely on it. A program's exit code appears there
 * as 8192 plus the code, so exit 3 gives 8195.
 */
#include "uZubUtil.h"
#include "EConvertError.h"
#include "uLastError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>
#include <thread>

#include <unistd.h>

namespace
{
auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

struct TSplitCase
{
    const char* Name;
    QString Text;
    QString Delimiters;
    QStringList Expected;
};

class SplitWordsTest : public ::testing::TestWithParam<TSplitCase>
{
};

// Unlike mkpath, this makes no folders; the parent has to exist already.
void Touch(const QString& aFile)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << aFile.toStdString();
}
} // namespace

TEST_P(SplitWordsTest, Splits)
{
    const TSplitCase& c = GetParam();
    EXPECT_EQ(SplitWords(c.Text, c.Delimiters), c.Expected);
}

// An empty delimiter string selects the default set, which includes blank, comma and semicolon.
// Quotes both protect delimiters and separate words: ab"c d"e gives ab, then "c d" with its
// quotes, then e. An unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitWordsTest,
    ::testing::Values(
        TSplitCase{"DefaultDelimitersGiveWordsOnly",
                   "one, two;three  four",
                   "",
                   {"one", "two", "three", "four"}},
        TSplitCase{"RunsOfDelimitersGiveNoEmptyWords", ";;a;;;b;", ";", {"a", "b"}},
        TSplitCase{"QuotedPartIsOneWordWithQuotes", "a \"b c\" d", "", {"a", "\"b c\"", "d"}},
        TSplitCase{"QuoteEndsWordBeforeIt", "ab\"c d\"e", "", {"ab", "\"c d\"", "e"}},
        TSplitCase{"QuoteAfterGap", "a;\"b;c\"", ";", {"a", "\"b;c\""}},
        TSplitCase{"UnclosedQuoteKeptWithItsQuote", "a \"b c", "", {"a", "\"b c"}},
        TSplitCase{"EmptyQuotes", "\"\"", "", {"\"\""}},
        TSplitCase{"OwnDelimitersOnly", "a b;c", ";", {"a b", "c"}},
        TSplitCase{"NonAsciiDelimiter", "a§b", "§", {"a", "b"}},
        TSplitCase{"EmptyText", "", "", {}}),
    CaseName);

TEST(ZubUtil, AppendAndQuotes)
{
    EXPECT_EQ(AppendSpaceIfNotEmpty("a"), "a ");
    EXPECT_EQ(AppendSpaceIfNotEmpty(""), "");
    EXPECT_EQ(AppendCommaIfNotEmpty("a"), "a, ");
    EXPECT_EQ(AppendCommaIfNotEmpty(""), "");
    EXPECT_EQ(ReplaceQuotesWithSpaces("\"a\"b"), " a b");
    EXPECT_EQ(RemoveQuotesAndCommas("\"a,b\",c"), "abc");
}

TEST(ZubUtil, RemoveLastWord)
{
    // A single word is trimmed but not removed; only a word with another before it goes.
    EXPECT_EQ(RemoveLastWord("  single  "), "single");
    EXPECT_EQ(RemoveLastWord("John Smith "), "John");
    EXPECT_EQ(RemoveLastWord("a b c"), "a b");
    EXPECT_EQ(RemoveLastWord(""), "");
}

TEST(ZubUtil, TruncateCountsCharacters)
{
    EXPECT_EQ(TruncateString("abcdef", 3), "abc");
    EXPECT_EQ(TruncateString("ab", 3), "ab");
    EXPECT_EQ(TruncateString("ab", 0), "");
    EXPECT_EQ(TruncateString("ab", -1), "");
    // A character outside the basic plane is one character, never half.
    EXPECT_EQ(TruncateString(QString::fromUtf8("a😀b"), 2), QString::fromUtf8("a😀"));
    EXPECT_EQ(TruncateAnsiString("abcdef", 4), QByteArray("abcd"));
    // The limit counts characters, not bytes: the four characters of "Grüß" take six bytes in
    // UTF-8.
    EXPECT_EQ(TruncateAnsiString("Grüße", 4), QByteArray("Grüß"));
    EXPECT_EQ(TruncateAnsiString("Grüße", 10), QByteArray("Grüße"));
}

TEST(ZubUtil, TrimsCodesUpTo32)
{
    QString s = QStringLiteral("\t a b \r\n");
    TrimLeftInPlace(s);
    EXPECT_EQ(s, "a b \r\n");
    TrimRightInPlace(s);
    EXPECT_EQ(s, "a b");
    s = QString::fromUtf8("\x01 x\u00A0 ");
    TrimInPlace(s);
    EXPECT_EQ(s, QString::fromUtf8("x\u00A0")); // a no-break space is no control character

    QByteArray bytes = "  Grüße\n";
    TrimAnsiInPlace(bytes);
    EXPECT_EQ(bytes, QByteArray("Grüße"));
    // These bytes are not valid UTF-8. They have to survive unchanged, which they would not if the
    // text were decoded and encoded again.
    QByteArray invalid = " \xff\xfe ";
    TrimLeftAnsiInPlace(invalid);
    EXPECT_EQ(invalid, QByteArray("\xff\xfe "));
    TrimRightAnsiInPlace(invalid);
    EXPECT_EQ(invalid, QByteArray("\xff\xfe"));
}

TEST(ZubUtil, Birthdays)
{
    // The default is 1 January twenty years before the given year: 2026 - 20 = 2006.
    EXPECT_EQ(GetDefaultBirthday(2026), QDate(2006, 1, 1));
    EXPECT_EQ(GetDefaultBirthday().year(), QDate::currentDate().year() - 20);
    // Near enough: kept.
    EXPECT_EQ(GetValidBirthday(QDate(1900, 5, 17), 2026), QDate(1900, 5, 17));
    // Exactly 150 years back is still accepted; 1875, at 151 years, is not.
    EXPECT_EQ(GetValidBirthday(QDate(1876, 5, 17), 2026), QDate(1876, 5, 17));
    // Too far back or ahead: the year moves, month and day stay.
    EXPECT_EQ(GetValidBirthday(QDate(1875, 5, 17), 2026), QDate(2006, 5, 17));
    EXPECT_EQ(GetValidBirthday(QDate(2200, 12, 31), 2026), QDate(2006, 12, 31));
    // 29 February 1804 in a year without one gives the default, else stays 29 February.
    EXPECT_EQ(GetValidBirthday(QDate(1804, 2, 29), 2026), QDate(2006, 1, 1));
    EXPECT_EQ(GetValidBirthday(QDate(1804, 2, 29), 2028), QDate(2008, 2, 29));
    // An invalid date has no month and day to keep, so the whole default is used.
    EXPECT_EQ(GetValidBirthday(QDate(), 2026), QDate(2006, 1, 1));
}

TEST(ZubUtil, IntArrayToSQLList)
{
    EXPECT_EQ(IntArrayToSQLList({5}), "(5)");
    EXPECT_EQ(IntArrayToSQLList({1, 2, 3}), "(1,2,3)");
    EXPECT_EQ(IntArrayToSQLList({-7, 0}), "(-7,0)");
    // An empty list gives empty text, not "()", so a caller building an IN clause has to handle
    // that case itself.
    EXPECT_EQ(IntArrayToSQLList({}), "");
}

TEST(ZubUtil, VarToID)
{
    EXPECT_EQ(VarToID(QVariant()), -1);
    // A null value that still carries a type counts as no id, just like an empty variant.
    EXPECT_EQ(VarToID(QVariant(QMetaType::fromType<int>())), -1);
    EXPECT_EQ(VarToID(QVariant(42)), 42);
    EXPECT_EQ(VarToID(QVariant(qlonglong(-3))), -3);
    EXPECT_EQ(VarToID(QVariant("17")), 17);
    EXPECT_THROW(VarToID(QVariant("abc")), EConvertError);
    // 2 to the power of 40 doesn't fit in an int; it has to throw instead of being cut down to a
    // wrong id.
    EXPECT_THROW(VarToID(QVariant(qlonglong(1) << 40)), EConvertError);
}

TEST(ZubUtil, FindFilesMatchesMaskIgnoringCase)
{
    QTemporaryDir dir;
    for (const char* name : {"qor_20260101-101010.ABS", "qor_20250101-101010.abs", "qor.ABS",
                             ".hidden-1.abs", "other.txt"})
        Touch(dir.path() + "/" + name);
    QDir(dir.path()).mkdir("qor_x-y.abs"); // a folder is never listed
    QStringList found = FindFiles(dir.path(), "qor_*-*.abs", false);
    // The order of files within a folder is not part of what is tested here, so both sides are
    // compared sorted.
    found.sort();
    EXPECT_EQ(found, (QStringList{dir.path() + "/qor_20250101-101010.abs",
                                  dir.path() + "/qor_20260101-101010.ABS"}));
    // The five files include the hidden one, while the folder is left out. The trailing slash on
    // the path is accepted too.
    EXPECT_EQ(FindFiles(dir.path() + "/", "*.*", false).size(), 5);
    // The question mark also matches a leading dot.
    EXPECT_EQ(FindFiles(dir.path(), "?hidden*", false), QStringList{dir.path() + "/.hidden-1.abs"});
    EXPECT_TRUE(FindFiles(dir.path() + "/missing", "*.*", true).isEmpty());
}

TEST(ZubUtil, FindFilesRecursesDepthFirstSkippingHiddenAndLinkedFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    QDir().mkpath(root + "a/deep");
    QDir().mkpath(root + ".secret");
    Touch(root + "top.txt");
    Touch(root + "a/one.txt");
    Touch(root + "a/deep/two.txt");
    Touch(root + ".secret/three.txt");
    // A link back up the tree must not make the search go round for ever.
    ASSERT_EQ(
        ::symlink(root.toLocal8Bit().constData(), (root + "a/loop").toLocal8Bit().constData()), 0);
    // Files of a folder come before those of its subfolders. Following the link would find top.txt
    // again under a/loop, so exactly three results show that it was skipped, and .secret with it.
    const QStringList found = FindFiles(root, "*.txt", true);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], root + "top.txt");
    EXPECT_EQ(found[1], root + "a/one.txt");
    EXPECT_EQ(found[2], root + "a/deep/two.txt");
    EXPECT_EQ(FindFiles(root, "*.txt", false), QStringList{root + "top.txt"});
}

TEST(ZubUtil, ExecAndWaitReportsExitCode)
{
    SetLastErrorCode(0);
    EXPECT_TRUE(ExecAndWait("sh", "-c \"exit 0\""));
    EXPECT_EQ(GetLastErrorCode(), 0);
    EXPECT_FALSE(ExecAndWait("sh", "-c \"exit 3\""));
    EXPECT_EQ(GetLastErrorCode(), 8195);
}

TEST(ZubUtil, ExecAndWaitPassesArgumentsWithoutShell)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out.txt";
    const QString script = dir.path() + "/args.sh";
    {
        // The inner block closes the file, so its contents are on disk before the shell reads the
        // script.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writes each argument followed by a bar, which makes the boundaries between arguments
        // visible. The output path comes from the script's own location, so no extra argument is
        // needed for it.
        file.write("printf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    }
    // The $ would be expanded by a shell; here it arrives as written.
    ASSERT_TRUE(ExecAndWait("sh", '"' + script + "\" \"two words\" $HOME"));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The quotes are used up in splitting and keep "two words" together as one argument.
    EXPECT_EQ(file.readAll(), QByteArray("two words|$HOME|"));
}

TEST(ZubUtil, ExecAndWaitFindsBareNameInProgramFolder)
{
    // The instance helper lives beside the test programs and ends with 12
    // when it gets no arguments.
    SetLastErrorCode(0);
    EXPECT_FALSE(ExecAndWait("qor_instance_helper", ""));
    EXPECT_EQ(GetLastErrorCode(), 8192 + 12);
}

TEST(ZubUtil, ExecAndWaitHandlesEventsWhileTheProgramRuns)
{
    // The program ends with 0 once the waiting side made the file, with 1
    // when it gave up after ten seconds.
    QTemporaryDir dir;
    const QString made = dir.path() + "/made";
    const QString script = dir.path() + "/wait.sh";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("for i in $(seq 200); do [ -e \"$1\" ] && exit 0; sleep 0.05; done; exit 1\n");
    }
    bool ranWhileWaiting = false;
    // A zero timer fires only when events are processed. Nothing in this test does that before
    // ExecAndWait, so the file can appear only if the wait handles events; otherwise the script
    // gives up and ends with 1.
    QTimer::singleShot(0,
                       [&]
                       {
                           ranWhileWaiting = true;
                           QFile file(made);
                           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                       });
    EXPECT_TRUE(ExecAndWait("sh", '"' + script + "\" \"" + made + '"'));
    EXPECT_TRUE(ranWhileWaiting);
}

TEST(ZubUtil, ExecAndWaitOfMissingProgramFails)
{
    SetLastErrorCode(0);
    EXPECT_FALSE(ExecAndWait("/nonexistent/program", ""));
    // The code was cleared before the call, so a non-zero value must come from the failed start.
    // Its exact number is left open.
    EXPECT_NE(GetLastErrorCode(), 0);
}

TEST(ZubUtil, LastErrorIsPerThread)
{
    SetLastErrorCode(0);
    // A value that no outcome here produces, so a worker that never stored its result would be
    // noticed.
    int seenInThread = -1;
    std::thread worker(
        [&]
        {
            ExecAndWait("sh", "-c \"exit 5\"");
            seenInThread = GetLastErrorCode();
        });
    // Joining first makes sure the worker has finished writing seenInThread. Its 8197 is 8192 + 5,
    // while this thread keeps the 0 it set.
    worker.join();
    EXPECT_EQ(seenInThread, 8197);
    EXPECT_EQ(GetLastErrorCode(), 0);
}
