/*
 * Wraps one SQLite statement from preparation to finalizing, with each value going straight
 * between the caller and the engine. The constructor compiles the text, the bind calls fill its
 * parameters, Step moves to a row, and the column readers look at that row. SQLite refuses a bind
 * once a run has started, so Reset must come before new values are bound. Bind and step failures
 * raise; the column readers check no error.
 */
#include "TABSStatement.h"

#include "TABSDatabase.h"
#include "uSqliteHelpers.h"

void TABSStatement::TDeleter::operator()(sqlite3_stmt* aStatement) const
{
    sqlite3_finalize(aStatement);
}

TABSStatement::TABSStatement(TABSDatabase& aDatabase, const QString& aSQL)
    : FDatabase(aDatabase), FStatement(PrepareStatement(aDatabase.CheckedHandle(), aSQL).release())
{
    // SQLite returns no statement and no error for text that is empty or only a comment, so that
    // case needs its own check.
    if (!FStatement)
        RaiseSqlite(aDatabase.CheckedHandle(), SQLITE_MISUSE, QStringLiteral("No statement"));
}

TABSStatement::~TABSStatement() = default;

void TABSStatement::Check(int aResult) const
{
    CheckSqlite(FDatabase.Handle(), aResult);
}

void TABSStatement::BindNull(int aIndex)
{
    Check(sqlite3_bind_null(FStatement.get(), aIndex));
}

void TABSStatement::BindInt(int aIndex, qint64 aValue)
{
    Check(sqlite3_bind_int64(FStatement.get(), aIndex, aValue));
}

void TABSStatement::BindText(int aIndex, const QString& aValue)
{
    if (aValue.isNull())
        return BindNull(aIndex);
    const QByteArray utf8 = aValue.toUtf8();
    // SQLite must take its own copy, because utf8 is gone when this method returns.
    Check(sqlite3_bind_text(FStatement.get(), aIndex, utf8.constData(), int(utf8.size()),
                            SQLITE_TRANSIENT));
}

void TABSStatement::BindBlob(int aIndex, const QByteArray& aValue)
{
    if (aValue.isNull())
        return BindNull(aIndex);
    // The bytes are not copied. An empty but non-null array still has a non-null pointer, so it is
    // stored as a zero-length blob and not as NULL.
    Check(sqlite3_bind_blob(FStatement.get(), aIndex, aValue.constData(), int(aValue.size()),
                            SQLITE_STATIC));
}

void TABSStatement::BindUtf8(int aIndex, QByteArrayView aValue)
{
    if (aValue.isNull())
        return BindNull(aIndex);
    Check(sqlite3_bind_text(FStatement.get(), aIndex, aValue.data(), int(aValue.size()),
                            SQLITE_STATIC));
}

bool TABSStatement::Step()
{
    const int result = sqlite3_step(FStatement.get());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Ends the failed run, so that the statement can be bound and stepped again; the error code is
    // already held in result.
    sqlite3_reset(FStatement.get());
    RaiseSqlite(FDatabase.Handle(), result);
}

void TABSStatement::Reset()
{
    // The return value is ignored because it only repeats the error of the last run, which Step
    // has raised already.
    sqlite3_reset(FStatement.get());
}

bool TABSStatement::IsNull(int aColumn) const
{
    return sqlite3_column_type(FStatement.get(), aColumn) == SQLITE_NULL;
}

qint64 TABSStatement::Int(int aColumn) const
{
    return sqlite3_column_int64(FStatement.get(), aColumn);
}

QString TABSStatement::Text(int aColumn) const
{
    // Asked before the text is fetched: once SQLite has converted a value, the type it reports for
    // it is undefined.
    if (IsNull(aColumn))
        return QString();
    const auto* text =
        reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), aColumn));
    // Asked after the text, so that it counts the bytes of the UTF-8 form just made.
    const int bytes = sqlite3_column_bytes(FStatement.get(), aColumn);
    if (!text || bytes == 0)
        return QStringLiteral("");
    return QString::fromUtf8(text, bytes);
}

QByteArray TABSStatement::Blob(int aColumn) const
{
    if (IsNull(aColumn))
        return QByteArray();
    const void* data = sqlite3_column_blob(FStatement.get(), aColumn);
    const int bytes = sqlite3_column_bytes(FStatement.get(), aColumn);
    // SQLite gives a null pointer for a zero-length blob; the non-null empty array keeps it apart
    // from NULL.
    if (!data || bytes == 0)
        return QByteArray("");
    return QByteArray(static_cast<const char*>(data), bytes);
}
