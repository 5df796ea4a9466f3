/*
 * Answers the lookups and stores the rows that a contact import or export needs from the contacts
 * database. People, countries, phone codes, reference tables and child rows are read into memory
 * on first use and kept until the matching Forget method drops them, so a walk starts by calling
 * those. Code that stores a row during a walk has to tell the cache too, through AddPerson,
 * AddNamed or SetCityPostalCode, or later lookups of the same walk miss it. The Find methods go
 * through ForEachChildRow, which queries the table anew, and so see rows the walk has just
 * inserted.
 */
#include "TInterchangeStore.h"

#include "TABSQuery.h"
#include "TdmABSData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace
{
// The system's list of countries, with their three-letter codes and
// official names ("USA", "United States of America"); left aside when the
// system has none.
const char* const IsoCountriesFile = "/usr/share/iso-codes/json/iso_3166-1.json";

// Where several countries share a phone code, the one the code is first of.
const QHash<QString, QString>& MainCountryOfPhoneCode()
{
    // The keys are written without leading zeros, because CountryByPhoneCode strips those before
    // it looks a code up here.
    static const QHash<QString, QString> main = {
        {"1", "US"},   {"7", "RU"},   {"39", "IT"},  {"44", "GB"},  {"47", "NO"},  {"61", "AU"},
        {"212", "MA"}, {"262", "RE"}, {"290", "SH"}, {"358", "FI"}, {"590", "GP"}, {"599", "CW"}};
    return main;
}

// A number as two numbers are compared: its digits and letters only.
QString NumberKey(const QString& aNumber)
{
    // "01/234-567 A" becomes "01234567a", so the way a number is grouped or its letters are cased
    // makes no difference. The plus sign goes as well.
    QString key;
    for (const QChar c : aNumber)
        if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    return key;
}

QString WithoutLeadingZeros(const QString& aCode)
{
    // "0049" gives "49". A code of zeros alone gives an empty string, which the phone code tables
    // do not hold.
    qsizetype zeros = 0;
    while (zeros < aCode.size() && aCode[zeros] == '0')
        ++zeros;
    return aCode.mid(zeros);
}

// A person's name and last name as the lookups compare them: in any letter case.
QString PersonKey(const QString& aName, const QString& aLastName)
{
    // The separator keeps the two parts apart: without it "Ann" + "Abel" and "Anna" + "bel" would
    // both be "annabel". Blanks are not trimmed, so they count in the comparison.
    return aName.toCaseFolded() + QChar(0x1F) + aLastName.toCaseFolded();
}
} // namespace

// The store keeps a reference, so the data module has to outlive it. Nothing is read here; the
// caches fill when a lookup first needs them.
TInterchangeStore::TInterchangeStore(TdmABSData& aData) : FData(aData) {}

// Compared here rather than in SQL: letter case is ignored beyond ASCII too.
// A number, street or text that merely begins like another is another: the
// switchboard and its direct lines, "Rue Hamra 30" and "Rue Hamra 301".

int TInterchangeStore::FindPhoneNumber(int aContactID, const QString& aNumber,
                                       const QString& aExtension, int aCountryID, int aCityID)
{
    // The value -1 also means "not found yet": ForEachChildRow cannot be stopped early, so once a
    // row has matched the later ones are passed over and the lowest id wins.
    int found = -1;
    const QString key = NumberKey(aNumber);
    // Ids differ only where both are known.
    const auto agrees = [](const QVariant& aStored, int aID)
    { return aStored.isNull() || aID == -1 || aStored.toInt() == aID; };
    ForEachChildRow(
        "phone_numbers", aContactID,
        [&](TABSQuery& aRow)
        {
            // A stored row with country 5 matches a search for country 5 or for -1, but not one
            // for 7. The extension has no such leeway: 12 and 13 at the same number are two
            // numbers.
            if (found == -1 &&
                NumberKey(aRow.FieldByName(QStringLiteral("number")).AsString()) == key &&
                aRow.FieldByName(QStringLiteral("extension")).AsString().trimmed() ==
                    aExtension.trimmed() &&
                agrees(aRow.FieldByName(QStringLiteral("country_id")).Value(), aCountryID) &&
                agrees(aRow.FieldByName(QStringLiteral("city_id")).Value(), aCityID))
                found = aRow.FieldByName(QStringLiteral("id")).AsInteger();
        });
    return found;
}

int TInterchangeStore::FindAddress(int aContactID, const QString& aStreet, const QString& aNumber,
                                   int aCityID)
{
    // As in FindPhoneNumber, the first match by id is kept and the remaining rows are read without
    // effect.
    int found = -1;
    ForEachChildRow("addresses", aContactID,
                    [&](TABSQuery& aRow)
                    {
                        // The city is compared strictly here, unlike in FindPhoneNumber: a row
                        // without a city matches a search with -1 and no other.
                        const QVariant city = aRow.FieldByName(QStringLiteral("city_id")).Value();
                        if (found == -1 &&
                            aRow.FieldByName(QStringLiteral("street"))
                                    .AsString()
                                    .trimmed()
                                    .compare(aStreet.trimmed(), Qt::CaseInsensitive) == 0 &&
                            aRow.FieldByName(QStringLiteral("street_no"))
                                    .AsString()
                                    .trimmed()
                                    .compare(aNumber.trimmed(), Qt::CaseInsensitive) == 0 &&
                            (city.isNull() ? -1 : city.toInt()) == aCityID)
                            found = aRow.FieldByName(QStringLiteral("id")).AsInteger();
                    });
    return found;
}

int TInterchangeStore::FindNetItem(int aContactID, const QString& aText)
{
    // The net type and the item type take no part in the comparison, so the same text stored under
    // another type still counts as found.
    int found = -1;
    ForEachChildRow("netstuff", aContactID,
                    [&](TABSQuery& aRow)
                    {
                        if (found == -1 &&
                            aRow.FieldByName(QStringLiteral("netitem"))
                                    .AsString()
                                    .trimmed()
                                    .compare(aText.trimmed(), Qt::CaseInsensitive) == 0)
                            found = aRow.FieldByName(QStringLiteral("id")).AsInteger();
                    });
    return found;
}

int TInterchangeStore::InsertRow(const char* aTable,
                                 const QList<std::pair<const char*, QVariant>>& aValues)
{
    // Table and column names go into the statement as text and have to be names the code itself
    // supplies; the values are bound as parameters.
    QStringList columns;
    QStringList params;
    QVariantMap values;
    for (const auto& [column, value] : aValues)
    {
        // Leaving a null out lets the column take its default. With name "Ann" and a null city_id
        // the statement is INSERT INTO ... (name) VALUES (:name). At least one value must be
        // non-null, as an empty column list is no valid statement.
        if (value.isNull())
            continue;
        columns << QString::fromLatin1(column);
        params << ':' + QString::fromLatin1(column);
        values.insert(QString::fromLatin1(column), value);
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(QString::fromLatin1(aTable), columns.join(", "), params.join(", ")),
         values);
    // The id belongs to the connection's latest insert, so it has to be read before another row
    // goes in.
    return int(FData.dbZubAbsolute.LastInsertId());
}

void TInterchangeStore::Exec(const QString& aSQL, const QVariantMap& aParams)
{
    // Nothing is caught here: an exception from the statement goes on to the caller, which is how
    // ImportContact comes to skip a person the database refuses.
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(aSQL);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        query.SetParam(it.key(), it.value());
    query.ExecSQL();
}

// Falls back to aDefault when the table is not in the list, has no such column, or gives no
// positive size for it.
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
    // The names are compared as text, since two equal literals need not share one address.
    for (const auto& [name, table] : tables)
        if (qstrcmp(name, aTable) == 0)
            if (const TField* field = table->FindField(QString::fromLatin1(aColumn)))
                if (field->Size() > 0)
                    return field->Size();
    return aDefault;
}

void TInterchangeStore::ReadPeople()
{
    // Read once per walk: a lookup per contact in the table grew with the
    // table, so the walk grew with its square.
    if (FPeople)
        return;
    // A filled FPeople is the sign that the table was read, so an empty table is not read again
    // either. FPersonIDs holds the same people by id alone and has to be filled and cleared
    // together with it.
    FPeople.emplace();
    FPersonIDs.clear();
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT id, name, lastname FROM contacts ORDER BY id"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
    {
        // The rows come ordered by id, which puts the namesakes under one key in the order they
        // were stored.
        const int id = query.Fields(0).AsInteger();
        (*FPeople)[PersonKey(query.Fields(1).AsString(), query.Fields(2).AsString())] << id;
        FPersonIDs.insert(id);
    }
}

QList<int> TInterchangeStore::PeopleNamed(const QString& aName, const QString& aLastName)
{
    ReadPeople();
    // A name nobody has gives an empty list.
    return FPeople->value(PersonKey(aName, aLastName));
}

void TInterchangeStore::AddPerson(const QString& aName, const QString& aLastName, int aID)
{
    // Before the first read there is nothing to add to: ReadPeople will find the new row in the
    // table itself.
    if (!FPeople)
        return;
    (*FPeople)[PersonKey(aName, aLastName)] << aID;
    FPersonIDs.insert(aID);
}

quint32 TInterchangeStore::BookID(bool aCreate)
{
    // Kept in the file's header (the application id of the engine's format),
    // so that it goes with the book through copies, backups, restores and
    // repairs, and no table of the book changes for it.
    if (!FBookID)
    {
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("PRAGMA application_id"));
        query.Open();
        // A 0 is remembered too, so a book without a name is not asked again at the next card.
        FBookID = quint32(query.IsEmpty() ? 0 : query.Fields(0).AsInteger());
    }
    // PersonMarked asks with aCreate false: a book without a name has marked no card, so looking
    // up a mark need not write to the database.
    if (*FBookID != 0 || !aCreate)
        return *FBookID;
    // The upper bound is exclusive. The range leaves out 0, which stands for "no name yet", and
    // stays within the signed 32 bits the header field holds.
    const quint32 id = QRandomGenerator::system()->bounded(1u, 0x7FFFFFFFu);
    TABSQuery write(&FData.dbZubAbsolute);
    write.SetSQL(QStringLiteral("PRAGMA application_id = %1").arg(id));
    write.ExecSQL();
    FBookID = id;
    return id;
}

QString TInterchangeStore::PersonMark(int aContactID)
{
    // Book 0x1a2b3c and person 42 give "qor-001a2b3c-42". PersonMarked expects exactly this form,
    // with eight lower-case hex digits, so the two have to change together.
    return QStringLiteral("qor-%1-%2").arg(BookID(true), 8, 16, QChar('0')).arg(aContactID);
}

int TInterchangeStore::PersonMarked(const QString& aMark)
{
    // At most nine digits are accepted for the person, which keeps the number within an int.
    static const QRegularExpression mark(QStringLiteral("^qor-([0-9a-f]{8})-(\\d{1,9})$"));
    const QRegularExpressionMatch match = mark.match(aMark.trimmed());
    if (!match.hasMatch())
        return -1;
    const quint32 book = BookID(false);
    if (book == 0 || match.captured(1).toUInt(nullptr, 16) != book)
        return -1;
    // FPersonIDs is empty until the people are read, so this has to come before the test below.
    ReadPeople();
    const int id = match.captured(2).toInt();
    return FPersonIDs.contains(id) ? id : -1;
}

int TInterchangeStore::CountryID(const QString& aName)
{
    // The table is built at the first question and serves until ForgetCountries.
    if (!FCountries)
    {
        FCountries.emplace();
        const auto add = [this](const QString& aKey, int aID)
        {
            // The first id stored under a key stays, so the order of the add calls below is the
            // order of precedence.
            const QString key = aKey.trimmed().toCaseFolded();
            if (!key.isEmpty() && !FCountries->contains(key))
                FCountries->insert(key, aID);
        };
        // Country ids by upper-case short code; the locale data and the system's list are tied to
        // the table's rows through it.
        QHash<QString, int> byCode;
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("SELECT id, name, short_code FROM countries ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            add(query.Fields(1).AsString(), query.Fields(0).AsInteger());
            const QString code = query.Fields(2).AsString().trimmed().toUpper();
            if (!code.isEmpty() && !byCode.contains(code))
                byCode.insert(code, query.Fields(0).AsInteger());
        }
        query.Close();
        // The table's own names win; then the codes, then the names the
        // locale data gives each territory, in English and in each of its
        // languages, then the system's list.
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
            add(it.key(), it.value());
        // A code the locale data does not know comes back as AnyTerritory and adds no name.
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
            if (const QLocale::Territory territory = QLocale::codeToTerritory(it.key());
                territory != QLocale::AnyTerritory)
                add(QLocale::territoryToString(territory), it.value());
        // This is how a row with code DE is also found as "Deutschland". Territories without a row
        // in the table are passed over.
        for (const QLocale& locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            if (const auto country = byCode.constFind(QLocale::territoryToCode(locale.territory()));
                country != byCode.cend())
                add(locale.nativeTerritoryName(), *country);
        QFile iso(QString::fromLatin1(IsoCountriesFile));
        // Content that does not parse gives an empty array, and the loop then adds nothing.
        if (iso.open(QIODevice::ReadOnly))
            for (const QJsonValue entry :
                 QJsonDocument::fromJson(iso.readAll()).object().value("3166-1").toArray())
            {
                const QJsonObject country = entry.toObject();
                const auto id = byCode.constFind(country.value("alpha_2").toString());
                if (id == byCode.cend())
                    continue;
                // A key the entry lacks reads as an empty string, which add ignores.
                for (const char* key : {"alpha_3", "name", "official_name", "common_name"})
                    add(country.value(QLatin1String(key)).toString(), *id);
            }
    }
    // The name is trimmed and folded just as the keys were. An empty name gives -1, as no empty
    // key is stored.
    return FCountries->value(aName.trimmed().toCaseFolded(), -1);
}

int TInterchangeStore::CountryByPhoneCode(const QString& aDigits, int& aLength)
{
    // Country and city codes are read together, because CityByPhoneCode relies on this same step.
    if (!FPhoneCodes)
    {
        FPhoneCodes.emplace();
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(
            QStringLiteral("SELECT id, phone_code, short_code FROM countries ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            const QString code = WithoutLeadingZeros(query.Fields(1).AsString().trimmed());
            if (code.isEmpty())
                continue;
            // With code "1" the row whose short code is US replaces whichever row came first. For
            // codes not in the list the row with the lowest id normally stays.
            const bool main = MainCountryOfPhoneCode().value(code) ==
                              query.Fields(2).AsString().trimmed().toUpper();
            if (main || !FPhoneCodes->Countries.contains(code))
                FPhoneCodes->Countries.insert(code, query.Fields(0).AsInteger());
        }
        TABSQuery cities(&FData.dbZubAbsolute);
        cities.SetSQL(QStringLiteral("SELECT id, country_id, phone_code FROM cities "
                                     "WHERE country_id IS NOT NULL ORDER BY id"));
        cities.Open();
        for (cities.First(); !cities.Eof(); cities.Next())
            if (const QString code = WithoutLeadingZeros(cities.Fields(2).AsString().trimmed());
                !code.isEmpty())
                FPhoneCodes->Cities[{cities.Fields(1).AsInteger(), code}]
                    << cities.Fields(0).AsInteger();
    }
    // Country codes are at most three digits long and none begins another.
    for (int length = std::min<int>(3, int(aDigits.size())); length > 0; --length)
        if (const auto found = FPhoneCodes->Countries.constFind(aDigits.left(length));
            found != FPhoneCodes->Countries.cend())
        {
            // For "4930123" the loop tries "493", then "49", and answers with length 2; the caller
            // cuts that many digits off.
            aLength = length;
            return *found;
        }
    aLength = 0;
    return -1;
}

int TInterchangeStore::CityByPhoneCode(int aCountryID, const QString& aCode)
{
    // Called with no digits, CountryByPhoneCode fills the tables and its search loop does not run;
    // the result is of no interest here.
    if (!FPhoneCodes)
    {
        int length = 0;
        CountryByPhoneCode(QString(), length);
    }
    // The codes were stored without leading zeros, so "030" and "30" find the same city.
    const QList<int> cities = FPhoneCodes->Cities.value({aCountryID, WithoutLeadingZeros(aCode)});
    return cities.size() == 1 ? cities.first() : -1;
}

QString TInterchangeStore::CityPostalCode(int aCityID)
{
    const TPlace* city = City(aCityID);
    return city ? city->PostalCode.trimmed() : QString();
}

// Another table read later may move the entries of FPlaces, so the returned reference is meant for
// use before the next call with a different table.
TInterchangeStore::TTable& TInterchangeStore::Places(const char* aTable)
{
    // Read once per walk: a lookup per card and field made most of a walk's
    // statements.
    const QString table = QString::fromLatin1(aTable);
    if (const auto known = FPlaces.find(table); known != FPlaces.end())
        return *known;
    TTable& places = FPlaces[table];
    const bool cities = table == QLatin1String("cities");
    const bool phoneCodes =
        cities || table == QLatin1String("countries") || table == QLatin1String("states_areas");
    TABSQuery query(&FData.dbZubAbsolute);
    // For "cities" this selects id, name, phone_code, zip_code, state_area_id, for "companies"
    // just id and name. The field numbers below depend on that order.
    query.SetSQL(QStringLiteral("SELECT id, name%1%2 FROM %3 ORDER BY id")
                     .arg(phoneCodes ? QStringLiteral(", phone_code") : QString(),
                          cities ? QStringLiteral(", zip_code, state_area_id") : QString(), table));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
    {
        TPlace place;
        place.Name = query.Fields(1).AsString();
        if (phoneCodes)
            place.PhoneCode = query.Fields(2).AsString();
        if (cities)
        {
            place.PostalCode = query.Fields(3).AsString();
            // A city without a state gets -1, for which State returns null.
            place.StateID = query.Fields(4).IsNull() ? -1 : query.Fields(4).AsInteger();
        }
        const int id = query.Fields(0).AsInteger();
        places.Rows.insert(id, place);
        // Of several rows with one name the lowest id is kept, as the rows come ordered by id.
        if (!places.ByName.contains(place.Name))
            places.ByName.insert(place.Name, id);
    }
    return places;
}

// The pointer leads into the cache and holds until the same table gains a row or ForgetPlaces
// empties it. State and City work alike.
const TInterchangeStore::TPlace* TInterchangeStore::Country(int aID)
{
    const TTable& places = Places("countries");
    const auto found = places.Rows.constFind(aID);
    return found == places.Rows.cend() ? nullptr : &*found;
}

const TInterchangeStore::TPlace* TInterchangeStore::State(int aID)
{
    const TTable& places = Places("states_areas");
    const auto found = places.Rows.constFind(aID);
    return found == places.Rows.cend() ? nullptr : &*found;
}

const TInterchangeStore::TPlace* TInterchangeStore::City(int aID)
{
    const TTable& places = Places("cities");
    const auto found = places.Rows.constFind(aID);
    return found == places.Rows.cend() ? nullptr : &*found;
}

QString TInterchangeStore::CompanyName(int aID)
{
    // An id without a row, -1 included, gives a default place and so an empty name.
    return Places("companies").Rows.value(aID).Name;
}

int TInterchangeStore::IDByName(const char* aTable, const QString& aName)
{
    // Letter case counts here, unlike in CountryID: "Beirut" and "beirut" are two names.
    return Places(aTable).ByName.value(aName, -1);
}

void TInterchangeStore::AddNamed(const char* aTable, const QString& aName, int aID)
{
    // The cached row gets a name and nothing else; a postal code follows through
    // SetCityPostalCode.
    TTable& places = Places(aTable);
    TPlace place;
    place.Name = aName;
    places.Rows.insert(aID, place);
    if (!places.ByName.contains(aName))
        places.ByName.insert(aName, aID);
}

void TInterchangeStore::SetCityPostalCode(int aCityID, const QString& aPostalCode)
{
    // Changes the cached row and not the table, which the caller updates itself. Later cards of
    // the walk are then compared with the new code.
    TTable& places = Places("cities");
    if (const auto city = places.Rows.find(aCityID); city != places.Rows.end())
        city->PostalCode = aPostalCode;
}

const QList<QVariantMap>& TInterchangeStore::ChildRows(const char* aTable, int aContactID)
{
    // Rows inserted after the first read do not show up here, which is why the import's lookups
    // use ForEachChildRow.
    const QString table = QString::fromLatin1(aTable);
    auto rows = FChildRows.find(table);
    if (rows == FChildRows.end())
    {
        rows = FChildRows.insert(table, {});
        TABSQuery query(&FData.dbZubAbsolute);
        // Rows without a contact are left out; their null contact_id would otherwise be filed
        // under person 0.
        query.SetSQL(
            QStringLiteral("SELECT * FROM %1 WHERE contact_id IS NOT NULL ORDER BY id").arg(table));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            QVariantMap row;
            for (int i = 0; i < query.FieldCount(); ++i)
                row.insert(query.Fields(i).FieldName(), query.Fields(i).Value());
            (*rows)[row.value(QStringLiteral("contact_id")).toInt()] << row;
        }
    }
    // The method returns a reference, so a person without rows needs an empty list that outlives
    // the call.
    static const QList<QVariantMap> none;
    const auto found = rows->constFind(aContactID);
    return found == rows->cend() ? none : *found;
}

void TInterchangeStore::ForEachChildRow(const char* aTable, int aContactID,
                                        const std::function<void(TABSQuery&)>& aRead)
{
    // -1 stands for no contact and has no rows, so the query is spared.
    if (aContactID == -1)
        return;
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE contact_id = :contact_id ORDER BY id")
                     .arg(QString::fromLatin1(aTable)));
    query.SetParam(QStringLiteral("contact_id"), aContactID);
    query.Open();
    // aRead gets the running query itself and should read its current row without moving it.
    for (query.First(); !query.Eof(); query.Next())
        aRead(query);
    // The query closes itself when it goes out of scope, also on an error.
}

int TInterchangeStore::ContactsCount()
{
    // A closed database counts as having no contacts, so the export stops with its message before
    // any query is run.
    if (!FData.dbZubAbsolute.Connected())
        return 0;
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT count(*) FROM contacts"));
    query.Open();
    return query.IsEmpty() ? 0 : query.Fields(0).AsInteger();
}
