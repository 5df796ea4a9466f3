/*
 * Runs each text through the anchors and through the search cache and expects the same row count,
 * name count and first ids. The sample book is filled and the cache built once for the whole
 * suite; the anchors read the finished cache table, so they come last. One test asks the full-text
 * indexes, the other the LIKE scan, and both end in the same comparison.
 */
#include "TSearchAnchors.h"

#include "TContactsTestDatabase.h"
#include "TSampleContacts.h"
#include "TSearchCache.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace
{
// The benchmarks' SQLite anchors must find what the search cache finds, or
// their times compare unlike work.
class SearchAnchorsTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        FDb = new TContactsTestDatabase;
        TSampleContacts::TCounts counts;
        counts.Contacts = 4000;
        counts.Numbers = 8000;
        TSampleContacts::Fill(FDb->FileName(), counts);
        FCache = new TSearchCache(FDb->Database());
        FCache->Rebuild();
        FAnchors = new TSearchAnchors(FDb->FileName());
    }
    static void TearDownTestSuite()
    {
        // In reverse of the making: the cache works on the database object's connection, so the
        // database goes last.
        delete FAnchors;
        delete FCache;
        delete FDb;
    }

    static void ExpectSameAsCache(const QString& aText, const TSearchAnchors::TAnswer& aAnswer)
    {
        const TSearchIndex::TFound found = FCache->Find(aText);
        EXPECT_EQ(aAnswer.Rows, int(found.Rows.size()));
        EXPECT_EQ(aAnswer.Names, found.NameCount);
        std::vector<qint64> shown;
        // The list ends at the lesser of the two bounds: 3 rows found give 3 ids, 120 give 50.
        for (size_t i = 0; i < found.Rows.size() && i < size_t(TSearchAnchors::Shown); ++i)
            shown.push_back(FCache->Index().Value(found.Rows[i], TSearchIndex::colID).toLongLong());
        EXPECT_EQ(aAnswer.ShownIDs, shown);
    }

    // Static, as GoogleTest makes a new fixture object for each test.
    static inline TContactsTestDatabase* FDb = nullptr;
    static inline TSearchCache* FCache = nullptr;
    static inline TSearchAnchors* FAnchors = nullptr;
};

TEST_P(SearchAnchorsTest, FullTextIndexFindsWhatTheCacheFinds)
{
    const QString text = QString::fromUtf8(GetParam());
    const TSearchAnchors::TAnswer answer = FAnchors->FullText(text);
    // A scan would find the same rows, so the comparison alone would not show that the index was
    // passed over.
    EXPECT_FALSE(answer.Scanned);
    ExpectSameAsCache(text, answer);
}

TEST_P(SearchAnchorsTest, ScanFindsWhatTheCacheFinds)
{
    const QString text = QString::fromUtf8(GetParam());
    ExpectSameAsCache(text, FAnchors->Scan(text));
}

// Letters whose case SQLite's own LIKE does not fold, one and two
// characters (which no trigram holds), digits, names and nothing.
INSTANTIATE_TEST_SUITE_P(Texts, SearchAnchorsTest,
                         ::testing::Values("ü", "Ü", "ø", "Ø", "И", "и", "a", "E", "5", "0", "an",
                                           "öz", "ов", "08", "55", "Σο", "ber", "Müller", "ANNA",
                                           "Иван", "σοφ", "gmbh", "0815", "4711", "12345", "zzq"),
                         [](const auto& aInfo)
                         {
                             // Letters outside ASCII by their code points.
                             std::string name;
                             // By code point, so "öz" becomes "_uf6z"; test names must be unique
                             // and hold only ASCII letters, digits and underscores.
                             for (char32_t c : QString::fromUtf8(aInfo.param).toUcs4())
                                 name += c < 128 && std::isalnum(int(c))
                                             ? std::string(1, char(c))
                                             : "_u" + QString::number(uint(c), 16).toStdString();
                             return name;
                         });
} // namespace
