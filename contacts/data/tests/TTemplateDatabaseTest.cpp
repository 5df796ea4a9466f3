/*
 * Checks that each database template can serve as a fresh database: an intact file with the
 * expected schema and settings, no contact data, and complete reference rows. The suite takes the
 * template's file name as its parameter, and SetUp opens a read-only connection for each test, so
 * the tests share no state and can run in any order. Pictures are read through PngOf, which turns
 * missing or undecodable data into a null image that the tests then reject.
 */
#include "TContactsSchema.h"
#include "TExpectedSchema.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
// Decodes at once, because the blob's memory belongs to the statement and is valid only until its
// next step.
QImage PngOf(const SQLite::Column& aColumn)
{
    QImage image;
    if (aColumn.isBlob())
        image.loadFromData(static_cast<const uchar*>(aColumn.getBlob()), aColumn.getBytes(), "PNG");
    return image;
}

// A table name can't be bound as a parameter, so it is put into the statement as a quoted
// identifier.
int CountRows(SQLite::Database& aDatabase, const std::string& aTable)
{
    return aDatabase.execAndGet("SELECT count(*) FROM \"" + aTable + "\"").getInt();
}

// Both templates are checked alike: the default database starts with the same
// reference rows as the empty one.
class TemplateDatabaseTest : public ::testing::TestWithParam<const char*>
{
protected:
    static std::string FileName() { return std::string(QOR_TEMPLATES_DIR "/") + GetParam(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // FDatabase.
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(FileName()))) << FileName();
        FDatabase = std::make_unique<SQLite::Database>(FileName(), SQLite::OPEN_READONLY);
    }

    std::unique_ptr<SQLite::Database> FDatabase;
};
} // namespace

// These settings are stored in the file itself, so a copy of the template inherits them. The
// auto_vacuum value 2 is SQLite's incremental mode.
TEST_P(TemplateDatabaseTest, IsAnIntactSQLiteFileWithTheWholeSchema)
{
    EXPECT_EQ(FDatabase->execAndGet("PRAGMA integrity_check").getString(), "ok");
    // A single file is copied around as the database: no write-ahead log.
    EXPECT_NE(FDatabase->execAndGet("PRAGMA journal_mode").getString(), "wal");
    // Pages of 16 KiB keep the rewrite of the search cache at every start cheap.
    EXPECT_EQ(FDatabase->execAndGet("PRAGMA page_size").getInt(), 16384);
    // Free pages can be given back: a rebuilt search cache leaves none behind.
    EXPECT_EQ(FDatabase->execAndGet("PRAGMA auto_vacuum").getInt(), 2);
    ExpectSchemaMatches(*FDatabase);
}

TEST_P(TemplateDatabaseTest, HoldsNoPeopleAndNothingOfThem)
{
    // States and cities must be empty too, while countries come filled;
    // CountriesCarryNamesCodesAndFlags asks for more than 200 of them.
    for (const char* table : {"contacts", "companies", "phone_numbers", "netstuff", "addresses",
                              "contact_notes", "contact_categories", "contact_categories_combo",
                              "fulltextsearch", "states_areas", "cities"})
        EXPECT_EQ(CountRows(*FDatabase, table), 0) << table;
}

TEST_P(TemplateDatabaseTest, EveryNamedRowExistsOnceWithA16x16Picture)
{
    for (const auto& row : TContactsSchema::NamedRows)
    {
        SCOPED_TRACE(std::string(row.Table) + " " + row.Name);
        SQLite::Statement query(*FDatabase, std::string("SELECT picture FROM ") + row.Table +
                                                " WHERE name = ?");
        query.bind(1, row.Name);
        // Fatal, because there is no column to read without a row.
        ASSERT_TRUE(query.executeStep());
        const QImage picture = PngOf(query.getColumn(0));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_TRUE(picture.hasAlphaChannel());
        // A second row would mean that the name is in the table twice. This step ends the validity
        // of the blob, which is decoded by now.
        EXPECT_FALSE(query.executeStep()) << "found twice";
    }
}

TEST_P(TemplateDatabaseTest, PicturesAreValidAndDistinct)
{
    // Shared by all four tables, so a picture that is used in two different tables counts as a
    // duplicate too.
    std::set<std::string> seen;
    int pictures = 0;
    for (const char* table :
         {"phone_types", "item_types", "netstuff_types", "contact_category_pictures"})
    {
        SQLite::Statement query(*FDatabase, std::string("SELECT name, picture FROM ") + table);
        while (query.executeStep())
        {
            const std::string name = query.getColumn(0).getString();
            SCOPED_TRACE(std::string(table) + " " + name);
            EXPECT_FALSE(name.empty());
            const QImage picture = PngOf(query.getColumn(1));
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(16, 16));
            // Something is drawn, and not the whole square.
            const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
            // Counts the pixels that are more than half opaque. Of 256 pixels, 21 to 255 must be,
            // which rejects both an almost blank picture and a filled square.
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += qAlpha(argb.pixel(x, y)) > 128;
            EXPECT_GT(opaque, 20);
            EXPECT_LT(opaque, 256);
            // Compares the stored bytes, not the pixels: the same drawing encoded in another way
            // would count as distinct.
            EXPECT_TRUE(seen.insert(query.getColumn(1).getString()).second) << "same picture";
            ++pictures;
        }
    }
    EXPECT_GE(CountRows(*FDatabase, "contact_category_pictures"), 4);
    EXPECT_EQ(pictures, static_cast<int>(seen.size()));
}

TEST_P(TemplateDatabaseTest, CountriesCarryNamesCodesAndFlags)
{
    EXPECT_GT(CountRows(*FDatabase, "countries"), 200);

    struct TKnown
    {
        const char* ShortCode;
        const char* Name;
        const char* PhoneCode;
    };
    // A few rows with known content, among them phone codes of one, two and three digits.
    for (const TKnown& known : {TKnown{"DE", "Germany", "49"}, TKnown{"US", "United States", "1"},
                                TKnown{"GB", "United Kingdom", "44"},
                                TKnown{"BO", "Bolivia", "591"}, TKnown{"HR", "Croatia", "385"}})
    {
        SCOPED_TRACE(known.ShortCode);
        SQLite::Statement query(*FDatabase, "SELECT name, phone_code, flag_small, flag_big "
                                            "FROM countries WHERE short_code = ?");
        query.bind(1, known.ShortCode);
        ASSERT_TRUE(query.executeStep());
        EXPECT_EQ(query.getColumn(0).getString(), known.Name);
        EXPECT_EQ(query.getColumn(1).getString(), known.PhoneCode);
        const QImage small = PngOf(query.getColumn(2));
        const QImage big = PngOf(query.getColumn(3));
        // A null image has the size 0 x 0, so this also fails for a flag that is missing or can't
        // be decoded.
        EXPECT_EQ(small.size(), QSize(16, 11));
        EXPECT_EQ(big.size(), QSize(32, 22));
        EXPECT_FALSE(query.executeStep()) << "short code twice";
    }

    // Every row fits its columns and can be found by its codes.
    SQLite::Statement all(*FDatabase, "SELECT name, phone_code, short_code FROM countries");
    std::set<std::string> shortCodes;
    while (all.executeStep())
    {
        const QString name = QString::fromStdString(all.getColumn(0).getString());
        const QString phone = QString::fromStdString(all.getColumn(1).getString());
        const QString shortCode = QString::fromStdString(all.getColumn(2).getString());
        SCOPED_TRACE(shortCode.toStdString());
        EXPECT_FALSE(name.isEmpty());
        // Counted in UTF-16 units after decoding, not in UTF-8 bytes, so an accented letter
        // doesn't count twice.
        EXPECT_LE(name.size(), 50);
        // One to five digits without a plus sign or a leading zero: "49" passes, "+49" and "049"
        // don't.
        EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{0,4}$").match(phone).hasMatch())
            << phone.toStdString();
        EXPECT_TRUE(QRegularExpression("^[A-Z]{2}$").match(shortCode).hasMatch());
        EXPECT_TRUE(shortCodes.insert(shortCode.toStdString()).second) << "short code twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateDatabaseTest,
                         ::testing::Values("qor_empty.ABS", "qor_default.ABS"),
                         [](const auto& aInfo) {
                             // Skips "qor_" and compares the next five characters: "empty" for the
                             // one file, "defau" for the other. The file name can't be the test
                             // name itself, since GoogleTest allows no dot there.
                             return std::string(aInfo.param).substr(4, 5) == "empty" ? "Empty"
                                                                                     : "Default";
                         });
