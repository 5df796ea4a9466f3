#include "TContactsTestDatabase.h"

#include "TABSQuery.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
// Values for the names the statement has; the others are left out, so one
// map can serve several statements.
void SetParams(TABSQuery& aQuery, const QVariantMap& aParams)
{
    for (auto param = aParams.cbegin(); param != aParams.cend(); ++param)
        if (aQuery.ParamNames().contains(param.key(), Qt::CaseInsensitive))
            aQuery.SetParam(param.key(), param.value());
}
} // namespace

TContactsTestDatabase::TContactsTestDatabase() : FFileName(FHome.Path() + "/qor.ABS")
{
    if (!QFile::copy(TemplateFileName(), FFileName))
        throw std::runtime_error("Cannot copy the empty template");
    QFile::setPermissions(FFileName, QFile::ReadOwner | QFile::WriteOwner);
    FDatabase.SetFileName(FFileName);
    FDatabase.Open();
}

QString TContactsTestDatabase::TemplateFileName() const
{
    return QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
}

qint64 TContactsTestDatabase::Exec(const QString& aSql, const QVariantMap& aParams)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    SetParams(query, aParams);
    query.ExecSQL();
    return FDatabase.LastInsertId();
}

QVariant TContactsTestDatabase::Value(const QString& aSql, const QVariantMap& aParams)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    SetParams(query, aParams);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
}

int TContactsTestDatabase::Count(const QString& aTable, const QString& aWhere,
                                 const QVariantMap& aParams)
{
    return Value("SELECT count(*) FROM " + aTable + (aWhere.isEmpty() ? "" : " WHERE " + aWhere),
                 aParams)
        .toInt();
}
