/*
 * Keeps a tree of keys and typed values in two SQLite tables and opens the connection on first
 * use. Public calls resolve a key against the current path, fold its case for lookup and turn
 * SQLite errors into ERegistryException. Writes of several statements go through TWriteScope,
 * which opens a transaction unless StartUpdate already holds one. FCurrentPath, FReadOnly and
 * FInUpdate carry the state between calls, so a key is opened before its values are read or
 * written.
 */
#include "TRegistry.h"

#include "SpecialFolders.h"
#include "uPrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <chrono>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace
{
// "QREG": marks a file as ours, so a foreign database is refused, not altered.
constexpr int kApplicationId = 0x51524547;
// How long a write waits for another process's write before it fails. Far
// above any real wait (a write holds the lock for milliseconds), yet short
// enough that a store held by a stuck program is reported while the user
// still waits, not after a minute.
constexpr int kBusyTimeoutMs = 5000;

// Stored type codes, as the original platform numbers them.
constexpr int kTypeString = 1;
constexpr int kTypeExpandString = 2;
constexpr int kTypeBinary = 3;
constexpr int kTypeInteger = 4;

// Folded text serves only for lookup and sorting; the path and name columns beside it keep the
// spelling to show.
QString Fold(const QString& aText)
{
    return aText.toCaseFolded();
}

std::string Utf8(const QString& aText)
{
    return aText.toStdString();
}

QString FromUtf8(const SQLite::Column& aColumn)
{
    return QString::fromUtf8(aColumn.getText(""), aColumn.getBytes());
}

// A code outside the four known ones becomes rdUnknown: such a value still exists for ValueExists,
// but the typed readers refuse it.
TRegDataType TypeFromCode(int aCode)
{
    switch (aCode)
    {
    case kTypeString:
        return rdString;
    case kTypeExpandString:
        return rdExpandString;
    case kTypeBinary:
        return rdBinary;
    case kTypeInteger:
        return rdInteger;
    default:
        return rdUnknown;
    }
}

int CodeFromType(TRegDataType aType)
{
    switch (aType)
    {
    case rdString:
        return kTypeString;
    case rdExpandString:
        return kTypeExpandString;
    case rdInteger:
        return kTypeInteger;
    default:
        return kTypeBinary;
    }
}

// Subkeys of a folded path sort between "path\" and "path]" ("]" follows "\").
std::string SubtreeLow(const QString& aFold)
{
    // For "a" the range runs from "a\" up to but not including "a]": it takes in "a\b" and "a\b\c"
    // but not "ab" or "a" itself. Callers that want the key too must match it separately.
    return Utf8(aFold + "\\");
}
std::string SubtreeHigh(const QString& aFold)
{
    return Utf8(aFold + "]");
}

// While another process writes, SQLite calls this until it returns 0. The
// built-in handler sleeps longer and longer (up to 100 ms), so a writer that
// takes the lock back at once can keep a waiting one out until it gives up.
// Short, jittered sleeps let the waiting writer in at the next gap.
int WaitForStore(void* aStart, int aCount)
{
    using namespace std::chrono;
    // aStart is the FWaitStart of the registry object. SQLite passes a count of 0 at the start of
    // each new wait, which restarts the clock.
    auto& start = *static_cast<steady_clock::time_point*>(aStart);
    if (aCount == 0)
        start = steady_clock::now();
    else if (steady_clock::now() - start > milliseconds(kBusyTimeoutMs))
        return 0;
    // The sleep is 100 to 999 microseconds. The generator is per thread, so threads share no state
    // and seldom wake in step.
    thread_local std::minstd_rand random(std::random_device{}());
    std::this_thread::sleep_for(microseconds(100 + random() % 900));
    return 1;
}

// One write: a transaction of its own, or a part of the update under way.
class TWriteScope
{
public:
    // IMMEDIATE takes the write lock before the first statement, so what is checked inside the
    // scope still holds when it writes. Within an update FOwn stays empty, since SQLite allows no
    // BEGIN inside a transaction, and CommitUpdate or RollbackUpdate decides the outcome.
    TWriteScope(SQLite::Database& aStore, bool aInUpdate)
    {
        if (!aInUpdate)
            FOwn.emplace(aStore, SQLite::TransactionBehavior::IMMEDIATE);
    }
    void Commit()
    {
        if (FOwn)
            FOwn->commit();
    }

private:
    // Destroyed without a commit, the transaction rolls back, so an exception between the
    // constructor and Commit undoes the scope's own writes.
    std::optional<SQLite::Transaction> FOwn;
};

// Being noreturn, it lets the catch blocks of functions with a result end without a return
// statement.
[[noreturn]] void RaiseStoreError(const QString& aFile, const SQLite::Exception& aError)
{
    throw ERegistryException(QStringLiteral("The registry store %1 cannot be used: %2")
                                 .arg(aFile, QString::fromUtf8(aError.what())));
}
} // namespace

// One value as read from the store: Type tells which field counts, Integer for rdInteger and Data
// for the rest.
struct TRegistry::TStoredValue
{
    TRegDataType Type = rdUnknown;
    QByteArray Data;
    qint64 Integer = 0;
};

QString GetRegistryStoreFileName()
{
    const QString folder = GetOstrelConfigFolder();
    return folder.isEmpty() ? QString() : folder + "/registry.sqlite3";
}

TRegistry::TRegistry() : TRegistry(GetRegistryStoreFileName()) {}

TRegistry::TRegistry(const QString& aStoreFileName) : FStoreFileName(aStoreFileName) {}

TRegistry::~TRegistry()
{
    if (FInUpdate)
        RollbackUpdate();
}

void TRegistry::StartUpdate()
{
    if (FInUpdate)
        throw ERegistryException(QStringLiteral("An update of the registry store is under way"));
    try
    {
        // Takes the write lock at once, so the update never fails half-way
        // for another process's write.
        Store().exec("BEGIN IMMEDIATE");
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
    // Set only once BEGIN has succeeded, so a true flag means that FStore is open; RollbackUpdate
    // uses FStore on that ground.
    FInUpdate = true;
}

void TRegistry::CommitUpdate()
{
    if (!FInUpdate)
        return;
    try
    {
        Store().exec("COMMIT");
        // Must come after COMMIT: if that throws, RollbackUpdate needs the flag still true, or it
        // would return without doing anything.
        FInUpdate = false;
    }
    catch (const SQLite::Exception& error)
    {
        RollbackUpdate();
        RaiseStoreError(FStoreFileName, error);
    }
}

void TRegistry::RollbackUpdate()
{
    if (!FInUpdate)
        return;
    // Cleared first, so the object has left the update however the rollback goes, and writes after
    // it open their own transactions again.
    FInUpdate = false;
    try
    {
        // SQLite may have ended the transaction itself after an error.
        if (!sqlite3_get_autocommit(FStore->getHandle()))
            FStore->exec("ROLLBACK");
    }
    catch (const SQLite::Exception&)
    {
        // Closing the connection drops what is left of the update.
        FStore.reset();
    }
}

// Returns the open connection, or opens and, for a new file, sets up the store. FStore is assigned
// only at the end, so a failed attempt leaves it empty and the next call tries again.
SQLite::Database& TRegistry::Store()
{
    if (FStore)
        return *FStore;
    if (FStoreFileName.isEmpty())
        throw ERegistryException(
            QStringLiteral("The registry store cannot be found: no home folder is set"));
    const QFileInfo info(FStoreFileName);
    if (info.exists() && !info.isFile())
        throw ERegistryException(
            QStringLiteral("The registry store %1 is not a file").arg(FStoreFileName));
    // Logins and host names are kept here: the store is the user's alone.
    MakePrivatePath(info.absolutePath());
    CreatePrivateFile(FStoreFileName);
    try
    {
        auto store = std::make_unique<SQLite::Database>(
            Utf8(FStoreFileName), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Installed before the first statement, as even reading the mark can meet a lock. The
        // handler keeps the address of a member, which holds because a TRegistry can be neither
        // copied nor moved.
        sqlite3_busy_handler(store->getHandle(), WaitForStore, &FWaitStart);
        // A first look without the write lock: a store already set up skips the transaction below,
        // so opening it does not wait for a writer here.
        if (store->execAndGet("PRAGMA application_id").getInt() != kApplicationId)
        {
            SQLite::Transaction create(*store, SQLite::TransactionBehavior::IMMEDIATE);
            // Another process may have created it while we waited for the lock.
            const int id = store->execAndGet("PRAGMA application_id").getInt();
            if (id != kApplicationId)
            {
                // A new database has id 0 and no tables. Any other id, or id 0 with even one
                // table, means someone else's file; the exception then leaves it unchanged.
                if (id != 0 ||
                    store->execAndGet("SELECT count(*) FROM sqlite_master").getInt() != 0)
                    throw ERegistryException(
                        QStringLiteral("The registry store %1 is not a registry store")
                            .arg(FStoreFileName));
                // With the folded columns as primary key and no rowid, rows lie in folded order,
                // which serves both exact lookups and subtree ranges. The data column has no
                // declared type, so integers and blobs are kept as they were bound.
                store->exec("CREATE TABLE reg_keys(fold TEXT PRIMARY KEY, path TEXT NOT NULL) "
                            "WITHOUT ROWID;"
                            "CREATE TABLE reg_values(key_fold TEXT NOT NULL, name_fold TEXT NOT "
                            "NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data, "
                            "PRIMARY KEY(key_fold, name_fold)) WITHOUT ROWID;");
                store->exec("PRAGMA application_id=" + std::to_string(kApplicationId));
            }
            create.commit();
        }
        // Readers then never block a writer, and a write holds the lock only
        // while it appends to the log. The mode stays with the file; where it
        // cannot be set (another process holds the store) the next open does it.
        try
        {
            // Has to follow the commit above, because SQLite cannot switch to WAL inside a
            // transaction.
            store->exec("PRAGMA journal_mode=WAL");
        }
        catch (const SQLite::Exception&)
        {
        }
        FStore = std::move(store);
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
    return *FStore;
}

QString TRegistry::ResolvePath(const QString& aKey) const
{
    // With "A\B" open, "C" gives "A\B\C", "\C" gives "C" and an empty key gives "A\B". Empty parts
    // are dropped below, so doubled or trailing separators do no harm and the result never starts
    // with one.
    QString joined = aKey.startsWith('\\') ? aKey : FCurrentPath + "\\" + aKey;
    const QStringList parts = joined.split('\\', Qt::SkipEmptyParts);
    return parts.join('\\');
}

// The root has no row in reg_keys and always exists. SQLite's exceptions pass through here, and
// the callers convert them.
bool TRegistry::KeyPathExists(const QString& aPath)
{
    if (aPath.isEmpty())
        return true;
    SQLite::Statement query(Store(), "SELECT 1 FROM reg_keys WHERE fold=?");
    query.bind(1, Utf8(Fold(aPath)));
    return query.executeStep();
}

bool TRegistry::OpenKey(const QString& aKey, bool aCanCreate)
{
    const QString path = ResolvePath(aKey);
    try
    {
        if (!KeyPathExists(path))
        {
            if (!aCanCreate)
                return false;
            // The test above ran without the lock, so another process may have added the key
            // meanwhile; OR IGNORE accepts that and keeps the spelling already stored.
            TWriteScope create(Store(), FInUpdate);
            SQLite::Statement insert(Store(),
                                     "INSERT OR IGNORE INTO reg_keys(fold, path) VALUES(?, ?)");
            const QStringList parts = path.split('\\');
            // Every ancestor gets its own row: "A\B\C" inserts "A", "A\B" and "A\B\C". GetKeyNames
            // finds children by their own rows, so a skipped ancestor would be missing from its
            // parent's list.
            for (qsizetype i = 1; i <= parts.size(); ++i)
            {
                const QString prefix = parts.mid(0, i).join('\\');
                insert.bind(1, Utf8(Fold(prefix)));
                insert.bind(2, Utf8(prefix));
                insert.exec();
                // A statement that has run must be reset before new values can be bound to it.
                insert.reset();
            }
            create.Commit();
        }
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
    // The state changes only after success: a key that is missing or fails to open leaves the
    // former one current.
    FCurrentPath = path;
    FKeyOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& aKey)
{
    const bool opened = OpenKey(aKey, false);
    FReadOnly = opened;
    return opened;
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
    FKeyOpen = false;
    FReadOnly = false;
}

bool TRegistry::KeyExists(const QString& aKey)
{
    try
    {
        return KeyPathExists(ResolvePath(aKey));
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
}

bool TRegistry::DeleteKey(const QString& aKey)
{
    const QString path = ResolvePath(aKey);
    // The root cannot be deleted; an empty path would otherwise build a subtree range that starts
    // with a bare "\".
    if (path.isEmpty())
        return false;
    try
    {
        const std::string fold = Utf8(Fold(path));
        // Keys and values go in one transaction. Values left without their key would turn up again
        // as soon as a key of that name was created.
        TWriteScope remove(Store(), FInUpdate);
        SQLite::Statement keys(Store(),
                               "DELETE FROM reg_keys WHERE fold=?1 OR (fold>=?2 AND fold<?3)");
        keys.bind(1, fold);
        keys.bind(2, SubtreeLow(Fold(path)));
        keys.bind(3, SubtreeHigh(Fold(path)));
        // Counts the key and its subkeys together. FCurrentPath is not touched, so if the open key
        // is deleted here, WriteValue finds it gone and raises.
        const bool existed = keys.exec() > 0;
        SQLite::Statement values(
            Store(), "DELETE FROM reg_values WHERE key_fold=?1 OR (key_fold>=?2 AND key_fold<?3)");
        values.bind(1, fold);
        values.bind(2, SubtreeLow(Fold(path)));
        values.bind(3, SubtreeHigh(Fold(path)));
        values.exec();
        remove.Commit();
        return existed;
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
}

QStringList TRegistry::GetKeyNames()
{
    QStringList names;
    try
    {
        const QString fold = Fold(FCurrentPath);
        // At the root there is no prefix to search by, so all paths are read and the filter below
        // keeps the top level.
        SQLite::Statement query(Store(), FCurrentPath.isEmpty()
                                             ? "SELECT path FROM reg_keys ORDER BY fold"
                                             : "SELECT path FROM reg_keys WHERE fold>=?1 AND "
                                               "fold<?2 ORDER BY fold");
        if (!FCurrentPath.isEmpty())
        {
            query.bind(1, SubtreeLow(fold));
            query.bind(2, SubtreeHigh(fold));
        }
        // The 1 stands for the separator. With "A" open, skip is 2: "A\B" leaves "B", which is
        // listed, and "A\B\C" leaves "B\C", which is dropped as a deeper level.
        const qsizetype skip = FCurrentPath.isEmpty() ? 0 : FCurrentPath.size() + 1;
        while (query.executeStep())
        {
            const QString rest = FromUtf8(query.getColumn(0)).mid(skip);
            if (!rest.contains('\\'))
                names << rest;
        }
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
    return names;
}

// Finds one value of the current key and returns false when there is none, without raising. The
// existence and type queries and all typed readers rest on it, and each decides for itself what a
// missing value means.
bool TRegistry::ReadValue(const QString& aName, TStoredValue& aValue)
{
    try
    {
        SQLite::Statement query(
            Store(), "SELECT type, data FROM reg_values WHERE key_fold=? AND name_fold=?");
        query.bind(1, Utf8(Fold(FCurrentPath)));
        query.bind(2, Utf8(Fold(aName)));
        if (!query.executeStep())
            return false;
        aValue.Type = TypeFromCode(query.getColumn(0).getInt());
        const SQLite::Column data = query.getColumn(1);
        if (aValue.Type == rdInteger)
            aValue.Integer = data.getInt64();
        else
            aValue.Data = QByteArray(static_cast<const char*>(data.getBlob()), data.getBytes());
        return true;
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
}

bool TRegistry::ValueExists(const QString& aName)
{
    TStoredValue value;
    return ReadValue(aName, value);
}

TRegDataType TRegistry::GetDataType(const QString& aName)
{
    TStoredValue value;
    return ReadValue(aName, value) ? value.Type : rdUnknown;
}

QStringList TRegistry::GetValueNames()
{
    QStringList names;
    try
    {
        // Sorted by folded name, yet returned in the spelling of the last write.
        SQLite::Statement query(Store(),
                                "SELECT name FROM reg_values WHERE key_fold=? ORDER BY name_fold");
        query.bind(1, Utf8(Fold(FCurrentPath)));
        while (query.executeStep())
            names << FromUtf8(query.getColumn(0));
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
    return names;
}

bool TRegistry::DeleteValue(const QString& aName)
{
    // Under a read-only key this reports false, whereas WriteValue raises.
    if (FReadOnly)
        return false;
    try
    {
        // A single statement needs no TWriteScope: SQLite makes it a transaction of its own, or
        // part of the update under way.
        SQLite::Statement remove(Store(),
                                 "DELETE FROM reg_values WHERE key_fold=? AND name_fold=?");
        remove.bind(1, Utf8(Fold(FCurrentPath)));
        remove.bind(2, Utf8(Fold(aName)));
        return remove.exec() > 0;
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
}

QString TRegistry::ReadString(const QString& aName)
{
    TStoredValue value;
    if (!ReadValue(aName, value))
        return QString();
    // Both string types are accepted, and an expandable one comes back as stored, with its
    // variables not replaced.
    if (value.Type != rdString && value.Type != rdExpandString)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(aName));
    return QString::fromUtf8(value.Data);
}

int TRegistry::ReadInteger(const QString& aName)
{
    TStoredValue value;
    if (!ReadValue(aName, value))
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(aName));
    if (value.Type != rdInteger)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(aName));
    // The column can hold 64 bits, but WriteInteger takes an int, so values written through it
    // survive the narrowing.
    return static_cast<int>(value.Integer);
}

bool TRegistry::ReadBool(const QString& aName)
{
    return ReadInteger(aName) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString& aName)
{
    TStoredValue value;
    if (!ReadValue(aName, value))
        return QByteArray();
    if (value.Type != rdBinary)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(aName));
    return value.Data;
}

// All typed writers end here. aType selects the payload: aInteger for rdInteger, aData for the
// others, and the unused one is ignored.
void TRegistry::WriteValue(const QString& aName, TRegDataType aType, const QByteArray& aData,
                           qint64 aInteger)
{
    if (FReadOnly)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(aName));
    try
    {
        // The lock is taken before the key is checked, so no other process can delete the key
        // between the check and the insert.
        TWriteScope write(Store(), FInUpdate);
        // The key may have been deleted by another process since it was opened.
        if (!KeyPathExists(FCurrentPath))
            throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(aName));
        // The row is found by folded key and name, so writing "PORT" over "Port" replaces it
        // whole: spelling, type and data.
        SQLite::Statement upsert(Store(),
                                 "INSERT OR REPLACE INTO reg_values(key_fold, name_fold, name, "
                                 "type, data) VALUES(?, ?, ?, ?, ?)");
        upsert.bind(1, Utf8(Fold(FCurrentPath)));
        upsert.bind(2, Utf8(Fold(aName)));
        upsert.bind(3, Utf8(aName));
        upsert.bind(4, CodeFromType(aType));
        // Strings are bound as blobs of UTF-8 bytes too, which is why ReadValue fetches everything
        // but integers with getBlob.
        if (aType == rdInteger)
            upsert.bind(5, static_cast<int64_t>(aInteger));
        else
            upsert.bind(5, aData.constData(), static_cast<int>(aData.size()));
        upsert.exec();
        write.Commit();
    }
    catch (const SQLite::Exception& error)
    {
        RaiseStoreError(FStoreFileName, error);
    }
}

void TRegistry::WriteString(const QString& aName, const QString& aValue)
{
    WriteValue(aName, rdString, aValue.toUtf8(), 0);
}

void TRegistry::WriteExpandString(const QString& aName, const QString& aValue)
{
    WriteValue(aName, rdExpandString, aValue.toUtf8(), 0);
}

void TRegistry::WriteInteger(const QString& aName, int aValue)
{
    WriteValue(aName, rdInteger, QByteArray(), aValue);
}

void TRegistry::WriteBool(const QString& aName, bool aValue)
{
    WriteInteger(aName, aValue ? 1 : 0);
}

void TRegistry::WriteBinaryData(const QString& aName, const QByteArray& aValue)
{
    WriteValue(aName, rdBinary, aValue, 0);
}
