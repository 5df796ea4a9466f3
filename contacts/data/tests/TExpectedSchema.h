#pragma once

#include <string>
#include <vector>

namespace SQLite
{
class Database;
}

// The contacts schema written out by hand, independently of the DDL, so that
// a database can be checked against it column by column and index by index.
struct TExpectedColumn
{
    std::string Name;
    std::string Type; // declared type as PRAGMA table_info reports it
    bool Required;
};

struct TExpectedTable
{
    std::string Name;
    std::vector<TExpectedColumn> Columns; // in table order
};

struct TExpectedIndex
{
    std::string Name;
    std::string Table;
    std::vector<std::string> Columns;
};

const std::vector<TExpectedTable>& ExpectedTables();
const std::vector<TExpectedIndex>& ExpectedIndexes();

// Adds a gtest failure for every difference between the database and the
// expected schema: missing or extra tables, columns, types, required marks,
// primary keys and indexes.
void ExpectSchemaMatches(SQLite::Database& aDatabase);
