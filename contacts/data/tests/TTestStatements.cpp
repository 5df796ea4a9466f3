/*
 * Runs each statement through a query of its own on the shared database; Count builds a SELECT and
 * reads it through Value.
 */
#include "TTestStatements.h"

#include "TABSDatabase.h"
#include "TABSQuery.h"

namespace
{
void SetParams(TABSQuery& aQuery, const QVariantMap& aParams)
{
    // Parameters that the statement doesn't name are skipped, so one map can serve several
    // statements.
    for (auto param = aParams.cbegin(); param != aParams.cend(); ++param)
        if (aQuery.ParamNames().contains(param.key(), Qt::CaseInsensitive))
            aQuery.SetParam(param.key(), param.value());
}
} // namespace

qint64 TTestStatements::Exec(const QString& aSql, const QVariantMap& aParams)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    SetParams(query, aParams);
    query.ExecSQL();
    return FDatabase.LastInsertId();
}

QVariant TTestStatements::Value(const QString& aSql, const QVariantMap& aParams)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    SetParams(query, aParams);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

int TTestStatements::Count(const QString& aTable, const QString& aWhere, const QVariantMap& aParams)
{
    // Table and condition go into the statement as they are; values belong in aParams.
    return Value("SELECT count(*) FROM " + aTable + (aWhere.isEmpty() ? "" : " WHERE " + aWhere),
                 aParams)
        .toInt();
}
