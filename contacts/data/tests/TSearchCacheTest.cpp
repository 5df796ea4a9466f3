#include "EDatabaseError.h"
#include "TSearchCacheFixture.h"
#include "TSearchCacheSource.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace
{
TEST_F(SearchCacheTest, RowsCarryComposedNamesNumbersCodesAndPictures)
{
    const int country = int(
        FDb.Exec("INSERT INTO countries (name, phone_code, short_code) VALUES ('T', '38', 'T')"));
    const int state =
        int(FDb.Exec("INSERT INTO states_areas (name, phone_code) VALUES ('S', '77')"));
    const int alpha = int(FDb.Exec("INSERT INTO cities (name, phone_code) VALUES ('Alpha', '1')"));
    const int beta = int(
        FDb.Exec("INSERT INTO cities (name, state_area_id) VALUES ('Beta', :s)", {{"s", state}}));
    const int acme = int(FDb.Exec("INSERT INTO companies (name) VALUES ('Acme GmbH')"));
    const int peterCo = int(FDb.Exec("INSERT INTO companies (name) VALUES ('Peter & Co')"));
    const int business = TypeID("item_types", "Business");
    const int mobile = TypeID("phone_types", "Mobile");

    const int anna = AddContact("Anna", "Smith", "Maria", "Annie", acme);
    const int full = AddNumber(anna, "456", "12", country, alpha, business, mobile);
    AddNumber(anna, "456", {}, country);
    AddNumber(anna, "789", {}, {}, alpha);
    // The city has no code of its own; its state's code is not used here.
    AddNumber(anna, "111", {}, {}, beta);
    const int peter = AddContact("Peter", {}, {}, {}, peterCo);

    FCache.Rebuild();
    const TSearchResult all = Search(FCache, "%");
    ASSERT_EQ(all.ItemCount, 5);
    EXPECT_EQ(all.NameCount, 2);
    EXPECT_EQ(Names(all), QStringList({"Peter", "Smith, Anna, Maria, Annie, Acme GmbH",
                                       "Smith, Anna, Maria, Annie, Acme GmbH",
                                       "Smith, Anna, Maria, Annie, Acme GmbH",
                                       "Smith, Anna, Maria, Annie, Acme GmbH"}));

    // The person without numbers: empty number, empty full number text.
    const TSearchRow& none = all.Rows[0];
    EXPECT_EQ(none.ContactID, peter);
    EXPECT_EQ(none.CompanyID, peterCo);
    EXPECT_TRUE(none.Number.isEmpty());
    EXPECT_EQ(none.FullNumber, "");
    EXPECT_EQ(none.NumberID, -1);
    EXPECT_EQ(none.ItemTypeID, -1);
    EXPECT_TRUE(none.PhoneTypePicture.isEmpty());

    QStringList fullNumbers;
    for (const TSearchRow& row : all.Rows)
        fullNumbers << row.FullNumber;
    // Under a name the numbers without an item type come first.
    EXPECT_EQ(Numbers(all), QStringList({"", "111", "456", "789", "456 (12)"}));
    EXPECT_EQ(fullNumbers, QStringList({"", "111", "+38456", " (1)789", "+38 (1)456"}));

    const TSearchRow& withAll = all.Rows[4];
    EXPECT_EQ(withAll.NumberID, full);
    EXPECT_EQ(withAll.ContactID, anna);
    EXPECT_EQ(withAll.CompanyID, acme);
    EXPECT_EQ(withAll.CountryCode, "38");
    EXPECT_EQ(withAll.AreaCode, "1");
    EXPECT_EQ(withAll.ItemTypeID, business);
    EXPECT_EQ(withAll.PhoneTypeID, mobile);
    EXPECT_EQ(withAll.ItemTypePicture, Picture("item_types", business));
    EXPECT_EQ(withAll.PhoneTypePicture, Picture("phone_types", mobile));
    EXPECT_FALSE(withAll.PhoneTypePicture.isEmpty());
    EXPECT_TRUE(all.Rows[1].AreaCode.isEmpty());
}

TEST_F(SearchCacheTest, LongNamesAreCutToTheColumnWidth)
{
    const int company = int(
        FDb.Exec("INSERT INTO companies (name) VALUES (:n)", {{"n", QString(50, QChar(u'ü'))}}));
    AddContact("Zoë", "Müller-Lüdenscheidt", {}, {}, company);
    FCache.Rebuild();
    const TSearchResult found = Search(FCache, "zoë");
    ASSERT_EQ(found.ItemCount, 1);
    EXPECT_EQ(found.Rows[0].Name.size(), 50);
    EXPECT_TRUE(found.Rows[0].Name.startsWith("Müller-Lüdenscheidt, Zoë, üü"));
}

// The rows as one statement composes them from the live tables: the reference
// the build must equal, column by column (NULL and empty text apart). The
// picture columns stay empty: the rows name their types, whose pictures the
// cache takes from the type tables.
const char ReferenceRowsSQL[] = R"(SELECT
    substr(CASE WHEN length(c.lastname) > 0 THEN c.lastname || ', ' ELSE '' END
        || coalesce(c.name, '')
        || CASE WHEN length(c.middlename) > 0 THEN ', ' || c.middlename ELSE '' END
        || CASE WHEN length(c.nickname) > 0 THEN ', ' || c.nickname ELSE '' END
        || CASE WHEN length(co.name) > 0
                 AND (coalesce(length(c.name), 0) = 0 OR instr(co.name, c.name) = 0)
            THEN ', ' || co.name ELSE '' END, 1, 50),
    substr(CASE WHEN length(p.extension) > 0 THEN p.number || ' (' || p.extension || ')'
        ELSE p.number END, 1, 30),
    substr(CASE WHEN length(cn.phone_code) > 0 THEN '+' || cn.phone_code ELSE '' END
        || CASE WHEN length(ci.phone_code) > 0 THEN ' (' || ci.phone_code || ')' ELSE '' END
        || coalesce(p.number, ''), 1, 50),
    cn.phone_code, ci.phone_code, NULL, NULL,
    c.id, c.company_id, p.id, p.item_type_id, p.phone_type_id
FROM contacts c
LEFT JOIN phone_numbers p ON p.contact_id = c.id
LEFT JOIN countries cn ON cn.id = p.country_id
LEFT JOIN cities ci ON ci.id = p.city_id
LEFT JOIN companies co ON co.id = c.company_id
ORDER BY c.id, p.id)";

// Every row of a statement, each value with its storage class.
QStringList RowTexts(TContactsTestDatabase& aDb, const QString& aSQL)
{
    TABSQuery query(&aDb.Database());
    query.SetSQL(aSQL);
    query.Open();
    QStringList rows;
    for (int row = 0; row < query.RecordCount(); ++row)
    {
        QStringList values;
        for (int field = 0; field < query.FieldCount(); ++field)
        {
            const QVariant value = query.RowValue(row, field);
            values << (value.isNull() ? QStringLiteral("NULL")
                                      : QString::fromLatin1(value.typeName()) + ':' +
                                            (value.typeId() == QMetaType::QByteArray
                                                 ? QString::fromLatin1(value.toByteArray().toHex())
                                                 : value.toString()));
        }
        rows << values.join(" | ");
    }
    return rows;
}

// The cache table's rows without their ids, in the order of the ids.
QStringList CacheRowTexts(TContactsTestDatabase& aDb)
{
    return RowTexts(aDb, "SELECT name, number, fullnumber, country_code, area_code, "
                         "item_type_picture, phone_type_picture, contact_id, company_id, "
                         "number_id, item_type_id, phone_type_id FROM fulltextsearch ORDER BY id");
}

// How the people lie when the cache is built.
enum class TBookShape
{
    Plain,
    // Ids spread so widely that the build reads the people in parts, on
    // connections of its own; numbers added later to people of every part.
    Spread,
    // Built within a transaction of the caller's that added people: they are
    // only seen on the caller's own connection.
    InCallersTransaction,
};

class SearchCacheBuildTest : public SearchCacheTest,
                             public ::testing::WithParamInterface<TBookShape>
{
};

TEST_P(SearchCacheBuildTest, BuildEqualsTheCompositionOfTheLiveTables)
{
    // The spread book is also long enough that its texts are made ready for
    // writing in several runs.
    if (GetParam() == TBookShape::Spread)
        FillSample(6000, 9000);
    else
        FillSample(300, 500);
    // Rows that sample data seldom has: empty texts beside missing ones,
    // characters outside the BMP at the cut, a company holding the first name,
    // codes empty or missing, numbers of nobody.
    const int emptyCode =
        int(FDb.Exec("INSERT INTO countries (name, phone_code, short_code) VALUES ('E', '', 'E')"));
    const int noCode = int(FDb.Exec("INSERT INTO cities (name) VALUES ('No Code')"));
    const int company = int(FDb.Exec("INSERT INTO companies (name) VALUES ('Jo & Partners')"));
    const QString longName = QString(24, QChar(u'x')) + QString::fromUtf8("😀😀😀");
    const int jo = AddContact("Jo", longName, "", "", company);
    AddNumber(jo, "0", "", emptyCode, noCode, 999, 998);
    AddNumber(AddContact(QString::fromUtf8("Ωmega"), {}, QString::fromUtf8("😀"), "Om"), "12",
              QString::fromUtf8("😀"), 999);
    AddContact("", {}, {}, {}, company);
    FDb.Exec("INSERT INTO phone_numbers (number, contact_id) VALUES ('77', 987654)");
    FDb.Exec("INSERT INTO phone_numbers (number) VALUES ('78')");

    std::optional<TABSTransaction> callers;
    switch (GetParam())
    {
    case TBookShape::Plain:
        break;
    case TBookShape::Spread:
    {
        TABSTransaction transaction(FDb.Database());
        QList<int> spread;
        for (int id = 10000; id < 400000; id += 997)
            spread << int(FDb.Exec("INSERT INTO contacts (id, name) VALUES (:id, :n)",
                                   {{"id", id}, {"n", QStringLiteral("Spread %1").arg(id)}}));
        // Numbers of the spread people in no order of theirs, and more for
        // the first people: a person's numbers lie apart in the table.
        for (int i = 0; i < spread.size(); ++i)
            AddNumber(spread[(i * 37) % spread.size()], QString::number(i));
        for (int person = 1; person <= 20; ++person)
            AddNumber(person, QStringLiteral("9%1").arg(person));
        transaction.Commit();
        break;
    }
    case TBookShape::InCallersTransaction:
        callers.emplace(FDb.Database());
        AddPeople(5, "Uncommitted");
        AddNumber(1, "5550001");
        break;
    }

    FCache.Rebuild();
    const QStringList built = CacheRowTexts(FDb);
    const QStringList expected = RowTexts(FDb, QString::fromLatin1(ReferenceRowsSQL));
    if (callers)
        callers->Commit();
    ASSERT_EQ(built.size(), expected.size());
    for (qsizetype row = 0; row < built.size(); ++row)
        ASSERT_EQ(built[row], expected[row]) << "row " << row;
    EXPECT_EQ(Search(FCache, "Uncommitted").ItemCount,
              GetParam() == TBookShape::InCallersTransaction ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SearchCacheBuildTest,
                         ::testing::Values(TBookShape::Plain, TBookShape::Spread,
                                           TBookShape::InCallersTransaction),
                         [](const ::testing::TestParamInfo<TBookShape>& aInfo)
                         {
                             switch (aInfo.param)
                             {
                             case TBookShape::Plain:
                                 return "Plain";
                             case TBookShape::Spread:
                                 return "Spread";
                             case TBookShape::InCallersTransaction:
                                 return "InCallersTransaction";
                             }
                             return "";
                         });

TEST_F(SearchCacheTest, RebuildReplacesEverythingAndLeavesNoWorkTables)
{
    // Tables that interrupted builds left behind: of an older version, and
    // of a build in the background whose program died.
    FDb.Exec("CREATE TABLE NewTable2 (x INTEGER)");
    FDb.Exec("CREATE TABLE fulltextsearch_build_4242_1 (x INTEGER)");
    const int anna = AddContact("Anna", "Smith");
    AddNumber(anna, "123");
    const QVariant cacheSize = FDb.Value("PRAGMA cache_size");
    FCache.Rebuild();
    // The connection's page cache is as it was before the build.
    EXPECT_EQ(FDb.Value("PRAGMA cache_size"), cacheSize);
    const qint64 firstID = Search(FCache, "anna").Rows.at(0).ID;

    FCache.Rebuild();
    const TSearchResult again = Search(FCache, "anna");
    ASSERT_EQ(again.ItemCount, 1);
    EXPECT_NE(again.Rows[0].ID, firstID);
    EXPECT_EQ(FDb.Count("fulltextsearch"), 1);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'NewTable%' OR name LIKE 'fulltextsearch_%'"),
              0);
    EXPECT_EQ(FDb.Count("sqlite_temp_master"), 0);

    FDb.Exec("DELETE FROM contacts WHERE id = :id", {{"id", anna}});
    AddNumber(AddContact("Bert", "Brown"), "555");
    FCache.Rebuild();
    EXPECT_EQ(Search(FCache, "anna").ItemCount, 0);
    EXPECT_EQ(Search(FCache, "555").ItemCount, 1);
}

// A type's picture is stored once, with the type: the rows name their types,
// and the rows the cache gives carry the type's picture, also when they are
// read back from a table another connection built.
TEST_F(SearchCacheTest, RowsTakeTheirPicturesFromTheirTypes)
{
    const int business = TypeID("item_types", "Business");
    const int mobile = TypeID("phone_types", "Mobile");
    const int anna = AddContact("Anna", "Smith");
    AddNumber(anna, "123", {}, {}, {}, business, mobile);
    AddNumber(anna, "456");
    FCache.Rebuild();
    EXPECT_EQ(FDb.Count("fulltextsearch", "item_type_picture IS NOT NULL OR "
                                          "phone_type_picture IS NOT NULL"),
              0);
    const auto withTypes = [this](TSearchCache& aCache)
    {
        for (const TSearchRow& row : Search(aCache, "anna").Rows)
            if (row.ItemTypeID >= 0)
                return row;
        return TSearchRow();
    };
    EXPECT_EQ(withTypes(FCache).ItemTypePicture, Picture("item_types", business));
    EXPECT_EQ(withTypes(FCache).PhoneTypePicture, Picture("phone_types", mobile));
    EXPECT_FALSE(withTypes(FCache).PhoneTypePicture.isEmpty());

    // A new picture of the type, and the cache built by another connection:
    // the rows read back show the type's picture as it is now.
    const QByteArray changed = Picture("item_types", TypeID("item_types", "Private"));
    ASSERT_NE(changed, Picture("item_types", business));
    FDb.Exec("UPDATE item_types SET picture = :p WHERE id = :id", {{"p", changed}, {"id", business}});
    {
        TABSDatabase other;
        other.SetFileName(FDb.FileName());
        other.Open();
        TSearchCache(other).Rebuild();
    }
    EXPECT_EQ(withTypes(FCache).ItemTypePicture, changed);
    EXPECT_EQ(withTypes(FCache).PhoneTypePicture, Picture("phone_types", mobile));
}

// The old rows' pages go back to the file system: neither the file nor its
// backups carry a dead copy of the cache, however often it is rebuilt.
TEST_F(SearchCacheTest, ARebuildLeavesNoFreePages)
{
    FillSample(3000, 5000);
    FCache.Rebuild();
    const int pages = FDb.Value("PRAGMA page_count").toInt();
    for (const bool background : {false, true, false})
    {
        if (background)
        {
            FCache.StartRebuild();
            FCache.FinishRebuild();
        }
        else
            FCache.Rebuild();
        EXPECT_EQ(FDb.Value("PRAGMA freelist_count").toInt(), 0) << background;
        EXPECT_LE(FDb.Value("PRAGMA page_count").toInt(), pages) << background;
        EXPECT_EQ(QFileInfo(FDb.FileName()).size(),
                  FDb.Value("PRAGMA page_count").toLongLong() *
                      FDb.Value("PRAGMA page_size").toLongLong());
    }
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(FoundIDs(FCache, "an"), PlainIDs(FDb, "an"));
}

// A deleted person leaves the table and every answer at once: of the rows in
// memory, and of a build that read the person before the delete.
TEST_F(SearchCacheTest, ADroppedPersonIsFoundNoMore)
{
    FillSample(300, 500);
    const int anna = AddContact("Anna", "Dropped");
    AddNumber(anna, "#4242");
    AddNumber(anna, "#4243");
    const int bert = AddContact("Bert", "Dropped");
    AddNumber(bert, "#4244");
    const int carl = AddContact("Carl", "Dropped"); // no numbers
    FCache.Rebuild();
    const TSearchResult before = Search(FCache, "a");
    const auto drop = [this](int aID)
    {
        FDb.Exec("DELETE FROM contacts WHERE id = :id", {{"id", aID}});
        FDb.Exec("DELETE FROM phone_numbers WHERE contact_id = :id", {{"id", aID}});
        FCache.DropContact(aID);
    };
    drop(anna);
    drop(carl);
    EXPECT_EQ(FDb.Count("fulltextsearch", QStringLiteral("contact_id IN (%1, %2)").arg(anna).arg(carl)), 0);
    EXPECT_EQ(Names(Search(FCache, "dropped")), QStringList({"Dropped, Bert"}));
    EXPECT_EQ(Search(FCache, "dropped").NameCount, 1);
    EXPECT_EQ(Search(FCache, "#424").ItemCount, 1);
    const TSearchResult after = Search(FCache, "a");
    EXPECT_EQ(after.ItemCount, before.ItemCount - 3);
    EXPECT_EQ(after.NameCount, before.NameCount - 2);
    for (const char* text : {"a", "dropped", "#42", "%"})
        EXPECT_EQ(FoundIDs(FCache, text), PlainIDs(FDb, text)) << text;

    // A build that read the people before the delete.
    FCache.StartRebuild();
    ASSERT_EQ(Search(FCache, "bert").ItemCount, 1);
    drop(bert);
    EXPECT_EQ(Search(FCache, "bert").ItemCount, 0);
    FCache.FinishRebuild();
    EXPECT_EQ(Search(FCache, "bert").ItemCount, 0);
    EXPECT_EQ(Search(FCache, "dropped").NameCount, 0);
    FCache.Rebuild();
    EXPECT_EQ(FDb.Count("fulltextsearch", "name LIKE '%Dropped%'"), 0);
    EXPECT_EQ(FoundIDs(FCache, "a"), PlainIDs(FDb, "a"));
}

TEST_F(SearchCacheTest, RebuildKeepsTheCacheTablesIndexesAndTriggers)
{
    FDb.Exec("CREATE INDEX IDX_SEARCH_CONTACT ON fulltextsearch (contact_id)");
    FDb.Exec("CREATE TABLE removed (name TEXT)");
    FDb.Exec("CREATE TRIGGER note_removed AFTER DELETE ON fulltextsearch "
             "BEGIN INSERT INTO removed (name) VALUES (OLD.name); END");
    AddNumber(AddContact("Anna", "Smith"), "123");
    FCache.Rebuild();
    FCache.Rebuild();
    EXPECT_EQ(FDb.Count("sqlite_master", "name IN ('IDX_SEARCH_CONTACT', 'note_removed') AND "
                                         "tbl_name = 'fulltextsearch'"),
              2);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    // Columns as declared: the datasets read their types from the declaration.
    EXPECT_TRUE(FDb.Value("SELECT sql FROM sqlite_master WHERE name = 'fulltextsearch'")
                    .toString()
                    .contains("name NVARCHAR(50)"));
    FDb.Exec("DELETE FROM fulltextsearch");
    EXPECT_EQ(FDb.Value("SELECT name FROM removed").toString(), "Smith, Anna");
}

// Ways a build can fail half-way; each leaves the old rows, in the table and
// in memory, and the file sound.
struct TBuildFailure
{
    const char* Name;
    std::function<void(TABSDatabase&)> Cause;
    std::function<void(TABSDatabase&)> Lift;
};

class FailedRebuildTest : public SearchCacheTest,
                          public ::testing::WithParamInterface<TBuildFailure>
{
};

TEST_P(FailedRebuildTest, KeepsTheOldRowsAndTheNextBuildWorks)
{
    FillSample(300, 500);
    FCache.Rebuild();
    const QStringList before = RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id");
    const int found = Search(FCache, "a").ItemCount;
    // Many more rows than the old ones: the build needs pages beyond those
    // the last build left free.
    AddPeople(3000, "Added");

    GetParam().Cause(FDb.Database());
    EXPECT_THROW(FCache.Rebuild(), EDatabaseError);
    GetParam().Lift(FDb.Database());

    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id"), before);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    EXPECT_EQ(Search(FCache, "a").ItemCount, found);
    EXPECT_EQ(Search(FCache, "added").ItemCount, 0);

    FCache.Rebuild();
    EXPECT_EQ(Search(FCache, "added").ItemCount, 3000);
    EXPECT_EQ(FDb.Count("fulltextsearch", "name LIKE '%Added%'"), 3000);
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedRebuildTest,
    ::testing::Values(
        // The disk full: the file may not grow.
        TBuildFailure{"DiskFull",
                      [](TABSDatabase& aDb)
                      {
                          TTestStatements(aDb).Value(
                              QStringLiteral("PRAGMA max_page_count = %1")
                                  .arg(TTestStatements(aDb).Value("PRAGMA page_count").toInt()));
                      },
                      [](TABSDatabase& aDb)
                      { TTestStatements(aDb).Value("PRAGMA max_page_count = 1073741823"); }},
        // Stopped while writing the new rows.
        TBuildFailure{"Interrupted",
                      [](TABSDatabase& aDb)
                      {
                          // After a thousand rows were written.
                          static sqlite3_int64 start;
                          start = sqlite3_total_changes64(aDb.Handle());
                          sqlite3_progress_handler(
                              aDb.Handle(), 100,
                              [](void* aHandle) {
                                  return sqlite3_total_changes64(static_cast<sqlite3*>(aHandle)) >
                                                 start + 1000
                                             ? 1
                                             : 0;
                              },
                              aDb.Handle());
                      },
                      [](TABSDatabase& aDb)
                      { sqlite3_progress_handler(aDb.Handle(), 0, nullptr, nullptr); }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A program that dies while it builds: where it stops.
enum class TCrashPoint
{
    Reading,    // before any row was written
    Writing,    // half-way through the new rows
    Committing, // after the first pages of the commit reached the file
};

struct TCrashCase
{
    const char* Name;
    TCrashPoint Point;
};

// Ends the process at the third write to a database file (not its journal),
// as a power cut or a kill would.
int CrashWrites = 0;
sqlite3_io_methods CrashMethods;
const sqlite3_io_methods* RealMethods = nullptr;
int (*RealOpen)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*) = nullptr;

int CrashingWrite(sqlite3_file* aFile, const void* aData, int aAmount, sqlite3_int64 aOffset)
{
    if (++CrashWrites >= 3)
        _exit(7);
    return RealMethods->xWrite(aFile, aData, aAmount, aOffset);
}

int CrashingOpen(sqlite3_vfs* aVfs, sqlite3_filename aName, sqlite3_file* aFile, int aFlags,
                 int* aOutFlags)
{
    const int result = RealOpen(aVfs, aName, aFile, aFlags, aOutFlags);
    if (result == SQLITE_OK && (aFlags & SQLITE_OPEN_MAIN_DB) && aFile->pMethods)
    {
        RealMethods = aFile->pMethods;
        CrashMethods = *RealMethods;
        CrashMethods.xWrite = CrashingWrite;
        aFile->pMethods = &CrashMethods;
    }
    return result;
}

void CrashAtCommit()
{
    static sqlite3_vfs crashing = *sqlite3_vfs_find(nullptr);
    RealOpen = crashing.xOpen;
    crashing.zName = "crashing";
    crashing.xOpen = CrashingOpen;
    sqlite3_vfs_register(&crashing, 1);
}

class CrashedRebuildTest : public SearchCacheTest, public ::testing::WithParamInterface<TCrashCase>
{
};

TEST_P(CrashedRebuildTest, LeavesTheFileSoundWithTheOldRows)
{
    FillSample(300, 500);
    FCache.Rebuild();
    const QStringList before = RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id");
    AddPeople(3000, "Added");

    // Another program on the same file dies in its build.
    const TCrashPoint point = GetParam().Point;
    EXPECT_EXIT(
        {
            if (point == TCrashPoint::Committing)
                CrashAtCommit();
            TABSDatabase other;
            other.SetFileName(FDb.FileName());
            other.Open();
            static sqlite3_int64 start;
            start = sqlite3_total_changes64(other.Handle());
            static sqlite3_int64 rows;
            rows = point == TCrashPoint::Writing ? 1500 : 0;
            if (point != TCrashPoint::Committing)
                sqlite3_progress_handler(
                    other.Handle(), 50,
                    [](void* aHandle)
                    {
                        if (sqlite3_total_changes64(static_cast<sqlite3*>(aHandle)) >= start + rows)
                            _exit(7);
                        return 0;
                    },
                    other.Handle());
            TSearchCache(other).Rebuild();
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");

    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id"), before);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    FCache.Rebuild();
    EXPECT_EQ(Search(FCache, "added").ItemCount, 3000);
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Points, CrashedRebuildTest,
                         ::testing::Values(TCrashCase{"Reading", TCrashPoint::Reading},
                                           TCrashCase{"Writing", TCrashPoint::Writing},
                                           TCrashCase{"Committing", TCrashPoint::Committing}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(SearchCacheTest, BackgroundBuildGivesTheRowsOfTheSynchronousOne)
{
    FillSample(300, 500);
    FCache.Rebuild();
    const qint64 lastID = FDb.Value("SELECT max(id) FROM fulltextsearch").toLongLong();
    AddPeople(50, "Later");

    FCache.StartRebuild();
    // A search right away waits for the rows in memory, not for the table.
    EXPECT_EQ(Search(FCache, "later").ItemCount, 50);
    FCache.FinishRebuild();

    const QStringList built = CacheRowTexts(FDb);
    EXPECT_EQ(built, RowTexts(FDb, QString::fromLatin1(ReferenceRowsSQL)));
    EXPECT_GT(FDb.Value("SELECT min(id) FROM fulltextsearch").toLongLong(), lastID);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    for (const char* text : {"a", "la", "later", "5", "xyz"})
        EXPECT_EQ(FoundIDs(FCache, text), PlainIDs(FDb, text)) << text;
}

TEST_F(SearchCacheTest, EditsGoOnWhileABackgroundBuildWrites)
{
    FillSample(15000, 30000);
    FCache.Rebuild();
    const int rows = FDb.Count("fulltextsearch");

    FCache.StartRebuild();
    // Edits of the program's own connection, each its own transaction, while
    // the build writes in several: none fails.
    int added = 0;
    while (!FCache.RowsReady() || added < 20)
    {
        AddNumber(AddContact(QStringLiteral("Edit %1").arg(added), "During"), "1");
        ++added;
    }
    EXPECT_NO_THROW(FCache.FinishRebuild());
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(FDb.Count("contacts", "lastname = 'During'"), added);
    // The build holds the rows as they were when it began (the edits mark the
    // cache stale), or some of the edits: never fewer rows, never half a table.
    EXPECT_GE(FDb.Count("fulltextsearch"), rows);
    EXPECT_LE(FDb.Count("fulltextsearch"), rows + added);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    EXPECT_EQ(FoundIDs(FCache, "an"), PlainIDs(FDb, "an"));
}

// What reads the file on the window's thread waits while a build in the
// background writes its table: from its rows being ready until it has ended,
// also when nobody asks for its end.
TEST_F(SearchCacheTest, ABackgroundBuildSaysWhileItWritesItsTable)
{
    FillSample(15000, 30000);
    FCache.Rebuild();
    EXPECT_FALSE(FCache.WritingInBackground());
    FCache.StartRebuild();
    bool composing = true;
    bool seenWriting = false;
    QElapsedTimer waited;
    waited.start();
    for (;;)
    {
        // Read first: the build may end between the two.
        const bool writing = FCache.WritingInBackground();
        const bool ready = FCache.RowsReady(true);
        if (!ready)
        {
            EXPECT_FALSE(writing);
            continue;
        }
        if (composing)
        {
            composing = false;
            continue; // the writing may have begun before the rows were taken
        }
        seenWriting = seenWriting || writing;
        if (!writing || waited.elapsed() > 60000)
            break;
    }
    EXPECT_TRUE(seenWriting);
    EXPECT_FALSE(FCache.WritingInBackground());
    EXPECT_NO_THROW(FCache.FinishRebuild());
    EXPECT_FALSE(FCache.WritingInBackground());
    EXPECT_EQ(FoundIDs(FCache, "an"), PlainIDs(FDb, "an"));
}

TEST_F(SearchCacheTest, RebuildAndTheEndOfTheCacheStopABackgroundBuild)
{
    FillSample(15000, 30000);
    FCache.Rebuild();
    const QStringList before = RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id");
    {
        TSearchCache other(FDb.Database());
        other.StartRebuild();
        ASSERT_TRUE(Search(other, "a").ItemCount > 0);
    }
    // Stopped half-way or done: the cache table is whole either way.
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");
    const int afterStop = FDb.Count("fulltextsearch");
    EXPECT_EQ(afterStop, before.size());

    AddPeople(10, "Last");
    FCache.StartRebuild();
    FCache.Rebuild();
    EXPECT_EQ(Search(FCache, "last").ItemCount, 10);
    EXPECT_EQ(FDb.Count("fulltextsearch", "name LIKE 'Last,%'"), 10);
    EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    EXPECT_EQ(FoundIDs(FCache, "la"), PlainIDs(FDb, "la"));
}

// Backup and the other maintenance commands stop a build instead of waiting
// for it: it keeps nothing, and the next build works.
TEST_F(SearchCacheTest, AStoppedBuildKeepsNothingAndTheNextOneWorks)
{
    FillSample(3000, 6000);
    FCache.Rebuild();
    const QStringList before = RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id");
    AddPeople(10, "Later");
    for (const bool hurried : {false, true})
    {
        FCache.StartRebuild();
        if (hurried)
            FCache.RowsReady(true); // begun at once, as by a search
        FCache.StopRebuild();
        EXPECT_EQ(Search(FCache, "later").ItemCount, 0); // the rows as they were
        QElapsedTimer waited;
        waited.start();
        while (FCache.Building() && waited.elapsed() < 30000)
            QThread::msleep(5);
        EXPECT_FALSE(FCache.Building());
        EXPECT_NO_THROW(FCache.FinishRebuild());
        EXPECT_EQ(RowTexts(FDb, "SELECT * FROM fulltextsearch ORDER BY id"), before);
        EXPECT_EQ(FDb.Count("sqlite_master", "name LIKE 'fulltextsearch_%'"), 0);
    }
    EXPECT_EQ(FDb.Value("PRAGMA integrity_check").toString(), "ok");

    FCache.StartRebuild();
    EXPECT_EQ(Search(FCache, "later").ItemCount, 10);
    FCache.FinishRebuild();
    EXPECT_EQ(FoundIDs(FCache, "la"), PlainIDs(FDb, "la"));
}

// The people are composed in parts that look at the stop now and then, so a
// stop need not wait for a large book to be read.
TEST_F(SearchCacheTest, ComposingEndsEarlyWhenStopped)
{
    FillSample(30000, 30000);
    const TSearchCacheSource source(FDb.Database());
    std::atomic<bool> stop = false;
    EXPECT_GE(source.ComposeApart(FDb.FileName(), 1000, &stop).Count(), 30000u);
    stop = true;
    EXPECT_EQ(source.ComposeApart(FDb.FileName(), 1000, &stop).Count(), 0u);
}
} // namespace
