#include "TDatabaseSnapshot.h"

#include "EDatabaseError.h"
#include "uSqliteHelpers.h"

#include <algorithm>

TDatabaseSnapshot::TDatabaseSnapshot(const QString& aFileName, int aBusyTimeoutMs)
{
    FConnection = OpenConnection(aFileName, false, aBusyTimeoutMs);
    sqlite3* handle = FConnection->getHandle();
    ExecuteSql(handle, QStringLiteral("BEGIN"));
    // The first read of the transaction takes the shared lock; it is kept
    // until the transaction ends.
    TStatementPtr read =
        PrepareStatement(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const int result = sqlite3_step(read.get());
    if (result != SQLITE_ROW)
        RaiseSqlite(handle, result, QStringLiteral("Cannot read the database %1").arg(aFileName));
    FFile = MainFileHandle(handle);
    sqlite3_int64 size = 0;
    if (!FFile || FFile->pMethods->xFileSize(FFile, &size) != SQLITE_OK)
        throw EDatabaseError(
            QStringLiteral("Cannot read the size of the database %1").arg(aFileName));
    FSize = size;
}

TDatabaseSnapshot::~TDatabaseSnapshot()
{
    if (FConnection)
        sqlite3_exec(FConnection->getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 TDatabaseSnapshot::Read(qint64 aOffset, char* aBuffer, qint64 aLength) const
{
    const qint64 length = std::clamp<qint64>(std::min(aLength, FSize - aOffset), 0, INT_MAX);
    if (length == 0)
        return 0;
    const int result = FFile->pMethods->xRead(FFile, aBuffer, int(length), aOffset);
    // A short read fills the rest with zeros: the file shrank, which the lock rules out.
    return result == SQLITE_OK ? length : -1;
}
