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

// The condition of a search, for the pattern "%text%". Letter case is ignored
// by the engine's LIKE; lower() on the name side keeps the statement meaning
// the same where LIKE minds case.
const char Condition[] = "(number LIKE :pattern OR lower(name) LIKE lower(:pattern))";
const char SelectRows[] = "SELECT * FROM fulltextsearch";
// The id last keeps rows that agree on the rest in a stable order.
const char OrderRows[] = "\nORDER BY name, number, item_type_id, phone_type_id, id";
const char SelectNames[] = "SELECT count(*) FROM (SELECT DISTINCT name FROM fulltextsearch";
const char EndNames[] = ")";

// The literal pieces of a LIKE pattern: the runs between "%" and "_".
std::vector<std::u32string> LikePieces(const QString& aPattern)
{
    std::vector<std::u32string> pieces;
    std::u32string piece;
    for (char32_t c : TTrigramIndex::CodePoints(aPattern))
    {
        if (c == U'%' || c == U'_')
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// What the engine's LIKE compares: both sides case-folded; the name side
// lowered first by lower().
QString NumberKey(const QString& aText)
{
    return aText.toCaseFolded();
}
QString NameKey(const QString& aText)
{
    return aText.toLower().toCaseFolded();
}

QString Pattern(const QString& aText)
{
    return '%' + aText + '%';
}

} // namespace

TSearchCache::TSearchCache(TABSDatabase& aDatabase) : FDatabase(aDatabase) {}

void TSearchCache::Rebuild()
{
    FIndexed = false;
    QStringList script;
    for (const char* table : OldWorkTables)
        script << QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QLatin1String(table));
    script << QString::fromLatin1(BuildSQL);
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
    FNameIndex.Clear();
    FNumberIndex.Clear();
    FRowIDs.clear();
    TABSQuery rows(&FDatabase);
    rows.SetSQL("SELECT id, name, number FROM fulltextsearch ORDER BY id");
    rows.Open();
    const size_t count = size_t(rows.RecordCount());
    FRowIDs.reserve(count);
    FNameIndex.Reserve(count);
    FNumberIndex.Reserve(count);
    for (int row = 0; row < rows.RecordCount(); ++row)
    {
        FRowIDs.push_back(rows.RowValue(row, 0).toLongLong());
        FNameIndex.AddRow(NameKey(rows.RowValue(row, 1).toString()));
        FNumberIndex.AddRow(NumberKey(rows.RowValue(row, 2).toString()));
    }
    rows.Close();
    FStamp = CurrentStamp();
    FIndexed = true;
}

void TSearchCache::CheckIndex()
{
    if (!FIndexed || !(CurrentStamp() == FStamp))
        LoadIndex();
}

TSearchStatement TSearchCache::PlainSearchStatement(const QString& aText)
{
    TSearchStatement statement;
    statement.SQL = QString::fromLatin1(SelectRows) + "\nWHERE " + Condition + OrderRows;
    statement.Params.insert("pattern", Pattern(aText));
    return statement;
}

TSearchStatement TSearchCache::Statement(const QString& aText, const QString& aSelect,
                                         const QString& aOrder)
{
    TSearchStatement statement;
    const QString pattern = Pattern(aText);
    statement.Params.insert("pattern", pattern);
    CheckIndex();
    const auto names = FNameIndex.Candidates(LikePieces(NameKey(pattern)));
    const auto numbers = FNumberIndex.Candidates(LikePieces(NumberKey(pattern)));
    if (!names || !numbers)
    {
        statement.SQL = aSelect + "\nWHERE " + Condition + aOrder;
        return statement;
    }
    std::vector<quint32> rows;
    rows.reserve(names->size() + numbers->size());
    std::set_union(names->begin(), names->end(), numbers->begin(), numbers->end(),
                   std::back_inserter(rows));
    // The candidates travel as one JSON array parameter.
    QByteArray ids = "[";
    for (quint32 row : rows)
    {
        if (ids.size() > 1)
            ids += ',';
        ids += QByteArray::number(FRowIDs[row]);
    }
    ids += ']';
    statement.Params.insert("ids", QString::fromLatin1(ids));
    statement.SQL =
        aSelect + "\nWHERE id IN (SELECT value FROM json_each(:ids))\n  AND " + Condition + aOrder;
    return statement;
}

TSearchStatement TSearchCache::SearchStatement(const QString& aText)
{
    if (aText.isEmpty())
        return {QString::fromLatin1(SelectRows) + " WHERE 0", {}};
    return Statement(aText, QString::fromLatin1(SelectRows), QString::fromLatin1(OrderRows));
}

void TSearchCache::PrepareSearchQuery(TABSQuery& aQuery, const QString& aText)
{
    const TSearchStatement statement = SearchStatement(aText);
    aQuery.SetSQL(statement.SQL);
    for (auto param = statement.Params.cbegin(); param != statement.Params.cend(); ++param)
        aQuery.SetParam(param.key(), param.value());
}

int TSearchCache::CountNames(const QString& aText)
{
    if (aText.isEmpty())
        return 0;
    const TSearchStatement statement =
        Statement(aText, QString::fromLatin1(SelectNames), QString::fromLatin1(EndNames));
    TABSQuery query(&FDatabase);
    query.SetSQL(statement.SQL);
    for (auto param = statement.Params.cbegin(); param != statement.Params.cend(); ++param)
        query.SetParam(param.key(), param.value());
    query.Open();
    return query.Fields(0).AsInteger();
}

TSearchResult TSearchCache::Search(const QString& aText)
{
    TSearchResult result;
    if (aText.isEmpty())
        return result;
    TABSQuery query(&FDatabase);
    PrepareSearchQuery(query, aText);
    query.Open();
    const int count = query.RecordCount();
    result.Rows.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
    {
        auto value = [&](int aField) { return query.RowValue(row, aField); };
        TSearchRow found;
        found.ID = value(0).toLongLong();
        found.Name = value(1).toString();
        found.Number = value(2).toString();
        found.FullNumber = value(3).toString();
        found.CountryCode = value(4).toString();
        found.AreaCode = value(5).toString();
        found.ItemTypePicture = value(6).toByteArray();
        found.PhoneTypePicture = value(7).toByteArray();
        found.ContactID = VarToID(value(8));
        found.CompanyID = VarToID(value(9));
        found.NumberID = VarToID(value(10));
        found.ItemTypeID = VarToID(value(11));
        found.PhoneTypeID = VarToID(value(12));
        result.Rows.push_back(std::move(found));
    }
    result.ItemCount = count;
    result.NameCount = CountNames(aText);
    return result;
}
