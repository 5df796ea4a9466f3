/*
 * Wraps the SQLite C API for datasets: opens connections, prepares and runs statements, and
 * converts between QVariant and stored values in both directions. Failures that raise go through
 * CheckSqlite and RaiseSqlite, or through RaiseWrapped for the C++ wrapper, and come out as
 * EDatabaseError; ProbeDatabase returns a code instead. OpenConnection installs the lock wait and
 * the Unicode functions before it runs its first SQL, so that SQL already works under both.
 * BindValue and CompareSqlValues share DateTimeToText, which keeps a comparison in memory in line
 * with the stored text.
 */
#include "uSqliteHelpers.h"

#include "EDatabaseError.h"
#include "uLikeMatch.h"

#include <SQLiteCpp/Exception.h>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// With no context given, the cause stands alone, without a leading colon.
QString JoinMessage(const QString& aWhat, const QString& aCause)
{
    return aWhat.isEmpty() ? aCause : aWhat + ": " + aCause;
}

QString ArgumentText(sqlite3_value* aValue)
{
    // The text call comes first: it may convert the value to UTF-8, and only then does the byte
    // count belong to that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(aValue));
    return QString::fromUtf8(text, sqlite3_value_bytes(aValue));
}

void ResultText(sqlite3_context* aContext, const QString& aText)
{
    const QByteArray utf8 = aText.toUtf8();
    // SQLITE_TRANSIENT makes the engine take its own copy, because utf8 is gone when this function
    // returns.
    sqlite3_result_text(aContext, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void UnicodeLower(sqlite3_context* aContext, int, sqlite3_value** aArgs)
{
    // NULL in gives NULL out, as with the built-in function; without this test it would turn into
    // an empty text.
    if (sqlite3_value_type(aArgs[0]) == SQLITE_NULL)
        return sqlite3_result_null(aContext);
    ResultText(aContext, ArgumentText(aArgs[0]).toLower());
}

void UnicodeUpper(sqlite3_context* aContext, int, sqlite3_value** aArgs)
{
    if (sqlite3_value_type(aArgs[0]) == SQLITE_NULL)
        return sqlite3_result_null(aContext);
    ResultText(aContext, ArgumentText(aArgs[0]).toUpper());
}

// Case-folded code points, one element per character: U+1F600 is two units in a QString but one
// element here, so a wildcard for one character can take it whole.
std::vector<char32_t> Folded(const QString& aText)
{
    const QList<uint> ucs4 = aText.toCaseFolded().toUcs4();
    return std::vector<char32_t>(ucs4.begin(), ucs4.end());
}

// like(pattern, text [, escape]): what "text LIKE pattern" calls.
void UnicodeLike(sqlite3_context* aContext, int aCount, sqlite3_value** aArgs)
{
    // A NULL pattern or text makes the result NULL, neither a match nor a mismatch.
    if (sqlite3_value_type(aArgs[0]) == SQLITE_NULL || sqlite3_value_type(aArgs[1]) == SQLITE_NULL)
        return sqlite3_result_null(aContext);
    // Stays 0 when the call has no ESCAPE argument.
    char32_t escape = 0;
    if (aCount == 3)
    {
        // The escape is folded like the pattern; otherwise ESCAPE 'X' would not be found in a
        // pattern whose X has become x. A NULL or empty escape folds to no characters and ends in
        // the error below.
        const std::vector<char32_t> esc = Folded(ArgumentText(aArgs[2]));
        if (esc.size() != 1)
        {
            sqlite3_result_error(aContext, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc.front();
    }
    const std::vector<char32_t> pattern = Folded(ArgumentText(aArgs[0]));
    const std::vector<char32_t> text = Folded(ArgumentText(aArgs[1]));
    sqlite3_result_int(aContext, LikeMatch(std::u32string_view(pattern.data(), pattern.size()),
                                           std::u32string_view(text.data(), text.size()), escape));
}

// Waits for a lock that another connection holds, until aTimeoutMs (the
// pointer's value) have passed since the first try. The engine's own wait
// sleeps longer and longer (1, 2, 5, 10, 15, 20, 25 ms...), so that a lock
// held for 20 ms kept a reader waiting 33 ms, and one held a little longer
// 50 or 100 ms: a window whose program commits in the background now and
// then stalled that long. Short, even steps wait about as long as the lock
// is held.
int WaitForLock(void* aTimeoutMs, int aTries)
{
    using namespace std::chrono;
    // One wait at a time on a thread; the first try of each begins it.
    thread_local steady_clock::time_point began;
    // The steady clock does not jump when the system time is set, so the wait can be neither cut
    // short nor drawn out by that.
    const steady_clock::time_point now = steady_clock::now();
    if (aTries == 0)
        began = now;
    // Returning 0 makes the engine give up and report SQLITE_BUSY; 1 makes it try the lock again.
    if (now - began >= milliseconds(reinterpret_cast<std::intptr_t>(aTimeoutMs)))
        return 0;
    // The first 20 sleeps ask for 250 microseconds each, about 5 ms together, to catch short locks
    // quickly; after that 1 ms steps spare the processor.
    std::this_thread::sleep_for(aTries < 20 ? microseconds(250) : milliseconds(1));
    return 1;
}
} // namespace

[[noreturn]] void RaiseSqlite(sqlite3* aConnection, int aResult, const QString& aWhat)
{
    // The connection's message describes its latest failed call, so no other call on the
    // connection may come between the failure and this one. Without a connection only the general
    // text for the code is available.
    const QString cause = aConnection ? QString::fromUtf8(sqlite3_errmsg(aConnection))
                                      : QString::fromUtf8(sqlite3_errstr(aResult));
    // The low byte is the primary code: the extended code 266 (SQLITE_IOERR_READ) becomes 10
    // (SQLITE_IOERR), so callers can compare with the plain constants.
    throw EDatabaseError(JoinMessage(aWhat, cause), aResult & 0xff);
}

[[noreturn]] void RaiseWrapped(const std::exception& aError, const QString& aWhat)
{
    // An exception that is not from the wrapper carries no engine code and is passed on with 0.
    int code = 0;
    if (const auto* sqliteError = dynamic_cast<const SQLite::Exception*>(&aError))
        code = sqliteError->getErrorCode() & 0xff;
    throw EDatabaseError(JoinMessage(aWhat, QString::fromUtf8(aError.what())), code);
}

void CheckSqlite(sqlite3* aConnection, int aResult, const QString& aWhat)
{
    // Stepping reports success as SQLITE_ROW or SQLITE_DONE rather than SQLITE_OK, so the three
    // count as success and the results of prepare and step can both be passed here.
    if (aResult != SQLITE_OK && aResult != SQLITE_ROW && aResult != SQLITE_DONE)
        RaiseSqlite(aConnection, aResult, aWhat);
}

TStatementPtr PrepareStatement(sqlite3* aConnection, const QByteArray& aSql, int aOffset,
                               int* aTail)
{
    sqlite3_stmt* statement = nullptr;
    // aOffset counts bytes of the UTF-8 text, not characters. A caller can walk through a script
    // by passing the offset received in aTail as the next aOffset.
    const char* begin = aSql.constData() + aOffset;
    const char* tail = nullptr;
    const int result =
        sqlite3_prepare_v2(aConnection, begin, int(aSql.size() - aOffset), &statement, &tail);
    // Owned before the check, so that no path out of here leaves a statement unfinalized.
    TStatementPtr owned(statement);
    CheckSqlite(aConnection, result);
    // Measured from the start of aSql, not from aOffset: with aOffset 10 and a statement of 8
    // bytes, aTail receives 18.
    if (aTail)
        *aTail = tail ? int(tail - aSql.constData()) : int(aSql.size());
    return owned;
}

TStatementPtr PrepareStatement(sqlite3* aConnection, const QString& aSql)
{
    // The temporary UTF-8 text lives until the call returns, which is enough because the engine
    // keeps its own copy of the SQL.
    return PrepareStatement(aConnection, aSql.toUtf8());
}

void StepToEnd(sqlite3* aConnection, sqlite3_stmt* aStatement)
{
    int result;
    // Rows are stepped over unread; the loop ends with SQLITE_DONE or an error code, and the check
    // tells which.
    while ((result = sqlite3_step(aStatement)) == SQLITE_ROW)
    {
    }
    CheckSqlite(aConnection, result);
}

void ExecuteSql(sqlite3* aConnection, const QString& aSql)
{
    char* error = nullptr;
    const int result =
        sqlite3_exec(aConnection, aSql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message allocated by sqlite3_exec is released before the check can throw; the check
    // takes its text from the connection instead. Freeing null does nothing.
    sqlite3_free(error);
    CheckSqlite(aConnection, result);
}

QString DateTimeToText(const QDateTime& aValue)
{
    // Fixed-width fields from year to millisecond make text order equal time order for four-digit
    // years. No time zone is written.
    return aValue.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// aIndex counts from 1, as SQLite numbers its parameters.
void BindValue(sqlite3_stmt* aStatement, int aIndex, const QVariant& aValue)
{
    if (aValue.isNull())
    {
        sqlite3_bind_null(aStatement, aIndex);
        return;
    }
    switch (aValue.typeId())
    {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        sqlite3_bind_int64(aStatement, aIndex, aValue.toLongLong());
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        sqlite3_bind_int64(aStatement, aIndex, qint64(aValue.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(aStatement, aIndex, aValue.toDouble());
        break;
    case QMetaType::QByteArray:
    {
        // An empty array still has a non-null data pointer, so it is bound as a blob of length
        // zero and not as NULL.
        const QByteArray bytes = aValue.toByteArray();
        sqlite3_bind_blob64(aStatement, aIndex, bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
    {
        // The UTF-8 buffer lives only in this block, hence SQLITE_TRANSIENT here and in the other
        // text cases.
        const QByteArray text = DateTimeToText(aValue.toDateTime()).toUtf8();
        sqlite3_bind_text(aStatement, aIndex, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
    {
        // A bare date is given the start of its day, so that it has the same shape as date-times
        // in the column and sorts among them.
        const QByteArray text = DateTimeToText(aValue.toDate().startOfDay()).toUtf8();
        sqlite3_bind_text(aStatement, aIndex, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
    {
        // Types without a case of their own, QString among them, are stored as their text.
        const QByteArray text = aValue.toString().toUtf8();
        sqlite3_bind_text(aStatement, aIndex, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant ReadColumn(sqlite3_stmt* aStatement, int aColumn, TFieldType aType)
{
    // Asked before any value is read: the text and blob calls may convert the column, after which
    // its reported type is no longer defined.
    const int storage = sqlite3_column_type(aStatement, aColumn);
    if (storage == SQLITE_NULL)
        return QVariant();
    // Deferred to the branch that needs it, so that a column is converted only to the form asked
    // for. The returned string is a copy and outlives the next step of the statement.
    auto text = [&]
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(aStatement, aColumn));
        return QString::fromUtf8(data, sqlite3_column_bytes(aStatement, aColumn));
    };
    auto bytes = [&]
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(aStatement, aColumn));
        return QByteArray(data, sqlite3_column_bytes(aStatement, aColumn));
    };
    switch (aType)
    {
    case ftInteger:
    case ftAutoInc:
        // SQLite lets a column hold values other than its declared type. Text such as "abc" would
        // read as 0 through the integer call, so it is handed over as text.
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return text();
        return qlonglong(sqlite3_column_int64(aStatement, aColumn));
    case ftFloat:
        if (storage == SQLITE_TEXT || storage == SQLITE_BLOB)
            return text();
        return sqlite3_column_double(aStatement, aColumn);
    case ftDateTime:
    {
        const QString stored = text();
        // Accepts what DateTimeToText writes, and also ISO text without milliseconds.
        const QDateTime value = QDateTime::fromString(stored, Qt::ISODateWithMs);
        // Text that is no date stays text rather than being lost.
        return value.isValid() ? QVariant(value) : QVariant(stored);
    }
    case ftBlob:
        return bytes();
    case ftString:
    case ftWideString:
        // Blob bytes in a text column are not forced through UTF-8 decoding, which could alter
        // them.
        return storage == SQLITE_BLOB ? QVariant(bytes()) : QVariant(text());
    case ftUnknown:
        break;
    }
    // Reached for ftUnknown, where the stored value alone decides the type of the result.
    switch (storage)
    {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(aStatement, aColumn));
    case SQLITE_FLOAT:
        return sqlite3_column_double(aStatement, aColumn);
    case SQLITE_BLOB:
        return bytes();
    default:
        return text();
    }
}

QString QuoteIdentifier(const QString& aName)
{
    QString quoted = aName;
    // A quote inside a name is doubled, so that it does not end the identifier: a"b becomes
    // "a""b".
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// SQLite's own lower, upper and LIKE change case for ASCII letters only. Registering under the
// same name and argument count replaces them on this connection, so each new connection needs this
// call.
void RegisterUnicodeFunctions(sqlite3* aConnection)
{
    // Deterministic lets the engine reuse a result for equal arguments and allows the functions in
    // indexes; innocuous allows them in views and triggers even where the schema is restricted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct TFunction
    {
        const char* Name;
        int Args;
        void (*Call)(sqlite3_context*, int, sqlite3_value**);
    };
    // LIKE calls like with two arguments, or three with ESCAPE, and each count is registered
    // separately.
    const TFunction functions[] = {{"lower", 1, UnicodeLower},
                                   {"upper", 1, UnicodeUpper},
                                   {"like", 2, UnicodeLike},
                                   {"like", 3, UnicodeLike}};
    for (const TFunction& function : functions)
        CheckSqlite(aConnection,
                    sqlite3_create_function_v2(aConnection, function.Name, function.Args, flags,
                                               nullptr, function.Call, nullptr, nullptr, nullptr));
}

namespace
{
// The engine's own count of the memory it uses takes a lock around every
// allocation, and nothing here reads it. It can only be turned off before the
// engine first starts, so before any code runs.
[[maybe_unused]] const int NoMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

// The handle belongs to the connection and must not be used after that is closed.
sqlite3_file* MainFileHandle(sqlite3* aConnection)
{
    sqlite3_file* file = nullptr;
    // A file object without methods is not open, so it counts as no file.
    if (sqlite3_file_control(aConnection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return nullptr;
    return file;
}

int ProbeDatabase(sqlite3* aConnection)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(aConnection, "SELECT count(*) FROM sqlite_master", -1,
                                    &statement, nullptr);
    TStatementPtr owned(statement);
    if (result == SQLITE_OK)
        result = sqlite3_step(statement);
    // count(*) gives one row even for an empty schema, so SQLITE_ROW is the only good outcome. Any
    // other code is cut down to its primary part.
    return result == SQLITE_ROW ? SQLITE_OK : result & 0xff;
}

std::unique_ptr<SQLite::Database> OpenConnection(const QString& aFileName, bool aCreate,
                                                 int aBusyTimeoutMs)
{
    std::unique_ptr<SQLite::Database> connection;
    try
    {
        const int flags = SQLite::OPEN_READWRITE | (aCreate ? SQLite::OPEN_CREATE : 0);
        connection =
            std::make_unique<SQLite::Database>(aFileName.toStdString(), flags, aBusyTimeoutMs);
    }
    catch (const std::exception& error)
    {
        RaiseWrapped(error, QStringLiteral("Cannot open database %1").arg(aFileName));
    }
    sqlite3* handle = connection->getHandle();
    // A connection has one busy handler, so this replaces the wait the wrapper set up from the
    // same timeout. The timeout travels inside the pointer itself, which leaves nothing to
    // allocate or free. With 0 no handler is set.
    if (aBusyTimeoutMs > 0)
        sqlite3_busy_handler(handle, WaitForLock,
                             reinterpret_cast<void*>(std::intptr_t(aBusyTimeoutMs)));
    RegisterUnicodeFunctions(handle);
    // Datasets read whole tables in index order; 16 MB of page cache keeps
    // that from going back to the file for every row.
    ExecuteSql(handle, QStringLiteral("PRAGMA cache_size = -16384"));
    // Opening is lazy in the engine: the first read tells whether this is a
    // database at all.
    TStatementPtr probe =
        PrepareStatement(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const int result = sqlite3_step(probe.get());
    // Declared after the connection, the probe is finalized before it on every way out, so the
    // connection can close properly if this raises.
    if (result != SQLITE_ROW)
        RaiseSqlite(handle, result, QStringLiteral("Cannot open database %1").arg(aFileName));
    return connection;
}

// The order of the tests matters: the exact names are compared first, and the looser searches for
// parts of a name take what is left. ReadColumn then uses the type to decide how a value is read.
TFieldType FieldTypeFromDeclaration(const QString& aDeclared, int* aSize)
{
    const QString declared = aDeclared.trimmed().toUpper();
    *aSize = 0;
    const qsizetype open = declared.indexOf('(');
    if (open >= 0)
    {
        // For NVARCHAR(40) open is 8 and close 11, so the two characters from 9 on give 40. For
        // DECIMAL(10,2) only the part before the comma counts, giving 10. A width that is no
        // number gives 0.
        const qsizetype close = declared.indexOf(')', open);
        *aSize = declared.mid(open + 1, close - open - 1).section(',', 0, 0).trimmed().toInt();
    }
    const QString base = declared.left(open >= 0 ? open : declared.size()).trimmed();
    if (base == "NVARCHAR" || base == "NCHAR" || base == "NATIONAL VARCHAR" || base == "NTEXT")
        return ftWideString;
    if (base == "VARCHAR" || base == "CHAR" || base == "CHARACTER" || base == "VARYING CHARACTER")
        return ftString;
    // Covers INTEGER, BIGINT, SMALLINT and the like.
    if (base.contains("INT"))
        return ftInteger;
    if (base == "DATETIME" || base == "TIMESTAMP" || base == "DATE")
        return ftDateTime;
    // A column without a declared type, such as an expression, stays unknown so that its values
    // are read by storage class.
    if (base == "BLOB" || base.isEmpty())
        return base.isEmpty() ? ftUnknown : ftBlob;
    if (base.contains("CHAR") || base.contains("CLOB") || base.contains("TEXT"))
        return ftWideString;
    if (base.contains("REAL") || base.contains("FLOA") || base.contains("DOUB") ||
        base.contains("NUMERIC") || base.contains("DECIMAL"))
        return ftFloat;
    return ftUnknown;
}

namespace
{
// Ranks in the engine's sort order: 0 for NULL, 1 for numbers, 2 for text, 3 for blobs. Date-times
// fall under text because BindValue stores them so.
int StorageClass(const QVariant& aValue)
{
    if (aValue.isNull())
        return 0;
    switch (aValue.typeId())
    {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    default:
        return 2;
    }
}

// UTF-16 code units reordered so that they compare like code points (UTF-8
// bytes, the engine's BINARY order).
char32_t CodePointOrder(char16_t aUnit)
{
    // Surrogates stand for code points above U+FFFF yet lie below 0xE000. They move to F800-FFFF
    // and the units from E000 on move down to D800-F7FF: U+FF5E becomes F75E and sorts before
    // U+1F600, whose first unit D83D becomes F83D.
    if (aUnit >= 0xD800 && aUnit < 0xE000)
        return aUnit + 0x2000;
    if (aUnit >= 0xE000)
        return aUnit - 0x800;
    return aUnit;
}

// Only A to Z change, as in NOCASE; other letters such as Ä keep their case and compare as
// different.
char16_t AsciiLower(char16_t aUnit)
{
    return (aUnit >= 'A' && aUnit <= 'Z') ? char16_t(aUnit + 32) : aUnit;
}
} // namespace

int CompareSqlValues(const QVariant& aLeft, const QVariant& aRight, bool aNoCase)
{
    const int leftClass = StorageClass(aLeft);
    const int rightClass = StorageClass(aRight);
    // Different classes are settled by rank alone: the number 10 sorts before the text "1".
    if (leftClass != rightClass)
        return leftClass < rightClass ? -1 : 1;
    switch (leftClass)
    {
    case 0:
        return 0;
    case 1:
    {
        // One double is enough to compare both as doubles, so 2 sorts before 2.5. Two integers are
        // compared as 64-bit values, since a double cannot hold every integer above 2^53.
        if (aLeft.typeId() == QMetaType::Double || aRight.typeId() == QMetaType::Double)
        {
            const double left = aLeft.toDouble();
            const double right = aRight.toDouble();
            return left < right ? -1 : (left > right ? 1 : 0);
        }
        const qlonglong left = aLeft.toLongLong();
        const qlonglong right = aRight.toLongLong();
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    case 3:
    {
        const int result = aLeft.toByteArray().compare(aRight.toByteArray());
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    default:
        break;
    }
    auto text = [](const QVariant& aValue)
    {
        // Date-times are compared in their stored form, so they line up with text read from the
        // same kind of column.
        return aValue.typeId() == QMetaType::QDateTime ? DateTimeToText(aValue.toDateTime())
                                                       : aValue.toString();
    };
    const QString left = text(aLeft);
    const QString right = text(aRight);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i)
    {
        char16_t a = left.at(i).unicode();
        char16_t b = right.at(i).unicode();
        if (aNoCase)
        {
            a = AsciiLower(a);
            b = AsciiLower(b);
        }
        // The first differing unit decides; the reordering is needed only here, since equal units
        // stay equal under it.
        if (a != b)
            return CodePointOrder(a) < CodePointOrder(b) ? -1 : 1;
    }
    // With a common beginning the shorter text comes first: "ab" before "abc".
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}
