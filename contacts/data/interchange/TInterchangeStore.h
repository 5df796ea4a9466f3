#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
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

    // Id of the first number of aContactID that is this number: the same
    // digits and letters (blanks and dashes aside), the same extension, and
    // the same country and city where both sides have one; -1 when none.
    int FindPhoneNumber(int aContactID, const QString& aNumber, const QString& aExtension,
                        int aCountryID, int aCityID);
    // Id of the first address of aContactID with this street and house
    // number (ignoring case) in this city; -1 when none.
    int FindAddress(int aContactID, const QString& aStreet, const QString& aNumber, int aCityID);
    // Id of the first net item of aContactID that is this text, ignoring case; -1 when none.
    int FindNetItem(int aContactID, const QString& aText);
    // Inserts one row (null values are left out) and returns its id.
    int InsertRow(const char* aTable, const QList<std::pair<const char*, QVariant>>& aValues);
    void Exec(const QString& aSQL, const QVariantMap& aParams);
    int FieldSize(const char* aTable, const char* aColumn, int aDefault);
    // The ids of the people of that name and last name in any letter case,
    // in the order they were stored.
    QList<int> PeopleNamed(const QString& aName, const QString& aLastName);
    // Makes a person just stored findable by PeopleNamed and PersonMarked.
    void AddPerson(const QString& aName, const QString& aLastName, int aID);
    // Forgets the people read, so that the next walk reads them again.
    void ForgetPeople()
    {
        FPeople.reset();
        FPersonIDs.clear();
        FBookID.reset();
    }

    // The mark the export gives the card of person aContactID: a UID naming
    // this book and the person. Gives the book its name on first use.
    QString PersonMark(int aContactID);
    // The person of this book a card's mark names, when that person is still
    // there; -1 for a mark of another book, a person deleted, no mark.
    int PersonMarked(const QString& aMark);

    // The id of a country by its name, its short code or a name the locale
    // data or the system's country list know it by, in any letter case; -1
    // when none.
    int CountryID(const QString& aName);
    void ForgetCountries()
    {
        FCountries.reset();
        FPhoneCodes.reset();
    }
    // The country of the longest phone code that aDigits begins with (where
    // countries share a code, the one the code is first of); aLength is the
    // code's length. -1 when none.
    int CountryByPhoneCode(const QString& aDigits, int& aLength);
    // The city of country aCountryID with that phone code, a leading 0
    // aside; -1 when none or when several have it.
    int CityByPhoneCode(int aCountryID, const QString& aCode);
    QString CityPostalCode(int aCityID);

    // A row of a reference table as the walks read it, read once per walk:
    // name, phone code, a city's postal code and state.
    struct TPlace
    {
        QString Name;
        QString PhoneCode;
        QString PostalCode;
        int StateID = -1;
    };
    // Null for an id of no row (-1 among them).
    const TPlace* Country(int aID);
    const TPlace* State(int aID);
    const TPlace* City(int aID);
    QString CompanyName(int aID);
    // The id of the first row of aTable ("cities", "companies") with exactly
    // this name; -1 when none.
    int IDByName(const char* aTable, const QString& aName);
    // Makes a row just stored findable by IDByName and City.
    void AddNamed(const char* aTable, const QString& aName, int aID);
    void SetCityPostalCode(int aCityID, const QString& aPostalCode);
    // Forgets every reference row read, so that the next walk reads them again.
    void ForgetPlaces() { FPlaces.clear(); }
    // Runs aRead on every row of aTable belonging to aContactID, in stored order.
    void ForEachChildRow(const char* aTable, int aContactID,
                         const std::function<void(TABSQuery&)>& aRead);
    // The rows of aTable ("phone_numbers", "netstuff", "addresses") of
    // aContactID in stored order, column by name; read for every person at
    // once on first use, for a walk that only reads them (the export).
    const QList<QVariantMap>& ChildRows(const char* aTable, int aContactID);
    void ForgetChildRows() { FChildRows.clear(); }
    int ContactsCount();

private:
    TdmABSData& FData;
    void ReadPeople();
    // This book's name in the marks; 0 when it has none yet.
    quint32 BookID(bool aCreate);

    // Person ids by case-folded name and last name, read once per walk.
    std::optional<QHash<QString, QList<int>>> FPeople;
    QSet<int> FPersonIDs;
    // Country ids by case-folded name, read once per import.
    std::optional<QHash<QString, int>> FCountries;
    struct TPhoneCodes
    {
        // Country by phone code.
        QHash<QString, int> Countries;
        // City ids by country and phone code (leading zeros taken off).
        QHash<QPair<int, QString>, QList<int>> Cities;
    };
    std::optional<TPhoneCodes> FPhoneCodes;
    struct TTable
    {
        QHash<int, TPlace> Rows;
        QHash<QString, int> ByName;
    };
    TTable& Places(const char* aTable);
    QHash<QString, TTable> FPlaces;
    QHash<QString, QHash<int, QList<QVariantMap>>> FChildRows;
    // This book's name in the marks (0: none yet), once read.
    std::optional<quint32> FBookID;
};
