#include "TSearchCache.h"

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTransaction.h"
#include "uZubUtil.h"

#include <QStringList>
#include <algorithm>

namespace
{
// Tables that builds of earlier versions made and dropped again; one that an
// interrupted build left behind goes with the next build.
const char* const OldWorkTables[] = {"NewTable",  "NewTable11", "NewTable12",
                                     "NewTable1", "NewTable2",  "NewTable3"};

// One statement: a row per (person, number) and one per person without
// numbers. The name is "last, first, middle, nick, company" (each part only
// when present; the company only when it does not contain the first name); the
// full number "+country (area)number". Texts are cut to the column widths.
const char BuildSQL[] = R"(DELETE FROM fulltextsearch;
INSERT INTO fulltextsearch (name, number, fullnumber, country_code, area_code,
    item_type_picture, phone_type_picture, contact_id, company_id, number_id,
    item_type_id, phone_type_id)
SELECT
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
    cn.phone_code, ci.phone_code, it.picture, pt.picture,
    c.id, c.company_id, p.id, p.item_type_id, p.phone_type_id
FROM contacts c
LEFT JOIN phone_numbers p ON p.contact_id = c.id
LEFT JOIN countries cn ON cn.id = p.country_id
LEFT JOIN cities ci ON ci.id = p.city_id
LEFT JOIN companies co ON co.id = c.company_id
LEFT JOIN item_types it ON it.id = p.item_type_id
LEFT JOIN phone_types pt ON pt.id = p.phone_type_id
ORDER BY c.id, p.id)";

// The condition of a search, for the pattern "%text%", as a plain scan.
const char PlainSQL[] = "SELECT * FROM fulltextsearch\n"
                        "WHERE number LIKE :pattern OR lower(name) LIKE lower(:pattern)\n"
                        "ORDER BY name, number, item_type_id, phone_type_id, id";

// The rows of the ids in the order of the array: the left side of a CROSS
// JOIN is the outer loop of the engine, and json_each walks the array in
// order, so no sort (which would copy every picture) is needed.
const char RowsSQL[] = "SELECT f.* FROM json_each(:ids) AS j\n"
                       "CROSS JOIN fulltextsearch AS f ON f.id = j.value";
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
    FIndexed = false;
    QStringList script;
    for (const char* table : OldWorkTables)
        script << QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QLatin1String(table));
    script << QString::fromLatin1(BuildSQL);
    TLargerPageCache largerCache(FDatabase);
    TABSTransaction transaction(FDatabase);
    TABSQuery build(&FDatabase);
    build.SetSQL(script.join(";\n"));
    build.ExecSQL();
    transaction.Commit();
    LoadIndex();
}

TSearchCache::TIndexStamp TSearchCache::CurrentStamp()
{
    // Each bound is one step down the id order; min() and max() in one select
    // would scan the table.
    TABSQuery query(&FDatabase);
    query.SetSQL("SELECT (SELECT min(id) FROM fulltextsearch) AS lo, "
                 "(SELECT max(id) FROM fulltextsearch) AS hi");
    query.Open();
    TIndexStamp stamp;
    stamp.FileName = FDatabase.FileName();
    stamp.MinID = query.FieldByName("lo").AsLargeInt();
    stamp.MaxID = query.FieldByName("hi").AsLargeInt();
    return stamp;
}

void TSearchCache::LoadIndex()
{
    FIndexed = false;
    FIndex.Clear();
    TABSQuery rows(&FDatabase);
    rows.SetSQL("SELECT id, name, number, item_type_id, phone_type_id FROM fulltextsearch");
    rows.Open();
    FIndex.Reserve(size_t(rows.RecordCount()));
    for (int row = 0; row < rows.RecordCount(); ++row)
        FIndex.AddRow(rows.RowValue(row, 0).toLongLong(), rows.RowValue(row, 1),
                      rows.RowValue(row, 2), rows.RowValue(row, 3), rows.RowValue(row, 4));
    rows.Close();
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

TSearchStatement TSearchCache::RowsStatement(const std::vector<qint64>& aIDs) const
{
    // The ids travel as one JSON array parameter.
    QByteArray ids = "[";
    for (qint64 id : aIDs)
    {
        if (ids.size() > 1)
            ids += ',';
        ids += QByteArray::number(id);
    }
    ids += ']';
    return {QString::fromLatin1(RowsSQL), {{"ids", QString::fromLatin1(ids)}}};
}

TSearchStatement TSearchCache::SearchStatement(const QString& aText, int* aNameCount)
{
    if (aNameCount)
        *aNameCount = 0;
    if (aText.isEmpty())
        return RowsStatement({});
    const TSearchIndex::TFound found = CheckedIndex().Find(aText);
    if (aNameCount)
        *aNameCount = found.NameCount;
    return RowsStatement(found.IDs);
}

void TSearchCache::PrepareSearchQuery(TABSQuery& aQuery, const QString& aText, int* aNameCount)
{
    const TSearchStatement statement = SearchStatement(aText, aNameCount);
    aQuery.SetSQL(statement.SQL);
    for (auto param = statement.Params.cbegin(); param != statement.Params.cend(); ++param)
        aQuery.SetParam(param.key(), param.value());
}

int TSearchCache::CountNames(const QString& aText)
{
    if (aText.isEmpty())
        return 0;
    return CheckedIndex().Find(aText).NameCount;
}

TSearchResult TSearchCache::Search(const QString& aText)
{
    TSearchResult result;
    if (aText.isEmpty())
        return result;
    TABSQuery query(&FDatabase);
    PrepareSearchQuery(query, aText, &result.NameCount);
    query.Open();
    const int count = query.RecordCount();
    result.Rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
    {
        auto value = [&](int aField) { return query.RowValue(row, aField); };
        TSearchRow entry;
        entry.ID = value(0).toLongLong();
        entry.Name = value(1).toString();
        entry.Number = value(2).toString();
        entry.FullNumber = value(3).toString();
        entry.CountryCode = value(4).toString();
        entry.AreaCode = value(5).toString();
        entry.ItemTypePicture = value(6).toByteArray();
        entry.PhoneTypePicture = value(7).toByteArray();
        entry.ContactID = VarToID(value(8));
        entry.CompanyID = VarToID(value(9));
        entry.NumberID = VarToID(value(10));
        entry.ItemTypeID = VarToID(value(11));
        entry.PhoneTypeID = VarToID(value(12));
        result.Rows.push_back(std::move(entry));
    }
    result.ItemCount = count;
    return result;
}
