/*
 * Makes the reports database that the export is tested against. The constructor creates the file
 * at the given path, opens it and runs the whole schema, so the object can be used at once.
 * RefuseRowsWith then adds triggers that make chosen rows fail, which gives the tests write errors
 * at a known place.
 */
#include "TReportsTestDatabase.h"

#include "TABSQuery.h"

#include <sqlite3.h>
#include <stdexcept>

namespace
{
// qor_id may be NULL and its indexes are not unique, so rows without a link to the contacts
// database can exist, any number of them. The declared lengths are not enforced by SQLite; they
// are widths for the writer to keep to.
const char* const cReportsSchema = R"(
CREATE TABLE contacts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    qor_id INTEGER,
    company_id INTEGER,
    qor_company_id INTEGER,
    name NVARCHAR(20) NOT NULL,
    lastname NVARCHAR(30),
    job_title NVARCHAR(30),
    internal BOOLEAN
);
CREATE INDEX IDX_CONTACTS_ID ON contacts (id);
CREATE INDEX IDX_CONTACTS_QOR_ID ON contacts (qor_id);
CREATE INDEX IDX_CONTACTS_NAME ON contacts (name);
CREATE INDEX IDX_CONTACTS_LASTNAME ON contacts (lastname);
CREATE INDEX IDX_CONTACTS_NAME_LASTNAME ON contacts (name, lastname);
CREATE INDEX IDX_CONTACTS_LASTNAME_NAME ON contacts (lastname, name);
CREATE TABLE companies (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    qor_id INTEGER,
    name NVARCHAR(50) NOT NULL
);
CREATE INDEX IDX_COMPANIES_ID ON companies (id);
CREATE INDEX IDX_COMPANIES_QOR_ID ON companies (qor_id);
CREATE INDEX IDX_COMPANIES_NAME ON companies (name);
CREATE TABLE phone_numbers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    qor_id INTEGER,
    contact_id INTEGER,
    qor_contact_id INTEGER,
    item_type_id INTEGER,
    phone_type_id INTEGER,
    number VARCHAR(30) NOT NULL,
    extension VARCHAR(5)
);
CREATE INDEX IDX_PHONE_NUMBERS_ID ON phone_numbers (id);
CREATE INDEX IDX_PHONE_NUMBERS_QOR_ID ON phone_numbers (qor_id);
CREATE INDEX IDX_PHONE_NUMBERS_NUMBER ON phone_numbers (number);
CREATE INDEX IDX_PHONE_NUMBERS_CONTACT ON phone_numbers (contact_id);
CREATE INDEX IDX_PHONE_NUMBERS_QOR_CONTACT ON phone_numbers (qor_contact_id);
)";
} // namespace

// The base class is built before FDatabase, so its constructor may take hold of the database but
// not use it yet. The first statement runs after Open.
TReportsTestDatabase::TReportsTestDatabase(const QString& aFileName) : TTestStatements(FDatabase)
{
    FDatabase.SetFileName(aFileName);
    // Has to be set before Open, because the file does not exist yet in a new folder.
    FDatabase.SetCreateIfMissing(true);
    FDatabase.Open();
    Exec(QString::fromLatin1(cReportsSchema));
}

void TReportsTestDatabase::RefuseRowsWith(const QString& aTable, const QString& aColumn,
                                          const QString& aText)
{
    // A trigger body holds ";", which the query object would split at.
    for (const char* when : {"INSERT", "UPDATE"})
    {
        // A trigger serves one kind of event, hence one for INSERT and one for UPDATE, with names
        // such as refuse_contacts_INSERT. The name leaves out column and text, so a table can have
        // one refusal. Triggers are stored in the database file, so they also stop writes made
        // through the export's own connection.
        const QString sql = QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 "
                                           "WHEN NEW.%3 = '%4' BEGIN "
                                           "SELECT RAISE(ABORT, 'refused'); END")
                                .arg(aTable, QString::fromLatin1(when), aColumn, aText);
        if (sqlite3_exec(FDatabase.CheckedHandle(), sql.toUtf8().constData(), nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDatabase.CheckedHandle()));
    }
}
