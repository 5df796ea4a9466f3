/*
 * Moves contacts between the contacts database and the Outlook contacts folder. An import reads
 * all items first, then stores each person inside one transaction and files phone numbers,
 * addresses and net items under the id it got. An export gives TContacts three handlers: items
 * recognised by name are filled again from the database and remembered in FContIdList, then people
 * whose id is not in that list are added. The name lookup FPeople is dropped at the start of each
 * run and built at its first use, and the type ids must be read before child rows are handled.
 */
#include "TOutlookInterchange.h"

#include "EDatabaseError.h"
#include "TABSQuery.h"
#include "TContacts.h"
#include "TIntegerList.h"
#include "TOutlookProgress.h"
#include "TdmABSData.h"
#include "uPhoneText.h"
#include "uZubUtil.h"

#include <QRegularExpression>
#include <QSet>
#include <array>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// Stands for a type id of the database. The real ids are known only at run time, so the constant
// tables below use these kinds and the import methods translate them.
enum class TItemKind
{
    Private,
    Business
};
enum class TPhoneKind
{
    Fix,
    Mobile,
    Fax,
    // Stored without a phone type, so that it goes out as the kind it came as.
    None
};
enum class TNetKind
{
    Email,
    Website,
    FTP
};

// One line of the import mapping: the property read, and the item and phone kind its number is
// stored with. A contact with several filled properties gets a separate number for each, handled
// in table order. PhoneTargets is the counterpart for the export, so a change here usually needs
// one there.
struct TPhoneSource
{
    TOutlookField Field;
    TItemKind Item;
    TPhoneKind Phone;
};
// Where each number of a mail-client contact goes, in this order.
const std::array<TPhoneSource, 16> PhoneSources = {{
    {ofPrimaryTelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofHomeTelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofHome2TelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofCompanyMainTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofBusinessTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofBusiness2TelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofOtherTelephoneNumber, TItemKind::Private, TPhoneKind::None},
    {ofAssistantTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofCallbackTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofMobileTelephoneNumber, TItemKind::Private, TPhoneKind::Mobile},
    {ofCarTelephoneNumber, TItemKind::Private, TPhoneKind::Mobile},
    {ofPagerNumber, TItemKind::Business, TPhoneKind::Mobile},
    {ofHomeFaxNumber, TItemKind::Private, TPhoneKind::Fax},
    {ofBusinessFaxNumber, TItemKind::Business, TPhoneKind::Fax},
    {ofOtherFaxNumber, TItemKind::Private, TPhoneKind::Fax},
    {ofISDNNumber, TItemKind::Business, TPhoneKind::None},
}};

// Same idea as TPhoneSource for e-mail addresses, web pages and the FTP site. Both kinds of
// private page end up with the same two types, so the database no longer tells a personal home
// page from a web page.
struct TNetSource
{
    TOutlookField Field;
    TNetKind Net;
    TItemKind Item;
};
const std::array<TNetSource, 7> NetSources = {{
    {ofBusinessHomePage, TNetKind::Website, TItemKind::Business},
    {ofPersonalHomePage, TNetKind::Website, TItemKind::Private},
    {ofWebPage, TNetKind::Website, TItemKind::Private},
    {ofEmail1Address, TNetKind::Email, TItemKind::Private},
    {ofEmail2Address, TNetKind::Email, TItemKind::Private},
    {ofEmail3Address, TNetKind::Email, TItemKind::Private},
    {ofFTPSite, TNetKind::FTP, TItemKind::Private},
}};

// The five properties that make up one address. Mailing and home address are both stored as
// private; only the business address keeps a kind of its own.
struct TAddressSource
{
    TOutlookField City, Country, PostalCode, State, Street;
    TItemKind Item;
};
const std::array<TAddressSource, 3> AddressSources = {{
    {ofMailingAddressCity, ofMailingAddressCountry, ofMailingAddressPostalCode,
     ofMailingAddressState, ofMailingAddressStreet, TItemKind::Private},
    {ofBusinessAddressCity, ofBusinessAddressCountry, ofBusinessAddressPostalCode,
     ofBusinessAddressState, ofBusinessAddressStreet, TItemKind::Business},
    {ofHomeAddressCity, ofHomeAddressCountry, ofHomeAddressPostalCode, ofHomeAddressState,
     ofHomeAddressStreet, TItemKind::Private},
}};

// The person texts besides name and last name: column, its size in the
// schema, and source, in writing order.
struct TPersonText
{
    // Goes into the SQL text as it stands, so it must be spelled as in the schema, "proffesion"
    // included.
    const char* Column;
    // Used when the open table does not tell the size of the column; see FieldSize.
    int Size;
    TOutlookField Field;
};
const std::array<TPersonText, 8> PersonTexts = {{
    {"middlename", 20, ofMiddleName},
    {"initials", 5, ofInitials},
    {"spouse", 20, ofSpouse},
    {"title", 10, ofTitle},
    {"nickname", 10, ofNickName},
    {"job_title", 30, ofJobTitle},
    {"proffesion", 30, ofProfession},
    {"hobby", 10, ofHobby},
}};

// Properties a number of the database may take, the first empty one wins.
// Each kind first takes the property the import reads that kind from, so a
// number goes out as the kind it came in as: a business number as a
// business number, a home number as a home number.
QStringList PhoneTargets(bool aBusiness, int aPhoneType, const TdmABSData& aData)
{
    if (aBusiness)
    {
        // The main company, assistant and callback numbers are all imported as business numbers of
        // this type, so they come after the two plain business properties.
        if (aPhoneType == aData.FixID())
            return {"BusinessTelephoneNumber",    "Business2TelephoneNumber",
                    "CompanyMainTelephoneNumber", "AssistantTelephoneNumber",
                    "CallbackTelephoneNumber",    "OtherTelephoneNumber"};
        // The import stores a pager as a business mobile number, which is why the pager comes
        // first here and last in the private list.
        if (aPhoneType == aData.MobileId())
            return {"PagerNumber", "CarTelephoneNumber"};
        if (aPhoneType == aData.FaxID())
            return {"BusinessFaxNumber", "OtherFaxNumber"};
        // Reached by a number without a phone type or with one that is none of the three. The
        // import gives no phone type to the ISDN number, a business one, and to the "other"
        // number, a private one, so each leads its own list.
        return {"ISDNNumber", "OtherTelephoneNumber"};
    }
    // Three private numbers of this type find a place; a fourth finds each property filled.
    if (aPhoneType == aData.FixID())
        return {"HomeTelephoneNumber", "Home2TelephoneNumber", "PrimaryTelephoneNumber"};
    if (aPhoneType == aData.MobileId())
        return {"MobileTelephoneNumber", "CarTelephoneNumber", "PagerNumber"};
    if (aPhoneType == aData.FaxID())
        return {"HomeFaxNumber", "OtherFaxNumber"};
    return {"OtherTelephoneNumber", "ISDNNumber"};
}

// Splits an extension off a number as people and programs write it:
// "555 1234 ext. 12", "555 1234 x12", "+1 555 1234;ext=12".
void SplitExtension(const QString& aText, QString& aNumber, QString& aExtension)
{
    // The digits may be introduced by ";ext=", by the word "ext" or "extension", by an "x" after a
    // blank, or by an "x" right behind a digit. The pattern is tied to the end of the text, so
    // digits further left stay part of the number. "555 1234 x12" gives "555 1234" and "12".
    static const QRegularExpression extension(
        QStringLiteral("\\s*(?:;\\s*ext\\s*=|,?\\s*\\b(?:ext|extension)\\b\\.?|\\s+x\\.?|(?<=\\d)x)"
                       "\\s*(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(aText);
    // Without a match the whole text is the number and the extension is empty.
    aNumber = match.hasMatch() ? aText.left(match.capturedStart()).trimmed() : aText.trimmed();
    aExtension = match.hasMatch() ? match.captured(1) : QString();
}

// Splits the house number off a street as the import finds it: the last
// word when it holds a digit ("Große Straße 12", "Elm 5a"), else a first
// word that starts with one ("221B Baker Street"). A street without
// either stays whole.
void SplitStreetNumber(const QString& aText, QString& aStreet, QString& aNumber)
{
    // Runs of blanks and line breaks become single blanks first, so a street of several lines is
    // treated as one.
    QStringList words = aText.simplified().split(' ', Qt::SkipEmptyParts);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    aNumber.clear();
    // At least two words are needed: a lone "12" stays the street, since an address with an empty
    // street would not be stored. The size test also guards last() and first() against an empty
    // text. "Große Straße 12" gives street "Große Straße" and number "12".
    if (words.size() > 1 && words.last().contains(digit))
        aNumber = words.takeLast();
    else if (words.size() > 1 && words.first().front().isDigit())
        aNumber = words.takeFirst();
    aStreet = words.join(' ');
}

// Texts joined by a blank, the empty ones left out.
QString JoinNonEmpty(const QStringList& aParts)
{
    QStringList parts;
    for (const QString& part : aParts)
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(' ');
}

// A null value converts to an empty text, so a property without a value counts as empty too.
bool PropertyEmpty(TMailItem* aItem, const QString& aName)
{
    return aItem->GetProperty(aName).toString().isEmpty();
}

// Writes aValue into the first of aNames that is empty; false when all are filled.
bool SetFirstEmpty(TMailItem* aItem, const QStringList& aNames, const QString& aValue)
{
    // Filled properties are left as they are. The callers in the export do not look at the result,
    // so a value that finds no free property is not written.
    for (const QString& name : aNames)
        if (PropertyEmpty(aItem, name))
        {
            aItem->SetProperty(name, aValue);
            return true;
        }
    return false;
}

// The name a person is stored under: the first name, else the first of the
// other texts that is not empty (some with a word added), else "Unknown".
QString PersonName(const std::function<QString(TOutlookField)>& aText)
{
    // Takes the way to read a text as a function, so that import and export build the same name
    // from their different sources. If they differed, MatchOutlookContact would not recognise
    // cards that the import stored under a substitute name.
    if (const QString first = aText(ofFirstName); !first.isEmpty())
        return first;
    // The order decides when several texts are filled. With only a spouse "Anna" the name is
    // "Annas_Spouse"; with only a hobby "Chess" it is "Chess_man".
    const std::pair<TOutlookField, const char*> sources[] = {
        {ofLastName, ""},     {ofNickName, ""},       {ofMiddleName, ""},
        {ofInitials, ""},     {ofCompanyName, ""},    {ofSpouse, "s_Spouse"},
        {ofJobTitle, "_man"}, {ofProfession, "_man"}, {ofHobby, "_man"}};
    for (const auto& [field, suffix] : sources)
        if (const QString text = aText(field); !text.isEmpty())
            return text + QString::fromLatin1(suffix);
    return QStringLiteral("Unknown");
}

// True for a birthday the mail client gave: not its "no date", not invalid.
bool IsBirthday(const QDateTime& aBirthday)
{
    // Only the dates are compared, so a time of day beside the "no date" value does not turn it
    // into a birthday.
    return aBirthday.isValid() && aBirthday.date() != MailNoDate().date();
}

// A person's name and last name as the lookups compare them: in any letter case.
QString PersonKey(const QString& aName, const QString& aLastName)
{
    // The control character keeps the two parts apart: without it "Ann" + "Abel" and "AnnA" +
    // "bel" would give the same key.
    return aName.toCaseFolded() + QChar(0x1F) + aLastName.toCaseFolded();
}

// "1 contact", "3 contacts".
QString Counted(int aCount, const QString& aOne, const QString& aMany = QString())
{
    // An empty aMany means that the plural just takes an "s". Zero takes the plural as well: "0
    // contacts".
    return QString::number(aCount) + ' ' +
           (aCount == 1       ? aOne
            : aMany.isEmpty() ? aOne + 's'
                              : aMany);
}

int IDOf(const QVariant& aValue)
{
    // -1 means "no id" throughout this code. Without the test a null column would turn into 0,
    // which could be taken for an id.
    return aValue.isNull() ? -1 : aValue.toInt();
}

// A parameter value: null for the id -1.
QVariant IDOrNull(int aID)
{
    return aID == -1 ? QVariant() : QVariant(aID);
}
} // namespace

TOutlookInterchange::TOutlookInterchange(TdmABSData& aData, TOutlookEnvironment aEnvironment)
    : FData(aData), FEnvironment(std::move(aEnvironment))
{
}

TOutlookInterchange::~TOutlookInterchange() = default;

// ---- import -------------------------------------------------------------------

void TOutlookInterchange::ImportFromOutlook(bool aDeleteTables)
{
    // Whatever an earlier run left is dropped first: the lookups may no longer agree with the
    // tables, and the count and the list of countries go into this run's report.
    FDeleteAllBeforeInsert = aDeleteTables;
    FImported = 0;
    FMissingCountries.clear();
    FCountries.reset();
    FPeople.reset();
    if (!FData.dbZubAbsolute.Connected())
    {
        ReportError("Importing Contacts", "The contacts database is not open!");
        return;
    }
    // All contacts are read before the transaction starts and before tables are emptied, so a
    // folder that yields no contact leaves the database as it was, even with aDeleteTables set.
    FOutlookContacts = std::make_unique<TContacts>(QString());
    FOutlookContacts->SetEnvironment(FEnvironment);
    FOutlookContacts->DoGetAllContacts();
    if (FOutlookContacts->Count() == 0)
    {
        // Report takes the unreadable entries from FOutlookContacts, so it has to run before the
        // reset below.
        if (!FOutlookContacts->Unreadable().isEmpty())
            Report("Importing Contacts", "No contacts imported");
        FOutlookContacts.reset();
        return;
    }

    FData.DisableAllControls();
    // The inner block catches failures of the import itself, the outer one those of starting or
    // committing the transaction. Both report and go on, so that the controls are enabled again
    // below.
    try
    {
        FData.dbZubAbsolute.StartTransaction();
        try
        {
            if (FDeleteAllBeforeInsert)
                FData.DeleteTables();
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
        ReportError("Importing Contacts", QString::fromUtf8(E.what()));
        // StartTransaction may be what failed, and then there is nothing to roll back.
        if (FData.dbZubAbsolute.InTransaction())
            FData.dbZubAbsolute.Rollback();
    }
    FData.EnableAllControls();
    RefreshTables();
    // The rows went in by statements, which do not mark the search cache.
    FData.SetDataChanged(true);
    // Report shows nothing once FOutlookContacts is gone, hence the reset after it.
    Report("Importing Contacts", Counted(FImported, "contact") + " imported");
    FOutlookContacts.reset();
}

void TOutlookInterchange::ReportError(const QString& aHeadline, const QString& aText) const
{
    // The functions of FEnvironment may be unset; without this one an error passes without a
    // message.
    if (FEnvironment.ShowError)
        FEnvironment.ShowError("Error", aHeadline, aText);
}

// Runs inside ImportFromOutlook's transaction. For each contact the person comes first, because
// its id is what the numbers, addresses and net items are stored under.
void TOutlookInterchange::ImportContactsProc(TOutlookProgress* Sender)
{
    const int count = FOutlookContacts ? FOutlookContacts->Count() : 0;
    if (Sender)
        Sender->SetLimits(1, count);
    // Counted from 1 to suit the progress limits, while GetItem counts from 0.
    for (int p = 1; p <= count; ++p)
    {
        const TOutlookContact* contact = FOutlookContacts->GetItem(p - 1);
        const int id = ImportContact(*contact);
        // -1 means that the database refused the person. Its numbers and addresses would belong to
        // nobody, so they are skipped as well, and the next contact follows.
        if (id >= 0)
        {
            ++FImported;
            ImportPhoneNumbers(contact, id);
            ImportAddresses(contact, id);
            ImportNetItems(contact, id);
        }
        if (Sender)
        {
            Sender->UpdateMessage(contact->FirstName() + " : " + contact->LastName() + CRLF +
                                  contact->PrimaryTelephoneNumber());
            Sender->StepTo(p);
        }
        // Called once per contact, so the program can handle waiting events during a long import.
        if (FEnvironment.ProcessMessages)
            FEnvironment.ProcessMessages();
    }
}

// Gathers column and value pairs, then inserts a new row or updates the one FindPerson found.
// Returns the row's id, or -1 when the database refuses the row.
int TOutlookInterchange::ImportContact(const TOutlookContact& Contact)
{
    EnsureTypeIDs();
    // Cut to the column's size before the lookup, because the table holds the cut form. With a
    // size of 20, a name of 25 characters would otherwise not be found again and would be stored a
    // second time.
    const QString name =
        TruncateString(PersonName([&](TOutlookField aField) { return Contact.Text(aField); }),
                       FieldSize("contacts", "name", 20));
    const QString lastName =
        TruncateString(Contact.LastName(), FieldSize("contacts", "lastname", 30));

    // With emptied tables no lookup is made, so two cards of the same name become two people.
    // Otherwise the second card updates the row of the first.
    const int existing = FDeleteAllBeforeInsert ? -1 : FindPerson(name, lastName);

    // Empty texts are not added to the list. An update therefore changes only what the card
    // provides and keeps, for example, a hobby that only the database knows.
    QList<std::pair<const char*, QVariant>> values;
    values.append({"name", name});
    if (!lastName.isEmpty())
        values.append({"lastname", lastName});
    for (const TPersonText& text : PersonTexts)
        if (!Contact.Text(text.Field).isEmpty())
            values.append(
                {text.Column, TruncateString(Contact.Text(text.Field),
                                             FieldSize("contacts", text.Column, text.Size))});
    // No date stays no date: none is made up for a card without a birthday
    // or with a day but no year.
    if (IsBirthday(Contact.Birthday()))
        values.append({"birthday", GetValidBirthday(Contact.Birthday().date())});
    // Only a new person gets this picture; an update must not replace the one already stored.
    if (existing == -1 && OnAnonImage)
        values.append({"picture", OnAnonImage()});
    // Comes before the person's row is written, since the row refers to the company by id.
    const int companyID = ImportCompany(Contact.CompanyName());
    if (companyID != -1)
        values.append({"company_id", companyID});

    int id = existing;
    try
    {
        if (existing == -1)
        {
            id = InsertRow("contacts", values);
            // Keeps the lookup in step with the table, so a later card of the same person in this
            // run updates the new row.
            if (FPeople)
                FPeople->insert(PersonKey(name, lastName), id);
        }
        else
        {
            QStringList assignments;
            QVariantMap params;
            for (const auto& [column, value] : values)
            {
                // Both places take the column name, giving for example "hobby = :hobby". Names
                // come from constants in the code, while values travel as parameters.
                assignments << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(column));
                params.insert(QString::fromLatin1(column), value);
            }
            // The name must differ from every column in the list, or the id would replace that
            // column's value.
            params.insert(QStringLiteral("row_id"), existing);
            Exec(QStringLiteral("UPDATE contacts SET %1 WHERE id = :row_id")
                     .arg(assignments.join(QStringLiteral(", "))),
                 params);
        }
    }
    catch (const EDatabaseError& E)
    {
        // As the database module reports a row it refuses; the person is skipped.
        if (FEnvironment.ShowError)
            FEnvironment.ShowError("Database Error", "Required Fileds Are Missing", E.Message());
        return -1;
    }
    // Tags are linked by the person's id, so they have to wait until the row exists.
    if (!Contact.Categories().isEmpty())
        ImportCategories(Contact.Categories(), id);
    return id;
}

// Gives the id of the company with this name and creates the company if there is none. -1 for an
// empty name makes the caller leave company_id out.
int TOutlookInterchange::ImportCompany(const QString& CompanyName)
{
    if (CompanyName.isEmpty())
        return -1;
    // Cut before the lookup for the same reason as a person's name: the uncut form of a long name
    // would not be found and would add the company again.
    const QString name = TruncateString(CompanyName, FieldSize("companies", "name", 50));
    const int id = FData.GetIDByName(QStringLiteral("companies"), name);
    return id != -1 ? id : InsertRow("companies", {{"name", name}});
}

void TOutlookInterchange::ImportCategories(const QString& Categories, int ContactID)
{
    const int size = FieldSize("contact_categories", "name", 30);
    // "Friends; Work;" gives the tags "Friends" and "Work": the blanks around a word are trimmed
    // and an empty part is passed over.
    for (QString word : SplitWords(Categories, QStringLiteral(";")))
    {
        word = word.trimmed();
        if (word.isEmpty())
            continue;
        word = TruncateString(word, size);
        const int tagID = FData.GetIDByName(QStringLiteral("contact_categories"), word);
        if (tagID == -1)
        {
            // A tag created just now cannot be linked to the contact yet, so the search for an
            // existing link is skipped.
            LinkContactToTag(ContactID, InsertRow("contact_categories", {{"name", word}}));
            continue;
        }
        // Keeps a contact from being linked twice to one tag, be it by a repeated import or by a
        // category named twice on the card.
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(
            QStringLiteral("SELECT id FROM contact_categories_combo "
                           "WHERE contact_id = :contact_id AND category_id = :category_id"));
        query.SetParam(QStringLiteral("contact_id"), ContactID);
        query.SetParam(QStringLiteral("category_id"), tagID);
        query.Open();
        if (query.IsEmpty())
            LinkContactToTag(ContactID, tagID);
    }
}

void TOutlookInterchange::LinkContactToTag(int ContactID, int TagID)
{
    // Adds the pair without looking for an existing one; ImportCategories makes sure of that
    // beforehand.
    InsertRow("contact_categories_combo", {{"contact_id", ContactID}, {"category_id", TagID}});
}

void TOutlookInterchange::ImportPhoneNumbers(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    EnsureTypeIDs();
    // Translates the kinds of the table into the database's type ids and passes on each number
    // that is filled.
    for (const TPhoneSource& source : PhoneSources)
    {
        const QString& text = Contact->Text(source.Field);
        if (text.isEmpty())
            continue;
        // The -1 for a number without a phone type is stored as null through IDOrNull.
        const int phoneType = source.Phone == TPhoneKind::Fix      ? FData.FixID()
                              : source.Phone == TPhoneKind::Mobile ? FData.MobileId()
                              : source.Phone == TPhoneKind::Fax    ? FData.FaxID()
                                                                   : -1;
        AddImportedPhoneNumber(
            ContactID, text,
            source.Item == TItemKind::Business ? FData.BusinessID() : FData.PrivateID(), phoneType);
    }
}

// Stores one number of a contact, or updates the row that already holds it. The text is split, cut
// and stripped of its prefixes before the comparison, so that like is compared with like.
void TOutlookInterchange::AddImportedPhoneNumber(int ContactID, const QString& Number,
                                                 int ItemTypeID, int PhoneTypeID)
{
    QString text;
    QString extension;
    // Split first: cutting the whole text to the size of the number column could cut off the
    // extension at its end.
    SplitExtension(Number, text, extension);
    extension = TruncateString(extension, FieldSize("phone_numbers", "extension", 5));
    const QString number =
        StripCountryAndAreaCode(TruncateString(text, FieldSize("phone_numbers", "number", 30)));
    // A text that is only prefixes leaves no number to store; the rest of the
    // import goes on.
    if (number.isEmpty())
        return;
    const int existing = FDeleteAllBeforeInsert
                             ? -1
                             : FindChildByPrefix("phone_numbers", "number", ContactID, number);
    if (existing == -1)
    {
        // InsertRow leaves null values out of the statement, so a number without extension or
        // phone type simply does not name these columns.
        InsertRow("phone_numbers", {{"number", number},
                                    {"extension", extension.isEmpty() ? QVariant() : extension},
                                    {"contact_id", ContactID},
                                    {"item_type_id", IDOrNull(ItemTypeID)},
                                    {"phone_type_id", IDOrNull(PhoneTypeID)}});
        return;
    }
    // Unlike the insert, this writes nulls too: an extension or phone type that the card no longer
    // gives is cleared in the row.
    Exec(QStringLiteral("UPDATE phone_numbers SET number = :number, extension = :extension, "
                        "contact_id = :contact_id, item_type_id = :item_type_id, "
                        "phone_type_id = :phone_type_id WHERE id = :row_id"),
         {{"number", number},
          {"extension", extension.isEmpty() ? QVariant() : extension},
          {"contact_id", ContactID},
          {"item_type_id", IDOrNull(ItemTypeID)},
          {"phone_type_id", IDOrNull(PhoneTypeID)},
          {"row_id", existing}});
}

void TOutlookInterchange::ImportAddresses(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    EnsureTypeIDs();
    // Empty addresses are passed on as well. AddImportedAddress sorts them out itself, because one
    // without a street can still tell something about its city.
    for (const TAddressSource& source : AddressSources)
        AddImportedAddress(ContactID, Contact->Text(source.City), Contact->Text(source.Country),
                           Contact->Text(source.PostalCode),
                           source.Item == TItemKind::Business ? FData.BusinessID()
                                                              : FData.PrivateID(),
                           Contact->Text(source.Street), Contact->Text(source.State));
}

// City, country and state live in tables of their own, and the address refers to them by id. They
// are looked up or created first; the address row comes last and needs a street.
void TOutlookInterchange::AddImportedAddress(int ContactID, const QString& City,
                                             const QString& Country, const QString& PostalCode,
                                             int ItemTypeID, const QString& Street,
                                             const QString& State)
{
    const QString city = TruncateString(City, FieldSize("cities", "name", 50));
    const QString country = TruncateString(Country, FieldSize("countries", "name", 50));
    const QString postalCode = TruncateString(PostalCode, FieldSize("cities", "zip_code", 10));
    const QString state = TruncateString(State, FieldSize("states_areas", "name", 50));
    QString street;
    QString streetNo;
    SplitStreetNumber(Street, street, streetNo);
    street = TruncateString(street, FieldSize("addresses", "street", 200));
    streetNo = TruncateString(streetNo, FieldSize("addresses", "street_no", 5));

    int cityID = -1;
    int countryID = -1;
    int stateID = -1;
    if (!city.isEmpty())
    {
        // Found by the cut name, so that a long name leads to the row it was stored under; added
        // when there is none.
        cityID = FData.GetIDByName(QStringLiteral("cities"), city);
        if (cityID == -1)
            cityID = FData.AddCity(city);
    }
    if (!country.isEmpty())
    {
        // Countries come with the database; an unknown one is not created
        // but named at the end.
        countryID = CountryID(country);
        // Each unknown country is noted once, however many contacts name it, and Report lists them
        // after the import.
        if (countryID == -1)
            if (!FMissingCountries.contains(country))
                FMissingCountries << country;
        // Needs both ids: an unknown country or an address without a city has nothing to connect.
        if (countryID != -1 && cityID != -1)
            FData.UpdateCityCountry(cityID, countryID);
    }
    if (!state.isEmpty())
    {
        stateID = FData.GetIDByName(QStringLiteral("states_areas"), state);
        // countryID may still be -1 here, when the card names no country or one that is not in the
        // table.
        if (stateID == -1)
            stateID = FData.AddState(state, countryID);
        if (cityID != -1)
            FData.UpdateCityState(cityID, stateID);
    }
    // The postal code is a column of the city and not of the address, so without a city it is not
    // stored.
    if (!postalCode.isEmpty() && cityID != -1)
        FData.UpdateCityZIPCode(cityID, postalCode);

    // Only the address row is given up here; what was learned about the city and the state above
    // stays.
    if (street.isEmpty())
        return;
    // An address that is already there is left as it is, whereas AddImportedPhoneNumber updates
    // the row it finds.
    if (!FDeleteAllBeforeInsert &&
        FindChildByPrefix("addresses", "street", ContactID, street) != -1)
        return;
    FData.AddAddress(street, ContactID, cityID, countryID, stateID, ItemTypeID);
    // AddAddress takes no house number, so it is set afterwards. LastInsertId() must be read
    // before anything else is inserted on this connection.
    if (!streetNo.isEmpty())
        Exec(QStringLiteral("UPDATE addresses SET street_no = :street_no WHERE id = :row_id"),
             {{"street_no", streetNo}, {"row_id", FData.dbZubAbsolute.LastInsertId()}});
}

void TOutlookInterchange::ImportNetItems(const TOutlookContact* Contact, int ContactID)
{
    if (!Contact || ContactID == -1)
        return;
    EnsureTypeIDs();
    // Translates the kinds of NetSources into type ids; whatever is neither e-mail nor website is
    // stored with the FTP type.
    for (const TNetSource& source : NetSources)
    {
        const QString& text = Contact->Text(source.Field);
        if (text.isEmpty())
            continue;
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
    // Cut before the comparison, since the stored items were cut to the same size.
    const QString text = TruncateString(Text, FieldSize("netstuff", "netitem", 200));
    // An item the contact already has keeps its row and its types.
    if (!FDeleteAllBeforeInsert && FindChildByPrefix("netstuff", "netitem", ContactID, text) != -1)
        return;
    FData.AddNetStuff(text, ContactID, NetTypeID, ItemTypeID);
}

// Gives the id of the contact's first row whose column starts with aPrefix, or -1. The stored text
// may be longer: the prefix "Elm Street" also finds "Elm Street North".
int TOutlookInterchange::FindChildByPrefix(const char* aTable, const char* aColumn, int aContactID,
                                           const QString& aPrefix)
{
    // Compared here rather than with LIKE: "%" and "_" in the text are plain
    // characters, and letter case is ignored beyond ASCII too.
    int found = -1;
    ForEachChildRow(aTable, aContactID,
                    [&](TABSQuery& aRow)
                    {
                        // Rows arrive in the order of their ids and only the first hit is kept, so
                        // the lowest id wins. The walk itself cannot be stopped early.
                        if (found == -1 && aRow.FieldByName(QString::fromLatin1(aColumn))
                                               .AsString()
                                               .startsWith(aPrefix, Qt::CaseInsensitive))
                            found = aRow.FieldByName(QStringLiteral("id")).AsInteger();
                    });
    return found;
}

// Builds a statement such as "INSERT INTO companies (name) VALUES (:name)" and returns the new
// row's id. Table and column names go into the text unquoted, so they must be constants of the
// code. At least one value must not be null, or the column list would be empty.
int TOutlookInterchange::InsertRow(const char* aTable,
                                   const QList<std::pair<const char*, QVariant>>& aValues)
{
    QStringList columns;
    QStringList params;
    QVariantMap values;
    for (const auto& [column, value] : aValues)
    {
        // A column left out takes the default of the table.
        if (value.isNull())
            continue;
        columns << QString::fromLatin1(column);
        params << ':' + QString::fromLatin1(column);
        values.insert(QString::fromLatin1(column), value);
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(QString::fromLatin1(aTable), columns.join(", "), params.join(", ")),
         values);
    // Read directly after the insert, before another statement can change it.
    return int(FData.dbZubAbsolute.LastInsertId());
}

// For statements that return no rows. Parameters are named without the colon they have in the SQL
// text.
void TOutlookInterchange::Exec(const QString& aSQL, const QVariantMap& aParams)
{
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(aSQL);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        query.SetParam(it.key(), it.value());
    query.ExecSQL();
}

int TOutlookInterchange::FieldSize(const char* aTable, const char* aColumn, int aDefault)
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
    // qstrcmp compares the characters; comparing the two pointers would not. A table not listed,
    // an unknown column or a size of 0 leads to aDefault.
    for (const auto& [name, table] : tables)
        if (qstrcmp(name, aTable) == 0)
            if (const TField* field = table->FindField(QString::fromLatin1(aColumn)))
                if (field->Size() > 0)
                    return field->Size();
    return aDefault;
}

int TOutlookInterchange::FindPerson(const QString& aName, const QString& aLastName)
{
    // Read once per walk: a lookup per contact in the table grew with the
    // table, so the walk grew with its square.
    if (!FPeople)
    {
        // Created before the query is read, so an empty table gives an empty lookup and is not
        // read again for each contact.
        FPeople.emplace();
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("SELECT id, name, lastname FROM contacts ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
        {
            const QString key = PersonKey(query.Fields(1).AsString(), query.Fields(2).AsString());
            // Among people of the same name the lowest id wins, because the rows come ordered by
            // id and later ones are passed over.
            if (!FPeople->contains(key))
                FPeople->insert(key, query.Fields(0).AsInteger());
        }
    }
    // The key ignores letter case, so "ANNA" on a card finds "Anna" in the table. -1 means that
    // there is no such person.
    return FPeople->value(PersonKey(aName, aLastName), -1);
}

// Works like FindPerson: the table is read at the first call and later calls use the lookup.
// Blanks at the ends and letter case are ignored on both sides, and -1 stands for an unknown
// country.
int TOutlookInterchange::CountryID(const QString& aName)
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

// Gives an empty text for no city, for an id that is not in the table and for a city without a
// code.
QString TOutlookInterchange::CityPostalCode(int aCityID)
{
    if (aCityID == -1)
        return QString();
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT zip_code FROM cities WHERE id = :id"));
    query.SetParam(QStringLiteral("id"), aCityID);
    query.Open();
    return query.IsEmpty() ? QString() : query.Fields(0).AsString().trimmed();
}

void TOutlookInterchange::Report(const QString& aFormTitle, const QString& aDone) const
{
    // The contacts object supplies the unreadable entries and the folder, so there is no report
    // without it.
    if (!FEnvironment.ShowInfo || !FOutlookContacts)
        return;
    // Each paragraph is added only when it has something to say, and a blank line separates them.
    QStringList text;
    if (const QStringList& unreadable = FOutlookContacts->Unreadable(); !unreadable.isEmpty())
        text << Counted(int(unreadable.size()), "entry", "entries") +
                    (unreadable.size() == 1 ? " could not be read and was left out:"
                                            : " could not be read and were left out:") +
                    CRLF + unreadable.join(CRLF);
    if (!FMissingCountries.isEmpty())
        text << "Countries not found, left out of the addresses: " + FMissingCountries.join(", ");
    if (const QString& folder = FOutlookContacts->FolderPath(); !folder.isEmpty())
        text << "The contacts folder: " + folder;
    FEnvironment.ShowInfo(aFormTitle, aDone, text.join(CRLF + CRLF));
}

void TOutlookInterchange::EnsureTypeIDs()
{
    // An id of -1 is taken as the sign that the type ids have not been read yet, so repeated calls
    // cost no further reading.
    if (FData.FixID() == -1)
        FData.GetIDs();
}

void TOutlookInterchange::RefreshTables()
{
    // Countries are not in the list because the import does not add any.
    for (TABSTable* table : {&FData.tblContacts, &FData.tblCompanies, &FData.tblContactCategories,
                             &FData.tblContacCatCombo, &FData.tblPhoneNumbers, &FData.tblNetstuff,
                             &FData.tblAddresses, &FData.tblCities, &FData.tblStates})
        if (table->State() == dsBrowse)
            table->Refresh();
}

// ---- export -------------------------------------------------------------------

void TOutlookInterchange::ExportToOutlook()
{
    // ContactsCount gives 0 for a database that is not open too, so that case also ends here.
    if (ContactsCount() == 0)
    {
        if (FEnvironment.ShowError)
            FEnvironment.ShowError(
                "Nothing to Export", "You Have No Contacts",
                "Cannot Export to Outlook, because there are no contacts in database!");
        return;
    }
    FExported = 0;
    // Contacts may have been added or renamed since the last run, so the lookup by name is built
    // anew.
    FPeople.reset();
    try
    {
        FOutlookContacts = std::make_unique<TContacts>(QString());
        FOutlookContacts->SetEnvironment(FEnvironment);
        // The handlers hold a pointer to this object and are called while DoSetAllContacts runs.
        // One matches an existing item, one prepares the adding, and one fills a new item.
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
        // If the folder could not be opened, there is no result to report.
        if (FOutlookContacts->FolderOpened())
            Report("Exporting Contacts", Counted(FExported, "contact") + " exported");
    }
    catch (const std::exception& E)
    {
        ReportError("Error preforming Outlook Operation", QString::fromUtf8(E.what()));
    }
    // Dropped after a failure too: ids left over would make the next export skip these people.
    FContIdList.reset();
    FOutlookContacts.reset();
}

// Handles one item that is already in the mail client. When the database has its person, the item
// is filled again from there; otherwise it is left unchanged.
void TOutlookInterchange::MatchOutlookContact(TContacts*, TMailItem* OneContact, bool& Found)
{
    if (!OneContact)
        return;
    // Created with the first item, so a null list later means that the folder held none.
    if (!FContIdList)
        FContIdList = std::make_unique<TIntegerList>();
    // The person the import makes of this item: a card without a first name
    // is found under the name the import gave it (its company, say).
    const auto text = [&](TOutlookField aField)
    { return OneContact->GetProperty(TOutlookContact::FieldName(aField)).toString().trimmed(); };
    // Uses the same substitute names, sizes and lookup as ImportContact; a difference would add a
    // second item for a person who already has one.
    const int id =
        FindPerson(TruncateString(PersonName(text), FieldSize("contacts", "name", 20)),
                   TruncateString(text(ofLastName), FieldSize("contacts", "lastname", 30)));
    Found = id != -1;
    if (!Found)
        return;
    // Remembered so that AddOutlookContact passes over this person.
    FContIdList->Add(id);
    FillOutlookContact(OneContact, id);
}

void TOutlookInterchange::InitAddingOutlookContacts(TContacts*, bool& AddingNeeded, int& Total)
{
    const int count = ContactsCount();
    if (FContIdList)
    {
        // Distinct people: two items recognised as the same person must not
        // hide a person that was not recognised at all.
        QSet<int> recognised;
        for (int i = 0; i < FContIdList->Count(); ++i)
            recognised.insert(FContIdList->Items(i));
        // With two contacts and two items that both match id 1, the list has two entries but the
        // set only one. 1 < 2, so the second contact is still added.
        AddingNeeded = int(recognised.size()) < count;
    }
    else
        AddingNeeded = true;
    if (AddingNeeded)
    {
        TABSTable& contacts = FData.tblContacts;
        // The rows to add are read from this table, so it must be open and up to date. A table in
        // edit state is used as it stands.
        if (!contacts.Active())
            contacts.Open();
        else if (contacts.State() == dsBrowse)
            contacts.Refresh();
        // AddOutlookContact goes on from the current row, so the walk has to start at the first.
        contacts.First();
        Total = contacts.RecordCount();
    }
    FExportOutlookCounter = 0;
}

// Deals with one row of the contacts table per call and moves to the next. Save tells the caller
// whether the item was filled and is to be kept; Finished ends the walk.
void TOutlookInterchange::AddOutlookContact(TContacts*, int& aTotal, int& aCurrent,
                                            TMailItem* OneContact, QString& aName, bool& Finished,
                                            bool& Save)
{
    TABSTable& contacts = FData.tblContacts;
    ++FExportOutlookCounter;
    aTotal = contacts.Active() ? contacts.RecordCount() : 0;
    aCurrent = FExportOutlookCounter;
    aName.clear();
    Save = false;
    // Ends the walk by count: with 3 records the fourth call finishes, whatever the table's
    // position is.
    if (aTotal < aCurrent)
    {
        Finished = true;
        return;
    }
    Finished = !contacts.Active() || contacts.Eof();
    // Without an item the row does not advance, but the counter already has, so the test above
    // still ends the walk.
    if (Finished || !OneContact)
        return;
    aName = contacts.FieldByName(QStringLiteral("name")).AsString();
    const int id = contacts.FieldByName(QStringLiteral("id")).AsInteger();
    // A person recognised earlier is passed over with Save left false, though the table still
    // moves on below.
    if (!FContIdList || FContIdList->IndexOf(id) == -1)
    {
        Save = true;
        ++FExported;
        FillOutlookContact(OneContact, id);
    }
    contacts.Next();
}

// Fills one item from the person's row and its child rows, for matched and new items alike. An id
// that is no longer in the table leaves the item unchanged.
void TOutlookInterchange::FillOutlookContact(TMailItem* Item, int ContactID)
{
    TABSQuery person(&FData.dbZubAbsolute);
    person.SetSQL(QStringLiteral("SELECT name, lastname, nickname, middlename, spouse, title, "
                                 "hobby, job_title, proffesion, birthday, company_id "
                                 "FROM contacts WHERE id = :id"));
    person.SetParam(QStringLiteral("id"), ContactID);
    person.Open();
    if (person.IsEmpty())
        return;
    person.First();
    const std::pair<const char*, const char*> texts[] = {
        {"FirstName", "name"},        {"LastName", "lastname"},  {"NickName", "nickname"},
        {"MiddleName", "middlename"}, {"Spouse", "spouse"},      {"Title", "title"},
        {"Hobby", "hobby"},           {"JobTitle", "job_title"}, {"Profession", "proffesion"}};
    // Empty columns are written too, so a text deleted in the database also disappears from the
    // item.
    for (const auto& [property, column] : texts)
        Item->SetProperty(QString::fromLatin1(property),
                          person.FieldByName(QString::fromLatin1(column)).AsString());

    const QVariant birthday = person.FieldByName(QStringLiteral("birthday")).Value();
    // A birthday that cannot be read is left out rather than made up.
    if (const QDate date = birthday.toDateTime().date(); !birthday.isNull() && date.isValid())
    {
        try
        {
            Item->SetProperty(QStringLiteral("Birthday"), date.startOfDay());
        }
        catch (const std::exception&)
        {
            // The mail client refusing the birthday leaves it as it was.
        }
    }
    const int companyID = IDOf(person.FieldByName(QStringLiteral("company_id")).Value());
    // A person without a company clears the property, as with the texts above.
    Item->SetProperty(QStringLiteral("CompanyName"),
                      companyID == -1 ? QString() : FData.GetCompanyNameByID(companyID));
    person.Close();

    // The methods below tell business from private and e-mail from web page by these ids, so they
    // must be known first.
    EnsureTypeIDs();
    WriteOutlookAddresses(Item, ContactID);
    WriteOutlookNetItems(Item, ContactID);
    WriteOutlookPhoneNumbers(Item, ContactID);
}

void TOutlookInterchange::WriteOutlookAddresses(TMailItem* Item, int ContactID)
{
    int written = 0;
    // Rows come in the order of their ids, so the three oldest entries by id are the ones
    // considered.
    ForEachChildRow(
        "addresses", ContactID,
        [&](TABSQuery& aRow)
        {
            // The mail client has three addresses.
            if (written++ >= 3)
                return;
            // Puts the house number back behind the street: "Elm Street" and "5" give "Elm Street
            // 5", which SplitStreetNumber takes apart again at an import.
            const QString street =
                JoinNonEmpty({aRow.FieldByName(QStringLiteral("street")).AsString(),
                              aRow.FieldByName(QStringLiteral("street_no")).AsString()});
            const bool business = IDOf(aRow.FieldByName(QStringLiteral("item_type_id")).Value()) ==
                                  FData.BusinessID();
            const int countryID = IDOf(aRow.FieldByName(QStringLiteral("country_id")).Value());
            const int cityID = IDOf(aRow.FieldByName(QStringLiteral("city_id")).Value());
            const int stateID = IDOf(aRow.FieldByName(QStringLiteral("state_area_id")).Value());
            SetOutlookAddress(Item, business,
                              cityID == -1 ? QString() : FData.GetCityNameByID(cityID),
                              countryID == -1 ? QString() : FData.GetCountryNameByID(countryID),
                              CityPostalCode(cityID),
                              stateID == -1 ? QString() : FData.GetStateNameByID(stateID), street);
        });
}

void TOutlookInterchange::SetOutlookAddress(TMailItem* Item, bool Business, const QString& City,
                                            const QString& Country, const QString& PostalCode,
                                            const QString& State, const QString& Street)
{
    QString prefix = QStringLiteral("BusinessAddress");
    // A private address goes to the home address while that has no street, and to the mailing
    // address after that.
    if (!Business)
        prefix = PropertyEmpty(Item, QStringLiteral("HomeAddressStreet"))
                     ? QStringLiteral("HomeAddress")
                     : QStringLiteral("MailingAddress");
    // The prefix and the part make up the property name, for example "HomeAddressCity". Empty
    // parts are written as well, so no part of an earlier address remains beside the new one.
    Item->SetProperty(prefix + "City", City);
    Item->SetProperty(prefix + "Country", Country);
    Item->SetProperty(prefix + "PostalCode", PostalCode);
    Item->SetProperty(prefix + "State", State);
    Item->SetProperty(prefix + "Street", Street);
}

void TOutlookInterchange::WriteOutlookNetItems(TMailItem* Item, int ContactID)
{
    ForEachChildRow("netstuff", ContactID,
                    [&](TABSQuery& aRow)
                    {
                        SetOutlookNetItem(
                            Item, aRow.FieldByName(QStringLiteral("netitem")).AsString(),
                            IDOf(aRow.FieldByName(QStringLiteral("item_type_id")).Value()),
                            IDOf(aRow.FieldByName(QStringLiteral("netstuff_type_id")).Value()));
                    });
}

void TOutlookInterchange::SetOutlookNetItem(TMailItem* Item, const QString& NetItem, int ItemTypeID,
                                            int NetTypeID)
{
    // The net type is tested before the item type, so a business e-mail address goes to an e-mail
    // property and not to the business page. The tests for -1 keep an item without a type from
    // matching a type id that is itself unknown.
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
    ForEachChildRow(
        "phone_numbers", ContactID,
        [&](TABSQuery& aRow)
        {
            // The full number without the blanks that stand for an
            // empty country or area code, and its extension.
            const QString extension =
                aRow.FieldByName(QStringLiteral("extension")).AsString().trimmed();
            QString number = FData
                                 .GetFullPhoneNumber(
                                     aRow.FieldByName(QStringLiteral("number")).AsString(),
                                     IDOf(aRow.FieldByName(QStringLiteral("country_id")).Value()),
                                     IDOf(aRow.FieldByName(QStringLiteral("city_id")).Value()))
                                 .trimmed();
            // Written in a form that SplitExtension recognises: "555 1234" with extension "12"
            // goes out as "555 1234 ext. 12" and comes apart again at an import.
            if (!extension.isEmpty())
                number += " ext. " + extension;
            SetOutlookPhoneNumber(Item, number,
                                  IDOf(aRow.FieldByName(QStringLiteral("item_type_id")).Value()),
                                  IDOf(aRow.FieldByName(QStringLiteral("phone_type_id")).Value()));
        });
}

void TOutlookInterchange::SetOutlookPhoneNumber(TMailItem* Item, const QString& Number,
                                                int ItemTypeID, int PhoneTypeID)
{
    // The test for -1 keeps a number without an item type from counting as business when the
    // business id is unknown.
    const bool business = ItemTypeID != -1 && ItemTypeID == FData.BusinessID();
    // -1 could equal a type id that has not been found, so a number without a type is passed as -2
    // and ends up in the last list of PhoneTargets.
    SetFirstEmpty(Item, PhoneTargets(business, PhoneTypeID == -1 ? -2 : PhoneTypeID, FData),
                  Number);
}

// Calls aRead for each row that belongs to the contact, with the query standing on that row. aRead
// must not move the query; other queries it needs are objects of their own.
void TOutlookInterchange::ForEachChildRow(const char* aTable, int aContactID,
                                          const std::function<void(TABSQuery&)>& aRead)
{
    if (aContactID == -1)
        return;
    TABSQuery query(&FData.dbZubAbsolute);
    // The order by id is relied on: FindChildByPrefix takes the first hit, and the export fills
    // properties in this order. All columns are read because the tables differ in theirs.
    query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE contact_id = :contact_id ORDER BY id")
                     .arg(QString::fromLatin1(aTable)));
    query.SetParam(QStringLiteral("contact_id"), aContactID);
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        aRead(query);
    // The query closes itself when it goes out of scope, also on an error.
}

int TOutlookInterchange::ContactsCount()
{
    // Without an open database the answer is 0 rather than an error from the query.
    if (!FData.dbZubAbsolute.Connected())
        return 0;
    TABSQuery query(&FData.dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT count(*) FROM contacts"));
    query.Open();
    return query.IsEmpty() ? 0 : query.Fields(0).AsInteger();
}
