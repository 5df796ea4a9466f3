#include "TInterchangeStore.h"

#include "TABSQuery.h"
#include "TdmABSData.h"

namespace
{
// A person's name and last name as the lookups compare them: in any letter case.
QString PersonKey(const QString& aName, const QString& aLastName)
{
    return aName.toCaseFolded() + QChar(0x1F) + aLastName.toCaseFolded();
}
} // namespace

TInterchangeStore::TInterchangeStore(TdmABSData& aData) : FData(aData) {}

int TInterchangeStore::FindChildByPrefix(const char* aTable, const char* aColumn, int aContactID,
                                         const QString& aPrefix)
{
    // Compared here rather than with LIKE: "%" and "_" in the text are plain
    // characters, and letter case is ignored beyond ASCII too.
    int found = -1;
    ForEachChildRow(aTable, aContactID,
                    [&](TABSQuery& aRow)
                    {
                        if (found == -1 && aRow.FieldByName(QString::fromLatin1(aColumn))
                                               .AsString()
                                               .startsWith(aPrefix, Qt::CaseInsensitive))
                            found = aRow.FieldByName(QStringLiteral("id")).AsInteger();
                    });
    return found;
}

int TInterchangeStore::InsertRow(const char* aTable,
                                 const QList<std::pair<const char*, QVariant>>& aValues)
{
    QStringList columns;
    QStringList params;
    QVariantMap values;
    for (const auto& [column, value] : aValues)
    {
        if (value.isNull())
            continue;
        columns << QString::fromLatin1(column);
        params << ':' + QString::fromLatin1(column);
        values.insert(QString::fromLatin1(column), value);
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(QString::fromLatin1(aTable), columns.join(", "), params.join(", ")),
         values);
    return int(FData.dbZubAbsolute.LastInsertId());
}

void TInterchangeStore::Exec(const QString& aSQL, const QVariantMap& aParams)
{
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(aSQL);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        query.SetParam(it.key(), it.value());
    query.ExecSQL();
}

int TInterchangeStore::FieldSize(const char* aTable, const char* aColumn, int aDefault)
{
    // The sizes of the open table's fields, where the module has them.
    const std::pair<const char*, TABSTable*> tables[] = {
        {"contacts", &FData.tblContacts},
        {"companies", &FData.tblCompanies},
        {"contact_categories", &FData.tblContactCategories},
        {"cities", &FData.tblCities},
        {"countries", &FData.tblCountries},
        {"states_areas", &FData.tblStates},
        {"addresses", &FData.tblAddresses},
        {"netstuff", &FData.tblNetstuff},
        {"phone_numbers", &FData.tblPhoneNumbers}};
    for (const auto& [name, table] : tables)
        if (qstrcmp(name, aTable) == 0)
            if (const TField* field = table->FindField(QString::fromLatin1(aColumn)))
                if (field->Size() > 0)
                    return field->Size();
    return aDefault;
}

int TInterchangeStore::FindPerson(const QString& aName, const QString& aLastName)
{
    // Read once per walk: a lookup per contact in the table grew with the
    // table, so the walk grew with its square.
    if (!FPeople)
    {
        FPeople.emplace();
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("SELECT id, name, lastname FROM contacts ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            const QString key = PersonKey(query.Fields(1).AsString(), query.Fields(2).AsString());
            if (!FPeople->contains(key))
                FPeople->insert(key, query.Fields(0).AsInteger());
        }
    }
    return FPeople->value(PersonKey(aName, aLastName), -1);
}

void TInterchangeStore::AddPerson(const QString& aName, const QString& aLastName, int aID)
{
    if (FPeople)
        FPeople->insert(PersonKey(aName, aLastName), aID);
}

int TInterchangeStore::CountryID(const QString& aName)
{
    if (!FCountries)
    {
        FCountries.emplace();
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("SELECT id, name FROM countries ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            const QString name = query.Fields(1).AsString().trimmed().toCaseFolded();
            if (!FCountries->contains(name))
                FCountries->insert(name, query.Fields(0).AsInteger());
        }
    }
    return FCountries->value(aName.trimmed().toCaseFolded(), -1);
}

QString TInterchangeStore::CityPostalCode(int aCityID)
{
    if (aCityID == -1)
        return QString();
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT zip_code FROM cities WHERE id = :id"));
    query.SetParam(QStringLiteral("id"), aCityID);
    query.Open();
    return query.IsEmpty() ? QString() : query.Fields(0).AsString().trimmed();
}

void TInterchangeStore::ForEachChildRow(const char* aTable, int aContactID,
                                        const std::function<void(TABSQuery&)>& aRead)
{
    if (aContactID == -1)
        return;
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE contact_id = :contact_id ORDER BY id")
                     .arg(QString::fromLatin1(aTable)));
    query.SetParam(QStringLiteral("contact_id"), aContactID);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        aRead(query);
    // The query closes itself when it goes out of scope, also on an error.
}

int TInterchangeStore::ContactsCount()
{
    if (!FData.dbZubAbsolute.Connected())
        return 0;
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT count(*) FROM contacts"));
    query.Open();
    return query.IsEmpty() ? 0 : query.Fields(0).AsInteger();
}
