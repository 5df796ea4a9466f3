#include "TExpectedSchema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
TExpectedColumn Id()
{
    // Not marked as required, because SQLite reports notnull as 0 for a primary key column unless
    // NOT NULL is written out.
    return {"id", "INTEGER", false};
}
// Text("name", 20, true) gives {"name", "NVARCHAR(20)", true}. SQLite does not enforce the width
// but keeps the declared type as text, and that text is what gets compared.
TExpectedColumn Text(const std::string& aName, int aWidth, bool aRequired = false)
{
    return {aName, "NVARCHAR(" + std::to_string(aWidth) + ")", aRequired};
}
// SQLite stores VARCHAR and NVARCHAR values alike, so only the declared type tells a column made
// here from one made by Text.
TExpectedColumn Ansi(const std::string& aName, int aWidth, bool aRequired = false)
{
    return {aName, "VARCHAR(" + std::to_string(aWidth) + ")", aRequired};
}
TExpectedColumn Int(const std::string& aName, bool aRequired = false)
{
    return {aName, "INTEGER", aRequired};
}
TExpectedColumn Blob(const std::string& aName)
{
    return {aName, "BLOB", false};
}
TExpectedColumn Date(const std::string& aName)
{
    return {aName, "DATETIME", false};
}

// The three type tables share this layout. contact_category_pictures is written out separately
// because it has no desc column.
TExpectedTable TypeTable(const std::string& aName)
{
    return {aName, {Id(), Text("name", 10, true), Text("desc", 30), Blob("picture")}};
}

// Names of the tables or indexes in the database, without SQLite's own table.
std::set<std::string> SchemaNames(SQLite::Database& aDatabase, const char* aType)
{
    // SQLite adds sqlite_sequence by itself as soon as a table uses AUTOINCREMENT, so it is not
    // part of the expected list.
    SQLite::Statement list(aDatabase, "SELECT name FROM sqlite_master WHERE type = ? "
                                      "AND name <> 'sqlite_sequence'");
    list.bind(1, aType);
    std::set<std::string> names;
    while (list.executeStep())
        names.insert(list.getColumn(0).getString());
    return names;
}

// Works for tables and indexes alike, as both have a Name. Returning a set makes the comparison
// with SchemaNames independent of the order in either list.
template <typename TItem> std::set<std::string> NamesOf(const std::vector<TItem>& aItems)
{
    std::set<std::string> names;
    for (const auto& item : aItems)
        names.insert(item.Name);
    return names;
}
} // namespace

// The order matters here: TableNamesFollowTheDdl compares the tables in sequence, and
// ExpectSchemaMatches compares the columns by position. Names have to match the DDL letter for
// letter, including spellings such as "proffesion".
const std::vector<TExpectedTable>& ExpectedTables()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<TExpectedTable> tables = {
        {"contacts",
         {Id(), Text("name", 20, true), Text("middlename", 20), Text("lastname", 30),
          Text("nickname", 10), Blob("picture"), Text("desc", 100), Date("birthday"),
          Text("hobby", 10), Text("initials", 5), Text("gender", 10), Int("company_id"),
          Text("job_title", 30), Text("proffesion", 30), Text("title", 10), Text("spouse", 20)}},
        {"companies", {Id(), Text("name", 50, true)}},
        {"countries",
         {Id(), Text("name", 50, true), Ansi("phone_code", 5, true), Ansi("short_code", 5, true),
          Blob("flag_big"), Blob("flag_small")}},
        {"states_areas", {Id(), Text("name", 50, true), Ansi("phone_code", 5), Int("country_id")}},
        {"cities",
         {Id(), Text("name", 50, true), Ansi("phone_code", 5), Ansi("licence_plates", 5),
          Ansi("zip_code", 10), Int("country_id"), Int("state_area_id")}},
        {"phone_numbers",
         {Id(), Ansi("number", 30, true), Ansi("extension", 5), Int("contact_id"), Int("city_id"),
          Int("country_id"), Int("item_type_id"), Int("phone_type_id")}},
        {"netstuff",
         {Id(), Text("netitem", 200, true), Int("contact_id"), Int("item_type_id"),
          Int("netstuff_type_id")}},
        {"addresses",
         {Id(), Text("street", 200, true), Ansi("street_no", 5), Int("country_id"),
          Int("state_area_id"), Int("city_id"), Int("contact_id"), Int("item_type_id"),
          Ansi("gps_latitude", 20), Ansi("gps_longitude", 20)}},
        {"contact_notes",
         {Id(), Blob("note"), Text("name", 100), Int("contact_id"), Int("tag"), Date("timestamp")}},
        {"contact_categories", {Id(), Text("name", 30, true), Text("desc", 60), Int("picture_id")}},
        {"contact_categories_combo", {Id(), Int("contact_id", true), Int("category_id", true)}},
        TypeTable("item_types"),
        TypeTable("phone_types"),
        TypeTable("netstuff_types"),
        {"contact_category_pictures", {Id(), Text("name", 10, true), Blob("picture")}},
        {"fulltextsearch",
         {Id(), Text("name", 50), Ansi("number", 30), Ansi("fullnumber", 50),
          Ansi("country_code", 5), Ansi("area_code", 5), Blob("item_type_picture"),
          Blob("phone_type_picture"), Int("contact_id"), Int("company_id"), Int("number_id"),
          Int("item_type_id"), Int("phone_type_id")}},
    };
    return tables;
}

const std::vector<TExpectedIndex>& ExpectedIndexes()
{
    // The order of the entries is free, but the columns within an entry are ordered:
    // IDX_CONTACTS_NAME_LASTNAME and IDX_CONTACTS_LASTNAME_NAME differ in nothing else.
    // fulltextsearch has no index.
    static const std::vector<TExpectedIndex> indexes = {
        {"IDX_CONTACTS_ID", "contacts", {"id"}},
        {"IDX_CONTACTS_NAME", "contacts", {"name"}},
        {"IDX_CONTACTS_LASTNAME", "contacts", {"lastname"}},
        {"IDX_CONTACTS_NAME_LASTNAME", "contacts", {"name", "lastname"}},
        {"IDX_CONTACTS_LASTNAME_NAME", "contacts", {"lastname", "name"}},
        {"IDX_CONTACTS_MIDDLENAME", "contacts", {"middlename"}},
        {"IDX_CONTACTS_NICKNAME", "contacts", {"nickname"}},
        {"IDX_COMPANIES_ID", "companies", {"id"}},
        {"IDX_COMPANIES_NAME", "companies", {"name"}},
        {"IDX_COUNTRIES_NAME", "countries", {"name"}},
        {"IDX_COUNTRIES_SHORT_CODE", "countries", {"short_code"}},
        {"IDX_COUNTRIES_PHONE_CODE", "countries", {"phone_code"}},
        {"IDX_COUNTRIES_ID", "countries", {"id"}},
        {"IDX_STATES_AREAS_ID", "states_areas", {"id"}},
        {"IDX_STATES_AREAS_NAME", "states_areas", {"name"}},
        {"IDX_STATES_AREAS_PHONE_CODE", "states_areas", {"phone_code"}},
        {"IDX_CITIES_ID", "cities", {"id"}},
        {"IDX_CITIES_NAME", "cities", {"name"}},
        {"IDX_CITIES_PHONE_CODE", "cities", {"phone_code"}},
        {"IDX_CITIES_ZIP_CODE", "cities", {"zip_code"}},
        {"IDX_PHONE_NUMBERS_ID", "phone_numbers", {"id"}},
        {"IDX_PHONE_NUMBERS_NUMBER", "phone_numbers", {"number"}},
        {"IDX_PHONE_NUMBERS_CONTACT", "phone_numbers", {"contact_id"}},
        {"IDX_NETSTUFF_ID", "netstuff", {"id"}},
        {"IDX_NETSTUFF_NETITEM", "netstuff", {"netitem"}},
        {"IDX_NETSTUFF_CONTACT", "netstuff", {"contact_id"}},
        {"IDX_ADDRESSES_ID", "addresses", {"id"}},
        {"IDX_ADDRESSES_STREET", "addresses", {"street"}},
        {"IDX_ADDRESSES_CONTACT", "addresses", {"contact_id"}},
        {"IDX_CONTACT_NOTES_ID", "contact_notes", {"id"}},
        {"IDX_CONTACT_NOTES_TIMESTAMP", "contact_notes", {"timestamp"}},
        {"IDX_CONTACT_NOTES_CONTACT", "contact_notes", {"contact_id"}},
        {"IDX_CONTACT_CATEGORIES_ID", "contact_categories", {"id"}},
        {"IDX_CONTACT_CATEGORIES_NAME", "contact_categories", {"name"}},
        {"IDX_CONTACT_CATEGORIES_COMBO_CONTACT", "contact_categories_combo", {"contact_id"}},
        {"IDX_CONTACT_CATEGORIES_COMBO_CATEGORY", "contact_categories_combo", {"category_id"}},
        {"IDX_ITEM_TYPES_ID", "item_types", {"id"}},
        {"IDX_ITEM_TYPES_NAME", "item_types", {"name"}},
        {"IDX_PHONE_TYPES_ID", "phone_types", {"id"}},
        {"IDX_PHONE_TYPES_NAME", "phone_types", {"name"}},
        {"IDX_NETSTUFF_TYPES_ID", "netstuff_types", {"id"}},
        {"IDX_NETSTUFF_TYPES_NAME", "netstuff_types", {"name"}},
        {"IDX_CONTACT_CATEGORY_PICTURES_ID", "contact_category_pictures", {"id"}},
    };
    return indexes;
}

// Expects the schema to have been created already. EXPECT checks let the run go on and report
// several differences at once; a failed ASSERT leaves this function, so later tables and indexes
// are then not examined.
void ExpectSchemaMatches(SQLite::Database& aDatabase)
{
    // The loop below visits only expected tables, so an additional one in the database would show
    // up just here.
    EXPECT_EQ(SchemaNames(aDatabase, "table"), NamesOf(ExpectedTables()));

    for (const auto& table : ExpectedTables())
    {
        // Adds the table's name to any failure in this round, since messages such as "column
        // count" do not say which table they mean.
        SCOPED_TRACE(table.Name);
        SQLite::Statement info(aDatabase, "SELECT name, type, \"notnull\", pk "
                                          "FROM pragma_table_info(?) ORDER BY cid");
        info.bind(1, table.Name);
        // Counts the columns found and also serves as the index into the expected ones.
        size_t i = 0;
        while (info.executeStep())
        {
            const std::string name = info.getColumn(0).getString();
            // Guards the access to Columns[i] below. For companies, with two expected columns, a
            // third row arrives with i = 2, is reported by name and raises i to 3, so the count
            // check after the loop fails as well.
            if (i >= table.Columns.size())
            {
                ADD_FAILURE() << "extra column " << name;
                ++i;
                continue;
            }
            // Columns are paired by position, so one inserted in the middle makes the following
            // ones differ too.
            const TExpectedColumn& expected = table.Columns[i++];
            EXPECT_EQ(name, expected.Name);
            EXPECT_EQ(info.getColumn(1).getString(), expected.Type) << name;
            EXPECT_EQ(info.getColumn(2).getInt() != 0, expected.Required) << name;
            // Only id is the primary key (the primary index C_PK$id).
            EXPECT_EQ(info.getColumn(3).getInt(), name == "id" ? 1 : 0) << name;
        }
        // Catches missing columns, which the loop never sees: one row found for companies leaves i
        // at 1 against 2 expected.
        EXPECT_EQ(i, table.Columns.size()) << "column count";

        // id is an AUTOINCREMENT rowid alias: ids keep rising past deleted rows.
        SQLite::Statement sql(aDatabase,
                              "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        sql.bind(1, table.Name);
        // The row has to exist before its column is read; a table missing from the database ends
        // the check here.
        ASSERT_TRUE(sql.executeStep());
        EXPECT_NE(sql.getColumn(0).getString().find("id INTEGER PRIMARY KEY AUTOINCREMENT"),
                  std::string::npos);
    }

    // Every index is one of the list, on the listed columns in the listed order;
    // SQLite's automatic indexes (sqlite_autoindex_*) would mean a UNIQUE or a
    // non-rowid primary key crept in.
    EXPECT_EQ(SchemaNames(aDatabase, "index"), NamesOf(ExpectedIndexes()));

    for (const auto& index : ExpectedIndexes())
    {
        SCOPED_TRACE(index.Name);
        SQLite::Statement owner(aDatabase, "SELECT tbl_name FROM sqlite_master "
                                           "WHERE type = 'index' AND name = ?");
        owner.bind(1, index.Name);
        ASSERT_TRUE(owner.executeStep());
        // Index names are unique in the whole database, so the name alone finds the entry; this
        // makes sure it belongs to the right table.
        EXPECT_EQ(owner.getColumn(0).getString(), index.Table);

        SQLite::Statement columns(aDatabase,
                                  "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        columns.bind(1, index.Name);
        std::vector<std::string> names;
        while (columns.executeStep())
            names.push_back(columns.getColumn(0).getString());
        // seqno is the position within the index, and vectors compare in order, so the same
        // columns in another sequence fail.
        EXPECT_EQ(names, index.Columns);

        SQLite::Statement unique(aDatabase,
                                 "SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?");
        unique.bind(1, index.Table);
        unique.bind(2, index.Name);
        ASSERT_TRUE(unique.executeStep());
        EXPECT_EQ(unique.getColumn(0).getInt(), 0) << "indexes are not unique";
    }
}
