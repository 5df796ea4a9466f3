/*
 * Builds country catalogues from a small JSON list and a folder of two plain flags, and checks the
 * rows and the notes that come out. Each test writes its list into the fixture's temporary folder,
 * hands both paths to the constructor and then looks rows up by short code. Entries that cannot be
 * used must be missing from the rows and named in the notes, while a list that cannot be read at
 * all must throw.
 */
#include "TCountryCatalog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A small ISO list and flag folder of the test's own.
class CountryCatalogTest : public ::testing::Test
{
protected:
    // Every call writes the same iso.json, so a second list in one test replaces the first. The
    // file is closed when the function returns, which is before a catalogue reads it.
    QString WriteList(const QByteArray& aJson)
    {
        const QString name = FDir.filePath("iso.json");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aJson);
        return name;
    }

    // Only DE and BO get a picture, under lower-case names; a list with any other code exercises
    // the case without a flag.
    QString FlagsDir()
    {
        const QString dir = FDir.filePath("flags");
        QDir().mkpath(dir);
        QImage flag(16, 11, QImage::Format_ARGB32);
        flag.fill(Qt::red);
        flag.save(dir + "/de.png");
        flag.fill(Qt::blue);
        flag.save(dir + "/bo.png");
        return dir;
    }

    QTemporaryDir FDir;
};

// The result points at the row itself and is no copy, so the catalogue has to outlive it. An
// unknown code gives nullptr, which tests use to show that an entry was left out.
const TCountryRecord* Find(const TCountryCatalog& aCatalog, const char* aShortCode)
{
    for (const auto& country : aCatalog.Countries())
        if (country.ShortCode == aShortCode)
            return &country;
    return nullptr;
}

bool NoteMentions(const TCountryCatalog& aCatalog, const QString& aText)
{
    for (const QString& note : aCatalog.Notes())
        if (note.contains(aText))
            return true;
    return false;
}
} // namespace

TEST_F(CountryCatalogTest, ReadsNamesCodesAndFlagsSortedByName)
{
    // The entries stand in reverse of the expected order, so the sorting has to do the work.
    // Bolivia also carries a common_name, which is expected in place of the long formal name.
    const QString list = WriteList(R"({"3166-1": [
        {"alpha_2": "DE", "name": "Germany"},
        {"alpha_2": "BO", "name": "Bolivia, Plurinational State of", "common_name": "Bolivia"},
        {"alpha_2": "AX", "name": "Åland Islands"}
    ]})");
    const TCountryCatalog catalog(list, FlagsDir());

    ASSERT_EQ(catalog.Countries().size(), 3u);
    EXPECT_EQ(catalog.Countries()[0].Name, "Åland Islands"); // collated, not by code point
    EXPECT_EQ(catalog.Countries()[1].Name, "Bolivia");
    EXPECT_EQ(catalog.Countries()[2].Name, "Germany");

    const TCountryRecord* germany = Find(catalog, "DE");
    ASSERT_NE(germany, nullptr);
    // The JSON holds no calling codes, so this one comes from the catalogue's own side.
    EXPECT_EQ(germany->PhoneCode, "49");
    QImage small, big;
    ASSERT_TRUE(small.loadFromData(germany->FlagSmall, "PNG"));
    ASSERT_TRUE(big.loadFromData(germany->FlagBig, "PNG"));
    EXPECT_EQ(small.size(), QSize(16, 11));
    // The big flag is the 16 by 11 source doubled, 32 by 22. Its last pixel, at 31,21, must still
    // be red, which shows the picture is filled to the corner.
    EXPECT_EQ(big.size(), QSize(32, 22));
    EXPECT_EQ(big.pixelColor(31, 21), QColor(Qt::red));

    // No flag file: the row stays, without pictures, and the build log says so.
    const TCountryRecord* aland = Find(catalog, "AX");
    ASSERT_NE(aland, nullptr);
    EXPECT_EQ(aland->PhoneCode, "358");
    EXPECT_TRUE(aland->FlagSmall.isEmpty());
    EXPECT_TRUE(NoteMentions(catalog, "no flag for AX"));
}

TEST_F(CountryCatalogTest, NamesLongerThanTheColumnAreNeverCut)
{
    // 51 characters is one more than a name may have. The text goes in for both %1 marks, so DE
    // can fall back on its official_name while FR has nothing else.
    const QString tooLong(51, QChar('x'));
    const QString list = WriteList(QString(R"({"3166-1": [
        {"alpha_2": "DE", "name": "%1", "official_name": "Germany"},
        {"alpha_2": "FR", "name": "%1"}
    ]})")
                                       .arg(tooLong)
                                       .toUtf8());
    const TCountryCatalog catalog(list, FlagsDir());

    // A shorter name of the entry takes the place of one that does not fit ...
    ASSERT_EQ(catalog.Countries().size(), 1u);
    EXPECT_EQ(catalog.Countries()[0].Name, "Germany");
    // ... and an entry with no fitting name is left out and reported.
    EXPECT_TRUE(NoteMentions(catalog, "left out FR"));
}

TEST_F(CountryCatalogTest, RegionsWithoutACallingCodeAreLeftOutAndReported)
{
    const QString list = WriteList(R"({"3166-1": [
        {"alpha_2": "AQ", "name": "Antarctica"},
        {"alpha_2": "DE", "name": "Germany"}
    ]})");
    const TCountryCatalog catalog(list, FlagsDir());
    EXPECT_EQ(Find(catalog, "AQ"), nullptr);
    EXPECT_NE(Find(catalog, "DE"), nullptr);
    EXPECT_TRUE(NoteMentions(catalog, "left out AQ Antarctica: no calling code"));
}

TEST_F(CountryCatalogTest, AnUnreadableListRaises)
{
    // Three different failures: no file at all, text that is not JSON, and sound JSON that lacks
    // the "3166-1" list.
    EXPECT_THROW(TCountryCatalog(FDir.filePath("missing.json"), FlagsDir()), std::runtime_error);
    EXPECT_THROW(TCountryCatalog(WriteList("{not json"), FlagsDir()), std::runtime_error);
    EXPECT_THROW(TCountryCatalog(WriteList(R"({"3166-2": []})"), FlagsDir()), std::runtime_error);
}
