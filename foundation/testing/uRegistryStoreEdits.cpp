/*
 * Changes a registry store file directly through SQLite, so that tests can set up contents of
 * their choice.
 */
#include "uRegistryStoreEdits.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

void ExecInStore(const QString& aStore, const std::string& aSql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(aStore.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, aSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void SetStoredType(const QString& aStore, const QString& aName, int aType)
{
    QString name = aName;
    // Quotes are doubled for the SQL literal: a'b becomes a''b. The name goes in last, so a %1
    // inside it stays as it is.
    ExecInStore(aStore, QStringLiteral("UPDATE reg_values SET type=%1 WHERE name='%2'")
                            .arg(aType)
                            .arg(name.replace('\'', QStringLiteral("''")))
                            .toStdString());
}
