#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The contacts database schema as one DDL text (ContactsSchema.sql) and the
// names that code outside the SQL needs: tables, the primary index and the
// rows that the program finds by name.
class TContactsSchema
{
public:
    // Every table's primary index. In SQLite it is the "id INTEGER PRIMARY
    // KEY" of the table (the rowid), so it has no entry of its own in
    // PRAGMA index_list; a dataset asked to run in this order sorts by id.
    static constexpr char PrimaryIndexName[] = "C_PK$id";
    static constexpr char PrimaryKeyColumn[] = "id";

    // The CREATE TABLE and CREATE INDEX statements, separated by ";", to be
    // run on an empty database in one batch.
    static QString Ddl();

    // The tables of the schema in the order of the DDL (without SQLite's own
    // sqlite_sequence).
    static QStringList TableNames();

    // The rows that the program finds by exact name and whose ids it caches.
    struct TNamedRow
    {
        const char* Table;
        const char* Name;
    };
    static constexpr char PhoneTypesTable[] = "phone_types";
    static constexpr char ItemTypesTable[] = "item_types";
    static constexpr char NetstuffTypesTable[] = "netstuff_types";

    static constexpr char FixName[] = "Fix";
    static constexpr char MobileName[] = "Mobile";
    static constexpr char FaxName[] = "Fax";
    static constexpr char BusinessName[] = "Business";
    static constexpr char PrivateName[] = "Private";
    static constexpr char EmailName[] = "Email";
    static constexpr char WebsiteName[] = "Website";
    static constexpr char FTPName[] = "FTP";

    // In the order in which the ids are cached: Fix, Mobile, Fax, Business,
    // Private, Email, Website, FTP.
    static constexpr std::array<TNamedRow, 8> NamedRows{{
        {PhoneTypesTable, FixName},
        {PhoneTypesTable, MobileName},
        {PhoneTypesTable, FaxName},
        {ItemTypesTable, BusinessName},
        {ItemTypesTable, PrivateName},
        {NetstuffTypesTable, EmailName},
        {NetstuffTypesTable, WebsiteName},
        {NetstuffTypesTable, FTPName},
    }};
};
