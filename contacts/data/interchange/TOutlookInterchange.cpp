/*
 * Carries contacts between the database and the mail client's contacts folder. An import loads the
 * cards through TContacts, stores each person first and then the numbers, addresses and net items
 * under the id ImportContact returned, inside one transaction. What was cut, left out or ambiguous
 * is gathered in lists on the way and shown by Report at the end. An export is driven by TContacts
 * through three callbacks: one refills items that belong to known people and notes their ids, and
 * the other two use those ids to add the people still missing. FOutlookContacts lives for one run,
 * and Report has to be called before it is reset.
 */
#include "TOutlookInterchange.h"

#include "EDatabaseError.h"
#include "TABSQuery.h"
#include "TContacts.h"
#include "TIntegerList.h"
#include "TOutlookProgress.h"
#include "TdmABSData.h"
#include "uOutlookFieldMap.h"
#include "uPhoneText.h"
#include "uZubUtil.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdlib>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// "1 contact", "3 contacts".
QString Counted(int aCount, const QString& aOne, const QString& aMany = QString())
{
    // aMany is for plurals that do not just take an s: 2 with "entry" and "entries" gives "2
    // entries", 0 with "contact" gives "0 contacts".
    return QString::number(aCount) + ' ' +
           (aCount == 1       ? aOne
            : aMany.isEmpty() ? aOne + 's'
                              : aMany);
}

int IDOf(const QVariant& aValue)
{
    // A null column becomes -1, the value used throughout for "no id".
    return aValue.isNull() ? -1 : aValue.toInt();
}

// A parameter value: null for the id -1.
QVariant IDOrNull(int aID)
{
    // The reverse of IDOf. InsertRow leaves such a null out, and the update of a phone number uses
    // it to keep the country and city already stored.
    return aID == -1 ? QVariant() : QVariant(aID);
}

// A person's name as the user reads it in a report.
QString ShownName(const QString& aName, const QString& aLastName)
{
    return JoinNonEmpty({aName, aLastName});
}

// What a column is called in a report.
QString ColumnLabel(const char* aColumn)
{
    // Lists the columns whose name would read badly in a report; others are shown under their own
    // name. The keys must be spelled as the columns are.
    static const QHash<QString, QString> labels = {{"middlename", "middle name"},
                                                   {"lastname", "last name"},
                                                   {"job_title", "job title"},
                                                   {"proffesion", "profession"}};
    const QString column = QString::fromLatin1(aColumn);
    return labels.value(column, column);
}

// The mark an item of the folder carries; empty when the mail client has none.
QString ItemMark(TMailItem* aItem)
{
    // With an empty mark PersonMarked answers -1, so the item can still be matched by name.
    try
    {
        return aItem->GetProperty(QString::fromLatin1(ContactUidProperty)).toString();
    }
    catch (const EMailClientError&)
    {
        return QString();
    }
}

// Takes the separators between the parts of a number off its front.
QString WithoutLeadingSeparators(const QString& aText)
{
    // "-/ 30 123" becomes "30 123". Separators further inside the text stay.
    qsizetype start = 0;
    while (start < aText.size() &&
           (aText[start].isSpace() || QStringLiteral("-./").contains(aText[start])))
        ++start;
    return aText.mid(start);
}

qsizetype LeadingDigits(const QString& aText)
{
    // "30/123" gives 2, and a text that starts with something else gives 0.
    qsizetype count = 0;
    while (count < aText.size() && aText[count].isDigit())
        ++count;
    return count;
}
} // namespace

TOutlookInterchange::TOutlookInterchange(TdmABSData& aData, TOutlookEnvironment aEnvironment)
    : FData(aData), FStore(aData), FEnvironment(std::move(aEnvironment))
{
}

// Defined here, where TContacts and TIntegerList are complete types, as the unique pointers need
// that to delete them.
TOutlookInterchange::~TOutlookInterchange() = default;

// ---- import -------------------------------------------------------------------

void TOutlookInterchange::ImportFromOutlook(bool aDeleteTables)
{
    // What an earlier import gathered has to go first, or its names would turn up in this report
    // and its cached ids would be used for rows that may have changed since.
    FDeleteAllBeforeInsert = aDeleteTables;
    FImportedPeople.clear();
    FMissingCountries.clear();
    FStore.ForgetPlaces();
    FNamesakes.clear();
    FPostalCodes.clear();
    FDidNotFit.clear();
    FAnonImage.reset();
    FStore.ForgetCountries();
    FStore.ForgetPeople();
    if (!FData.dbZubAbsolute.Connected())
    {
        ReportError("Importing Contacts", "The contacts database is not open!");
        return;
    }
    FOutlookContacts = std::make_unique<TContacts>(QString());
    FOutlookContacts->SetEnvironment(FEnvironment);
    FOutlookContacts->DoGetAllContacts();
    // This return comes before DeleteTables, so a folder that yields no contacts does not cost the
    // user the stored ones, even when deleting was asked for.
    if (FOutlookContacts->Count() == 0)
    {
        // Report reads the list of unreadable entries from FOutlookContacts, hence the reset after
        // it.
        if (!FOutlookContacts->Unreadable().isEmpty())
            Report("Importing Contacts", "No contacts imported");
        FOutlookContacts.reset();
        return;
    }

    // Paired with EnableAllControls below; both catch blocks run on to it, so a failed import does
    // not leave the controls disabled.
    FData.DisableAllControls();
    try
    {
        // Deleting and importing share this transaction, so other readers of the database see both
        // or neither.
        FData.dbZubAbsolute.StartTransaction();
        try
        {
            if (FDeleteAllBeforeInsert)
                FData.DeleteTables();
            // The import itself runs inside this callback, and an exception that leaves it ends in
            // the inner catch.
            FEnvironment.RunWithProgress(
                "Importing Outlook Contacts into database", "Loading...", "Importing Contacts",
                [this](TOutlookProgress* aSender) { ImportContactsProc(aSender); }, false);
        }
        catch (const std::exception& E)
        {
            // Rows stored until the failure stay: the transaction is committed anyway.
            ReportError("Importing Contacts", QString::fromUtf8(E.what()));
        }
        FData.dbZubAbsolute.Commit();
    }
    catch (const std::exception& E)
    {
        // Reached when starting or committing the transaction fails. The rollback is tried if a
        // transaction is still open.
        ReportError("Importing Contacts", QString::fromUtf8(E.what()));
        if (FData.dbZubAbsolute.InTransaction())
            FData.dbZubAbsolute.Rollback();
    }
    FData.EnableAllControls();
    // Comes after the commit or rollback, so that the open tables show the final state.
    RefreshTables();
    // The rows went in by statements, which do not mark the search cache.
    FData.SetDataChanged(true);
    // Counts distinct person ids, so two cards that ended in one person add one.
    Report("Importing Contacts", Counted(int(FImportedPeople.size()), "contact") + " imported");
    FOutlookContacts.reset();
}

void TOutlookInterchange::ReportError(const QString& aHeadline, const QString& aText) const
{
    // ShowError may be unset; the error then goes unreported and the run continues.
    if (FEnvironment.ShowError)
        FEnvironment.ShowError("Error", aHeadline, aText);
}

void TOutlookInterchange::ImportContactsProc(TOutlookProgress* Sender)
{
    // Runs as the body of the progress window but copes without one: a null Sender just skips the
    // progress calls.
    const int count = FOutlookContacts ? FOutlookContacts->Count() : 0;
    if (Sender)
        Sender->SetLimits(1, count);
    for (int p = 1; p <= count; ++p)
    {
        // p counts from 1 for the progress display, while GetItem counts from 0.
        const TOutlookContact* contact = FOutlookContacts->GetItem(p - 1);
        // -1 means the database refused the person. The numbers and addresses are then skipped
        // too, since they would have no row to belong to.
        const int id = ImportContact(*contact);
        if (id >= 0)
        {
            // People, not cards: two cards of one person are one.
            FImportedPeople.insert(id);
            ImportPhoneNumbers(contact, id);
            ImportAddresses(contact, id);
            ImportNetItems(contact, id);
            // Built after the three imports above, because each of them may add to FCut through
            // Fit. ImportContact emptied FCut and set FPersonShown for this card.
            QStringList notes;
            if (!contact->LeftOut().isEmpty())
                notes << contact->LeftOut() + " had no place";
            if (!FCut.isEmpty())
                notes << "cut to fit: " + FCut.join(", ");
            if (!notes.isEmpty())
                FDidNotFit << FPersonShown + ": " + notes.join("; ");
        }
        if (Sender)
        {
            Sender->UpdateMessage(contact->FirstName() + " : " + contact->LastName() + CRLF +
                                  contact->PrimaryTelephoneNumber());
            Sender->StepTo(p);
        }
        if (FEnvironment.ProcessMessages)
            FEnvironment.ProcessMessages();
    }
}

QString TOutlookInterchange::Fit(const QString& aText, const char* aTable, const char* aColumn,
                                 int aDefault, const QString& aWhat)
{
    // The size comes from the open table's field, and aDefault stands in where the store has none.
    const int size = FStore.FieldSize(aTable, aColumn, aDefault);
    if (aText.size() <= size)
        return aText;
    const QString what = aWhat.isEmpty() ? ColumnLabel(aColumn) : aWhat;
    // Each label is noted once per card, however many values were cut. A last name of 35
    // characters in a field of 30 adds "last name".
    if (!FCut.contains(what))
        FCut << what;
    return TruncateString(aText, size);
}

int TOutlookInterchange::FindImportedPerson(const TOutlookContact& Contact, const QString& Name,
                                            const QString& LastName)
{
    // With the delete option each card makes a person of its own, even when two cards bear the
    // same name.
    if (FDeleteAllBeforeInsert)
        return -1;
    // The card this book's export marked is its person's, whatever the
    // names say.
    if (const int marked = FStore.PersonMarked(Contact.ID()); marked != -1)
        return marked;
    // Else a name is a person only where it is one person's: of two Maria
    // Fernandez neither may take the other's numbers.
    const QList<int> namesakes = FStore.PeopleNamed(Name, LastName);
    if (namesakes.size() == 1)
        return namesakes.first();
    // The name is listed once for the report, and the -1 below makes the card a new person.
    if (namesakes.size() > 1 && !FNamesakes.contains(ShownName(Name, LastName)))
        FNamesakes << ShownName(Name, LastName);
    return -1;
}

int TOutlookInterchange::ImportContact(const TOutlookContact& Contact)
{
    // The type ids are needed by the steps that follow for this card's numbers, addresses and net
    // items.
    EnsureTypeIDs();
    // Starts the list of cut fields afresh, so that the report ties each cut to the right card.
    FCut.clear();
    // MatchOutlookContact forms the name with the same PersonName and the same size. The two have
    // to agree, or the export would not recognise a person the import made.
    const QString name = Fit(PersonName([&](TOutlookField aField) { return Contact.Text(aField); }),
                             "contacts", "name", 20);
    const QString lastName = Fit(Contact.LastName(), "contacts", "lastname", 30);
    FPersonShown = ShownName(name, lastName);

    // The lookup takes the names as cut above, since that is how the table holds them.
    const int existing = FindImportedPerson(Contact, name, lastName);

    QList<std::pair<const char*, QVariant>> values;
    // The name goes in even when it is empty, so the SET list of the update below has at least one
    // entry.
    values.append({"name", name});
    // Empty fields of the card are not added, here and for the texts below, so updating a person
    // keeps what the card does not mention.
    if (!lastName.isEmpty())
        values.append({"lastname", lastName});
    for (const TPersonText& text : PersonTexts)
        if (!Contact.Text(text.Field).isEmpty())
            values.append(
                {text.Column, Fit(Contact.Text(text.Field), "contacts", text.Column, text.Size)});
    // No date stays no date: none is made up for a card without a birthday,
    // with a day but no year, or with a year too far away to be one.
    if (const QDate birthday = Contact.Birthday().date();
        IsBirthday(Contact.Birthday()) &&
        std::abs(birthday.year() - QDate::currentDate().year()) <= 150)
        values.append({"birthday", GetValidBirthday(birthday)});
    // Existing people are left out, so an update does not replace a picture they already have.
    if (existing == -1 && OnAnonImage)
    {
        // One picture for every new person: made once per import.
        if (!FAnonImage)
            FAnonImage = OnAnonImage();
        values.append({"picture", *FAnonImage});
    }
    // The company comes before the person, whose row stores its id. A card without a company adds
    // no company_id and leaves an existing link alone.
    const int companyID = ImportCompany(Contact.CompanyName());
    if (companyID != -1)
        values.append({"company_id", companyID});

    int id = existing;
    try
    {
        if (existing == -1)
        {
            id = FStore.InsertRow("contacts", values);
            // Without this a later card of the same import with the same name would not find the
            // person and would add a second one.
            FStore.AddPerson(name, lastName, id);
        }
        else
        {
            QStringList assignments;
            QVariantMap params;
            for (const auto& [column, value] : values)
            {
                // Both places take the column name, giving for example "lastname = :lastname".
                assignments << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(column));
                params.insert(QString::fromLatin1(column), value);
            }
            // Named row_id so that it does not clash with a parameter named after a column.
            params.insert(QStringLiteral("row_id"), existing);
            FStore.Exec(QStringLiteral("UPDATE contacts SET %1 WHERE id = :row_id")
                            .arg(assignments.join(QStringLiteral(", "))),
                        params);
        }
    }
    catch (const EDatabaseError& E)
    {
        // As the database module reports a row it refuses; the person is skipped.
        if (FEnvironment.ShowError)
            FEnvironment.ShowError("Database Error", "Required Fileds Are Missing", E.Message());
        // ImportContactsProc takes -1 as the sign to go on with the next card.
        return -1;
    }
    // Tags are linked by person id, so the row has to exist by now.
    if (!Contact.Categories().isEmpty())
        ImportCategories(Contact.Categories(), id);
    return id;
}

int TOutlookInterchange::ImportCompany(const QString& CompanyName)
{
    if (CompanyName.isEmpty())
        return -1;
    // Cut before the lookup: a name of 60 characters searched whole would miss the row stored with
    // 50 and be inserted again with the next card.
    const QString name = Fit(CompanyName, "companies", "name", 50, "company");
    if (const int id = FStore.IDByName("companies", name); id != -1)
        return id;
    const int id = FStore.InsertRow("companies", {{"name", name}});
    // Lets the next card of the same company find this row in the cache.
    FStore.AddNamed("companies", name, id);
    return id;
}

void TOutlookInterchange::ImportCategories(const QString& Categories, int ContactID)
{
    for (QString word : SplitWords(Categories, QStringLiteral(";")))
    {
        // The blank after each semicolon in "Family; Work" is taken off, and pieces with nothing
        // left are passed over.
        word = word.trimmed();
        if (word.isEmpty())
            continue;
        // Cut before the lookup for the same reason as a company's name.
        word = Fit(word, "contact_categories", "name", 30, "tag");
        const int tagID = FData.GetIDByName(QStringLiteral("contact_categories"), word);
        if (tagID == -1)
        {
            // A tag made just now cannot be linked to this person yet, so the check below is not
            // needed for it.
            LinkContactToTag(ContactID, FStore.InsertRow("contact_categories", {{"name", word}}));
            continue;
        }
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(
            QStringLiteral("SELECT id FROM contact_categories_combo "
                           "WHERE contact_id = :contact_id AND category_id = :category_id"));
        query.SetParam(QStringLiteral("contact_id"), ContactID);
        query.SetParam(QStringLiteral("category_id"), tagID);
        query.Open();
        // Importing a card again, or a card that names a tag twice, must not add a second link.
        if (query.IsEmpty())
            LinkContactToTag(ContactID, tagID);
    }
}

void TOutlookInterchange::LinkContactToTag(int ContactID, int TagID)
{
    FStore.InsertRow("contact_categories_combo",
                     {{"contact_id", ContactID}, {"category_id", TagID}});
}

void TOutlookInterchange::ImportPhoneNumbers(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    // FixID, MobileId and the others are read in the loop, so they have to be loaded first.
    EnsureTypeIDs();
    for (const TPhoneSource& source : PhoneSources)
    {
        // Fields the card leaves empty add no number and do not touch stored ones.
        const QString& text = Contact->Text(source.Field);
        if (text.isEmpty())
            continue;
        // A kind other than these three gets -1, which AddImportedPhoneNumber stores as null.
        const int phoneType = source.Phone == TPhoneKind::Fix      ? FData.FixID()
                              : source.Phone == TPhoneKind::Mobile ? FData.MobileId()
                              : source.Phone == TPhoneKind::Fax    ? FData.FaxID()
                                                                   : -1;
        AddImportedPhoneNumber(
            ContactID, text,
            source.Item == TItemKind::Business ? FData.BusinessID() : FData.PrivateID(), phoneType);
    }
}

// Takes the country and city codes off an international number and returns what is left to dial.
// With 49 and 30 in the tables, "+49 30 1234567" gives their two ids and "1234567". A text without
// + or 00 goes to StripCountryAndAreaCode and keeps both ids at -1. An empty result means there is
// no number to store.
QString TOutlookInterchange::SplitPhoneNumber(const QString& aText, int& aCountryID, int& aCityID)
{
    // Set first, as several of the returns below leave one or both ids without a value.
    aCountryID = -1;
    aCityID = -1;
    const QString text = aText.trimmed();
    QString rest;
    if (text.startsWith('+'))
        rest = text.mid(1).trimmed();
    else if (text.startsWith(QStringLiteral("00")))
        rest = text.mid(2);
    else
        return StripCountryAndAreaCode(text);
    // The country by its phone code, as the number editor keeps it: the
    // number is the rest, the full number is built again from the country.
    int length = 0;
    // Just the first run of digits is offered: for "+1-212 555 0100" that is "1", so the code
    // cannot run over a separator.
    const int country = FStore.CountryByPhoneCode(rest.left(LeadingDigits(rest)), length);
    // An unknown code is kept with the number rather than lost.
    if (country == -1)
        return text;
    // From here on the country code is out of the text, so the id has to be stored along with what
    // remains.
    aCountryID = country;
    rest = WithoutLeadingSeparators(rest.mid(length));
    // The "(0)" in "+49 (0)30 123456" is the prefix dialled inside the country. It is not part of
    // the international number and would hide the area code behind it.
    if (rest.startsWith(QStringLiteral("(0)")))
        rest = WithoutLeadingSeparators(rest.mid(3));
    // Then the city whose phone code the next digits are: in parentheses, or
    // a group of their own.
    QString area;
    QString afterArea;
    if (rest.startsWith('('))
    {
        const qsizetype close = rest.indexOf(')');
        // True when there is at least one digit between the parentheses and nothing but digits:
        // for "(30) 123" close is 3 and two digits follow the opening one.
        if (close > 1 && LeadingDigits(rest.mid(1)) == close - 1)
        {
            area = rest.mid(1, close - 1);
            afterArea = rest.mid(close + 1);
            // Codes without a number leave nothing to dial.
            if (afterArea.trimmed().isEmpty())
                return QString();
        }
    }
    else if (const qsizetype digits = LeadingDigits(rest); digits > 0 && digits < rest.size())
    {
        // This branch needs something after the digits. An unbroken "301234567" is kept whole,
        // since nothing shows where an area code would end.
        area = rest.left(digits);
        afterArea = rest.mid(digits);
    }
    if (!area.isEmpty())
        if (const int city = FStore.CityByPhoneCode(country, area); city != -1)
        {
            // The digits leave the number just when they name one city. With an unknown or shared
            // code they stay in the number, so nothing dialled is lost.
            aCityID = city;
            rest = WithoutLeadingSeparators(afterArea);
        }
    return rest.trimmed();
}

void TOutlookInterchange::AddImportedPhoneNumber(int ContactID, const QString& Number,
                                                 int ItemTypeID, int PhoneTypeID)
{
    QString text;
    QString extension;
    // The extension comes off first, so that its digits are not taken for part of the number.
    SplitExtension(Number, text, extension);
    extension = Fit(extension, "phone_numbers", "extension", 5, "extension");
    int countryID = -1;
    int cityID = -1;
    // The call also fills countryID and cityID, which the lookup and both statements below use.
    const QString number =
        Fit(SplitPhoneNumber(text, countryID, cityID), "phone_numbers", "number", 30, "number");
    // A text that is only prefixes leaves no number to store; the rest of the
    // import goes on.
    if (number.isEmpty())
        return;
    // The number is compared as split and cut, the form in which an earlier import stored it. A
    // match is updated below with this card's spelling and types.
    const int existing =
        FDeleteAllBeforeInsert
            ? -1
            : FStore.FindPhoneNumber(ContactID, number, extension, countryID, cityID);
    if (existing == -1)
    {
        // InsertRow leaves the null entries out, so a missing extension, city, country or type is
        // just not mentioned in the statement.
        FStore.InsertRow("phone_numbers",
                         {{"number", number},
                          {"extension", extension.isEmpty() ? QVariant() : extension},
                          {"contact_id", ContactID},
                          {"city_id", IDOrNull(cityID)},
                          {"country_id", IDOrNull(countryID)},
                          {"item_type_id", IDOrNull(ItemTypeID)},
                          {"phone_type_id", IDOrNull(PhoneTypeID)}});
        return;
    }
    // A country or city the row has stays where the card gives none.
    FStore.Exec(QStringLiteral("UPDATE phone_numbers SET number = :number, extension = :extension, "
                               "contact_id = :contact_id, item_type_id = :item_type_id, "
                               "phone_type_id = :phone_type_id, "
                               "country_id = coalesce(:country_id, country_id), "
                               "city_id = coalesce(:city_id, city_id) WHERE id = :row_id"),
                {{"number", number},
                 {"extension", extension.isEmpty() ? QVariant() : extension},
                 {"contact_id", ContactID},
                 {"item_type_id", IDOrNull(ItemTypeID)},
                 {"phone_type_id", IDOrNull(PhoneTypeID)},
                 {"country_id", IDOrNull(countryID)},
                 {"city_id", IDOrNull(cityID)},
                 {"row_id", existing}});
}

void TOutlookInterchange::ImportAddresses(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    EnsureTypeIDs();
    // Sources the card leaves empty are passed on too; AddImportedAddress tests each part itself.
    for (const TAddressSource& source : AddressSources)
        AddImportedAddress(ContactID, Contact->Text(source.City), Contact->Text(source.Country),
                           Contact->Text(source.PostalCode),
                           source.Item == TItemKind::Business ? FData.BusinessID()
                                                              : FData.PrivateID(),
                           Contact->Text(source.Street), Contact->Text(source.State));
}

// Settles city, country and state first and completes the city's own row, then adds the address. A
// card with a city but no street still stores the city, though it adds no address.
void TOutlookInterchange::AddImportedAddress(int ContactID, const QString& City,
                                             const QString& Country, const QString& PostalCode,
                                             int ItemTypeID, const QString& Street,
                                             const QString& State)
{
    const QString city = Fit(City, "cities", "name", 50, "city");
    // The country is not cut to a size, as its text is looked up and not stored.
    const QString country = Country.trimmed();
    const QString postalCode = Fit(PostalCode, "cities", "zip_code", 10, "postal code");
    const QString state = Fit(State, "states_areas", "name", 50, "state");
    QString street;
    QString streetNo;
    // Street and house number are separated before they are cut, so that each is measured against
    // its own field and a long street does not lose its number.
    SplitStreetNumber(Street, street, streetNo);
    street = Fit(street, "addresses", "street", 200, "street");
    streetNo = Fit(streetNo, "addresses", "street_no", 5, "house number");

    int cityID = -1;
    int countryID = -1;
    int stateID = -1;
    if (!city.isEmpty())
    {
        cityID = FStore.IDByName("cities", city);
        if (cityID == -1)
        {
            cityID = FData.AddCity(city);
            // The next card in this city then finds it in the cache instead of adding it again.
            FStore.AddNamed("cities", city, cityID);
        }
    }
    if (!country.isEmpty())
    {
        // Countries come with the database; an unknown one is not created
        // but named at the end.
        countryID = FStore.CountryID(country);
        // Each spelling is listed once, however many cards use it. The address is still added,
        // without a country.
        if (countryID == -1)
            if (!FMissingCountries.contains(country))
                FMissingCountries << country;
        // Needs both ids: a card without a city, or with a country nobody knows, leaves the city's
        // country alone.
        if (countryID != -1 && cityID != -1)
            FData.UpdateCityCountry(cityID, countryID);
    }
    if (!state.isEmpty())
    {
        stateID = FData.GetIDByName(QStringLiteral("states_areas"), state);
        // A new state is stored with the country found above, which is why the country is settled
        // first; it is -1 when there is none.
        if (stateID == -1)
            stateID = FData.AddState(state, countryID);
        if (cityID != -1)
            FData.UpdateCityState(cityID, stateID);
    }
    // The postal code belongs to the city's row and not to the address, so without a city there is
    // nowhere to store it.
    if (!postalCode.isEmpty() && cityID != -1)
    {
        // A city has one postal code: the one it has stays, for every
        // person's address in it; a card that gives another is named.
        const QString known = FStore.CityPostalCode(cityID);
        if (known.isEmpty())
        {
            FData.UpdateCityZIPCode(cityID, postalCode);
            // Updates the cached city as well, or the next card would still find it without a code
            // and overwrite this one.
            FStore.SetCityPostalCode(cityID, postalCode);
        }
        else if (known.compare(postalCode.trimmed(), Qt::CaseInsensitive) != 0)
        {
            // Reads like "Beirut 1100 (Ann Lee: 1107)": the code that stays, then the person and
            // the code on the card.
            const QString note = QStringLiteral("%1 %2 (%3: %4)")
                                     .arg(city, known, FPersonShown, postalCode.trimmed());
            if (!FPostalCodes.contains(note))
                FPostalCodes << note;
        }
    }

    // City, state and postal code have been dealt with by now; without a street there is no
    // address row to add.
    if (street.isEmpty())
        return;
    // The same address only with the same street, house number and city.
    if (!FDeleteAllBeforeInsert && FStore.FindAddress(ContactID, street, streetNo, cityID) != -1)
        return;
    // Reached for new addresses. One already stored is left as it is, while a known phone number
    // is updated.
    FData.AddAddress(street, ContactID, cityID, countryID, stateID, ItemTypeID);
    // AddAddress takes no house number, so it is set afterwards on the row just inserted. Nothing
    // else may insert a row in between, or LastInsertId would name that one.
    if (!streetNo.isEmpty())
        FStore.Exec(
            QStringLiteral("UPDATE addresses SET street_no = :street_no WHERE id = :row_id"),
            {{"street_no", streetNo}, {"row_id", FData.dbZubAbsolute.LastInsertId()}});
}

void TOutlookInterchange::ImportNetItems(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    EnsureTypeIDs();
    for (const TNetSource& source : NetSources)
    {
        const QString& text = Contact->Text(source.Field);
        if (text.isEmpty())
            continue;
        // A source that is neither e-mail nor website is taken as FTP.
        const int netType = source.Net == TNetKind::Email     ? FData.EmailID()
                            : source.Net == TNetKind::Website ? FData.WebsiteID()
                                                              : FData.FTPID();
        AddImportedNetItem(ContactID, text, netType,
                           source.Item == TItemKind::Business ? FData.BusinessID()
                                                              : FData.PrivateID());
    }
}

void TOutlookInterchange::AddImportedNetItem(int ContactID, const QString& Text, int NetTypeID,
                                             int ItemTypeID)
{
    // Cut before the lookup, so that a long address is compared in the form in which it was
    // stored.
    const QString text = Fit(Text, "netstuff", "netitem", 200, "e-mail or web address");
    // An item the person already has keeps its stored types, even where this card gives others.
    if (!FDeleteAllBeforeInsert && FStore.FindNetItem(ContactID, text) != -1)
        return;
    FData.AddNetStuff(text, ContactID, NetTypeID, ItemTypeID);
}

void TOutlookInterchange::Report(const QString& aFormTitle, const QString& aDone) const
{
    // Without FOutlookContacts there is nothing to report on, so callers reset it after this call.
    if (!FEnvironment.ShowInfo || !FOutlookContacts)
        return;
    QStringList text;
    // Each part of the text is added only if there is something to say, and the parts are joined
    // at the end with a blank line between them.
    if (const QStringList& unreadable = FOutlookContacts->Unreadable(); !unreadable.isEmpty())
        text << Counted(int(unreadable.size()), "entry", "entries") +
                    (unreadable.size() == 1 ? " could not be read and was left out:"
                                            : " could not be read and were left out:") +
                    CRLF + unreadable.join(CRLF);
    if (const QStringList& passed = FOutlookContacts->PassedOver(); !passed.isEmpty())
        text << Counted(int(passed.size()), "entry", "entries") +
                    (passed.size() == 1 ? " is no contact (a group or list) and was passed over: "
                                        : " are no contacts (groups or lists) and were passed "
                                          "over: ") +
                    passed.join(", ");
    // These names were gathered by FindImportedPerson when a card's name fitted more than one
    // person.
    if (!FNamesakes.isEmpty())
        text << "Added as new people, as several people of the book share their names: " +
                    FNamesakes.join(", ");
    if (!FDidNotFit.isEmpty())
        text << "What did not fit:" + CRLF + FDidNotFit.join(CRLF);
    if (!FPostalCodes.isEmpty())
        text << "Postal codes kept as the cities have them (the card's in parentheses): " +
                    FPostalCodes.join(", ");
    if (!FMissingCountries.isEmpty())
        text << "Countries not found, left out of the addresses: " + FMissingCountries.join(", ");
    if (const QString& folder = FOutlookContacts->FolderPath(); !folder.isEmpty())
        text << "The contacts folder: " + folder;
    FEnvironment.ShowInfo(aFormTitle, aDone, text.join(CRLF + CRLF));
}

void TOutlookInterchange::EnsureTypeIDs()
{
    // FixID stands for the whole set: while it is -1 the ids have not been read. That keeps the
    // repeated calls from the import and export steps cheap.
    if (FData.FixID() == -1)
        FData.GetIDs();
}

void TOutlookInterchange::RefreshTables()
{
    for (TABSTable* table : {&FData.tblContacts, &FData.tblCompanies, &FData.tblContactCategories,
                             &FData.tblContacCatCombo, &FData.tblPhoneNumbers, &FData.tblNetstuff,
                             &FData.tblAddresses, &FData.tblCities, &FData.tblStates})
        if (table->State() == dsBrowse)
            table->Refresh();
}

// ---- export -------------------------------------------------------------------

void TOutlookInterchange::ExportToOutlook()
{
    // The count is 0 for a closed database too, so that case ends here with the same message.
    if (FStore.ContactsCount() == 0)
    {
        if (FEnvironment.ShowError)
            FEnvironment.ShowError(
                "Nothing to Export", "You Have No Contacts",
                "Cannot Export to Outlook, because there are no contacts in database!");
        return;
    }
    FExported = 0;
    // The book may have changed since the last run, so the export starts with none of the people,
    // places and child rows read before.
    FStore.ForgetPeople();
    FStore.ForgetPlaces();
    FStore.ForgetChildRows();
    try
    {
        FOutlookContacts = std::make_unique<TContacts>(QString());
        FOutlookContacts->SetEnvironment(FEnvironment);
        // The three callbacks have to be in place before DoSetAllContacts, which does the work.
        // MatchOutlookContact records the ids that the other two rely on.
        FOutlookContacts->SetOnSetOutlookContact(
            [this](TContacts* aSender, TMailItem* aItem, bool& aFound)
            { MatchOutlookContact(aSender, aItem, aFound); });
        FOutlookContacts->SetOnAddingOutlookContact(
            [this](TContacts* aSender, int& aTotal, int& aCurrent, TMailItem* aItem, QString& aName,
                   bool& aFinished, bool& aSave)
            { AddOutlookContact(aSender, aTotal, aCurrent, aItem, aName, aFinished, aSave); });
        FOutlookContacts->SetOnInitAddingNewContacts(
            [this](TContacts* aSender, bool& aAddingNeeded, int& aTotal)
            { InitAddingOutlookContacts(aSender, aAddingNeeded, aTotal); });
        FOutlookContacts->DoSetAllContacts();
        // When the folder could not be opened no result is shown, as nothing was exported.
        if (FOutlookContacts->FolderOpened())
            Report("Exporting Contacts", Counted(FExported, "contact") + " exported");
    }
    catch (const std::exception& E)
    {
        ReportError("Error preforming Outlook Operation", QString::fromUtf8(E.what()));
    }
    // Dropped after a failure as well: ids left in the list would make the next export take those
    // people for already matched.
    FContIdList.reset();
    FOutlookContacts.reset();
}

void TOutlookInterchange::MatchOutlookContact(TContacts*, TMailItem* OneContact, bool& Found)
{
    if (!OneContact)
        return;
    // The list is made with the first item seen, matched or not, so a missing list later means
    // that no item came by.
    if (!FContIdList)
        FContIdList = std::make_unique<TIntegerList>();
    // The person the import makes of this item: a card without a first name
    // is found under the name the import gave it (its company, say).
    const auto text = [&](TOutlookField aField)
    { return OneContact->GetProperty(TOutlookContact::FieldName(aField)).toString().trimmed(); };
    // The item this book's export marked is its person's; else the one
    // person of its name, where only one has it.
    int id = FStore.PersonMarked(ItemMark(OneContact));
    // The names are cut to the field sizes as the import does, otherwise a long name in the folder
    // would not equal the shorter one in the table.
    if (id == -1)
    {
        const QList<int> namesakes = FStore.PeopleNamed(
            TruncateString(PersonName(text), FStore.FieldSize("contacts", "name", 20)),
            TruncateString(text(ofLastName), FStore.FieldSize("contacts", "lastname", 30)));
        // With several namesakes the item is not matched, so that one person's data is not written
        // over another's card.
        if (namesakes.size() == 1)
            id = namesakes.first();
    }
    Found = id != -1;
    if (!Found)
        return;
    // The same id may be added more than once, when two items lead to one person.
    // InitAddingOutlookContacts allows for that.
    FContIdList->Add(id);
    // Runs for matched items alone; others in the folder are not changed here.
    FillOutlookContact(OneContact, id);
}

void TOutlookInterchange::InitAddingOutlookContacts(TContacts*, bool& AddingNeeded, int& Total)
{
    const int count = FStore.ContactsCount();
    if (FContIdList)
    {
        // Distinct people: two items recognised as the same person must not
        // hide a person that was not recognised at all.
        QSet<int> recognised;
        for (int i = 0; i < FContIdList->Count(); ++i)
            recognised.insert(FContIdList->Items(i));
        // With three people and items matched to ids 5, 5 and 7 there are two distinct ids, so one
        // person is still to be added. The length of the list, 3, would have said that nobody is
        // missing.
        AddingNeeded = int(recognised.size()) < count;
    }
    else
        AddingNeeded = true;
    if (AddingNeeded)
    {
        TABSTable& contacts = FData.tblContacts;
        // The table may already be open elsewhere in the program. It is refreshed when it is
        // merely browsing, and one being edited is not disturbed.
        if (!contacts.Active())
            contacts.Open();
        else if (contacts.State() == dsBrowse)
            contacts.Refresh();
        // AddOutlookContact goes on from this position, one row per call.
        contacts.First();
        Total = contacts.RecordCount();
    }
    FExportOutlookCounter = 0;
}

// Handles one row of the contacts table per call, and tells the caller through Finished and Save
// whether to go on and whether to keep the item. People already matched advance the walk with Save
// left false.
void TOutlookInterchange::AddOutlookContact(TContacts*, int& aTotal, int& aCurrent,
                                            TMailItem* OneContact, QString& aName, bool& Finished,
                                            bool& Save)
{
    TABSTable& contacts = FData.tblContacts;
    // Counts calls, matched people included, so the progress runs up to the number of rows in the
    // table.
    ++FExportOutlookCounter;
    aTotal = contacts.Active() ? contacts.RecordCount() : 0;
    aCurrent = FExportOutlookCounter;
    aName.clear();
    Save = false;
    // The count ends the walk by itself: a call without an item returns below without moving the
    // cursor, yet still brings the end nearer.
    if (aTotal < aCurrent)
    {
        Finished = true;
        return;
    }
    Finished = !contacts.Active() || contacts.Eof();
    if (Finished || !OneContact)
        return;
    aName = contacts.FieldByName(QStringLiteral("name")).AsString();
    const int id = contacts.FieldByName(QStringLiteral("id")).AsInteger();
    // A person not in the list had no item in the folder and gets this new one.
    if (!FContIdList || FContIdList->IndexOf(id) == -1)
    {
        Save = true;
        ++FExported;
        FillOutlookContact(OneContact, id);
        // The card says whose it is, so that the import finds the person
        // again among namesakes.
        try
        {
            // Written after the fields, and kept in a try of its own so that a refusal does not
            // cost the contact.
            OneContact->SetProperty(QString::fromLatin1(ContactUidProperty), FStore.PersonMark(id));
        }
        catch (const EMailClientError&)
        {
            // A mail client without marks: the names have to do.
        }
    }
    // Moves on for matched and new people alike, or the next call would see the same row again.
    contacts.Next();
}

void TOutlookInterchange::FillOutlookContact(TMailItem* Item, int ContactID)
{
    // The row is read by a query of its own: MatchOutlookContact needs people in any order, and
    // the cursor AddOutlookContact walks with must not move.
    TABSQuery person(&FData.dbZubAbsolute);
    person.SetSQL(QStringLiteral("SELECT name, lastname, nickname, middlename, spouse, title, "
                                 "hobby, job_title, proffesion, birthday, company_id "
                                 "FROM contacts WHERE id = :id"));
    person.SetParam(QStringLiteral("id"), ContactID);
    person.Open();
    // A person no longer in the table leaves the item as it is.
    if (person.IsEmpty())
        return;
    person.First();
    // Pairs of the item's property and the table's column; the column names must match those in
    // the SELECT above.
    const std::pair<const char*, const char*> texts[] = {
        {"FirstName", "name"},        {"LastName", "lastname"},  {"NickName", "nickname"},
        {"MiddleName", "middlename"}, {"Spouse", "spouse"},      {"Title", "title"},
        {"Hobby", "hobby"},           {"JobTitle", "job_title"}, {"Profession", "proffesion"}};
    // Empty columns are written as well, so the item follows the database instead of keeping an
    // old value.
    for (const auto& [property, column] : texts)
        Item->SetProperty(QString::fromLatin1(property),
                          person.FieldByName(QString::fromLatin1(column)).AsString());

    const QVariant birthday = person.FieldByName(QStringLiteral("birthday")).Value();
    // A birthday that cannot be read is left out rather than made up.
    if (const QDate date = birthday.toDateTime().date(); !birthday.isNull() && date.isValid())
    {
        try
        {
            // The property takes a date with a time, so the birthday is given as the start of that
            // day.
            Item->SetProperty(QStringLiteral("Birthday"), date.startOfDay());
        }
        catch (const std::exception&)
        {
            // The mail client refusing the birthday leaves it as it was.
        }
    }
    const int companyID = IDOf(person.FieldByName(QStringLiteral("company_id")).Value());
    // Without a company the id is -1 and CompanyName returns an empty text, which is written like
    // the other fields.
    Item->SetProperty(QStringLiteral("CompanyName"), FStore.CompanyName(companyID));
    person.Close();

    // The three calls below compare item and net types with the module's ids, so these have to be
    // loaded first.
    EnsureTypeIDs();
    WriteOutlookAddresses(Item, ContactID);
    WriteOutlookNetItems(Item, ContactID);
    WriteOutlookPhoneNumbers(Item, ContactID);
}

void TOutlookInterchange::WriteOutlookAddresses(TMailItem* Item, int ContactID)
{
    int written = 0;
    for (const QVariantMap& row : FStore.ChildRows("addresses", ContactID))
    {
        // The mail client has three addresses.
        if (written++ >= 3)
            break;
        const QString street =
            JoinNonEmpty({row.value("street").toString(), row.value("street_no").toString()});
        // A row without an item type counts as private and goes to the home or mailing address.
        const bool business = IDOf(row.value("item_type_id")) == FData.BusinessID();
        const auto name = [](const TInterchangeStore::TPlace* aPlace)
        { return aPlace ? aPlace->Name : QString(); };
        const int cityID = IDOf(row.value("city_id"));
        // The postal code comes from the city's row, while country and state come from the address
        // row itself.
        SetOutlookAddress(Item, business, name(FStore.City(cityID)),
                          name(FStore.Country(IDOf(row.value("country_id")))),
                          FStore.CityPostalCode(cityID),
                          name(FStore.State(IDOf(row.value("state_area_id")))), street);
    }
}

void TOutlookInterchange::SetOutlookAddress(TMailItem* Item, bool Business, const QString& City,
                                            const QString& Country, const QString& PostalCode,
                                            const QString& State, const QString& Street)
{
    QString prefix = QStringLiteral("BusinessAddress");
    // A private address goes to the home address while that has no street, and otherwise to the
    // mailing address. The choice is made before anything is written, as writing the street
    // changes the answer.
    if (!Business)
        prefix = PropertyEmpty(Item, QStringLiteral("HomeAddressStreet"))
                     ? QStringLiteral("HomeAddress")
                     : QStringLiteral("MailingAddress");
    Item->SetProperty(prefix + "City", City);
    Item->SetProperty(prefix + "Country", Country);
    Item->SetProperty(prefix + "PostalCode", PostalCode);
    Item->SetProperty(prefix + "State", State);
    Item->SetProperty(prefix + "Street", Street);
}

void TOutlookInterchange::WriteOutlookNetItems(TMailItem* Item, int ContactID)
{
    for (const QVariantMap& row : FStore.ChildRows("netstuff", ContactID))
        SetOutlookNetItem(Item, row.value("netitem").toString(), IDOf(row.value("item_type_id")),
                          IDOf(row.value("netstuff_type_id")));
}

void TOutlookInterchange::SetOutlookNetItem(TMailItem* Item, const QString& NetItem, int ItemTypeID,
                                            int NetTypeID)
{
    // The test for -1 is needed because a type id the module has not found may be -1 as well, and
    // a row without a type would then pass for an e-mail. The net type decides first; what is
    // neither e-mail nor FTP is treated as a web page and placed by its item type.
    if (NetTypeID != -1 && NetTypeID == FData.EmailID())
        SetFirstEmpty(Item, {"Email1Address", "Email2Address", "Email3Address"}, NetItem);
    else if (NetTypeID != -1 && NetTypeID == FData.FTPID())
        Item->SetProperty(QStringLiteral("FTPSite"), NetItem);
    else if (ItemTypeID != -1 && ItemTypeID == FData.BusinessID())
        Item->SetProperty(QStringLiteral("BusinessHomePage"), NetItem);
    else if (PropertyEmpty(Item, QStringLiteral("WebPage")))
        Item->SetProperty(QStringLiteral("WebPage"), NetItem);
    else
        Item->SetProperty(QStringLiteral("PersonalHomePage"), NetItem);
}

void TOutlookInterchange::WriteOutlookPhoneNumbers(TMailItem* Item, int ContactID)
{
    for (const QVariantMap& row : FStore.ChildRows("phone_numbers", ContactID))
    {
        // The full number as the database module builds it (the city's area
        // code, else its state's), without the blanks that stand for an
        // empty country or area code, and its extension.
        const TInterchangeStore::TPlace* country = FStore.Country(IDOf(row.value("country_id")));
        const TInterchangeStore::TPlace* city = FStore.City(IDOf(row.value("city_id")));
        // An area code may be kept with the city or with its state; without a city there is
        // neither, and the area stays empty.
        QString area = city ? city->PhoneCode : QString();
        if (area.isEmpty() && city)
            if (const TInterchangeStore::TPlace* state = FStore.State(city->StateID))
                area = state->PhoneCode;
        // A missing country is passed as an empty code. The trim takes off the blanks this may
        // leave at the front.
        QString number = FormatFullPhoneNumber(row.value("number").toString(),
                                               country ? country->PhoneCode : QString(), area)
                             .trimmed();
        // The blank pair that stands for an empty area code is one blank in
        // a number written for others: "+49 151 2345678".
        static const QRegularExpression countryOnly(QStringLiteral("^(\\+\\d+) {2}"));
        // "+49", two blanks and "151 2345678" become "+49 151 2345678". Other blanks in the number
        // stay as they are.
        number.replace(countryOnly, QStringLiteral("\\1 "));
        // The extension is added after the blanks are tidied, and one that is just blanks adds
        // nothing.
        if (const QString extension = row.value("extension").toString().trimmed();
            !extension.isEmpty())
            number += " ext. " + extension;
        SetOutlookPhoneNumber(Item, number, IDOf(row.value("item_type_id")),
                              IDOf(row.value("phone_type_id")));
    }
}

void TOutlookInterchange::SetOutlookPhoneNumber(TMailItem* Item, const QString& Number,
                                                int ItemTypeID, int PhoneTypeID)
{
    // As with net items, -1 is ruled out first, so a number without an item type is not taken for
    // a business one.
    const bool business = ItemTypeID != -1 && ItemTypeID == FData.BusinessID();
    // A missing type is passed as -2, because -1 is also what FixID holds before the ids are read,
    // and PhoneTargets works with FData too.
    SetFirstEmpty(Item, PhoneTargets(business, PhoneTypeID == -1 ? -2 : PhoneTypeID, FData),
                  Number);
}
