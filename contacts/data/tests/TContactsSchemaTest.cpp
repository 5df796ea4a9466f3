/*
 * Builds the contacts schema in an in-memory SQLite database and tests both its structure and how
 * it behaves when rows go in. The structure is compared with the list behind ExpectSchemaMatches,
 * while other tests insert rows to see which constraints hold and which are absent. The named rows
 * are compared as plain data, without a database.
 */
#include "TContactsSchema.h"
#include "TExpectedSchema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace
{
class ContactsSchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { FDatabase.exec(TContactsSchema::Ddl().toStdString()); }

    SQLite::Database FDatabase{":memory:", SQLite::OPEN_READWRITE};
};
} // namespace

TEST_F(ContactsSchemaTest, DdlCreatesEveryTableColumnAndIndex)
{
    ExpectSchemaMatches(FDatabase);
}

TEST_F(ContactsSchemaTest, TableNamesFollowTheDdl)
{
    QStringList expected;
    for (const auto& table : ExpectedTables())
        expected << QString::fromStdString(table.Name);
    // String lists compare in order, so the tables must also come in the expected sequence, which
    // the set comparison in ExpectSchemaMatches does not check.
    EXPECT_EQ(TContactsSchema::TableNames(), expected);
}

TEST_F(ContactsSchemaTest, RequiredColumnRejectsAnEmptyValue)
{
    // A column left out of the INSERT becomes NULL, and that is what NOT NULL refuses; an empty
    // string is not tried here.
    EXPECT_THROW(FDatabase.exec("INSERT INTO contacts (lastname) VALUES ('Smith')"),
                 SQLite::Exception);
    EXPECT_THROW(FDatabase.exec("INSERT INTO contact_categories_combo (contact_id) VALUES (1)"),
                 SQLite::Exception);
    EXPECT_NO_THROW(FDatabase.exec("INSERT INTO contacts (name) VALUES ('Anna')"));
}

TEST_F(ContactsSchemaTest, IdsKeepRisingPastDeletedRows)
{
    FDatabase.exec("INSERT INTO companies (name) VALUES ('A')");
    FDatabase.exec("INSERT INTO companies (name) VALUES ('B')");
    // If A gets id 1 and B id 2, C must get 3 after B is deleted. A plain rowid would take the
    // highest remaining id plus one and hand out 2 again.
    const int64_t last = FDatabase.getLastInsertRowid();
    FDatabase.exec("DELETE FROM companies WHERE id = " + std::to_string(last));
    FDatabase.exec("INSERT INTO companies (name) VALUES ('C')");
    EXPECT_EQ(FDatabase.getLastInsertRowid(), last + 1);
}

TEST_F(ContactsSchemaTest, ReferencesAreNotEnforced)
{
    // The program removes dependent rows itself; a dangling reference must
    // not stop a post.
    EXPECT_NO_THROW(FDatabase.exec(
        "INSERT INTO phone_numbers (number, contact_id, city_id) VALUES ('123', 99, 98)"));
    // The same pair goes in twice, so a unique constraint on the link columns would fail here.
    EXPECT_NO_THROW(FDatabase.exec("INSERT INTO contact_categories_combo (contact_id, "
                                   "category_id) VALUES (1, 1), (1, 1)"));
}

TEST(ContactsSchemaNamedRowsTest, EightRowsInTheTypeTables)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"phone_types", "Fix"},        {"phone_types", "Mobile"}, {"phone_types", "Fax"},
        {"item_types", "Business"},    {"item_types", "Private"}, {"netstuff_types", "Email"},
        {"netstuff_types", "Website"}, {"netstuff_types", "FTP"}};
    std::vector<std::pair<std::string, std::string>> actual;
    for (const auto& row : TContactsSchema::NamedRows)
        actual.emplace_back(row.Table, row.Name);
    EXPECT_EQ(actual, expected);
}
