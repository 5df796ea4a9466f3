#pragma once

// Internal to the dataset layer: the only header that sees <sqlite3.h>.

#include "TField.h"

#include <QString>
#include <QVariant>
#include <SQLiteCpp/Database.h>
#include <memory>
#include <sqlite3.h>

struct TStatementDeleter
{
    void operator()(sqlite3_stmt* aStatement) const { sqlite3_finalize(aStatement); }
};
using TStatementPtr = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

// Raises EDatabaseError with the connection's message when aResult is an error.
void CheckSqlite(sqlite3* aConnection, int aResult, const QString& aWhat = QString());
[[noreturn]] void RaiseSqlite(sqlite3* aConnection, int aResult, const QString& aWhat = QString());
// The same for an exception of the C++ wrapper.
[[noreturn]] void RaiseWrapped(const std::exception& aError, const QString& aWhat = QString());

// Prepares the first statement of aSql; aTail receives the offset (in bytes of
// aSql) of what follows it. A text of blanks and comments gives no statement.
TStatementPtr PrepareStatement(sqlite3* aConnection, const QByteArray& aSql, int aOffset = 0,
                               int* aTail = nullptr);
TStatementPtr PrepareStatement(sqlite3* aConnection, const QString& aSql);

// Steps to the end and raises on error.
void StepToEnd(sqlite3* aConnection, sqlite3_stmt* aStatement);
// Runs one statement text that takes no parameters.
void ExecuteSql(sqlite3* aConnection, const QString& aSql);

void BindValue(sqlite3_stmt* aStatement, int aIndex, const QVariant& aValue);
// The column's value as the field type wants it (ftUnknown: by storage class).
QVariant ReadColumn(sqlite3_stmt* aStatement, int aColumn, TFieldType aType);

QString QuoteIdentifier(const QString& aName);

// Stored text of a date-time value: "yyyy-MM-ddTHH:mm:ss.zzz".
QString DateTimeToText(const QDateTime& aValue);

// Unicode lower(), upper() and a case-insensitive LIKE, on every connection.
void RegisterUnicodeFunctions(sqlite3* aConnection);

// The engine's own handle of the connection's main file, null when it has
// none. Raw reads and writes of the file go through it: opening and closing
// a second handle on the file would drop every lock this process holds on it.
sqlite3_file* MainFileHandle(sqlite3* aConnection);

// Reads the file's schema, which also rolls back a transaction left by a
// program that died; the engine's primary code of the failure, SQLITE_OK
// when sound.
int ProbeDatabase(sqlite3* aConnection);

// Opens a connection the way the layer uses them: busy timeout, the Unicode
// functions, and a first read so that a file that is no database fails here.
// Raises EDatabaseError (EngineCode SQLITE_CORRUPT for a damaged file).
std::unique_ptr<SQLite::Database> OpenConnection(const QString& aFileName, bool aCreate,
                                                 int aBusyTimeoutMs);

// Field type and width of a declared column type: NVARCHAR(N) Unicode text,
// VARCHAR(N) 8-bit text, INTEGER, DATETIME, BLOB, REAL.
TFieldType FieldTypeFromDeclaration(const QString& aDeclared, int* aSize);

// Sort order of the engine: empty, numbers, text (code points; aNoCase folds
// ASCII letters as NOCASE does), blobs. Negative, 0 or positive.
int CompareSqlValues(const QVariant& aLeft, const QVariant& aRight, bool aNoCase);
