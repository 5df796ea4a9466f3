/*
 * Answers questions about single rows, adds rows through the module's datasets and updates columns
 * of cities. Simple lookups go through ReadFirstValue, which reuses the shared qryMisc, while
 * lookups with table or column names from the caller check those names first and use a query of
 * their own. A missing row and a NULL value look alike to callers: -1 for an id, empty for a text.
 * In the other direction, -1 as an argument means "none" and is not stored. GetIDs and
 * SetDefaultCountryCity keep their results in fields that change only when they run again.
 */
#include "TContactsLookups.h"

#include "EDatabaseError.h"
#include "TContactsSchema.h"
#include "TControlsSuspension.h"
#include "TdmABSData.h"
#include "uPhoneText.h"

namespace
{
// Does not double quotes inside the name, so it is meant for literals and for names returned by
// CheckedTableName or CheckedColumnName.
QString QuotedName(const QString& aName)
{
    return '"' + aName + '"';
}

// Closes a query when the scope ends, also after a failed statement.
class TQueryCloser
{
public:
    explicit TQueryCloser(TABSQuery& aQuery) : FQuery(aQuery) {}
    // May run while an exception from a failed statement is on its way; a second one thrown from
    // here would end the program, so errors on closing are dropped.
    ~TQueryCloser()
    {
        try
        {
            FQuery.Close();
        }
        catch (...)
        {
        }
    }

private:
    // Not owned; the query must outlive the closer.
    TABSQuery& FQuery;
};
} // namespace

TContactsLookups::TContactsLookups(TdmABSData& aData) : FData(aData) {}

void TContactsLookups::EnsureOpen(TDataset& aDataset)
{
    // A dataset opened here stays open after the call, and one that was already open is left as it
    // is.
    if (!aDataset.Active())
        aDataset.Open();
}
// ---- lookups --------------------------------------------------------------

QVariant TContactsLookups::ReadFirstValue(const QString& aSQL, const QVariantMap& aParams)
{
    // qryMisc is shared and may still be open from earlier use. Its old result is lost here, so no
    // caller may run a lookup while stepping through qryMisc.
    if (FData.qryMisc.Active())
        FData.qryMisc.Close();
    FData.qryMisc.SetSQL(aSQL);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        FData.qryMisc.SetParam(it.key(), it.value());
    // Created before Open so that it also covers a failure there. The value returned below is
    // copied out before the closer shuts the query.
    TQueryCloser closer(FData.qryMisc);
    FData.qryMisc.Open();
    // No row gives an invalid variant, which also counts as null, so the callers need just one
    // test.
    if (FData.qryMisc.IsEmpty() || FData.qryMisc.FieldCount() == 0)
        return QVariant();
    FData.qryMisc.First();
    return FData.qryMisc.Fields(0).Value();
}

QString TContactsLookups::ReadText(const QString& aSQL, const QVariantMap& aParams)
{
    const QVariant value = ReadFirstValue(aSQL, aParams);
    return value.isNull() ? QString() : value.toString();
}

int TContactsLookups::ReadID(const QString& aSQL, const QVariantMap& aParams)
{
    const QVariant value = ReadFirstValue(aSQL, aParams);
    // For GetCityStateIDByID, an unknown city and a city without a state both come out as -1.
    return value.isNull() ? -1 : value.toInt();
}

QString TContactsLookups::ReadColumnByID(const char* aTable, const char* aColumn, int aID)
{
    // Only the id is bound; table and column become part of the SQL text and must therefore be
    // literals, as in the getters below.
    return ReadText(QStringLiteral("SELECT %1 FROM %2 WHERE id = :ID")
                        .arg(QuotedName(QString::fromLatin1(aColumn)), QString::fromLatin1(aTable)),
                    {{QStringLiteral("ID"), aID}});
}

int TContactsLookups::ReadIDByCode(const char* aTable, const char* aColumn, const QString& aCode)
{
    // An empty code would pick any row without a code.
    if (aCode.isEmpty())
        return -1;
    // When several rows share the code, the first one the engine returns wins, since no order is
    // requested.
    return ReadID(QStringLiteral("SELECT id FROM %1 WHERE %2 = :Code")
                      .arg(QString::fromLatin1(aTable), QString::fromLatin1(aColumn)),
                  {{QStringLiteral("Code"), aCode}});
}

QString TContactsLookups::GetCountryPhoneCodeByID(int aCountryID)
{
    return ReadColumnByID("countries", "phone_code", aCountryID);
}

QString TContactsLookups::GetCountryNameByID(int aCountryID)
{
    return ReadColumnByID("countries", "name", aCountryID);
}

QString TContactsLookups::GetStatePhoneCodeByID(int aStateID)
{
    return ReadColumnByID("states_areas", "phone_code", aStateID);
}

QString TContactsLookups::GetStateNameByID(int aStateID)
{
    return ReadColumnByID("states_areas", "name", aStateID);
}

QString TContactsLookups::GetCityPhoneCodeByID(int aCityID)
{
    return ReadColumnByID("cities", "phone_code", aCityID);
}

QString TContactsLookups::GetCityNameByID(int aCityID)
{
    return ReadColumnByID("cities", "name", aCityID);
}

QString TContactsLookups::GetCityZIPCodeByID(int aCityID)
{
    return ReadColumnByID("cities", "zip_code", aCityID);
}

int TContactsLookups::GetCityStateIDByID(int aCityID)
{
    return ReadID(QStringLiteral("SELECT state_area_id FROM cities WHERE id = :ID"),
                  {{QStringLiteral("ID"), aCityID}});
}

QString TContactsLookups::GetCompanyNameByID(int aCompanyID)
{
    return ReadColumnByID("companies", "name", aCompanyID);
}

// Table names cannot be bound as parameters, so a name from the caller is admitted only if the
// schema lists it. The result is the schema's spelling, so the caller's text itself never gets
// into a statement.
QString TContactsLookups::CheckedTableName(const QString& aTableName) const
{
    for (const QString& table : TContactsSchema::TableNames())
        if (table.compare(aTableName, Qt::CaseInsensitive) == 0)
            return table;
    throw EDatabaseError(
        QStringLiteral("Table '%1' is not a table of the contacts database").arg(aTableName));
}

QString TContactsLookups::CheckedColumnName(const QString& aTable, const QString& aColumn)
{
    TABSQuery columns(&FData.dbZubAbsolute);
    columns.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info(:TableName)"));
    columns.SetParam(QStringLiteral("TableName"), aTable);
    columns.Open();
    for (columns.First(); !columns.Eof(); columns.Next())
    {
        // Case is ignored in the comparison, but the stored spelling is returned for use in the
        // SQL text.
        const QString name = columns.Fields(0).AsString();
        if (name.compare(aColumn, Qt::CaseInsensitive) == 0)
            return name;
    }
    throw EDatabaseError(
        QStringLiteral("Column '%1' is not a column of table '%2'").arg(aColumn, aTable));
}

// aName is the table to read and aStateID the id of a row in that table, whichever table it is.
QString TContactsLookups::GetNameByID(const QString& aName, int aStateID)
{
    const QString table = CheckedTableName(aName);
    return ReadText(QStringLiteral("SELECT name FROM %1 WHERE id = :ID").arg(QuotedName(table)),
                    {{QStringLiteral("ID"), aStateID}});
}

int TContactsLookups::GetIDByName(const QString& aTableName, const QString& aName)
{
    return GetIDByFieldName(aTableName, QStringLiteral("name"), aName);
}

int TContactsLookups::GetIDByFieldName(const QString& aTableName, const QString& aFieldName,
                                       const QVariant& aFieldValue)
{
    // The table is checked first because the column check looks the column up in that table.
    const QString table = CheckedTableName(aTableName);
    const QString column = CheckedColumnName(table, aFieldName);
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT id FROM %1 WHERE %2 = :FieldValue")
                     .arg(QuotedName(table), QuotedName(column)));
    // A null value finds nothing and leads to -1, because in SQL a comparison with NULL is never
    // true.
    query.SetParam(QStringLiteral("FieldValue"), aFieldValue);
    query.Open();
    if (query.IsEmpty())
        return -1;
    query.First();
    const QVariant id = query.Fields(0).Value();
    return id.isNull() ? -1 : id.toInt();
}

int TContactsLookups::GetCountryIDByShortCode(const QString& aCode)
{
    return ReadIDByCode("countries", "short_code", aCode);
}

int TContactsLookups::GetCountryIDByPhoneCode(const QString& aCode)
{
    return ReadIDByCode("countries", "phone_code", aCode);
}

int TContactsLookups::GetCityIDByPhoneCode(const QString& aCode)
{
    return ReadIDByCode("cities", "phone_code", aCode);
}

// Both parts must match, regardless of case: searching for "ann" and "LEE" finds Ann Lee, but not
// an Ann without a last name. A null argument is replaced before binding because a comparison with
// NULL would match no row.
int TContactsLookups::FindContactIDByName(const QString& aName, const QString& aLastName)
{
    // Empty text is stored as NULL: an empty argument matches an empty column.
    return ReadID(QStringLiteral("SELECT id FROM contacts WHERE "
                                 "coalesce(lower(name), '') = lower(:Name) AND "
                                 "coalesce(lower(lastname), '') = lower(:LastName)"),
                  {{QStringLiteral("Name"), aName.isNull() ? QString("") : aName},
                   {QStringLiteral("LastName"), aLastName.isNull() ? QString("") : aLastName}});
}

bool TContactsLookups::ContactIDExists(int aContactID)
{
    return ReadID(QStringLiteral("SELECT id FROM contacts WHERE id = :ID"),
                  {{QStringLiteral("ID"), aContactID}}) != -1;
}

int TContactsLookups::GetContactIDByNumber(const QString& PhoneNumber)
{
    // Compares the stored text as it is: "555 0100" does not find "5550100". The result is also -1
    // when the number exists but has no contact.
    return ReadID(QStringLiteral("SELECT contact_id FROM phone_numbers WHERE number = :Number"),
                  {{QStringLiteral("Number"), PhoneNumber}});
}

// Finds the text anywhere in the number, so "0100" matches "5550100". Short parts can match
// several contacts, and the engine's first row is taken.
int TContactsLookups::GetContactIDByNumberPart(const QString& PhoneNumber)
{
    // instr, not LIKE: "%" and "_" in the text are plain characters.
    return ReadID(
        QStringLiteral("SELECT contact_id FROM phone_numbers WHERE instr(number, :Number) > 0"),
        {{QStringLiteral("Number"), PhoneNumber.isNull() ? QString("") : PhoneNumber}});
}

QString TContactsLookups::GetFullPhoneNumber(const QString& aNumber, int aCountryID, int aCityID)
{
    QString countryCode;
    QString areaCode;
    if (aCityID != -1)
        areaCode = GetCityPhoneCodeByID(aCityID);
    if (aCountryID != -1)
        countryCode = GetCountryPhoneCodeByID(aCountryID);
    // The city's own code goes first and its state's code is the fallback, the same rule the
    // calculated phone columns follow.
    if (areaCode.isEmpty())
    {
        // The state is known only through the city, so without a city the area code stays empty.
        const int state = aCityID == -1 ? -1 : GetCityStateIDByID(aCityID);
        if (state != -1)
            areaCode = GetStatePhoneCodeByID(state);
    }
    return FormatFullPhoneNumber(aNumber, countryCode, areaCode);
}

QStringList TContactsLookups::MakeAddress(const QString& aStreet, const QString& aStreetNo,
                                          int aCountryID, int aStateAreaID, int aCityID)
{
    // Street "Main St", number "5", city "Springfield" with ZIP code "12345", state "Ohio" and
    // country "USA" give the lines "Main St 5", "12345 Springfield" and "Ohio, USA". Parts given
    // as -1 or not found are left out along with their separators.
    QString country;
    QString state;
    QString city;
    QString zipCode;
    if (aCountryID != -1)
        country = GetCountryNameByID(aCountryID);
    if (aStateAreaID != -1)
        state = GetStateNameByID(aStateAreaID);
    if (aCityID != -1)
    {
        city = GetCityNameByID(aCityID);
        zipCode = GetCityZIPCodeByID(aCityID);
    }
    QStringList lines;
    // The street line is added even when it is empty, so the result has one to three lines and the
    // first is always the street.
    lines << (aStreetNo.isEmpty() ? aStreet : aStreet + ' ' + aStreetNo);
    QString cityLine = city;
    if (!zipCode.isEmpty())
        cityLine = city.isEmpty() ? zipCode : zipCode + ' ' + city;
    QString regionLine = country;
    if (!state.isEmpty())
        regionLine = country.isEmpty() ? state : state + QStringLiteral(", ") + country;
    if (!cityLine.isEmpty())
        lines << cityLine;
    if (!regionLine.isEmpty())
        lines << regionLine;
    return lines;
}

// ---- inserts and updates -----------------------------------------------------

int TContactsLookups::AddCity(const QString& aCityName)
{
    // The row goes in through the dataset, not through SQL, so the handlers attached to tblCities
    // take part. The new id can be read only after Post, and before anything else is added to the
    // table.
    EnsureOpen(FData.tblCities);
    FData.tblCities.Append();
    FData.tblCities.FieldByName(QStringLiteral("name")).SetAsString(aCityName);
    FData.tblCities.Post();
    return int(FData.tblCities.LastAutoNumber());
}

int TContactsLookups::AddState(const QString& aStateName, int aCountryID)
{
    EnsureOpen(FData.tblStates);
    FData.tblStates.Append();
    FData.tblStates.FieldByName(QStringLiteral("name")).SetAsString(aStateName);
    // A state without a country keeps the column unset.
    if (aCountryID != -1)
        FData.tblStates.FieldByName(QStringLiteral("country_id")).SetAsInteger(aCountryID);
    FData.tblStates.Post();
    return int(FData.tblStates.LastAutoNumber());
}

void TContactsLookups::AddAddress(const QString& aStreet, int aContactID, int aCityID,
                                  int aCountryID, int aStateID, int aType)
{
    EnsureOpen(FData.tblAddresses);
    FData.tblAddresses.Append();
    FData.tblAddresses.FieldByName(QStringLiteral("street")).SetAsString(aStreet);
    // Pairs each reference column with its argument, so that the loop can apply one rule to all:
    // -1 leaves the column unset.
    const std::pair<const char*, int> references[] = {{"contact_id", aContactID},
                                                      {"city_id", aCityID},
                                                      {"state_area_id", aStateID},
                                                      {"country_id", aCountryID},
                                                      {"item_type_id", aType}};
    for (const auto& [column, id] : references)
        if (id != -1)
            FData.tblAddresses.FieldByName(QString::fromLatin1(column)).SetAsInteger(id);
    FData.tblAddresses.Post();
}

int TContactsLookups::AddNetStuff(const QString& aNetstuff, int aContactID, int aNetStuffID,
                                  int aItemID)
{
    EnsureOpen(FData.tblNetstuff);
    FData.tblNetstuff.Append();
    FData.tblNetstuff.FieldByName(QStringLiteral("netitem")).SetAsString(aNetstuff);
    // The same rule as in AddAddress: references given as -1 are not written.
    const std::pair<const char*, int> references[] = {
        {"contact_id", aContactID}, {"netstuff_type_id", aNetStuffID}, {"item_type_id", aItemID}};
    for (const auto& [column, id] : references)
        if (id != -1)
            FData.tblNetstuff.FieldByName(QString::fromLatin1(column)).SetAsInteger(id);
    FData.tblNetstuff.Post();
    return int(FData.tblNetstuff.LastAutoNumber());
}

void TContactsLookups::AddNewTag(const QString& aNewTagName, int aContactID)
{
    if (aNewTagName.isEmpty())
        return;
    EnsureOpen(FData.tblContactCategories);
    qint64 tagID = -1;
    {
        // Suspended only for this block, so the tag list shows the new tag before the link is
        // added.
        TControlsSuspension suspended(FData.tblContactCategories);
        FData.tblContactCategories.Append();
        FData.tblContactCategories.FieldByName(QStringLiteral("name")).SetAsString(aNewTagName);
        FData.tblContactCategories.Post();
        tagID = FData.tblContactCategories.LastAutoNumber();
    }
    // Without a contact the tag is created on its own; without a valid new id there is nothing to
    // link to.
    if (aContactID == -1 || tagID <= 0)
        return;
    EnsureOpen(FData.tblContacCatCombo);
    TControlsSuspension suspended(FData.tblContacCatCombo);
    FData.tblContacCatCombo.Append();
    // No check for an existing link is needed, because the tag was created just above.
    FData.tblContacCatCombo.FieldByName(QStringLiteral("category_id")).SetAsInteger(int(tagID));
    FData.tblContacCatCombo.FieldByName(QStringLiteral("contact_id")).SetAsInteger(aContactID);
    FData.tblContacCatCombo.Post();
}

void TContactsLookups::UpdateCityColumn(int aCityID, const char* aColumn, const QVariant& aValue)
{
    if (aCityID == -1)
        return;
    TABSQuery query(&FData.dbZubAbsolute);
    // The column name becomes part of the SQL text and must be a literal, as in the three callers
    // below. A null variant as the value empties the column.
    query.SetSQL(QStringLiteral("UPDATE cities SET %1 = :Value WHERE id = :ID")
                     .arg(QString::fromLatin1(aColumn)));
    query.SetParam(QStringLiteral("Value"), aValue);
    query.SetParam(QStringLiteral("ID"), aCityID);
    query.ExecSQL();
}

void TContactsLookups::UpdateCityCountry(int aCityID, int aCountryID)
{
    // -1 means none: stored as an empty reference, never as a row id.
    UpdateCityColumn(aCityID, "country_id", aCountryID == -1 ? QVariant() : QVariant(aCountryID));
}

void TContactsLookups::UpdateCityState(int aCityID, int aStateID)
{
    // As with the country, -1 becomes NULL, which GetCityStateIDByID reads back as -1.
    UpdateCityColumn(aCityID, "state_area_id", aStateID == -1 ? QVariant() : QVariant(aStateID));
}

void TContactsLookups::UpdateCityZIPCode(int aCityID, const QString& aZIPCode)
{
    // An empty ZIP code is stored as NULL, which GetCityZIPCodeByID returns as empty text again.
    UpdateCityColumn(aCityID, "zip_code", aZIPCode.isEmpty() ? QVariant() : QVariant(aZIPCode));
}

// ---- id caches and defaults ------------------------------------------------

void TContactsLookups::GetIDs()
{
    // Looks up the ids of the well-known types by name and keeps them. A name that is not found
    // leaves -1 in its field. The fields do not follow later changes to these tables, so this must
    // run again when their rows are replaced.
    const QString phoneTypes = FData.tblPhoneTypes.TableName();
    const QString itemTypes = FData.tblItemTypes.TableName();
    const QString netTypes = FData.tblNetstuffTypes.TableName();
    FFixID = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::FixName));
    FMobileId = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::MobileName));
    FFaxID = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::FaxName));
    FBusinessID = GetIDByName(itemTypes, QString::fromLatin1(TContactsSchema::BusinessName));
    FPrivateID = GetIDByName(itemTypes, QString::fromLatin1(TContactsSchema::PrivateName));
    FEmailID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::EmailName));
    FWebsiteID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::WebsiteName));
    FFTPID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::FTPName));
}

void TContactsLookups::SetDefaultCountryCity(const QString& aCountryShortCode,
                                             const QString& aCountryPhoneCode,
                                             const QString& aCityPhoneCode)
{
    // The short code decides, and the phone code is tried only if it finds nothing. Empty codes
    // find no row, so without usable settings both defaults end up as -1.
    FCountryID = GetCountryIDByShortCode(aCountryShortCode);
    if (FCountryID == -1)
        FCountryID = GetCountryIDByPhoneCode(aCountryPhoneCode);
    // Searched by code alone, independently of the country found above.
    FCityID = GetCityIDByPhoneCode(aCityPhoneCode);
}
