#pragma once

#include "TInterchangeStore.h"
#include "TOutlookEnvironment.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
// is already there is found and reused. A card the export marked (its UID
// names this book and the person) is its person's; any other card is
// merged only into the one person of its name, and where several people
// share it, added as a new person and named at the end. A number is the
// same only with the same digits and extension, an address only with the
// same street, house number and city. With aDeleteTables the people tables
// are emptied first and nothing is looked up. All rows of one import are
// written in one transaction, committed also when a row fails half-way, so
// what was stored until then stays.
//
// The export recognises existing items of the folder as people by their
// mark, else by first and last name (ignoring case) where one person has
// that name, and adds one new, marked item per person not recognised, in
// the contacts table's order. Recognised items are filled but not saved:
// saving them would write each number again into the next free property on
// every export. Items that are no contacts (groups, lists) are passed over.
//
// At the end of each the user is told how many people came or went, which
// entries of the folder could not be read or were passed over, what did not
// fit, which names several people share, which postal codes the cities
// kept, which countries were not found and where the folder is when it is
// one on disk.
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
    // The person a card is stored as: the one its mark names, else the one
    // person of its name; -1 for a new person.
    int FindImportedPerson(const TOutlookContact& Contact, const QString& Name,
                           const QString& LastName);
    // aText cut to its column's size; a cut is noted for the report under
    // aWhat (the column's name when empty).
    QString Fit(const QString& aText, const char* aTable, const char* aColumn, int aDefault,
                const QString& aWhat = QString());
    // The number of a text as the number editor keeps it: after "+" (or
    // "00") and a country's phone code, that country, and where the next
    // digits are the phone code of one of its cities, that city; the rest
    // is the number. A text without such a prefix loses only an area code
    // in parentheses; one with an unknown code stays whole.
    QString SplitPhoneNumber(const QString& aText, int& aCountryID, int& aCityID);
    void AddImportedPhoneNumber(int ContactID, const QString& Number, int ItemTypeID,
                                int PhoneTypeID);
    void AddImportedAddress(int ContactID, const QString& City, const QString& Country,
                            const QString& PostalCode, int ItemTypeID, const QString& Street,
                            const QString& State);
    void AddImportedNetItem(int ContactID, const QString& Text, int NetTypeID, int ItemTypeID);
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

    TdmABSData& FData;
    TInterchangeStore FStore;
    TOutlookEnvironment FEnvironment;
    std::unique_ptr<TContacts> FOutlookContacts;
    std::unique_ptr<TIntegerList> FContIdList;
    bool FDeleteAllBeforeInsert = true;
    int FExportOutlookCounter = 0;
    // What the running walk did, for the report at its end.
    // The people the import stored, each once however many cards were theirs.
    QSet<int> FImportedPeople;
    int FExported = 0;
    QStringList FMissingCountries;
    // Cards added as new people because several people of the book share
    // their names, by name.
    QStringList FNamesakes;
    // Postal codes a city kept, each with the card's own.
    QStringList FPostalCodes;
    // Per person: what had no place and which texts were cut.
    QStringList FDidNotFit;
    // Of the card being imported: its person as shown, the texts cut.
    QString FPersonShown;
    QStringList FCut;
    // The placeholder picture, made once per import.
    std::optional<QByteArray> FAnonImage;
};
