#include "TSearchCache.h"

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSStatement.h"
#include "TABSTransaction.h"
#include "TSearchCacheSource.h"

#include <QStringList>
#include <future>

namespace
{
// Tables that builds of earlier versions made and dropped again; one that an
// interrupted build left behind goes with the next build.
const char* const OldWorkTables[] = {"NewTable",  "NewTable11", "NewTable12",
                                     "NewTable1", "NewTable2",  "NewTable3"};

const char InsertSQL[] =
    "INSERT INTO fulltextsearch (name, number, fullnumber, country_code, area_code, "
    "item_type_picture, phone_type_picture, contact_id, company_id, number_id, item_type_id, "
    "phone_type_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

// The condition of a search, for the pattern "%text%", as a plain scan.
const char PlainSQL[] = "SELECT * FROM fulltextsearch\n"
                        "WHERE number LIKE :pattern OR lower(name) LIKE lower(:pattern)\n"
                        "ORDER BY name, item_type_id, number, phone_type_id, id";

// An id as the search reads it: -1 for none.
int ReadID(const TABSStatement& aStatement, int aColumn)
{
    return aStatement.IsNull(aColumn) ? -1 : int(aStatement.Int(aColumn));
}

void BindID(TABSStatement& aStatement, int aIndex, int aID)
{
    if (aID < 0)
        aStatement.BindNull(aIndex);
    else
        aStatement.BindInt(aIndex, aID);
}

// Writes the rows in their order; gives their ids.
std::vector<qint64> InsertRows(TABSDatabase& aDatabase, const std::vector<TSearchRow>& aRows)
{
    std::vector<qint64> ids;
    ids.reserve(aRows.size());
    TABSStatement insert(aDatabase, QString::fromLatin1(InsertSQL));
    for (const TSearchRow& row : aRows)
    {
        insert.BindText(1, row.Name);
        insert.BindText(2, row.Number);
        insert.BindText(3, row.FullNumber);
        insert.BindText(4, row.CountryCode);
        insert.BindText(5, row.AreaCode);
        insert.BindBlob(6, row.ItemTypePicture);
        insert.BindBlob(7, row.PhoneTypePicture);
        BindID(insert, 8, row.ContactID);
        BindID(insert, 9, row.CompanyID);
        BindID(insert, 10, row.NumberID);
        BindID(insert, 11, row.ItemTypeID);
        BindID(insert, 12, row.PhoneTypeID);
        insert.Step();
        insert.Reset();
        ids.push_back(insert.LastInsertID());
    }
    return ids;
}

// While the cache is rebuilt the connection keeps more pages in memory: with
// the engine's small default it writes pages out (and syncs the journal)
// hundreds of times during one build. The old size returns afterwards, which
// also gives the memory back.
class TLargerPageCache
{
public:
    explicit TLargerPageCache(TABSDatabase& aDatabase) : FQuery(&aDatabase)
    {
        FQuery.SetSQL("PRAGMA cache_size");
        FQuery.Open();
        FOldSize = FQuery.Fields(0).AsLargeInt();
        FQuery.SetSQL("PRAGMA cache_size = -131072"); // KiB
        FQuery.ExecSQL();
    }
    ~TLargerPageCache()
    {
        try
        {
            FQuery.SetSQL(QStringLiteral("PRAGMA cache_size = %1").arg(FOldSize));
            FQuery.ExecSQL();
        }
        catch (...)
        {
            // Never throw from a destructor; the size only costs memory.
        }
    }
    TLargerPageCache(const TLargerPageCache&) = delete;
    TLargerPageCache& operator=(const TLargerPageCache&) = delete;

private:
    TABSQuery FQuery;
    qint64 FOldSize = -2000;
};
} // namespace

TSearchCache::TSearchCache(TABSDatabase& aDatabase) : FDatabase(aDatabase) {}

void TSearchCache::Rebuild()
{
    // The connection does the reading and writing; meanwhile other threads
    // compose the rows and index them. A future waits for its thread when it
    // goes, so on an error no thread outlives what it works on.
    TSearchIndex index;
    {
        TLargerPageCache largerCache(FDatabase);
        TABSTransaction transaction(FDatabase);
        auto source = std::make_unique<const TSearchCacheSource>(FDatabase);
        auto composing = std::async(std::launch::async, [&source] { return source->Compose(); });
        QStringList statements;
        for (const char* table : OldWorkTables)
            statements << QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QLatin1String(table));
        statements << QStringLiteral("DELETE FROM fulltextsearch");
        TABSQuery empty(&FDatabase);
        empty.SetSQL(statements.join(";\n"));
        empty.ExecSQL();

        std::vector<TSearchRow> rows = composing.get();
        auto indexing = std::async(std::launch::async,
                                   [&rows, &index]
                                   {
                                       index.Reserve(rows.size());
                                       for (const TSearchRow& row : rows)
                                           index.AddRow(row);
                                   });
        const std::vector<qint64> ids = InsertRows(FDatabase, rows);
        indexing.get();
        index.SetIDs(ids);
        // The rows and their sources go on that thread too: freeing a million
        // texts takes a while.
        auto finishing = std::async(std::launch::async,
                                    [&index, spent = std::move(rows), read = std::move(source)]
                                    { index.Finish(); });
        transaction.Commit();
        finishing.get();
    }
    FIndex = std::move(index);
    ++FGeneration;
    FStamp = CurrentStamp();
    FIndexed = true;
}

TSearchCache::TIndexStamp TSearchCache::CurrentStamp()
{
    // Each bound is one step down the id order; min() and max() in one select
    // would scan the table.
    TABSStatement query(FDatabase, "SELECT (SELECT min(id) FROM fulltextsearch), "
                                   "(SELECT max(id) FROM fulltextsearch)");
    query.Step();
    return {FDatabase.FileName(), query.Int(0), query.Int(1)};
}

void TSearchCache::LoadIndex()
{
    FIndexed = false;
    TSearchIndex index;
    TABSStatement rows(FDatabase, "SELECT id, name, number, fullnumber, country_code, area_code, "
                                  "item_type_picture, phone_type_picture, contact_id, company_id, "
                                  "number_id, item_type_id, phone_type_id FROM fulltextsearch");
    TSearchRow row;
    while (rows.Step())
    {
        row.ID = rows.Int(TSearchIndex::colID);
        row.Name = rows.Text(TSearchIndex::colName);
        row.Number = rows.Text(TSearchIndex::colNumber);
        row.FullNumber = rows.Text(TSearchIndex::colFullNumber);
        row.CountryCode = rows.Text(TSearchIndex::colCountryCode);
        row.AreaCode = rows.Text(TSearchIndex::colAreaCode);
        row.ItemTypePicture = rows.Blob(TSearchIndex::colItemTypePicture);
        row.PhoneTypePicture = rows.Blob(TSearchIndex::colPhoneTypePicture);
        row.ContactID = ReadID(rows, TSearchIndex::colContactID);
        row.CompanyID = ReadID(rows, TSearchIndex::colCompanyID);
        row.NumberID = ReadID(rows, TSearchIndex::colNumberID);
        row.ItemTypeID = ReadID(rows, TSearchIndex::colItemTypeID);
        row.PhoneTypeID = ReadID(rows, TSearchIndex::colPhoneTypeID);
        index.AddRow(row);
    }
    index.Finish();
    FIndex = std::move(index);
    ++FGeneration;
    FStamp = CurrentStamp();
    FIndexed = true;
}

const TSearchIndex& TSearchCache::CheckedIndex()
{
    if (!FIndexed || !(CurrentStamp() == FStamp))
        LoadIndex();
    return FIndex;
}

TSearchStatement TSearchCache::PlainSearchStatement(const QString& aText)
{
    return {QString::fromLatin1(PlainSQL), {{"pattern", '%' + aText + '%'}}};
}

TSearchIndex::TFound TSearchCache::Find(const QString& aText)
{
    if (aText.isEmpty())
        return {};
    return CheckedIndex().Find(aText);
}

TSearchIndex::TFound TSearchCache::AllRows()
{
    return CheckedIndex().AllRows();
}

TSearchResult TSearchCache::Search(const QString& aText)
{
    TSearchResult result;
    const TSearchIndex::TFound found = Find(aText);
    result.Rows.reserve(found.Rows.size());
    for (quint32 row : found.Rows)
        result.Rows.push_back(FIndex.Row(row));
    result.ItemCount = int(found.Rows.size());
    result.NameCount = found.NameCount;
    return result;
}
