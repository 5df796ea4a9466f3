/*
 * Checks deletes of contacts, and of references to cities, companies and states, by counting rows
 * in a test database before and after. The first part feeds id lists to ParseIDList as text:
 * well-formed lists must come back as integers and malformed ones must raise EConvertError. The
 * fixture then gives two people the same set of rows, so that one can be deleted while the other
 * shows that nothing else was touched. Datasets handed to a delete must have their controls
 * enabled again afterwards, whether it succeeded, did nothing or failed.
 */
#include "TContactDeletes.h"
#include "EConvertError.h"
#include "EDatabaseError.h"
#include "TABSTable.h"
#include "TContactsTestDatabase.h"

#include <gtest/gtest.h>

namespace
{
struct TIdListCase
{
    const char* Label;
    const char* Text;
    std::vector<qint32> Ids;
};

class IdListTest : public ::testing::TestWithParam<TIdListCase>
{
};

TEST_P(IdListTest, ParsesIntoIntegers)
{
    // The case holds a std::vector, so the ids are copied into the array type that ParseIDList
    // returns before the two are compared.
    TIntArray expected;
    for (qint32 id : GetParam().Ids)
        expected << id;
    EXPECT_EQ(TContactDeletes::ParseIDList(QString::fromUtf8(GetParam().Text)), expected);
}

// Blanks may stand around the parentheses and the numbers. An empty text and "()" both mean no
// ids, and -1 is parsed like any other number, not dropped.
INSTANTIATE_TEST_SUITE_P(Lists, IdListTest,
                         ::testing::Values(TIdListCase{"Two", "(3,5)", {3, 5}},
                                           TIdListCase{"One", "(7)", {7}},
                                           TIdListCase{"Empty", "", {}},
                                           TIdListCase{"Blanks", "  ( 3 , 5 )  ", {3, 5}},
                                           TIdListCase{"EmptyParentheses", "()", {}},
                                           TIdListCase{"Negative", "(-1,0)", {-1, 0}}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Label); });

class BadIdListTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(BadIdListTest, IsRefused)
{
    EXPECT_THROW(TContactDeletes::ParseIDList(QString::fromUtf8(GetParam())), EConvertError);
}

// A list needs both parentheses, commas between the numbers, an integer in each place and nothing
// after the closing parenthesis. One breach refuses the whole text, even when it starts with a
// good id. 99999999999 lies above 2147483647, the largest 32-bit integer, and must be refused, not
// wrapped.
INSTANTIATE_TEST_SUITE_P(Garbage, BadIdListTest,
                         ::testing::Values("3,5", "(3;5)", "(3,x)", "(3,5", "(3,,5)", "(1) OR 1=1",
                                           "(1); DROP TABLE contacts", "(1.5)", "(99999999999)",
                                           "(,)", "abc"));

class ContactDeletesTest : public ::testing::Test
{
protected:
    // Each person gets one note, one address, one net item, two phone numbers and one category
    // link, so Belongings() starts at 1 + 1 + 1 + 2 + 1 = 6. The datasets are opened after the
    // inserts and therefore start with 2 contacts and 4 numbers.
    ContactDeletesTest()
    {
        FAnna = Person("Anna");
        FBert = Person("Bert");
        FTag = int(FDb.Exec("INSERT INTO contact_categories (name) VALUES ('Friends')"));
        for (int person : {FAnna, FBert})
        {
            // One map serves all the inserts below; only the category link reads :t.
            const QVariantMap p{{"c", person}, {"t", FTag}};
            FDb.Exec("INSERT INTO contact_notes (name, contact_id) VALUES ('n', :c)", p);
            FDb.Exec("INSERT INTO addresses (street, contact_id) VALUES ('s', :c)", p);
            FDb.Exec("INSERT INTO netstuff (netitem, contact_id) VALUES ('a@b.c', :c)", p);
            FDb.Exec("INSERT INTO phone_numbers (number, contact_id) VALUES ('1', :c)", p);
            FDb.Exec("INSERT INTO phone_numbers (number, contact_id) VALUES ('2', :c)", p);
            FDb.Exec("INSERT INTO contact_categories_combo (contact_id, category_id) "
                     "VALUES (:c, :t)",
                     p);
        }
        FContacts.SetTableName("contacts");
        FContacts.Open();
        FNumbers.SetTableName("phone_numbers");
        FNumbers.Open();
    }

    int Person(const QString& aName)
    {
        return int(FDb.Exec("INSERT INTO contacts (name) VALUES (:n)", {{"n", aName}}));
    }
    // Rows that belong to aContactID, over the person's tables.
    int Belongings(int aContactID)
    {
        int count = 0;
        for (const char* table : {"contact_notes", "addresses", "netstuff", "phone_numbers",
                                  "contact_categories_combo"})
            count += FDb.Count(table, "contact_id = :c", {{"c", aContactID}});
        return count;
    }

    // FDb has to stand first: FDeletes and both tables are built from its Database() and must be
    // gone before it is destroyed.
    TContactsTestDatabase FDb;
    TContactDeletes FDeletes{FDb.Database()};
    TABSTable FContacts{&FDb.Database()};
    TABSTable FNumbers{&FDb.Database()};
    int FAnna = -1;
    int FBert = -1;
    int FTag = -1;
};

TEST_F(ContactDeletesTest, DeleteContactTakesEverythingOfThePerson)
{
    // Secures the starting point, as the 0 expected below would prove nothing if there had been no
    // rows.
    ASSERT_EQ(Belongings(FAnna), 6);
    FDeletes.DeleteContact(FAnna, {&FContacts, &FNumbers});
    EXPECT_EQ(FDb.Count("contacts", "id = :c", {{"c", FAnna}}), 0);
    EXPECT_EQ(Belongings(FAnna), 0);
    EXPECT_EQ(Belongings(FBert), 6);
    // Only the link between person and category goes; the category itself stays.
    EXPECT_EQ(FDb.Count("contact_categories"), 1);
    // Resumed, and showing what is stored now.
    EXPECT_FALSE(FContacts.ControlsDisabled());
    EXPECT_FALSE(FNumbers.ControlsDisabled());
    // RecordCount() asks the open datasets and not FDb, so these numbers show that they were read
    // again: 2 contacts less one, and 4 phone numbers less Anna's two.
    EXPECT_EQ(FContacts.RecordCount(), 1);
    EXPECT_EQ(FNumbers.RecordCount(), 2);
}

TEST_F(ContactDeletesTest, DeleteContactOfMinusOneChangesNothing)
{
    // An id of -1 counts as no contact: no exception, and all 2 x 6 = 12 rows stay.
    FDeletes.DeleteContact(-1, {&FContacts});
    EXPECT_EQ(FDb.Count("contacts"), 2);
    EXPECT_EQ(Belongings(FAnna) + Belongings(FBert), 12);
    EXPECT_FALSE(FContacts.ControlsDisabled());
}

TEST_F(ContactDeletesTest, FailureHalfWayRollsBackAndResumes)
{
    // The trigger makes each delete on phone_numbers fail. Whatever was deleted from other tables
    // by then has to come back through the rollback, which the full 6 rows below confirm.
    FDb.Exec("CREATE TRIGGER refuse BEFORE DELETE ON phone_numbers "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(FDeletes.DeleteContact(FAnna, {&FContacts, &FNumbers}), EDatabaseError);
    EXPECT_EQ(FDb.Count("contacts", "id = :c", {{"c", FAnna}}), 1);
    EXPECT_EQ(Belongings(FAnna), 6);
    EXPECT_FALSE(FContacts.ControlsDisabled());
    EXPECT_FALSE(FNumbers.ControlsDisabled());
    // A transaction left open would swallow the work that follows, so it must be closed on the
    // failing path too.
    EXPECT_FALSE(FDb.Database().InTransaction());
}

TEST_F(ContactDeletesTest, DeleteCitiesClearsOnlyThoseCities)
{
    QList<int> cities;
    for (const char* name : {"A", "B", "C"})
        cities << int(FDb.Exec("INSERT INTO cities (name) VALUES (:n)", {{"n", name}}));
    for (int city : cities)
    {
        FDb.Exec("INSERT INTO addresses (street, city_id) VALUES ('x', :c)", {{"c", city}});
        FDb.Exec("INSERT INTO phone_numbers (number, city_id) VALUES ('9', :c)", {{"c", city}});
    }
    // Three cities each have one address and one phone number, and two of the cities are listed.
    // One reference per table must remain, and it has to be that of cities[2].
    FDeletes.DeleteCities(QStringLiteral("(%1,%2)").arg(cities[0]).arg(cities[1]), {&FNumbers});
    for (const char* table : {"addresses", "phone_numbers"})
    {
        EXPECT_EQ(FDb.Count(table, "city_id IS NOT NULL"), 1) << table;
        EXPECT_EQ(FDb.Count(table, "city_id = :c", {{"c", cities[2]}}), 1) << table;
    }
    // DeleteCities clears the city_id columns that point to the cities; the rows in cities itself
    // stay.
    EXPECT_EQ(FDb.Count("cities"), 3);
    EXPECT_FALSE(FNumbers.ControlsDisabled());
}

TEST_F(ContactDeletesTest, DeleteCompaniesAndStatesClearReferences)
{
    const int acme = int(FDb.Exec("INSERT INTO companies (name) VALUES ('Acme')"));
    // Without a WHERE clause both people get the company, hence the 2 expected wherever nothing
    // may change.
    FDb.Exec("UPDATE contacts SET company_id = :c", {{"c", acme}});
    FDeletes.DeleteCompanies(QStringLiteral("(%1)").arg(acme), {&FContacts});
    EXPECT_EQ(FDb.Count("contacts", "company_id IS NOT NULL"), 0);

    const int state = int(FDb.Exec("INSERT INTO states_areas (name) VALUES ('S')"));
    FDb.Exec("INSERT INTO cities (name, state_area_id) VALUES ('C', :s)", {{"s", state}});
    FDb.Exec("INSERT INTO addresses (street, state_area_id) VALUES ('x', :s)", {{"s", state}});
    FDeletes.DeleteStates(QStringLiteral("(%1)").arg(state));
    EXPECT_EQ(FDb.Count("cities", "state_area_id IS NOT NULL"), 0);
    // An address keeps the id of a deleted state.
    EXPECT_EQ(FDb.Count("addresses", "state_area_id = :s", {{"s", state}}), 1);
}

TEST_F(ContactDeletesTest, EmptyOrBadListsChangeNothing)
{
    const int acme = int(FDb.Exec("INSERT INTO companies (name) VALUES ('Acme')"));
    FDb.Exec("UPDATE contacts SET company_id = :c", {{"c", acme}});
    FDeletes.DeleteCompanies("", {&FContacts});
    // The list starts with a valid id, so reading it only up to the closing parenthesis would
    // clear both contacts. The exception has to come before the first change.
    EXPECT_THROW(FDeletes.DeleteCompanies(QStringLiteral("(%1) OR 1=1").arg(acme), {&FContacts}),
                 EConvertError);
    EXPECT_EQ(FDb.Count("contacts", "company_id = :c", {{"c", acme}}), 2);
    EXPECT_FALSE(FContacts.ControlsDisabled());
}

TEST_F(ContactDeletesTest, LongListsAreBoundInParts)
{
    const int city = int(FDb.Exec("INSERT INTO cities (name) VALUES ('C')"));
    FDb.Exec("UPDATE phone_numbers SET city_id = :c", {{"c", city}});
    TIntArray ids;
    // These ids, 100000 to 101199, are fillers that match no phone number. The real city comes
    // last of 1201, so it is cleared only if the list is worked through to its end and not just in
    // its first part.
    for (int i = 0; i < 1200; ++i)
        ids << 100000 + i;
    ids << city;
    FDeletes.DeleteCities(IntArrayToSQLList(ids));
    EXPECT_EQ(FDb.Count("phone_numbers", "city_id IS NOT NULL"), 0);
}

TEST_F(ContactDeletesTest, DeleteTablesKeepsCountriesAndTypes)
{
    // Counted before the delete, because the database already brings rows in these tables and
    // their number is not fixed here.
    const int countries = FDb.Count("countries");
    const int itemTypes = FDb.Count("item_types");
    FDb.Exec("INSERT INTO cities (name) VALUES ('C')");
    FDb.Exec("INSERT INTO fulltextsearch (name) VALUES ('cached')");
    QStringList calls;
    // The first callback closes the datasets before the tables are emptied and the second opens
    // them afterwards. The list of calls proves that each runs once and in this order.
    FDeletes.DeleteTables(
        [&]
        {
            calls << "close";
            FContacts.Close();
        },
        [&]
        {
            calls << "reopen";
            FContacts.Open();
        });
    EXPECT_EQ(calls, QStringList({"close", "reopen"}));
    // The names come from the class itself, so a table added to EmptiedTables() is checked here
    // without a change to the test.
    for (const QString& table : TContactDeletes::EmptiedTables())
        EXPECT_EQ(FDb.Count(table), 0) << table.toStdString();
    EXPECT_EQ(FDb.Count("countries"), countries);
    EXPECT_EQ(FDb.Count("item_types"), itemTypes);
    EXPECT_EQ(FDb.Count("fulltextsearch"), 1);
    EXPECT_TRUE(FContacts.Active());
    EXPECT_EQ(FContacts.RecordCount(), 0);
}

TEST_F(ContactDeletesTest, DeleteTablesFailureKeepsEverythingAndReopens)
{
    FDb.Exec("CREATE TRIGGER refuse BEFORE DELETE ON netstuff "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    bool reopened = false;
    EXPECT_THROW(FDeletes.DeleteTables([&] { FContacts.Close(); },
                                       [&]
                                       {
                                           // The reopen callback must run on failure as well, or
                                           // the program would be left with closed tables after an
                                           // error.
                                           reopened = true;
                                           FContacts.Open();
                                       }),
                 EDatabaseError);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(FDb.Count("contacts"), 2);
    EXPECT_EQ(FDb.Count("addresses"), 2);
    // Read through the reopened dataset, so it shows both that the contacts survived and that the
    // table is usable again.
    EXPECT_EQ(FContacts.RecordCount(), 2);
}
} // namespace
