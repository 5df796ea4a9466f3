#include "TABSReadBatch.h"
#include "TABSTable.h"
#include "TABSTransaction.h"
#include "TTestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
// Another program's connection to the same file, which waits for no lock.
class TOtherProgram
{
public:
    explicit TOtherProgram(const QString& aFile)
    {
        sqlite3_open(aFile.toUtf8().constData(), &FHandle);
    }
    ~TOtherProgram() { sqlite3_close(FHandle); }
    int Exec(const char* aSql) { return sqlite3_exec(FHandle, aSql, nullptr, nullptr, nullptr); }

private:
    sqlite3* FHandle = nullptr;
};

class ReadBatchTest : public ::testing::Test
{
protected:
    ReadBatchTest()
    {
        FDb.Execute("INSERT INTO contacts (name, lastname) VALUES ('Mia', 'Berg'), "
                    "('Anna', 'Smith')");
        FContacts.SetTableName("contacts");
        FContacts.SetIndexName("IDX_CONTACTS_NAME_LASTNAME");
        FContacts.SetRowsOnDemand(true);
        FContacts.Open();
    }
    QStringList ReadAll()
    {
        QStringList names;
        for (int row = 0; row < FContacts.RecordCount(); ++row)
            names << FContacts.PeekValues(row, {FContacts.FieldByName("lastname").Index()})
                         .value(0)
                         .toString();
        return names;
    }

    TTestDatabase FDb;
    TABSTable FContacts{&FDb.Database()};
};
} // namespace

// The reads of a batch hold the file's read lock until it ends: another
// program reads meanwhile, its commit waits, and goes through after.
TEST_F(ReadBatchTest, ReadsShareOneLockThatEndsWithTheBatch)
{
    TOtherProgram other(FDb.FileName());
    {
        TABSReadBatch batch(FDb.Database());
        EXPECT_EQ(ReadAll(), (QStringList{"Smith", "Berg"}));
        EXPECT_TRUE(FDb.Database().InTransaction());
        EXPECT_EQ(other.Exec("SELECT count(*) FROM contacts"), SQLITE_OK);
        EXPECT_EQ(other.Exec("UPDATE contacts SET lastname = 'Grey' WHERE name = 'Mia'"),
                  SQLITE_BUSY);
    }
    EXPECT_FALSE(FDb.Database().InTransaction());
    EXPECT_EQ(other.Exec("UPDATE contacts SET lastname = 'Grey' WHERE name = 'Mia'"), SQLITE_OK);
    EXPECT_EQ(ReadAll(), (QStringList{"Smith", "Grey"}));
}

// Inside the caller's transaction the batch leaves it alone: what the
// transaction wrote stays to be committed or rolled back by the caller.
TEST_F(ReadBatchTest, InsideATransactionItLeavesItToTheCaller)
{
    TABSTransaction transaction(FDb.Database());
    FDb.Execute("UPDATE contacts SET lastname = 'Grey' WHERE name = 'Mia'");
    {
        TABSReadBatch batch(FDb.Database());
        EXPECT_EQ(ReadAll(), (QStringList{"Smith", "Grey"}));
    }
    EXPECT_TRUE(FDb.Database().InTransaction());
    transaction.Rollback();
    EXPECT_EQ(ReadAll(), (QStringList{"Smith", "Berg"}));
}

TEST_F(ReadBatchTest, AClosedDatabaseMakesNoBatch)
{
    FDb.Database().Close();
    EXPECT_NO_THROW(TABSReadBatch batch(FDb.Database()));
    EXPECT_FALSE(FDb.Database().InTransaction());
}
