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

#include <QSet>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// "1 contact", "3 contacts".
QString Counted(int aCount, const QString& aOne, const QString& aMany = QString())
{
    return QString::number(aCount) + ' ' +
           (aCount == 1       ? aOne
            : aMany.isEmpty() ? aOne + 's'
                              : aMany);
}

int IDOf(const QVariant& aValue)
{
    return aValue.isNull() ? -1 : aValue.toInt();
}

// A parameter value: null for the id -1.
QVariant IDOrNull(int aID)
{
    return aID == -1 ? QVariant() : QVariant(aID);
}
} // namespace

TOutlookInterchange::TOutlookInterchange(TdmABSData& aData, TOutlookEnvironment aEnvironment)
    : FData(aData), FStore(aData), FEnvironment(std::move(aEnvironment))
{
}

TOutlookInterchange::~TOutlookInterchange() = default;

// ---- import -------------------------------------------------------------------

void TOutlookInterchange::ImportFromOutlook(bool aDeleteTables)
{
    FDeleteAllBeforeInsert = aDeleteTables;
    FImported = 0;
    FMissingCountries.clear();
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
    if (FOutlookContacts->Count() == 0)
    {
        if (!FOutlookContacts->Unreadable().isEmpty())
            Report("Importing Contacts", "No contacts imported");
        FOutlookContacts.reset();
        return;
    }

    FData.DisableAllControls();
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
        if (FData.dbZubAbsolute.InTransaction())
            FData.dbZubAbsolute.Rollback();
    }
    FData.EnableAllControls();
    RefreshTables();
    // The rows went in by statements, which do not mark the search cache.
    FData.SetDataChanged(true);
    Report("Importing Contacts", Counted(FImported, "contact") + " imported");
    FOutlookContacts.reset();
}

void TOutlookInterchange::ReportError(const QString& aHeadline, const QString& aText) const
{
    if (FEnvironment.ShowError)
        FEnvironment.ShowError("Error", aHeadline, aText);
}

void TOutlookInterchange::ImportContactsProc(TOutlookProgress* Sender)
{
    const int count = FOutlookContacts ? FOutlookContacts->Count() : 0;
    if (Sender)
        Sender->SetLimits(1, count);
    for (int p = 1; p <= count; ++p)
    {
        const TOutlookContact* contact = FOutlookContacts->GetItem(p - 1);
        const int id = ImportContact(*contact);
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
        if (FEnvironment.ProcessMessages)
            FEnvironment.ProcessMessages();
    }
}

int TOutlookInterchange::ImportContact(const TOutlookContact& Contact)
{
    EnsureTypeIDs();
    const QString name =
        TruncateString(PersonName([&](TOutlookField aField) { return Contact.Text(aField); }),
                       FStore.FieldSize("contacts", "name", 20));
    const QString lastName =
        TruncateString(Contact.LastName(), FStore.FieldSize("contacts", "lastname", 30));

    const int existing = FDeleteAllBeforeInsert ? -1 : FStore.FindPerson(name, lastName);

    QList<std::pair<const char*, QVariant>> values;
    values.append({"name", name});
    if (!lastName.isEmpty())
        values.append({"lastname", lastName});
    for (const TPersonText& text : PersonTexts)
        if (!Contact.Text(text.Field).isEmpty())
            values.append({text.Column,
                           TruncateString(Contact.Text(text.Field),
                                          FStore.FieldSize("contacts", text.Column, text.Size))});
    // No date stays no date: none is made up for a card without a birthday
    // or with a day but no year.
    if (IsBirthday(Contact.Birthday()))
        values.append({"birthday", GetValidBirthday(Contact.Birthday().date())});
    if (existing == -1 && OnAnonImage)
        values.append({"picture", OnAnonImage()});
    const int companyID = ImportCompany(Contact.CompanyName());
    if (companyID != -1)
        values.append({"company_id", companyID});

    int id = existing;
    try
    {
        if (existing == -1)
        {
            id = FStore.InsertRow("contacts", values);
            FStore.AddPerson(name, lastName, id);
        }
        else
        {
            QStringList assignments;
            QVariantMap params;
            for (const auto& [column, value] : values)
            {
                assignments << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(column));
                params.insert(QString::fromLatin1(column), value);
            }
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
        return -1;
    }
    if (!Contact.Categories().isEmpty())
        ImportCategories(Contact.Categories(), id);
    return id;
}

int TOutlookInterchange::ImportCompany(const QString& CompanyName)
{
    if (CompanyName.isEmpty())
        return -1;
    const QString name = TruncateString(CompanyName, FStore.FieldSize("companies", "name", 50));
    const int id = FData.GetIDByName(QStringLiteral("companies"), name);
    return id != -1 ? id : FStore.InsertRow("companies", {{"name", name}});
}

void TOutlookInterchange::ImportCategories(const QString& Categories, int ContactID)
{
    const int size = FStore.FieldSize("contact_categories", "name", 30);
    for (QString word : SplitWords(Categories, QStringLiteral(";")))
    {
        word = word.trimmed();
        if (word.isEmpty())
            continue;
        word = TruncateString(word, size);
        const int tagID = FData.GetIDByName(QStringLiteral("contact_categories"), word);
        if (tagID == -1)
        {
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
    EnsureTypeIDs();
    for (const TPhoneSource& source : PhoneSources)
    {
        const QString& text = Contact->Text(source.Field);
        if (text.isEmpty())
            continue;
        const int phoneType = source.Phone == TPhoneKind::Fix      ? FData.FixID()
                              : source.Phone == TPhoneKind::Mobile ? FData.MobileId()
                              : source.Phone == TPhoneKind::Fax    ? FData.FaxID()
                                                                   : -1;
        AddImportedPhoneNumber(
            ContactID, text,
            source.Item == TItemKind::Business ? FData.BusinessID() : FData.PrivateID(), phoneType);
    }
}

void TOutlookInterchange::AddImportedPhoneNumber(int ContactID, const QString& Number,
                                                 int ItemTypeID, int PhoneTypeID)
{
    QString text;
    QString extension;
    SplitExtension(Number, text, extension);
    extension = TruncateString(extension, FStore.FieldSize("phone_numbers", "extension", 5));
    const QString number = StripCountryAndAreaCode(
        TruncateString(text, FStore.FieldSize("phone_numbers", "number", 30)));
    // A text that is only prefixes leaves no number to store; the rest of the
    // import goes on.
    if (number.isEmpty())
        return;
    const int existing =
        FDeleteAllBeforeInsert
            ? -1
            : FStore.FindChildByPrefix("phone_numbers", "number", ContactID, number);
    if (existing == -1)
    {
        FStore.InsertRow("phone_numbers",
                         {{"number", number},
                          {"extension", extension.isEmpty() ? QVariant() : extension},
                          {"contact_id", ContactID},
                          {"item_type_id", IDOrNull(ItemTypeID)},
                          {"phone_type_id", IDOrNull(PhoneTypeID)}});
        return;
    }
    FStore.Exec(QStringLiteral("UPDATE phone_numbers SET number = :number, extension = :extension, "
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
    for (const TAddressSource& source : AddressSources)
        AddImportedAddress(ContactID, Contact->Text(source.City), Contact->Text(source.Country),
                           Contact->Text(source.PostalCode),
                           source.Item == TItemKind::Business ? FData.BusinessID()
                                                              : FData.PrivateID(),
                           Contact->Text(source.Street), Contact->Text(source.State));
}

void TOutlookInterchange::AddImportedAddress(int ContactID, const QString& City,
                                             const QString& Country, const QString& PostalCode,
                                             int ItemTypeID, const QString& Street,
                                             const QString& State)
{
    const QString city = TruncateString(City, FStore.FieldSize("cities", "name", 50));
    const QString country = TruncateString(Country, FStore.FieldSize("countries", "name", 50));
    const QString postalCode =
        TruncateString(PostalCode, FStore.FieldSize("cities", "zip_code", 10));
    const QString state = TruncateString(State, FStore.FieldSize("states_areas", "name", 50));
    QString street;
    QString streetNo;
    SplitStreetNumber(Street, street, streetNo);
    street = TruncateString(street, FStore.FieldSize("addresses", "street", 200));
    streetNo = TruncateString(streetNo, FStore.FieldSize("addresses", "street_no", 5));

    int cityID = -1;
    int countryID = -1;
    int stateID = -1;
    if (!city.isEmpty())
    {
        cityID = FData.GetIDByName(QStringLiteral("cities"), city);
        if (cityID == -1)
            cityID = FData.AddCity(city);
    }
    if (!country.isEmpty())
    {
        // Countries come with the database; an unknown one is not created
        // but named at the end.
        countryID = FStore.CountryID(country);
        if (countryID == -1)
            if (!FMissingCountries.contains(country))
                FMissingCountries << country;
        if (countryID != -1 && cityID != -1)
            FData.UpdateCityCountry(cityID, countryID);
    }
    if (!state.isEmpty())
    {
        stateID = FData.GetIDByName(QStringLiteral("states_areas"), state);
        if (stateID == -1)
            stateID = FData.AddState(state, countryID);
        if (cityID != -1)
            FData.UpdateCityState(cityID, stateID);
    }
    if (!postalCode.isEmpty() && cityID != -1)
        FData.UpdateCityZIPCode(cityID, postalCode);

    if (street.isEmpty())
        return;
    if (!FDeleteAllBeforeInsert &&
        FStore.FindChildByPrefix("addresses", "street", ContactID, street) != -1)
        return;
    FData.AddAddress(street, ContactID, cityID, countryID, stateID, ItemTypeID);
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
    const QString text = TruncateString(Text, FStore.FieldSize("netstuff", "netitem", 200));
    if (!FDeleteAllBeforeInsert &&
        FStore.FindChildByPrefix("netstuff", "netitem", ContactID, text) != -1)
        return;
    FData.AddNetStuff(text, ContactID, NetTypeID, ItemTypeID);
}

void TOutlookInterchange::Report(const QString& aFormTitle, const QString& aDone) const
{
    if (!FEnvironment.ShowInfo || !FOutlookContacts)
        return;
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
    if (FStore.ContactsCount() == 0)
    {
        if (FEnvironment.ShowError)
            FEnvironment.ShowError(
                "Nothing to Export", "You Have No Contacts",
                "Cannot Export to Outlook, because there are no contacts in database!");
        return;
    }
    FExported = 0;
    FStore.ForgetPeople();
    try
    {
        FOutlookContacts = std::make_unique<TContacts>(QString());
        FOutlookContacts->SetEnvironment(FEnvironment);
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
        if (FOutlookContacts->FolderOpened())
            Report("Exporting Contacts", Counted(FExported, "contact") + " exported");
    }
    catch (const std::exception& E)
    {
        ReportError("Error preforming Outlook Operation", QString::fromUtf8(E.what()));
    }
    FContIdList.reset();
    FOutlookContacts.reset();
}

void TOutlookInterchange::MatchOutlookContact(TContacts*, TMailItem* OneContact, bool& Found)
{
    if (!OneContact)
        return;
    if (!FContIdList)
        FContIdList = std::make_unique<TIntegerList>();
    // The person the import makes of this item: a card without a first name
    // is found under the name the import gave it (its company, say).
    const auto text = [&](TOutlookField aField)
    { return OneContact->GetProperty(TOutlookContact::FieldName(aField)).toString().trimmed(); };
    const int id = FStore.FindPerson(
        TruncateString(PersonName(text), FStore.FieldSize("contacts", "name", 20)),
        TruncateString(text(ofLastName), FStore.FieldSize("contacts", "lastname", 30)));
    Found = id != -1;
    if (!Found)
        return;
    FContIdList->Add(id);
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
        AddingNeeded = int(recognised.size()) < count;
    }
    else
        AddingNeeded = true;
    if (AddingNeeded)
    {
        TABSTable& contacts = FData.tblContacts;
        if (!contacts.Active())
            contacts.Open();
        else if (contacts.State() == dsBrowse)
            contacts.Refresh();
        contacts.First();
        Total = contacts.RecordCount();
    }
    FExportOutlookCounter = 0;
}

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
    if (!FContIdList || FContIdList->IndexOf(id) == -1)
    {
        Save = true;
        ++FExported;
        FillOutlookContact(OneContact, id);
    }
    contacts.Next();
}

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
    Item->SetProperty(QStringLiteral("CompanyName"),
                      companyID == -1 ? QString() : FData.GetCompanyNameByID(companyID));
    person.Close();

    EnsureTypeIDs();
    WriteOutlookAddresses(Item, ContactID);
    WriteOutlookNetItems(Item, ContactID);
    WriteOutlookPhoneNumbers(Item, ContactID);
}

void TOutlookInterchange::WriteOutlookAddresses(TMailItem* Item, int ContactID)
{
    int written = 0;
    FStore.ForEachChildRow(
        "addresses", ContactID,
        [&](TABSQuery& aRow)
        {
            // The mail client has three addresses.
            if (written++ >= 3)
                return;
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
                              FStore.CityPostalCode(cityID),
                              stateID == -1 ? QString() : FData.GetStateNameByID(stateID), street);
        });
}

void TOutlookInterchange::SetOutlookAddress(TMailItem* Item, bool Business, const QString& City,
                                            const QString& Country, const QString& PostalCode,
                                            const QString& State, const QString& Street)
{
    QString prefix = QStringLiteral("BusinessAddress");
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
    FStore.ForEachChildRow(
        "netstuff", ContactID,
        [&](TABSQuery& aRow)
        {
            SetOutlookNetItem(Item, aRow.FieldByName(QStringLiteral("netitem")).AsString(),
                              IDOf(aRow.FieldByName(QStringLiteral("item_type_id")).Value()),
                              IDOf(aRow.FieldByName(QStringLiteral("netstuff_type_id")).Value()));
        });
}

void TOutlookInterchange::SetOutlookNetItem(TMailItem* Item, const QString& NetItem, int ItemTypeID,
                                            int NetTypeID)
{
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
    FStore.ForEachChildRow(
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
    const bool business = ItemTypeID != -1 && ItemTypeID == FData.BusinessID();
    SetFirstEmpty(Item, PhoneTargets(business, PhoneTypeID == -1 ? -2 : PhoneTypeID, FData),
                  Number);
}
