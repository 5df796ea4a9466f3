#pragma once

#include "TOutlookEnvironment.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TABSQuery;
class TContacts;
class TIntegerList;
class TMailItem;
class TOutlookContact;
class TOutlookProgress;
class TdmABSData;

// Brings the mail client's contacts into the contacts database and writes
// the database's people back into the mail client's contacts folder.
//
// The import merges by default: a person, number, address or net item that
// is already there is found and reused. With aDeleteTables the people tables
// are emptied first and nothing is looked up. All rows of one import are
// written in one transaction, committed also when a row fails half-way, so
// what was stored until then stays.
//
// The export recognises existing items of the folder as people by first and
// last name (ignoring case) and adds one new item per person not recognised,
// in the contacts table's order. Recognised items are filled but not saved:
// saving them would write each number again into the next free property on
// every export.
//
// At the end of each the user is told how many people came or went, which
// entries of the folder could not be read, which countries were not found
// and where the folder is when it is one on disk.
//
// Every value reaches the database as a bound parameter.
class TOutlookInterchange
{
public:
    TOutlookInterchange(TdmABSData& aData, TOutlookEnvironment aEnvironment);
    ~TOutlookInterchange();
    TOutlookInterchange(const TOutlookInterchange&) = delete;
    TOutlookInterchange& operator=(const TOutlookInterchange&) = delete;

    // The placeholder photo (PNG) of people the import creates; none when unset.
    std::function<QByteArray()> OnAnonImage;

    void ImportFromOutlook(bool aDeleteTables);
    void ExportToOutlook();

    // ---- import steps ----
    // The progress callback of the import; Sender may be null.
    void ImportContactsProc(TOutlookProgress* Sender);
    // The stored person's id; -1 when the row was refused.
    int ImportContact(const TOutlookContact& Contact);
    void ImportPhoneNumbers(const TOutlookContact* Contact, int ContactID);
    void ImportAddresses(const TOutlookContact* Contact, int ContactID);
    void ImportNetItems(const TOutlookContact* Contact, int ContactID);

    // ---- export handlers ----
    void MatchOutlookContact(TContacts* Sender, TMailItem* OneContact, bool& Found);
    void InitAddingOutlookContacts(TContacts* Sender, bool& AddingNeeded, int& Total);
    void AddOutlookContact(TContacts* Sender, int& aTotal, int& aCurrent, TMailItem* OneContact,
                           QString& aName, bool& Finished, bool& Save);
    // Fills one item from the person aContactID and the person's numbers,
    // net items and addresses.
    void FillOutlookContact(TMailItem* Item, int ContactID);

private:
    // The error dialog with window title "Error".
    void ReportError(const QString& aHeadline, const QString& aText) const;
    int ImportCompany(const QString& CompanyName);
    void ImportCategories(const QString& Categories, int ContactID);
    void LinkContactToTag(int ContactID, int TagID);
    void AddImportedPhoneNumber(int ContactID, const QString& Number, int ItemTypeID,
                                int PhoneTypeID);
    void AddImportedAddress(int ContactID, const QString& City, const QString& Country,
                            const QString& PostalCode, int ItemTypeID, const QString& Street,
                            const QString& State);
    void AddImportedNetItem(int ContactID, const QString& Text, int NetTypeID, int ItemTypeID);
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
    // The id of the country of that name in any letter case; -1 when none.
    int CountryID(const QString& aName);
    QString CityPostalCode(int aCityID);
    // Tells the user what the walk did; aDone is the headline.
    void Report(const QString& aFormTitle, const QString& aDone) const;
    void EnsureTypeIDs();
    void RefreshTables();

    void WriteOutlookAddresses(TMailItem* Item, int ContactID);
    void WriteOutlookNetItems(TMailItem* Item, int ContactID);
    void WriteOutlookPhoneNumbers(TMailItem* Item, int ContactID);
    void SetOutlookAddress(TMailItem* Item, bool Business, const QString& City,
                           const QString& Country, const QString& PostalCode, const QString& State,
                           const QString& Street);
    void SetOutlookNetItem(TMailItem* Item, const QString& NetItem, int ItemTypeID, int NetTypeID);
    void SetOutlookPhoneNumber(TMailItem* Item, const QString& Number, int ItemTypeID,
                               int PhoneTypeID);
    // Runs aRead on every row of aTable belonging to aContactID, in stored order.
    void ForEachChildRow(const char* aTable, int aContactID,
                         const std::function<void(TABSQuery&)>& aRead);
    int ContactsCount();

    TdmABSData& FData;
    TOutlookEnvironment FEnvironment;
    std::unique_ptr<TContacts> FOutlookContacts;
    std::unique_ptr<TIntegerList> FContIdList;
    bool FDeleteAllBeforeInsert = true;
    int FExportOutlookCounter = 0;
    // What the running walk did, for the report at its end.
    int FImported = 0;
    int FExported = 0;
    QStringList FMissingCountries;
    // Person ids by case-folded name and last name, read once per walk.
    std::optional<QHash<QString, int>> FPeople;
    // Country ids by case-folded name, read once per import.
    std::optional<QHash<QString, int>> FCountries;
};
