/*
 * Declares the calculated and lookup columns of the module's datasets, attaches the event handlers
 * and implements them. Lookup columns fetch values from related tables, and the OnCalcFields
 * handlers combine these with stored columns into display text. Fields are matched by name
 * strings, so a column's name here and in its handler must change together. The address handlers
 * for city and state set each other's field and share two flags that stop one from answering the
 * other. The three error handlers all end in CancelWithError.
 */
#include "TContactsFieldHandlers.h"

#include "EDatabaseError.h"
#include "TDatabaseErrorSink.h"
#include "TdmABSData.h"
#include "uZubUtil.h"

#include <QDateTime>

TContactsFieldHandlers::TContactsFieldHandlers(TdmABSData& aData, TDatabaseErrorSink& aErrors)
    : FData(aData), FErrors(aErrors)
{
}

void TContactsFieldHandlers::AddDerivedFields()
{
    // Calculated columns only get their values from the OnCalcFields handlers that Hook attaches;
    // the same text is offered in a narrow and a wide column.
    FData.tblContacts.AddCalculatedField(QStringLiteral("calc_name"), ftString, 50);
    FData.tblContacts.AddCalculatedField(QStringLiteral("calc_name_wide"), ftWideString, 100);
    FData.tblContacts.AddCalculatedField(QStringLiteral("calc_job"), ftString, 50);
    FData.tblContacts.AddCalculatedField(QStringLiteral("calc_job_wide"), ftWideString, 50);
    FData.tblContacts.AddLookupField(QStringLiteral("look_Company"), ftString, 50,
                                     QStringLiteral("company_id"), &FData.tblCompanies,
                                     QStringLiteral("id"), QStringLiteral("name"));
    // Reads the same company name as look_Company but as wide text; tblContactsCalcFields finds
    // this column by exactly this spelling.
    FData.tblContacts.AddLookupField(QStringLiteral("look_Comany_wide"), ftWideString, 100,
                                     QStringLiteral("company_id"), &FData.tblCompanies,
                                     QStringLiteral("id"), QStringLiteral("name"));
    FData.tblContacts.AddCalculatedField(QStringLiteral("calc_Company"), ftWideString, 100);

    // The phone code of the city's state, used by tblCitiesCalcFields when the city has none of
    // its own.
    FData.tblCities.AddLookupField(QStringLiteral("look_phone_code"), ftString, 5,
                                   QStringLiteral("state_area_id"), &FData.tblStates,
                                   QStringLiteral("id"), QStringLiteral("phone_code"));
    FData.tblCities.AddCalculatedField(QStringLiteral("calc_phone_code"), ftString, 5);

    // Takes the city's stored phone_code, not its calc_phone_code, so a number needs its own path
    // to the state's code, declared below.
    FData.tblNumbersByContact.AddLookupField(QStringLiteral("number_city_phone_code"), ftString, 20,
                                             QStringLiteral("city_id"), &FData.tblCities,
                                             QStringLiteral("id"), QStringLiteral("phone_code"));
    FData.tblNumbersByContact.AddLookupField(QStringLiteral("number_country_phone_code"), ftString,
                                             20, QStringLiteral("country_id"), &FData.tblCountries,
                                             QStringLiteral("id"), QStringLiteral("phone_code"));
    // First of two steps from city to state code: city_id gives the state's id here, and the next
    // lookup turns that id into the phone code.
    FData.tblNumbersByContact.AddLookupField(QStringLiteral("look_state_id"), ftInteger, 0,
                                             QStringLiteral("city_id"), &FData.tblCities,
                                             QStringLiteral("id"), QStringLiteral("state_area_id"));
    // Keyed by the lookup above: lookups are read in the order they were added.
    FData.tblNumbersByContact.AddLookupField(QStringLiteral("look_state_phone_code"), ftString, 5,
                                             QStringLiteral("look_state_id"), &FData.tblStates,
                                             QStringLiteral("id"), QStringLiteral("phone_code"));
    FData.tblNumbersByContact.AddCalculatedField(QStringLiteral("calc_phone_code"), ftString, 5);
    FData.tblNumbersByContact.AddCalculatedField(QStringLiteral("number_calc"), ftString, 20);

    FData.tblAddressesByContact.AddLookupField(QStringLiteral("look_country"), ftString, 20,
                                               QStringLiteral("country_id"), &FData.tblCountries,
                                               QStringLiteral("id"), QStringLiteral("name"));
    FData.tblAddressesByContact.AddLookupField(QStringLiteral("look_city"), ftString, 20,
                                               QStringLiteral("city_id"), &FData.tblCities,
                                               QStringLiteral("id"), QStringLiteral("name"));
    FData.tblAddressesByContact.AddLookupField(QStringLiteral("look_state"), ftString, 20,
                                               QStringLiteral("state_area_id"), &FData.tblStates,
                                               QStringLiteral("id"), QStringLiteral("name"));
    // An id rather than a name: tblAddressesByContact_CityIDChange copies it into state_area_id.
    FData.tblAddressesByContact.AddLookupField(
        QStringLiteral("look_state_by_city"), ftInteger, 0, QStringLiteral("city_id"),
        &FData.tblCities, QStringLiteral("id"), QStringLiteral("state_area_id"));
}

void TContactsFieldHandlers::Hook()
{
    using namespace std::placeholders;
    // The handlers are bound to this object, so it must live as long as the datasets can raise
    // events.
    const TDataset::TErrorEvent postError =
        std::bind(&TContactsFieldHandlers::GenericPostError, this, _1, _2, _3);
    const TDataset::TErrorEvent editError =
        std::bind(&TContactsFieldHandlers::GenericEditError, this, _1, _2, _3);
    const TDataset::TErrorEvent deleteError =
        std::bind(&TContactsFieldHandlers::GenericDeleteError, this, _1, _2, _3);
    const TDataset::TNotifyEvent changed = [this](TDataset& aDataset)
    { MarkDataChanged(aDataset); };

    for (TABSTable* table :
         {&FData.tblCompanies, &FData.tblCountries, &FData.tblContacts, &FData.tblContactCategories,
          &FData.tblStates, &FData.tblCities, &FData.tblNotes, &FData.tblNetstuff,
          &FData.tblAddressesByContact, &FData.tblNumbersByContact, &FData.tblNetstuffByContact,
          &FData.tblNotesByContact})
        table->OnPostError = postError;
    // A shorter list than the one above: tblContactCategories, tblNotes and tblNetstuff get the
    // post handler but no edit or delete handler here.
    for (TABSTable* table :
         {&FData.tblCompanies, &FData.tblCountries, &FData.tblContacts, &FData.tblStates,
          &FData.tblCities, &FData.tblAddressesByContact, &FData.tblNumbersByContact,
          &FData.tblNetstuffByContact, &FData.tblNotesByContact})
    {
        table->OnEditError = editError;
        table->OnDeleteError = deleteError;
    }
    // This list decides which tables raise the data-changed flag when a row is posted; a further
    // table takes part only if it is entered here.
    for (TABSTable* table : {&FData.tblCities, &FData.tblCompanies, &FData.tblNetstuffByContact,
                             &FData.tblNumbersByContact, &FData.tblContacts, &FData.tblCountries,
                             &FData.tblItemTypes, &FData.tblPhoneTypes, &FData.tblPhoneNumbers})
        table->AfterPost = changed;

    FData.tblContacts.OnCalcFields = [this](TDataset& aDataset)
    { tblContactsCalcFields(aDataset); };
    FData.tblNumbersByContact.OnCalcFields = [this](TDataset& aDataset)
    { tblNumbersByContactCalcFields(aDataset); };
    FData.tblCities.OnCalcFields = [this](TDataset& aDataset) { tblCitiesCalcFields(aDataset); };
    FData.tblNotesByContact.AfterInsert = [this](TDataset& aDataset)
    { tblNotesByContactAfterInsert(aDataset); };
    FData.tblNetstuffByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblNetstuffByContactNewRecord(aDataset); };
    FData.tblAddressesByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblAddressesByContactNewRecord(aDataset); };
    FData.tblNumbersByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblNumbersByContactNewRecord(aDataset); };
    // These two handlers write to each other's field; FUpdatingCity and FUpdatingState keep that
    // from going round in a circle.
    FData.tblAddressesByContact.AddField(QStringLiteral("city_id")).OnChange =
        [this](TField& aField) { tblAddressesByContact_CityIDChange(aField); };
    FData.tblAddressesByContact.AddField(QStringLiteral("state_area_id")).OnChange =
        [this](TField& aField) { tblAddressesByContact_StateIDChange(aField); };
}

// ---- dataset handlers ---------------------------------------------------------

void TContactsFieldHandlers::tblContactsCalcFields(TDataset& DataSet)
{
    // Builds the display name from first, middle and last name, leaving out empty parts. It also
    // fills the job and company columns, so every calculated column of tblContacts gets its value
    // in this one handler.
    auto text = [&DataSet](const char* aName)
    { return DataSet.FieldByName(QString::fromLatin1(aName)).AsString(); };
    QString name = text("name");
    if (!text("middlename").isEmpty())
        name = AppendSpaceIfNotEmpty(name) + text("middlename");
    if (!text("lastname").isEmpty())
        name = AppendSpaceIfNotEmpty(name) + text("lastname");
    // Only a contact without any name part gets here, and the first filled column decides. With
    // just a spouse "Ann" the result is "Ann' spouse"; with just a job_title "Plumber" it is
    // "Unknown Plumber". The last branch makes sure the name is never empty.
    if (name.isEmpty())
    {
        if (!text("nickname").isEmpty())
            name = text("nickname");
        else if (!text("initials").isEmpty())
            name = text("initials");
        else if (!text("spouse").isEmpty())
            name = text("spouse") + QStringLiteral("' spouse");
        else if (!text("job_title").isEmpty())
            name = QStringLiteral("Unknown ") + text("job_title");
        else if (!text("proffesion").isEmpty())
            name = QStringLiteral("Unknown ") + text("proffesion");
        else
            name = QStringLiteral("Unknown");
    }
    DataSet.FieldByName(QStringLiteral("calc_name")).SetAsString(name);
    DataSet.FieldByName(QStringLiteral("calc_name_wide")).SetAsString(name);
    // Here proffesion comes first and job_title follows it, whereas the name fallback above
    // prefers job_title.
    QString job = text("proffesion");
    if (!text("job_title").isEmpty())
        job = AppendCommaIfNotEmpty(job) + text("job_title");
    DataSet.FieldByName(QStringLiteral("calc_job")).SetAsString(job);
    DataSet.FieldByName(QStringLiteral("calc_job_wide")).SetAsString(job);
    // Needs the lookup columns to be resolved before the calculated ones, as does the handler for
    // numbers.
    DataSet.FieldByName(QStringLiteral("calc_Company")).SetAsString(text("look_Comany_wide"));
}

void TContactsFieldHandlers::tblNumbersByContactCalcFields(TDataset& DataSet)
{
    // Country code "1", city code "212" and number "5550100" give "+1 (212) 5550100". The two
    // blanks are added in any case, so a number without codes starts with two blanks.
    const QString countryCode =
        DataSet.FieldByName(QStringLiteral("number_country_phone_code")).AsString();
    QString cityCode = DataSet.FieldByName(QStringLiteral("number_city_phone_code")).AsString();
    // The state's code is only a fallback; a city's own code takes precedence.
    if (cityCode.isEmpty())
        cityCode = DataSet.FieldByName(QStringLiteral("look_state_phone_code")).AsString();
    // The area text below is built from what this field returns after the assignment, not from
    // cityCode, so the bracketed code and calc_phone_code always agree, even if the 5-character
    // column alters the value.
    TField& phoneCode = DataSet.FieldByName(QStringLiteral("calc_phone_code"));
    phoneCode.SetAsString(cityCode);
    const QString country = countryCode.isEmpty() ? QString() : '+' + countryCode;
    const QString area =
        phoneCode.AsString().isEmpty() ? QString() : '(' + phoneCode.AsString() + ')';
    DataSet.FieldByName(QStringLiteral("number_calc"))
        .SetAsString(country + ' ' + area + ' ' +
                     DataSet.FieldByName(QStringLiteral("number")).AsString());
}

void TContactsFieldHandlers::tblCitiesCalcFields(TDataset& DataSet)
{
    // The same rule as for numbers: the city's own code first, then that of its state. If neither
    // exists, the column is empty.
    QString code = DataSet.FieldByName(QStringLiteral("phone_code")).AsString();
    if (code.isEmpty())
        code = DataSet.FieldByName(QStringLiteral("look_phone_code")).AsString();
    DataSet.FieldByName(QStringLiteral("calc_phone_code")).SetAsString(code);
}

void TContactsFieldHandlers::tblNotesByContactAfterInsert(TDataset& DataSet)
{
    DataSet.FieldByName(QStringLiteral("timestamp")).SetAsDateTime(QDateTime::currentDateTime());
    DataSet.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("New Note"));
}

void TContactsFieldHandlers::tblNetstuffByContactNewRecord(TDataset& DataSet)
{
    // A default of -1 means none is known. The field is then left unset instead of storing -1 as
    // if it were a row id.
    if (FData.DefaultNetStuffType() != -1)
        DataSet.FieldByName(QStringLiteral("netstuff_type_id"))
            .SetAsInteger(FData.DefaultNetStuffType());
    if (FData.DefaultItemType() != -1)
        DataSet.FieldByName(QStringLiteral("item_type_id")).SetAsInteger(FData.DefaultItemType());
}

void TContactsFieldHandlers::tblAddressesByContactNewRecord(TDataset& DataSet)
{
    if (FData.CountryID() != -1)
        DataSet.FieldByName(QStringLiteral("country_id")).SetAsInteger(FData.CountryID());
    // No state is set here: state_area_id is left to the OnChange handler of city_id, which takes
    // it from the city.
    if (FData.CityID() != -1)
        DataSet.FieldByName(QStringLiteral("city_id")).SetAsInteger(FData.CityID());
    if (FData.DefaultItemType() != -1)
        DataSet.FieldByName(QStringLiteral("item_type_id")).SetAsInteger(FData.DefaultItemType());
}

void TContactsFieldHandlers::tblNumbersByContactNewRecord(TDataset& /*DataSet*/)
{
    // The number editor fills a new number.
}

void TContactsFieldHandlers::tblAddressesByContact_CityIDChange(TField& Sender)
{
    // The city is being cleared because a state was chosen; going on would overwrite that state
    // with the one of the now empty city.
    if (FUpdatingState)
        return;
    // Setting state_area_id below triggers the state handler, which would clear the city just
    // chosen if this flag were not set.
    FUpdatingCity = true;
    try
    {
        // The city's state comes along; no state is an empty reference.
        TDataset& addresses = Sender.DataSet();
        // Read as a variant so that a missing state stays null instead of turning into a number.
        const QVariant state = addresses.FieldByName(QStringLiteral("look_state_by_city")).Value();
        addresses.FieldByName(QStringLiteral("state_area_id")).SetValue(state);
    }
    catch (...)
    {
        // If the flag stayed set after an error, the state handler would ignore every later choice
        // of a state.
        FUpdatingCity = false;
        throw;
    }
    FUpdatingCity = false;
}

void TContactsFieldHandlers::tblAddressesByContact_StateIDChange(TField& Sender)
{
    // The state is just following a newly chosen city, so the city must be kept.
    if (FUpdatingCity)
        return;
    // Clearing city_id triggers the city handler; with this flag set it returns at once and the
    // chosen state survives.
    FUpdatingState = true;
    try
    {
        // Choosing a state clears the city; no city is an empty reference.
        Sender.DataSet().FieldByName(QStringLiteral("city_id")).Clear();
    }
    catch (...)
    {
        // Reset before the error travels on, for otherwise later city changes would no longer
        // bring their state along.
        FUpdatingState = false;
        throw;
    }
    FUpdatingState = false;
}

void TContactsFieldHandlers::MarkDataChanged(TDataset& /*DataSet*/)
{
    // Only raises the flag and never lowers it; which table was posted makes no difference.
    FData.SetDataChanged(true);
}

void TContactsFieldHandlers::CancelWithError(TDataset& DataSet, TDataAction& Action,
                                             const QString& aHeadline, const QString& aText)
{
    // Shared end of the three handlers below. Cancel drops the pending changes of the row, so what
    // the user typed is gone, and daAbort ends the operation without a second message.
    FErrors.ShowError(QStringLiteral("Database Error"), aHeadline, aText);
    DataSet.Cancel();
    Action = daAbort;
}

void TContactsFieldHandlers::GenericPostError(TDataset& DataSet, const EDatabaseError& E,
                                              TDataAction& Action)
{
    // Only this handler passes on the engine's own message; the edit and delete handlers ignore
    // the exception and show a fixed sentence.
    CancelWithError(DataSet, Action, QStringLiteral("Required Fileds Are Missing"), E.Message());
}

void TContactsFieldHandlers::GenericEditError(TDataset& DataSet, const EDatabaseError& /*E*/,
                                              TDataAction& Action)
{
    CancelWithError(DataSet, Action, QStringLiteral("Edit Error"),
                    QStringLiteral("Cannot edit a record that has just been changed!"));
}

void TContactsFieldHandlers::GenericDeleteError(TDataset& DataSet, const EDatabaseError& /*E*/,
                                                TDataAction& Action)
{
    CancelWithError(DataSet, Action, QStringLiteral("Delete Error"),
                    QStringLiteral("Cannot delete a record that has just been changed!"));
}
