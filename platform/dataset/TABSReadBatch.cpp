#include "TABSReadBatch.h"

#include "TABSDatabase.h"
#include "uSqliteHelpers.h"

TABSReadBatch::TABSReadBatch(TABSDatabase& aDatabase) : FDatabase(aDatabase)
{
    sqlite3* handle = aDatabase.Handle();
    if (!handle || aDatabase.InTransaction())
        return;
    // Deferred: the first read takes the shared lock, no write lock is asked.
    FBegun = sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

TABSReadBatch::~TABSReadBatch()
{
    sqlite3* handle = FDatabase.Handle();
    if (!FBegun || !handle || !FDatabase.InTransaction())
        return;
    // Nothing was written: ending it only lets the lock go.
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}
