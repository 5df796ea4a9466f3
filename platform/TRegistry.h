#pragma once

#include "ERegistryException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace SQLite
{
class Database;
}

enum TRegDataType
{
    rdUnknown,
    rdString,
    rdExpandString,
    rdInteger,
    rdBinary
};

// The current user's registry branch, kept in one SQLite file per user
// (GetRegistryStoreFileName). Key paths use "\" and are case-insensitive, as
// are value names. A path starting with "\" is taken from the root, any other
// from the current key. Every write is one transaction, so several processes
// may share the store; an update makes several writes one transaction.
class TRegistry
{
public:
    TRegistry();
    // A store in another file; the tests use it.
    explicit TRegistry(const QString& aStoreFileName);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // False when the key is missing and may not be created.
    bool OpenKey(const QString& aKey, bool aCanCreate);
    bool OpenKeyReadOnly(const QString& aKey);
    // Back to the root; the store stays open for the next key.
    void CloseKey();
    // The open key without leading "\", empty at the root.
    QString CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const QString& aKey);
    // Deletes the key with every subkey and value.
    bool DeleteKey(const QString& aKey);
    QStringList GetKeyNames();

    bool ValueExists(const QString& aName);
    bool DeleteValue(const QString& aName);
    QStringList GetValueNames();
    TRegDataType GetDataType(const QString& aName);

    // A missing string reads as empty; a missing integer, Boolean or any value
    // of another type raises ERegistryException.
    QString ReadString(const QString& aName);
    int ReadInteger(const QString& aName);
    // A 32-bit integer, non-zero meaning true.
    bool ReadBool(const QString& aName);
    // A missing value reads as empty.
    QByteArray ReadBinaryData(const QString& aName);

    void WriteString(const QString& aName, const QString& aValue);
    void WriteExpandString(const QString& aName, const QString& aValue);
    void WriteInteger(const QString& aName, int aValue);
    void WriteBool(const QString& aName, bool aValue);
    void WriteBinaryData(const QString& aName, const QByteArray& aValue);

    // The writes between StartUpdate and CommitUpdate reach the store together,
    // with one sync, or not at all: a failure, RollbackUpdate, the end of this
    // object or of the process before the commit leaves every value as it was.
    // Other processes wait for the commit to write.
    void StartUpdate();
    void CommitUpdate();
    void RollbackUpdate();
    bool InUpdate() const { return FInUpdate; }

    const QString& StoreFileName() const { return FStoreFileName; }

private:
    struct TStoredValue;

    SQLite::Database& Store();
    QString ResolvePath(const QString& aKey) const;
    bool KeyPathExists(const QString& aPath);
    bool ReadValue(const QString& aName, TStoredValue& aValue);
    void WriteValue(const QString& aName, TRegDataType aType, const QByteArray& aData,
                    qint64 aInteger);

    QString FStoreFileName;
    std::unique_ptr<SQLite::Database> FStore;
    // When the current wait for another process's write began.
    std::chrono::steady_clock::time_point FWaitStart;
    QString FCurrentPath;
    bool FKeyOpen = false;
    bool FReadOnly = false;
    bool FInUpdate = false;
};

// $XDG_CONFIG_HOME (else ~/.config) + "/Ostrel/registry.sqlite3".
QString GetRegistryStoreFileName();
