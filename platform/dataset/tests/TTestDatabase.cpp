/*
 * Builds a temporary database file with the schema below and leaves it open for a test. The
 * constructor opens the file with creation allowed, runs the schema and then turns creation off.
 * Statements run on that open connection, while rows are counted through a second one on the same
 * file.
 */
#include "TTestDatabase.h"

#include "TABSQuery.h"

namespace
{
const char* const kSchema = R"(
CREATE TABLE companies (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL);
CREATE INDEX IDX_COMPANIES_NAME ON companies (name);
CREATE TABLE contacts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(20) NOT NULL,
    lastname NVARCHAR(30),
    nickname NVARCHAR(10),
    initials NVARCHAR(5),
    picture BLOB,
    birthday DATETIME,
    company_id INTEGER);
CREATE INDEX IDX_CONTACTS_NAME_LASTNAME ON contacts (name, lastname);
CREATE INDEX IDX_CONTACTS_ID ON contacts (id);
CREATE TABLE states_areas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL,
    phone_code VARCHAR(5));
CREATE TABLE cities (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL,
    phone_code VARCHAR(5),
    state_area_id INTEGER);
CREATE TABLE phone_numbers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    number VARCHAR(30) NOT NULL,
    extension VARCHAR(10),
    contact_id INTEGER,
    city_id INTEGER);
CREATE INDEX IDX_PHONE_NUMBERS_CONTACT ON phone_numbers (contact_id);
)";
} // namespace

TTestDatabase::TTestDatabase()
{
    FDatabase.SetFileName(FileName());
    FDatabase.SetDatabaseName("test.ABS");
    FDatabase.SetCreateIfMissing(true);
    FDatabase.Open();
    Execute(kSchema);
    // Creation is wanted for the first open alone.
    FDatabase.SetCreateIfMissing(false);
}

void TTestDatabase::Execute(const QString& aSql)
{
    TABSQuery query(&FDatabase);
    query.SetSQL(aSql);
    query.ExecSQL();
}

int TTestDatabase::CountRows(const QString& aTable)
{
    // A second connection does not see what the first has yet to commit, so the count tells what
    // has really reached the file. It is declared before the query that uses it and therefore
    // outlives it.
    TABSDatabase other;
    other.SetFileName(FileName());
    other.Open();
    TABSQuery query(&other);
    query.SetSQL("SELECT count(*) AS n FROM " + aTable);
    query.Open();
    return query.FieldByName("n").AsInteger();
}
