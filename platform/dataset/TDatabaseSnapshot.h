#pragma once

#include <QString>
#include <memory>

namespace SQLite
{
class Database;
}
struct sqlite3_file;

// One committed state of a database file, held while the object lives: a
// connection of its own inside a read transaction, so no other connection of
// any program can commit to the file meanwhile (they wait for their busy
// timeout). The file's bytes are read through the engine's own handle; a
// second handle opened and closed on the file would drop every lock this
// process holds on it, the engine's included.
class TDatabaseSnapshot
{
public:
    // Rolls back a transaction left by a program that died, then takes the
    // read lock. Raises EDatabaseError: EngineCode SQLITE_BUSY when another
    // program kept the file locked for the whole busy timeout; the engine's
    // code when the file is missing or no database.
    TDatabaseSnapshot(const QString& aFileName, int aBusyTimeoutMs);
    ~TDatabaseSnapshot();
    TDatabaseSnapshot(const TDatabaseSnapshot&) = delete;
    TDatabaseSnapshot& operator=(const TDatabaseSnapshot&) = delete;

    qint64 Size() const { return FSize; }
    // Reads up to aLength bytes from aOffset; the number read, -1 on an error.
    qint64 Read(qint64 aOffset, char* aBuffer, qint64 aLength) const;

private:
    std::unique_ptr<SQLite::Database> FConnection;
    sqlite3_file* FFile = nullptr;
    qint64 FSize = 0;
};
