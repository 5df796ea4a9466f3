#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class TABSQuery;
class TdmABSData;

// The rows of the contacts database as the interchange reads and writes
// them: bound statements, the schema's field sizes, and the people and
// countries read once per walk.
class TInterchangeStore
{
public:
    explicit TInterchangeStore(TdmABSData& aData);

    // Id of the first row of aTable belonging to aContactID whose aColumn
    // begins with aPrefix, ignoring case; -1 when none.
    int FindChildByPrefix(const char* aTable, const char* aColumn, int aContactID,
                          const QString& aPrefix);
    // Inserts one row (null values are left out) and returns its id.
    int InsertRow(const char* aTable, const QList<std::pair<const char*, QVariant>>& aValues);
    void Exec(const QString& aSQL, const QVariantMap& aParams);
    int FieldSize(const char* aTable, const char* aColumn, int aDefault);
    // The id of the first person of that name and last name in any letter
    // case; -1 when none.
    int FindPerson(const QString& aName, const QString& aLastName);
    // Makes a person just stored findable by FindPerson.
    void AddPerson(const QString& aName, const QString& aLastName, int aID);
    // Forgets the people read, so that the next walk reads them again.
    void ForgetPeople() { FPeople.reset(); }
    // The id of the country of that name in any letter case; -1 when none.
    int CountryID(const QString& aName);
    void ForgetCountries() { FCountries.reset(); }
    QString CityPostalCode(int aCityID);
    // Runs aRead on every row of aTable belonging to aContactID, in stored order.
    void ForEachChildRow(const char* aTable, int aContactID,
                         const std::function<void(TABSQuery&)>& aRead);
    int ContactsCount();

private:
    TdmABSData& FData;
    // Person ids by case-folded name and last name, read once per walk.
    std::optional<QHash<QString, int>> FPeople;
    // Country ids by case-folded name, read once per import.
    std::optional<QHash<QString, int>> FCountries;
};
