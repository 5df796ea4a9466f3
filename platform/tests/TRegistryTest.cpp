/*
 * Drives TRegistry through its keys, values, updates and errors against an SQLite store inside a
 * temporary home. The fixture gives a test its own home and the path where the store should
 * appear. What one object writes is often read back through a second TRegistry, a plain SQLite
 * connection or the raw file bytes, because the point is what others see in the store and not what
 * the writer remembers. One test starts two writer processes on the same store and then checks the
 * values of both.
 */
#include "TRegistry.h"
#include "ERegistryException.h"
#include "TTempHome.h"
#include "uTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace
{
// A new fixture object is built for each test, so keys written by one test are not there for the
// next. Store() spells the path out by hand, which lets the first test compare it with what
// GetRegistryStoreFileName returns.
class RegistryTest : public ::testing::Test
{
protected:
    TTempHome FHome;
    QString Store() const { return FHome.ConfigHome() + "/Ostrel/registry.sqlite3"; }
};

} // namespace

TEST_F(RegistryTest, DefaultStoreLivesInTheUsersConfigFolder)
{
    EXPECT_EQ(GetRegistryStoreFileName(), Store());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
    registry.WriteInteger("X", 1);
    EXPECT_TRUE(QFile::exists(Store()));
}

TEST_F(RegistryTest, KeysAreCreatedOnlyWhenAskedAndMatchWithoutCase)
{
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("\\Software\\Ostrel\\Qor", false));
    EXPECT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
    // The path comes back without the leading and trailing backslashes that were passed in.
    EXPECT_EQ(registry.CurrentPath(), "Software\\Ostrel\\Qor");
    registry.CloseKey();
    // Only the deeper Qor key was asked for, so creating a key must also create the keys above it.
    EXPECT_TRUE(registry.KeyExists("\\software\\OSTREL"));
    EXPECT_TRUE(registry.OpenKey("\\SOFTWARE\\ostrel\\qor", false));
    // A relative key opens below the current one.
    EXPECT_TRUE(registry.OpenKey("Configuration\\frmContactView", true));
    // The path keeps the spelling used to open the key: the key was made as Software\Ostrel\Qor,
    // yet SOFTWARE\ostrel\qor is what shows here.
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\ostrel\\qor\\Configuration\\frmContactView");
    registry.CloseKey();
    registry.OpenKey("\\Software\\Ostrel\\Qor", false);
    // Only direct children are listed, so frmContactView, one level further down, must not appear.
    EXPECT_EQ(registry.GetKeyNames(), QStringList{"Configuration"});
}

TEST_F(RegistryTest, ValuesKeepTheirTypes)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor", true));
    // The three escaped bytes are the euro sign in UTF-8, so a store that lost or re-encoded
    // characters outside ASCII would fail the comparison below.
    registry.WriteString("Skin", QString::fromUtf8("Blüte \xe2\x82\xac"));
    registry.WriteInteger("LastLine", -7);
    registry.WriteBool("SaveConfiguration", true);
    // The length is given because the data starts with a zero byte; measured as a C string it
    // would be empty.
    registry.WriteBinaryData("Password", QByteArray("\x00\x01\xff", 3));
    registry.WriteString("Empty", "");

    // A second object does the reading, so the values must have left the one that wrote them.
    TRegistry other;
    ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    // Value names match without case too: "Skin" was written, "skin" is read.
    EXPECT_EQ(other.ReadString("skin"), QString::fromUtf8("Blüte \xe2\x82\xac"));
    EXPECT_EQ(other.ReadInteger("LastLine"), -7);
    EXPECT_TRUE(other.ReadBool("SaveConfiguration"));
    EXPECT_EQ(other.ReadBinaryData("Password"), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(other.ValueExists("Empty"));
    EXPECT_EQ(other.ReadString("Empty"), "");
    EXPECT_EQ(other.GetDataType("Skin"), rdString);
    EXPECT_EQ(other.GetDataType("LastLine"), rdInteger);
    // A bool has no type of its own and is kept as an integer, so the type query cannot tell the
    // two apart.
    EXPECT_EQ(other.GetDataType("SaveConfiguration"), rdInteger);
    EXPECT_EQ(other.GetDataType("Password"), rdBinary);
    EXPECT_EQ(other.GetDataType("Missing"), rdUnknown);
    // The names come back sorted, not in the order of writing, which began with Skin.
    EXPECT_EQ(other.GetValueNames(),
              (QStringList{"Empty", "LastLine", "Password", "SaveConfiguration", "Skin"}));
}

TEST_F(RegistryTest, ReadingTheWrongTypeRaisesTheRegistryError)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor", true));
    // The text looks like a number on purpose: reading it as an integer must still fail, because
    // types are not converted.
    registry.WriteString("Text", "12");
    registry.WriteInteger("Number", 12);
    registry.WriteBinaryData("Blob", "ab");

    EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(registry.ReadBool("Text"), ERegistryException);
    EXPECT_THROW(registry.ReadString("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadString("Blob"), ERegistryException);
    // EXPECT_THROW cannot look into the exception, so the call is repeated here for its message.
    // That it throws at all is already settled by the first check above.
    try
    {
        registry.ReadInteger("Text");
    }
    catch (const ERegistryException& error)
    {
        EXPECT_EQ(error.Message(), "Invalid data type for 'Text'");
    }
    // Missing values: a string reads empty, an integer cannot be read.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites)
{
    TRegistry registry;
    registry.OpenKey("\\Software\\Ostrel\\Qor", true);
    registry.WriteInteger("A", 1);
    // Opening the same key again on the same object replaces the write access it had with
    // read-only access.
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Ostrel\\Qor"));
    EXPECT_THROW(registry.WriteInteger("A", 2), ERegistryException);
    // A refused delete is reported by the return value, whereas a refused write throws.
    EXPECT_FALSE(registry.DeleteValue("A"));
    EXPECT_EQ(registry.ReadInteger("A"), 1);
}

TEST_F(RegistryTest, DeleteKeyTakesTheSubtreeButNotItsNeighbours)
{
    TRegistry registry;
    registry.OpenKey("\\Software\\Ostrel\\Qor\\Configuration\\frmSearch", true);
    registry.WriteBool("SearchBarOnTop", true);
    // Qor2 begins with the same letters as Qor. A delete that matched on the bare prefix, without
    // the separating backslash, would take this key as well.
    registry.OpenKey("\\Software\\Ostrel\\Qor2", true);
    registry.WriteInteger("Keep", 5);
    registry.CloseKey();

    EXPECT_TRUE(registry.DeleteKey("\\Software\\Ostrel\\Qor"));
    EXPECT_FALSE(registry.KeyExists("\\Software\\Ostrel\\Qor\\Configuration"));
    // The key is gone by now, and deleting a missing key returns false instead of throwing.
    EXPECT_FALSE(registry.DeleteKey("\\Software\\Ostrel\\Qor"));
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor2", false));
    EXPECT_EQ(registry.ReadInteger("Keep"), 5);
    // Values of a deleted key do not come back with the key.
    registry.OpenKey("\\Software\\Ostrel\\Qor\\Configuration\\frmSearch", true);
    EXPECT_FALSE(registry.ValueExists("SearchBarOnTop"));
}

TEST_F(RegistryTest, WritingIntoAKeyDeletedMeanwhileFails)
{
    TRegistry writer;
    TRegistry remover;
    // The writer keeps this key as its current one while the other object removes it. The write
    // must then fail and not bring the key back or leave a value without a key.
    writer.OpenKey("\\Software\\Gone", true);
    remover.DeleteKey("\\Software\\Gone");
    EXPECT_THROW(writer.WriteInteger("X", 1), ERegistryException);
}

TEST_F(RegistryTest, AnUnreadableStoreIsReportedAndLeftAlone)
{
    // Make puts an unusable file at the given path; Name labels the case in failure messages.
    struct TCase
    {
        const char* Name;
        std::function<void(const QString&)> Make;
    };
    const TCase cases[] = {
        {"garbage",
         [](const QString& aFile)
         {
             QFile file(aFile);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         }},
        {"foreign database",
         [](const QString& aFile)
         {
             // This is a valid SQLite database, but its only table is not one of the registry's.
             // It must be refused, not extended with the registry's own tables. The connection
             // closes when the lambda ends, before the file's bytes are taken.
             SQLite::Database db(aFile.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE other(a)");
         }},
    };
    for (const TCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.Name);
        // Clears the file of the case before. In the first round there is nothing to remove, and
        // the false result does not matter.
        QFile::remove(Store());
        QDir().mkpath(FHome.ConfigHome() + "/Ostrel");
        testCase.Make(Store());
        const QByteArray before = FileBytes(Store());
        // A failed ASSERT inside Make leaves only the lambda, so this check is what stops the test
        // when no file was written.
        ASSERT_FALSE(before.isEmpty());
        TRegistry registry;
        try
        {
            // Asking for creation is the harder case: even then the registry must throw and may
            // not replace or initialise the file.
            registry.OpenKey("\\Software", true);
            ADD_FAILURE() << "no error";
        }
        catch (const ERegistryException& error)
        {
            EXPECT_TRUE(error.Message().contains(Store())) << error.what();
        }
        // Comparing all bytes, not just the size, shows that the failed open wrote nothing into
        // the file.
        EXPECT_EQ(FileBytes(Store()), before);
    }

    // Now a folder takes the store's name, which SQLite cannot open as a file. The error must also
    // come from a plain query made without opening a key first.
    QFile::remove(Store());
    QDir().mkpath(Store());
    TRegistry registry;
    EXPECT_THROW(registry.ValueExists("X"), ERegistryException);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kCount = 150;
    QProcess first;
    QProcess second;
    // Both processes start before either is waited for, so that their writes can overlap and
    // compete for the store's lock.
    first.start(REGISTRY_WRITER, {Store(), "A", QString::number(kCount)});
    second.start(REGISTRY_WRITER, {Store(), "B", QString::number(kCount)});
    // The limit is in milliseconds, two minutes for each process.
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    TRegistry registry;
    for (const QString writer : {"A", "B"})
    {
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\" + writer, false));
        // Each index leaves one Int and one Str value, so 150 rounds make 300 names in each
        // writer's own key.
        EXPECT_EQ(registry.GetValueNames().size(), 2 * kCount);
        for (int i = 0; i < kCount; ++i)
        {
            EXPECT_EQ(registry.ReadInteger(QString("Int%1").arg(i)), i);
            EXPECT_EQ(registry.ReadString(QString("Str%1").arg(i)),
                      QString("%1-%2").arg(writer).arg(i));
        }
    }
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\Shared", false));
    const QString last = registry.ReadString("Last");
    // Either process may have written last, so both letters are accepted. What counts is that the
    // value is whole: 200 times one letter, with no mixture of the two.
    EXPECT_TRUE(last == QString(200, 'A') || last == QString(200, 'B'));
}

TEST_F(RegistryTest, AReaderInTheMiddleOfItsReadDoesNotHoldUpAWrite)
{
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("\\Software\\Ostrel\\Qor", true));
    writer.WriteInteger("LastLine", 1);

    // Another program in the middle of reading the store.
    SQLite::Database reader(Store().toStdString(), SQLite::OPEN_READONLY);
    // SQLite begins such a transaction without a snapshot; the first read takes it. The SELECT
    // below must therefore run before the writer goes on, or the reader would be holding nothing.
    SQLite::Transaction reading(reader);
    EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM reg_values").getInt(), 1);

    // With a rollback journal the open read would block this commit. With write-ahead logging the
    // writer appends to the log and does not wait for the reader.
    writer.WriteInteger("LastLine", 2);
    writer.WriteString("HostFile", "Master.csv");
    // The reader keeps the view it started with; the writer's values are stored.
    EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM reg_values").getInt(), 1);
    EXPECT_EQ(writer.ReadInteger("LastLine"), 2);
    // The WAL setting is kept in the database file, so a fresh connection reports it as well.
    EXPECT_EQ(SQLite::Database(Store().toStdString()).execAndGet("PRAGMA journal_mode").getString(),
              "wal");
}

TEST_F(RegistryTest, AnUpdateStoresAllItsWritesOrNone)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor", true));
    registry.WriteString("HostName", "old");
    registry.WriteInteger("PingInterval", 1);
    // Opened before the update begins, so this object must neither be blocked by the pending
    // writes nor see them early.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\Software\\Ostrel\\Qor", false));

    registry.StartUpdate();
    EXPECT_TRUE(registry.InUpdate());
    registry.WriteString("HostName", "new");
    registry.WriteInteger("PingInterval", 2);
    // Creating a key belongs to the update like any value. The key opened becomes the current one,
    // so Flag lands in Sub.
    ASSERT_TRUE(registry.OpenKey("Sub", true));
    registry.WriteBool("Flag", true);
    // Another program sees nothing of it until the commit.
    EXPECT_EQ(other.ReadString("HostName"), "old");
    EXPECT_FALSE(other.KeyExists("\\Software\\Ostrel\\Qor\\Sub"));
    registry.CommitUpdate();
    EXPECT_FALSE(registry.InUpdate());
    EXPECT_EQ(other.ReadString("HostName"), "new");
    EXPECT_EQ(other.ReadInteger("PingInterval"), 2);

    // Rolled back, and dropped with the object that began it.
    for (const bool explicitly : {true, false})
    {
        // The first round rolls back by call. The second leaves the block with the update still
        // open, so the destructor has to drop it.
        SCOPED_TRACE(explicitly);
        {
            TRegistry writer;
            ASSERT_TRUE(writer.OpenKey("\\Software\\Ostrel\\Qor", false));
            writer.StartUpdate();
            writer.WriteString("HostName", "lost");
            // A deletion must be undone as well: PingInterval has to read 2 again afterwards.
            writer.DeleteValue("PingInterval");
            if (explicitly)
            {
                writer.RollbackUpdate();
                // After the rollback the object is still usable on its key and reads the stored
                // value, not its own discarded one.
                EXPECT_EQ(writer.ReadString("HostName"), "new");
            }
        }
        // Checked outside the inner block, once the writer has been destroyed in both rounds.
        EXPECT_EQ(other.ReadString("HostName"), "new");
        EXPECT_EQ(other.ReadInteger("PingInterval"), 2);
    }
}
