/*
 * Writes small template databases and opens them again with SQLite to see what was stored. The
 * tests cover a second write over an existing file, a name too wide for its column and a name that
 * just fits. After a rewrite or a failed write the folder must hold the one database file and
 * nothing beside it.
 */
#include "TTemplateWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace
{
// One country row in which only the name varies; the two empty braces leave both flags unset.
TTemplateContent SmallContent(const QString& aCountryName)
{
    TTemplateContent content;
    content.PhoneTypes = TReferenceRows::PhoneTypes();
    content.Countries = {{aCountryName, "49", "DE", {}, {}}};
    return content;
}

// Opening read-only keeps the count from creating a missing file. The table name is pasted into
// the SQL as it is, so pass only fixed names.
int CountRows(const QString& aFile, const char* aTable)
{
    SQLite::Database database(aFile.toStdString(), SQLite::OPEN_READONLY);
    return database.execAndGet(std::string("SELECT count(*) FROM ") + aTable).getInt();
}

class TemplateWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString FFile = FDir.filePath("qor_empty.ABS");
};
} // namespace

TEST_F(TemplateWriterTest, RewritingReplacesTheWholeFile)
{
    TTemplateWriter::Write(FFile, SmallContent("Germany"));
    TTemplateWriter::Write(FFile, SmallContent("Deutschland"));
    SQLite::Database database(FFile.toStdString(), SQLite::OPEN_READONLY);
    // group_concat joins all names with commas, so a row left from the first write would show
    // beside the new one.
    EXPECT_EQ(database.execAndGet("SELECT group_concat(name) FROM countries").getString(),
              "Deutschland");
    EXPECT_EQ(database.execAndGet("SELECT count(*) FROM phone_types").getInt(), 3);
    // A country without a flag stores none, not an empty picture.
    EXPECT_TRUE(database.execAndGet("SELECT flag_small FROM countries").isNull());
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"qor_empty.ABS"});
}

TEST_F(TemplateWriterTest, TextWiderThanItsColumnFailsAndKeepsTheOldFile)
{
    TTemplateWriter::Write(FFile, SmallContent("Germany"));
    try
    {
        TTemplateWriter::Write(FFile, SmallContent(QString(51, QChar(u'ä'))));
        // FAIL returns from the test, so the checks below run only after the expected exception.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("countries.name holds at most 50"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(CountRows(FFile, "countries"), 1);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"qor_empty.ABS"});
}

// In UTF-8 the name takes 100 bytes, so a limit counted in bytes would refuse it.
TEST_F(TemplateWriterTest, WidthCountsCharactersNotBytes)
{
    // 50 two-byte characters fit a column of 50.
    EXPECT_NO_THROW(TTemplateWriter::Write(FFile, SmallContent(QString(50, QChar(u'ä')))));
    EXPECT_EQ(CountRows(FFile, "countries"), 1);
}
