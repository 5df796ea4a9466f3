/*
 * Tests what the module does around its datasets: calculated names and phone codes, defaults of
 * new rows, the link between city and state, the stale mark of the search cache, and the dialogs
 * after engine errors. HandlersTest opens all tables and writes a few reference rows whose ids the
 * tests use as plain numbers. Most changes then go through the datasets, since that is what sets
 * off the behaviour under test; Exec is used where a row must change behind a dataset's back.
 */
#include "EAbort.h"
#include "TdmABSDataFixture.h"

#include <map>

namespace
{
class HandlersTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        // The order sets the ids. Bavaria is state 1 with code 89, Nowhere is state 2 without a
        // code. Munich is city 1, in Bavaria and without a code of its own; Berlin is city 2, with
        // code 30 but no state. Acme is company 1.
        Exec("INSERT INTO states_areas (name, phone_code) VALUES ('Bavaria', '89');"
             "INSERT INTO states_areas (name) VALUES ('Nowhere');"
             "INSERT INTO cities (name, state_area_id) VALUES ('Munich', 1);"
             "INSERT INTO cities (name, phone_code) VALUES ('Berlin', '30');"
             "INSERT INTO companies (name) VALUES ('Acme')");
        // These tables were opened before the rows were inserted, so they must read them again.
        for (TABSTable* table : {&Data().tblStates, &Data().tblCities, &Data().tblCompanies})
            table->Refresh();
    }
    // A person made through the contacts dataset, which stays on it.
    void AddPerson(const std::map<QString, QString>& aValues)
    {
        TABSTable& people = Data().tblContacts;
        people.Append();
        for (const auto& [name, value] : aValues)
            people.FieldByName(name).SetValue(value);
        // The name is required, and Post would fail without one.
        if (!aValues.count("name"))
            people.FieldByName("name").SetAsString("x");
        people.Post();
    }
};

struct TNameCase
{
    const char* Name;
    // Keys are column names of contacts, spelled as in the database.
    std::map<QString, QString> Values;
    QString DisplayName;
    QString Job;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TNameCase. It makes a failure show the case's name.
void PrintTo(const TNameCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

// The fixture has no parameter of its own, so the parameter interface is added beside it.
class DisplayNameTest : public HandlersTest, public ::testing::WithParamInterface<TNameCase>
{
};

TEST_P(DisplayNameTest, IsMadeFromTheFilledParts)
{
    const TNameCase& c = GetParam();
    std::map<QString, QString> values = c.Values;
    // The first name is required; an empty one can only come from elsewhere.
    const bool withoutFirstName = !values.count("name");
    // Inserts the row with the name 'x' and then empties it by statement. For the case
    // OnlyInitials this gives the columns name,initials and the values 'x',:initials.
    if (withoutFirstName)
    {
        QStringList columns{"name"};
        QStringList params{"'x'"};
        QVariantMap bound;
        for (const auto& [name, value] : values)
        {
            columns << name;
            params << ":" + name;
            bound[name] = value;
        }
        Exec(QString("INSERT INTO contacts (%1) VALUES (%2)")
                 .arg(columns.join(','), params.join(',')),
             bound);
        Exec("UPDATE contacts SET name = ''");
        // Both statements bypassed the dataset, so it must read the row and move onto it before
        // the calculated fields are compared.
        Data().tblContacts.Refresh();
        Data().tblContacts.First();
    }
    else
    {
        AddPerson(values);
    }
    EXPECT_EQ(Data().tblContacts.FieldByName("calc_name").AsString(), c.DisplayName);
    EXPECT_EQ(Data().tblContacts.FieldByName("calc_name_wide").AsString(), c.DisplayName);
    EXPECT_EQ(Data().tblContacts.FieldByName("calc_job").AsString(), c.Job);
    EXPECT_EQ(Data().tblContacts.FieldByName("calc_job_wide").AsString(), c.Job);
}

// The cases fix the order of precedence. OnlyNickname also has initials, but the nickname wins. A
// job title or profession joins the display name only when there is no name: "Unknown Boss", but
// plain "Anna" with the job "Baker, Boss".
const TNameCase kNames[] = {
    {"FirstAndLast", {{"name", "Anna"}, {"lastname", "Smith"}}, "Anna Smith", ""},
    {"AllThree",
     {{"name", "Anna"}, {"middlename", "Maria"}, {"lastname", "Smith"}},
     "Anna Maria Smith",
     ""},
    {"OnlyNickname", {{"nickname", "Nan"}, {"initials", "AS"}}, "Nan", ""},
    {"OnlyInitials", {{"initials", "AS"}}, "AS", ""},
    {"OnlySpouse", {{"spouse", "Bert"}}, "Bert' spouse", ""},
    {"OnlyJobTitle", {{"job_title", "Boss"}}, "Unknown Boss", "Boss"},
    {"OnlyProfession", {{"proffesion", "Baker"}}, "Unknown Baker", "Baker"},
    {"Nothing", {{"desc", "?"}}, "Unknown", ""},
    {"ProfessionAndJobTitle",
     {{"name", "Anna"}, {"proffesion", "Baker"}, {"job_title", "Boss"}},
     "Anna",
     "Baker, Boss"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisplayNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(HandlersTest, ThePersonShowsTheCompanyName)
{
    AddPerson({{"name", "Anna"}, {"company_id", "1"}});
    EXPECT_EQ(Data().tblContacts.FieldByName("calc_Company").AsString(), "Acme");
    EXPECT_EQ(Data().tblContacts.FieldByName("look_Company").AsString(), "Acme");
}

TEST_F(HandlersTest, NumbersAndCitiesShowTheirAreaCode)
{
    AddPerson({{"name", "Anna"}});
    Data().OpenContactViewTables();
    TABSTable& numbers = Data().tblNumbersByContact;
    numbers.Append();
    numbers.FieldByName("number").SetAsString("555");
    numbers.Post();
    // Without country and city only the number is left, after two blanks.
    EXPECT_EQ(numbers.FieldByName("number_calc").AsString(), "  555");
    numbers.Edit();
    // Country 81 is Germany. Munich has no code of its own, so the 89 comes from its state.
    numbers.FieldByName("country_id").SetAsInteger(81);
    numbers.FieldByName("city_id").SetAsInteger(1);
    numbers.Post();
    EXPECT_EQ(numbers.FieldByName("calc_phone_code").AsString(), "89");
    EXPECT_EQ(numbers.FieldByName("number_calc").AsString(), "+49 (89) 555");
    numbers.Edit();
    // Berlin has no state, so its own code 30 is used.
    numbers.FieldByName("city_id").SetAsInteger(2);
    numbers.Post();
    EXPECT_EQ(numbers.FieldByName("number_calc").AsString(), "+49 (30) 555");

    // The cities dataset follows the same rule: Munich shows its state's code, Berlin its own.
    ASSERT_TRUE(Data().tblCities.Locate("name", "Munich"));
    EXPECT_EQ(Data().tblCities.FieldByName("calc_phone_code").AsString(), "89");
    ASSERT_TRUE(Data().tblCities.Locate("name", "Berlin"));
    EXPECT_EQ(Data().tblCities.FieldByName("calc_phone_code").AsString(), "30");
}

TEST_F(HandlersTest, NewDetailRowsStartWithTheDefaults)
{
    Data().InitData();
    // Names only the country; the default city is then set by its id.
    Data().SetDefaultCountryCity("DE", "", "");
    Data().SetCityID(1);
    AddPerson({{"name", "Anna"}});
    Data().OpenContactViewTables();

    TABSTable& addresses = Data().tblAddressesByContact;
    // Defaults must be there right after Append. Nothing is posted, and Cancel drops the row
    // again.
    addresses.Append();
    EXPECT_EQ(addresses.FieldByName("country_id").AsInteger(), 81);
    EXPECT_EQ(addresses.FieldByName("city_id").AsInteger(), 1);
    EXPECT_EQ(addresses.FieldByName("state_area_id").AsInteger(), 1); // from the city
    EXPECT_EQ(addresses.FieldByName("item_type_id").AsInteger(), Data().PrivateID());
    addresses.Cancel();

    TABSTable& net = Data().tblNetstuffByContact;
    net.Append();
    EXPECT_EQ(net.FieldByName("netstuff_type_id").AsInteger(), Data().EmailID());
    EXPECT_EQ(net.FieldByName("item_type_id").AsInteger(), Data().PrivateID());
    net.Cancel();

    TABSTable& notes = Data().tblNotesByContact;
    // A second of slack keeps the comparison true if the timestamp loses its milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    notes.Append();
    EXPECT_EQ(notes.FieldByName("name").AsString(), "New Note");
    EXPECT_GE(notes.FieldByName("timestamp").AsDateTime(), before);
    notes.Cancel();

    TABSTable& numbers = Data().tblNumbersByContact;
    numbers.Append();
    // Phone numbers get no default type, unlike net entries and addresses.
    EXPECT_TRUE(numbers.FieldByName("phone_type_id").IsNull());
    numbers.Cancel();
}

TEST_F(HandlersTest, WithoutCachedTypesNewRowsGetNoType)
{
    // Must come before InitData, which looks up the type again and no longer finds it.
    Exec("UPDATE item_types SET name = 'Home' WHERE name = 'Private'");
    Data().InitData();
    EXPECT_EQ(Data().DefaultItemType(), -1);
    AddPerson({{"name", "Anna"}});
    Data().OpenContactViewTables();
    Data().tblNetstuffByContact.Append();
    // The -1 for an unknown type must not reach the row; the field stays null. The e-mail type is
    // looked up separately and still applies.
    EXPECT_TRUE(Data().tblNetstuffByContact.FieldByName("item_type_id").IsNull());
    EXPECT_EQ(Data().tblNetstuffByContact.FieldByName("netstuff_type_id").AsInteger(),
              Data().EmailID());
}

TEST_F(HandlersTest, ACityBringsItsStateAndAStateClearsTheCity)
{
    AddPerson({{"name", "Anna"}});
    Data().OpenContactViewTables();
    TABSTable& addresses = Data().tblAddressesByContact;
    addresses.Append();
    addresses.FieldByName("street").SetAsString("Main St");
    // State 2 is set first, so that the city below has a different state to replace.
    addresses.FieldByName("state_area_id").SetAsInteger(2);
    EXPECT_TRUE(addresses.FieldByName("city_id").IsNull());
    // Munich lies in state 1, which overrides the 2 set by hand.
    addresses.FieldByName("city_id").SetAsInteger(1);
    EXPECT_EQ(addresses.FieldByName("state_area_id").AsInteger(), 1);
    EXPECT_EQ(addresses.FieldByName("look_state").AsString(), "Bavaria");
    // Berlin has no state, so the old one is cleared. That change must not clear the city in turn,
    // which is checked next.
    addresses.FieldByName("city_id").SetAsInteger(2); // a city without a state
    EXPECT_TRUE(addresses.FieldByName("state_area_id").IsNull());
    EXPECT_EQ(addresses.FieldByName("city_id").AsInteger(), 2);
    addresses.Post();
    EXPECT_EQ(addresses.FieldByName("look_city").AsString(), "Berlin");
}

TEST_F(HandlersTest, APostOnTheWatchedDatasetsMarksTheSearchCacheStale)
{
    int told = 0;
    Data().SetOnSearchDataChanged([&told](QObject*) { ++told; });
    // States are not watched: this post must leave the mark unset.
    Data().tblStates.Append();
    Data().tblStates.FieldByName("name").SetAsString("Saxony");
    Data().tblStates.Post();
    EXPECT_FALSE(Data().DataChanged());
    AddPerson({{"name", "Anna"}});
    EXPECT_TRUE(Data().DataChanged());
    AddPerson({{"name", "Bert"}});
    EXPECT_EQ(told, 1); // only the change to stale is told
    // Resetting the mark tells nobody, otherwise the count at the end would be 3.
    Data().SetDataChanged(false);
    Data().tblCities.Append();
    Data().tblCities.FieldByName("name").SetAsString("Hamburg");
    Data().tblCities.Post();
    EXPECT_TRUE(Data().DataChanged());
    EXPECT_EQ(told, 2);
}

TEST_F(HandlersTest, AFailedPostShowsTheEngineMessageAndUndoesTheChange)
{
    AddPerson({{"name", "Anna"}});
    TABSTable& people = Data().tblContacts;
    people.Edit();
    people.FieldByName("name").Clear();
    // The dialog has already been shown when EAbort arrives, so callers need not report the error
    // again.
    EXPECT_THROW(people.Post(), EAbort);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(FSpy.Last().Headline, "Required Fileds Are Missing");
    EXPECT_FALSE(FSpy.Last().Text.isEmpty());
    // The failed edit is given up: the dataset is back in browse state, and both it and the table
    // still hold "Anna".
    EXPECT_EQ(people.State(), dsBrowse);
    EXPECT_EQ(people.FieldByName("name").AsString(), "Anna");
    EXPECT_EQ(Value("SELECT name FROM contacts").toString(), "Anna");

    // The same for a new row: without a name it is refused and dropped, and one record remains.
    people.Append();
    EXPECT_THROW(people.Post(), EAbort);
    EXPECT_EQ(people.RecordCount(), 1);
}

TEST_F(HandlersTest, EditingARowThatIsGoneShowsTheEditError)
{
    AddPerson({{"name", "Anna"}});
    // Deletes the row behind the dataset, which still stands on it until Edit finds it gone.
    Exec("DELETE FROM contacts");
    EXPECT_THROW(Data().tblContacts.Edit(), EAbort);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(FSpy.Last().Headline, "Edit Error");
    EXPECT_EQ(FSpy.Last().Text, "Cannot edit a record that has just been changed!");
    EXPECT_EQ(Data().tblContacts.State(), dsBrowse);
}

TEST_F(HandlersTest, ADeleteTheEngineRefusesShowsTheDeleteError)
{
    // The database is closed and opened again around the new timeout; the small value keeps the
    // wait for the lock short.
    Data().CloseTables();
    Data().CloseDatabase();
    Data().dbZubAbsolute.SetBusyTimeout(50);
    OpenAll();
    AddPerson({{"name", "Anna"}});
    // Another program holds the write lock.
    TABSDatabase other;
    other.SetFileName(DatabaseFile());
    other.Open();
    other.StartTransaction();
    TABSQuery write(&other);
    // SQLite locks the whole file for writing, so an open change to companies also blocks a delete
    // from contacts.
    write.SetSQL("UPDATE companies SET name = 'Busy'");
    write.ExecSQL();
    EXPECT_THROW(Data().tblContacts.Delete(), EAbort);
    // Gives the lock back and undoes the change before the results are checked.
    other.Rollback();
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Database Error");
    EXPECT_EQ(FSpy.Last().Headline, "Delete Error");
    EXPECT_EQ(FSpy.Last().Text, "Cannot delete a record that has just been changed!");
    // The refused delete must leave the row both in the dataset and in the table.
    EXPECT_EQ(Data().tblContacts.RecordCount(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 1);
}
} // namespace
