/*
 * Checks the data module's lookups, inserts, updates and default settings against a real database
 * holding a few known rows. ReferenceDataTest writes those rows in SetUp. LookupTest builds on it
 * and runs once per entry of kLookups, calling the entry's function on the module and comparing
 * the text it gives. The other tests start from the same rows and change them, reading the result
 * back through the module or with plain SQL. Expected ids are literal numbers, so they hold only
 * while the insert order in SetUp and the template's countries stay as they are.
 */
#include "EAbort.h"
#include "EDatabaseError.h"
#include "TdmABSDataFixture.h"

#include <functional>

namespace
{
// Reference rows on top of the template, with the ids a fresh table gives:
// states 1 Bavaria (code 89) and 2 Nowhere (no code); cities 1 Munich (no
// code, state 1, postal code 80331), 2 Berlin and 3 Potsdam (both code 30,
// no state); company 1 Acme; person 1 Anna Smith with the number 0123456.
class ReferenceDataTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        // Rows that are referred to come before the rows that name them: Munich needs state 1,
        // Anna needs company 1, and her number needs contact 1. Country 81 comes from the template
        // and is the one the cases below know as Germany with the code 49.
        Exec("INSERT INTO states_areas (name, phone_code, country_id) VALUES ('Bavaria', '89', 81);"
             "INSERT INTO states_areas (name) VALUES ('Nowhere');"
             "INSERT INTO cities (name, zip_code, state_area_id) VALUES ('Munich', '80331', 1);"
             "INSERT INTO cities (name, phone_code) VALUES ('Berlin', '30');"
             "INSERT INTO cities (name, phone_code) VALUES ('Potsdam', '30');"
             "INSERT INTO companies (name) VALUES ('Acme');"
             "INSERT INTO contacts (name, lastname, company_id) VALUES ('Anna', 'Smith', 1);"
             "INSERT INTO phone_numbers (number, contact_id) VALUES ('0123456', 1)");
        // Guards the literal ids used throughout. If a table did not start empty, this fatal
        // failure keeps the test body from running against the wrong rows.
        ASSERT_EQ(Value("SELECT max(id) FROM cities").toInt(), 3);
        ASSERT_EQ(Value("SELECT max(id) FROM states_areas").toInt(), 2);
        // The rows were written with SQL and not through these table objects, so each is refreshed
        // before a test relies on it.
        for (TABSTable* table : {&Data().tblStates, &Data().tblCities, &Data().tblCompanies,
                                 &Data().tblContacts, &Data().tblPhoneNumbers})
            table->Refresh();
    }
};

struct TLookupCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* Name;
    // Takes the module as an argument because the table of cases is built before a fixture, and so
    // a module, exists.
    std::function<QString(TdmABSData&)> Run;
    QString Expected;
};

// googletest finds this by its name and uses it to show the parameter; otherwise it would print
// the raw bytes of the struct.
void PrintTo(const TLookupCase& aCase, std::ostream* aStream)
{
    *aStream << aCase.Name;
}

class LookupTest : public ReferenceDataTest, public ::testing::WithParamInterface<TLookupCase>
{
};

// Two rules hold for every case, also when nothing is found: the module's shared query is left
// closed, and no message is shown to the user.
TEST_P(LookupTest, GivesTheValueOrNothing)
{
    EXPECT_EQ(GetParam().Run(Data()), GetParam().Expected);
    EXPECT_FALSE(Data().qryMisc.Active());
    EXPECT_EQ(FSpy.Count(), 0);
}

// Lets lookups that give a number share the text comparison. ContactIDExists goes through it too,
// which gives "1" or "0".
QString Id(int aValue)
{
    return QString::number(aValue);
}

// A text lookup gives an empty string both for a missing row and for a null field; an id lookup
// gives -1. Where several rows match, the lowest id is expected: code 30 belongs to cities 2 and 3
// and gives 2. The full number prefers the city's own code, so city 2 gives (30), while city 1 has
// none and takes 89 from its state. "0%6" would find 0123456 if the percent sign worked as a
// wildcard, hence the -1. Address lines are joined with '|' to show where each one ends.
const TLookupCase kLookups[] = {
    {"CountryPhoneCode", [](TdmABSData& d) { return d.GetCountryPhoneCodeByID(81); }, "49"},
    {"CountryPhoneCodeOfMissingRow", [](TdmABSData& d) { return d.GetCountryPhoneCodeByID(9999); },
     ""},
    {"CountryNameOfNone", [](TdmABSData& d) { return d.GetCountryNameByID(-1); }, ""},
    {"CountryName", [](TdmABSData& d) { return d.GetCountryNameByID(54); }, "Croatia"},
    {"StatePhoneCode", [](TdmABSData& d) { return d.GetStatePhoneCodeByID(1); }, "89"},
    {"StatePhoneCodeNull", [](TdmABSData& d) { return d.GetStatePhoneCodeByID(2); }, ""},
    {"StateName", [](TdmABSData& d) { return d.GetStateNameByID(1); }, "Bavaria"},
    {"CityPhoneCodeNull", [](TdmABSData& d) { return d.GetCityPhoneCodeByID(1); }, ""},
    {"CityName", [](TdmABSData& d) { return d.GetCityNameByID(2); }, "Berlin"},
    {"CityZIPCode", [](TdmABSData& d) { return d.GetCityZIPCodeByID(1); }, "80331"},
    {"CityStateID", [](TdmABSData& d) { return Id(d.GetCityStateIDByID(1)); }, "1"},
    {"CityWithoutState", [](TdmABSData& d) { return Id(d.GetCityStateIDByID(2)); }, "-1"},
    {"StateOfMissingCity", [](TdmABSData& d) { return Id(d.GetCityStateIDByID(77)); }, "-1"},
    {"CompanyName", [](TdmABSData& d) { return d.GetCompanyNameByID(1); }, "Acme"},
    {"NameByIDOfATypeTable", [](TdmABSData& d) { return d.GetNameByID("phone_types", 2); },
     "Mobile"},
    {"IDByName", [](TdmABSData& d) { return Id(d.GetIDByName("cities", "Berlin")); }, "2"},
    {"IDByMissingName", [](TdmABSData& d) { return Id(d.GetIDByName("cities", "Rome")); }, "-1"},
    {"IDByFieldNameFirstOfSeveral",
     [](TdmABSData& d) { return Id(d.GetIDByFieldName("cities", "phone_code", "30")); }, "2"},
    {"CountryByShortCode", [](TdmABSData& d) { return Id(d.GetCountryIDByShortCode("DE")); }, "81"},
    {"CountryByUnknownShortCode", [](TdmABSData& d) { return Id(d.GetCountryIDByShortCode("XX")); },
     "-1"},
    {"CountryByEmptyShortCode", [](TdmABSData& d) { return Id(d.GetCountryIDByShortCode("")); },
     "-1"},
    {"CountryByPhoneCode", [](TdmABSData& d) { return Id(d.GetCountryIDByPhoneCode("385")); },
     "54"},
    {"CityByPhoneCodeFirstOfSeveral",
     [](TdmABSData& d) { return Id(d.GetCityIDByPhoneCode("30")); }, "2"},
    {"CityByEmptyPhoneCode", [](TdmABSData& d) { return Id(d.GetCityIDByPhoneCode("")); }, "-1"},
    {"ContactByNameIgnoringCase",
     [](TdmABSData& d) { return Id(d.FindContactIDByName("anna", "SMITH")); }, "1"},
    {"ContactByNameNeedsTheLastName",
     [](TdmABSData& d) { return Id(d.FindContactIDByName("anna", "")); }, "-1"},
    {"ContactExists", [](TdmABSData& d) { return Id(d.ContactIDExists(1)); }, "1"},
    {"ContactMissing", [](TdmABSData& d) { return Id(d.ContactIDExists(5)); }, "0"},
    {"ContactByNumber", [](TdmABSData& d) { return Id(d.GetContactIDByNumber("0123456")); }, "1"},
    {"ContactByNumberIsExact", [](TdmABSData& d) { return Id(d.GetContactIDByNumber("012")); },
     "-1"},
    {"ContactByNumberPart", [](TdmABSData& d) { return Id(d.GetContactIDByNumberPart("2345")); },
     "1"},
    {"ContactByNumberPartNowhere",
     [](TdmABSData& d) { return Id(d.GetContactIDByNumberPart("999")); }, "-1"},
    {"ContactByNumberPartWildcardIsPlainText",
     [](TdmABSData& d) { return Id(d.GetContactIDByNumberPart("0%6")); }, "-1"},
    {"FullNumberUsesTheStateCode", [](TdmABSData& d) { return d.GetFullPhoneNumber("123", 81, 1); },
     "+49 (89) 123"},
    {"FullNumberWithCityCode", [](TdmABSData& d) { return d.GetFullPhoneNumber("123", 81, 2); },
     "+49 (30) 123"},
    {"FullNumberWithoutCodes", [](TdmABSData& d) { return d.GetFullPhoneNumber("123", -1, -1); },
     "  123"},
    {"AddressInFull",
     [](TdmABSData& d) { return d.MakeAddress("Main St", "5", 81, 1, 1).join('|'); },
     "Main St 5|80331 Munich|Bavaria, Germany"},
    {"AddressOnlyStreet",
     [](TdmABSData& d) { return d.MakeAddress("Main St", "", -1, -1, -1).join('|'); }, "Main St"},
    {"AddressCityWithoutPostalCode",
     [](TdmABSData& d) { return d.MakeAddress("Main St", "", 81, -1, 2).join('|'); },
     "Main St|Berlin|Germany"},
    {"AddressStateWithoutCountry",
     [](TdmABSData& d) { return d.MakeAddress("Main St", "", -1, 1, -1).join('|'); },
     "Main St|Bavaria"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest, ::testing::ValuesIn(kLookups),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// SQL cannot bind a table or column name as a parameter, so these methods must turn down names
// they do not know.
TEST_F(ReferenceDataTest, NamesOutsideTheSchemaAreRefused)
{
    EXPECT_THROW(Data().GetNameByID("phone_types; DROP TABLE contacts", 1), EDatabaseError);
    // This table does exist in the engine; it is refused all the same.
    EXPECT_THROW(Data().GetIDByName("sqlite_master", "x"), EDatabaseError);
    EXPECT_THROW(Data().GetIDByFieldName("cities", "name = name OR 1", "x"), EDatabaseError);
    // Known names are accepted in any letter case.
    EXPECT_EQ(Data().GetIDByFieldName("CITIES", "Phone_Code", "30"), 2);
    EXPECT_EQ(Value("SELECT count(*) FROM contacts").toInt(), 1);
}

// An id of -1 passed to these methods means "none" and must reach the table as NULL, not as the
// number -1.
TEST_F(ReferenceDataTest, InsertsGiveTheNewIdAndLeaveNoneEmpty)
{
    const int city = Data().AddCity("Hamburg");
    EXPECT_EQ(Data().GetCityNameByID(city), "Hamburg");
    const int state = Data().AddState("Saxony", -1);
    EXPECT_TRUE(
        Value(QString("SELECT country_id FROM states_areas WHERE id = %1").arg(state)).isNull());
    EXPECT_EQ(Data().GetIDByName("states_areas", "Saxony"), state);
    // Saxony took id 3 after the two states of SetUp, so Hesse has to get 4.
    EXPECT_EQ(Data().AddState("Hesse", 81), state + 1);
    EXPECT_EQ(Value("SELECT country_id FROM states_areas WHERE name = 'Hesse'").toInt(), 81);

    // Only the city is given; country and state are -1, and the query counts the row only if both
    // were stored as NULL.
    Data().AddAddress("Elm St", 1, city, -1, -1, 2);
    EXPECT_EQ(Value("SELECT count(*) FROM addresses WHERE street = 'Elm St' AND contact_id = 1 AND "
                    "city_id IS NOT NULL AND country_id IS NULL AND state_area_id IS NULL AND "
                    "item_type_id = 2")
                  .toInt(),
              1);
    const int net = Data().AddNetStuff("anna@example.org", 1, 1, -1);
    EXPECT_EQ(
        Value(QString("SELECT netstuff_type_id FROM netstuff WHERE id = %1").arg(net)).toInt(), 1);
    EXPECT_TRUE(Value("SELECT item_type_id FROM netstuff").isNull());

    Data().UpdateCityCountry(city, 81);
    Data().UpdateCityState(city, 1);
    Data().UpdateCityZIPCode(city, "20095");
    EXPECT_EQ(Data().GetCityStateIDByID(city), 1);
    EXPECT_EQ(Data().GetCityZIPCodeByID(city), "20095");
    // Passing -1 removes the link to the state, and the lookup then reads the null as -1 again.
    Data().UpdateCityState(city, -1);
    EXPECT_EQ(Data().GetCityStateIDByID(city), -1);
    // A city id of -1 matches no row, so the postal code "1" must not turn up anywhere.
    Data().UpdateCityZIPCode(-1, "1");
    EXPECT_EQ(Value("SELECT count(*) FROM cities WHERE zip_code = '1'").toInt(), 0);
}

// Covers three outcomes: an empty name creates nothing, an unknown person still gets the tag
// created but not linked, and a known person gets both.
TEST_F(ReferenceDataTest, ANewTagIsLinkedOnlyToAKnownPerson)
{
    Data().AddNewTag("", 1);
    EXPECT_EQ(Value("SELECT count(*) FROM contact_categories").toInt(), 0);
    Data().AddNewTag("Friends", -1);
    // Id 1 also shows that the empty name before it used up no row.
    EXPECT_EQ(Data().GetIDByName("contact_categories", "Friends"), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM contact_categories_combo").toInt(), 0);
    Data().AddNewTag("Family", 1);
    EXPECT_EQ(
        Value("SELECT category_id FROM contact_categories_combo WHERE contact_id = 1").toInt(),
        Data().GetIDByName("contact_categories", "Family"));
    // Controls disabled while the tag is added must be enabled again by the end.
    EXPECT_FALSE(Data().tblContactCategories.ControlsDisabled());
}

// The user gets exactly one message, then EAbort stops the caller; the three cities of SetUp stay
// as they were.
TEST_F(ReferenceDataTest, AnInsertTheEngineRefusesIsReportedAndRaised)
{
    EXPECT_THROW(Data().AddCity(""), EAbort);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Required Fileds Are Missing");
    EXPECT_EQ(Value("SELECT count(*) FROM cities").toInt(), 3);
}

TEST_F(ReferenceDataTest, DefaultsComeFromTheCodesOfTheOptions)
{
    // The short code wins over the phone code: DE gives 81 although 385 alone would give 54.
    Data().SetDefaultCountryCity("DE", "385", "30");
    EXPECT_EQ(Data().CountryID(), 81);
    EXPECT_EQ(Data().CityID(), 2);
    // XX is unknown, so the phone code decides and gives 54. The empty city code resets the city
    // to -1 instead of keeping the earlier 2.
    Data().SetDefaultCountryCity("XX", "385", "");
    EXPECT_EQ(Data().CountryID(), 54);
    EXPECT_EQ(Data().CityID(), -1);

    // InitData attaches the module to the options' refresh event; the test then calls the handler
    // itself, as a change of options would.
    Data().InitData();
    ASSERT_TRUE(FOptions->OnRefreshOptions());
    FOptions->OnRefreshOptions()(FOptions.get(), "US", "", "30");
    EXPECT_EQ(Data().CountryID(), 230);
    EXPECT_EQ(Data().CityID(), 2);
    // The options outlive the module here, so its destruction has to detach the handler, or a
    // later refresh would call into a destroyed object.
    FData.reset();
    EXPECT_FALSE(FOptions->OnRefreshOptions());
}
} // namespace
