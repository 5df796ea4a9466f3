/*
 * Tests the storing and reading of options by calling the service object directly, without proxies
 * or messages. A second registry object looks at the same key, so a test can plant raw values or
 * check what was really written. Each test runs in its own temporary home, with the process-wide
 * folder cache and list of resets cleared before and after. The Diff functions compare two
 * records, and an empty list means that they are equal. The last tests make a save fail or kill a
 * child process in the middle of one, and then check that the old values are still whole.
 */
#include "GetAndSetData_Impl.h"
#include "OptionsTestValues.h"
#include "SpecialFolders.h"
#include "TOptionResets.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "uDataProtection.h"
#include "uQorOptionsUtil.h"
#include "uRegistryStoreEdits.h"

#include <QDir>
#include <climits>
#include <csignal>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// The raw tests and the service have to mean the same key, so this path must follow the one the
// service uses.
const QString kKey = QStringLiteral("\\Software\\Ostrel\\Qor\\");

class GetAndSetDataTest : public ::testing::Test
{
protected:
    // The folder cache and the resets live outside the fixture and would otherwise carry over from
    // an earlier test in the same process.
    void SetUp() override
    {
        ClearFolderCache();
        TOptionResets::Clear();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed. Clearing here keeps the folders of this
        // temporary home from reaching a test that uses another fixture.
        ClearFolderCache();
        TOptionResets::Clear();
    }

    // The options key as another program would see it.
    TRegistry& Key()
    {
        // The second argument lets a missing key be created. Tests on the absence of the key
        // therefore ask FRegistry.KeyExists and do not come through here.
        FRegistry.OpenKey(kKey, true);
        return FRegistry;
    }

    // Declared first, so the temporary home is in place before the service and the registry object
    // are built, and is removed after both are gone.
    TTempHome FHome;
    TGetAndSetData FService;
    TRegistry FRegistry;
};
} // namespace

// Reads the four records in an untouched home, which fixes the default of each element.
TEST_F(GetAndSetDataTest, ANewUserGetsTheDefaultsAndAnEmptyKey)
{
    EXPECT_FALSE(FRegistry.KeyExists(kKey));

    const auto common = FService.GetCommon();
    // The folder the program runs from.
    EXPECT_EQ(common->AppDir(), GetProgramDir());
    EXPECT_EQ(common->DataDir(), GetDataDir());
    EXPECT_TRUE(common->SaveConfiguration());
    EXPECT_EQ(common->Skin(), "Blue");
    EXPECT_EQ(common->DatabaseName(), "qor.ABS");

    const auto manager = FService.GetManager();
    EXPECT_EQ(manager->Login(), "");
    EXPECT_EQ(manager->Password(), "");
    EXPECT_EQ(manager->OutgoingContext(), "outgoing");
    EXPECT_EQ(manager->DefaultPhoneChannel(), "");
    EXPECT_EQ(manager->PhoneChannelsFileName(), "phones.dat");
    EXPECT_EQ(manager->OutgoingTimeout(), 0);
    EXPECT_EQ(manager->OutgoingCallerID(), "");
    EXPECT_EQ(manager->OutgoingPriority(), "1");
    EXPECT_EQ(manager->PBXPrefix(), "");
    EXPECT_EQ(manager->LocalPrefix(), "");
    EXPECT_EQ(manager->InternationalPrefix(), "");
    EXPECT_EQ(manager->CountryCode(), "");
    EXPECT_EQ(manager->CountryShortCode(), "");
    // The default for an absent value. The floor of 5000 checked by PingIntervalTest is a separate
    // rule for values that are stored.
    EXPECT_EQ(manager->PingInterval(), 60000);
    EXPECT_EQ(manager->TrunksFileName(), "trunks.dat");
    EXPECT_EQ(manager->HistoryFileName(), "history.dat");
    EXPECT_FALSE(manager->ShowSearchBarOnStart());

    const auto cdr = FService.GetCDR();
    EXPECT_EQ(cdr->HostDir(), "/var/log/asterisk/cdr-csv/");
    EXPECT_EQ(cdr->HostFile(), "Master.csv");
    EXPECT_EQ(cdr->LocalCDRFileName(), "Master.csv");
    EXPECT_EQ(cdr->LastLine(), 0);
    EXPECT_EQ(cdr->HostQueueDir(), "/var/log/asterisk/");
    EXPECT_EQ(cdr->HostQueueFile(), "queue_log");

    const auto asterisk = FService.GetAsterisk();
    EXPECT_EQ(asterisk->Login(), "");
    EXPECT_EQ(asterisk->Password(), "");
    EXPECT_EQ(asterisk->HostIPAddress(), "0.0.0.0");
    EXPECT_EQ(asterisk->HostName(), "");
    EXPECT_FALSE(asterisk->UseHostName());
    EXPECT_FALSE(asterisk->ConnectOnStart());

    // Reading creates the key but stores no defaults in it, so a default that changes later still
    // reaches users who never saved.
    EXPECT_TRUE(FRegistry.KeyExists(kKey));
    EXPECT_TRUE(Key().GetValueNames().isEmpty());
}

// An empty text counts as absent and gives way to the default, while 0, -1 and a single blank are
// real values and are kept.
TEST_F(GetAndSetDataTest, StoredValuesWinOverDefaultsExceptEmptyStrings)
{
    Key().WriteString("Skin", "");
    Key().WriteString("ApplicationDatabase", "");
    Key().WriteInteger("SaveConfiguration", 0);
    // One blank is not empty, and it must come back untrimmed.
    Key().WriteString("HostName", " ");
    // Unlike PingInterval, LastLine has no lower limit on reading.
    Key().WriteInteger("LastLine", -1);
    const auto common = FService.GetCommon();
    EXPECT_EQ(common->Skin(), "Blue");
    EXPECT_EQ(common->DatabaseName(), "qor.ABS");
    EXPECT_FALSE(common->SaveConfiguration());
    EXPECT_EQ(FService.GetAsterisk()->HostName(), " ");
    EXPECT_EQ(FService.GetCDR()->LastLine(), -1);
}

// One row of the ping table: Stored is empty when the value is never written, and Read is what
// GetManager must then answer.
struct TPingCase
{
    const char* Name;
    std::optional<int> Stored;
    int Read;
};

// Deriving from the fixture gives each row a fresh home, so no row sees the interval stored by
// another.
class PingIntervalTest : public GetAndSetDataTest, public ::testing::WithParamInterface<TPingCase>
{
};

// A stored 4999 reads as 5000 and 5001 reads as 5001, but an absent value reads as 60000: the
// default is not the floor.
TEST_P(PingIntervalTest, ReadsWithAFloorOf5000)
{
    // The absent case must skip SetManager altogether, because saving a record would store its
    // interval of 0.
    if (GetParam().Stored)
    {
        TManager manager;
        manager.SetPingInterval(*GetParam().Stored);
        ASSERT_TRUE(FService.SetManager(&manager));
        // Stored as given; only reading applies the floor.
        EXPECT_EQ(Key().ReadInteger("PingInterval"), *GetParam().Stored);
    }
    EXPECT_EQ(FService.GetManager()->PingInterval(), GetParam().Read);
}

// The empty first argument leaves out the name prefix of the suite. The lambda names each case
// after its row, so the names must be unique and free of blanks. INT_MIN covers the lowest value
// the type can hold.
INSTANTIATE_TEST_SUITE_P(
    , PingIntervalTest,
    ::testing::Values(TPingCase{"Absent", std::nullopt, 60000}, TPingCase{"Zero", 0, 5000},
                      TPingCase{"Negative", -1, 5000}, TPingCase{"JustBelow", 4999, 5000},
                      TPingCase{"AtFloor", 5000, 5000}, TPingCase{"Above", 5001, 5001},
                      TPingCase{"Lowest", INT_MIN, 5000}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// A round trip alone cannot show a wrong value name when Get and Set share the mistake; the next
// test looks at the raw names for that.
TEST_F(GetAndSetDataTest, SetThenGetGivesBackEveryValue)
{
    const TOptionsTestValues values = MakeTestValues("A");
    EXPECT_TRUE(FService.SetAsterisk(&values.Asterisk));
    EXPECT_TRUE(FService.SetCDR(&values.CDR));
    EXPECT_TRUE(FService.SetCommon(&values.Common));
    EXPECT_TRUE(FService.SetManager(&values.Manager));
    EXPECT_EQ(DiffAsterisk(values.Asterisk, *FService.GetAsterisk()), QStringList());
    EXPECT_EQ(DiffCDR(values.CDR, *FService.GetCDR()), QStringList());
    EXPECT_EQ(DiffCommon(values.Common, *FService.GetCommon()), QStringList());
    EXPECT_EQ(DiffManager(values.Manager, *FService.GetManager()), QStringList());
}

TEST_F(GetAndSetDataTest, EveryElementIsStoredUnderItsOwnValueName)
{
    TOptionsTestValues values = MakeTestValues("N");
    // Two different texts, so that folders stored under each other's names would be noticed.
    values.Common.SetAppDir("app/");
    values.Common.SetDataDir("data/");
    FService.SetAllData(&values.Asterisk, &values.CDR, &values.Common, &values.Manager);

    const TAsterisk& a = values.Asterisk;
    const TCDR& c = values.CDR;
    const TCommon& o = values.Common;
    const TManager& m = values.Manager;
    // Pairs the name in the store with the value expected there. The names often differ from the
    // element names: HostDir is stored as "HostCDRDir" and DefaultPhoneChannel as "PhoneChannel".
    const std::vector<std::pair<QString, QString>> texts = {
        {"AsteriskLogin", a.Login()},
        {"HostIPAddress", a.HostIPAddress()},
        {"HostName", a.HostName()},
        {"HostCDRDir", c.HostDir()},
        {"HostCDRFile", c.HostFile()},
        {"LocalCDRFile", c.LocalCDRFileName()},
        {"HostQueueDir", c.HostQueueDir()},
        {"HostQueueFile", c.HostQueueFile()},
        {"AppDir", o.AppDir()},
        {"DataDir", o.DataDir()},
        {"Skin", o.Skin()},
        {"ApplicationDatabase", o.DatabaseName()},
        {"ManagerLogin", m.Login()},
        {"OutgoingContext", m.OutgoingContext()},
        {"PhoneChannel", m.DefaultPhoneChannel()},
        {"PhoneChannelsFileName", m.PhoneChannelsFileName()},
        {"OutgoingCallerID", m.OutgoingCallerID()},
        {"OutgoingPriority", m.OutgoingPriority()},
        {"PBXPrefix", m.PBXPrefix()},
        {"LocalPrefix", m.LocalPrefix()},
        {"InternationalPrefix", m.InternationalPrefix()},
        {"CountryCode", m.CountryCode()},
        {"CountryShortCode", m.CountryShortCode()},
        {"TrunksFileName", m.TrunksFileName()},
        {"HistoryFileName", m.HistoryFileName()}};
    // Flags are stored as numbers, so true is compared as 1 and false as 0.
    const std::vector<std::pair<QString, int>> numbers = {
        {"UseHostName", a.UseHostName()},
        {"ConnectOnStart", a.ConnectOnStart()},
        {"LastLine", c.LastLine()},
        {"SaveConfiguration", o.SaveConfiguration()},
        {"OutgoingTimeout", m.OutgoingTimeout()},
        {"PingInterval", m.PingInterval()},
        {"ShowSearchBarOnStart", m.ShowSearchBarOnStart()}};
    // The blank at the end of "ManagerPassword " belongs to the name. The passwords are kept apart
    // because their stored bytes are sealed and cannot be compared with the clear text.
    const QStringList passwords = {"AsteriskPassword", "ManagerPassword "};

    QStringList expectedNames = passwords;
    for (const auto& [name, value] : texts)
    {
        EXPECT_EQ(Key().ReadString(name), value) << name.toStdString();
        expectedNames << name;
    }
    for (const auto& [name, value] : numbers)
    {
        EXPECT_EQ(Key().ReadInteger(name), value) << name.toStdString();
        expectedNames << name;
    }
    for (const QString& name : passwords)
        EXPECT_EQ(Key().GetDataType(name), rdBinary) << name.toStdString();

    // Nothing else is written: a value read under another name would show here.
    QStringList stored = Key().GetValueNames();
    // Both lists are sorted, so the comparison depends on the set of names and not on the order in
    // which the store lists them.
    stored.sort();
    expectedNames.sort();
    EXPECT_EQ(stored, expectedNames);
}

// Saving writes the two folders, but reading ignores them and works them out anew, so a stored
// "X:/" never reaches the caller.
TEST_F(GetAndSetDataTest, TheFoldersAreComputedNotRead)
{
    TCommon common;
    common.SetAppDir("X:/");
    common.SetDataDir("Y:/");
    ASSERT_TRUE(FService.SetCommon(&common));
    EXPECT_EQ(Key().ReadString("AppDir"), "X:/");
    EXPECT_EQ(FService.GetCommon()->AppDir(), GetProgramDir());
    EXPECT_EQ(FService.GetCommon()->DataDir(), GetDataDir());
}

TEST_F(GetAndSetDataTest, TheFoldersAreCachedWhileTheLibraryIsLoaded)
{
    const QString first = FService.GetCommon()->DataDir();
    // Switches to a second home while the folder of the first is cached; the next read must still
    // give the first.
    TTempHome otherHome;
    EXPECT_EQ(FService.GetCommon()->DataDir(), first);
    ClearFolderCache();
    EXPECT_EQ(FService.GetCommon()->DataDir(), GetDataDir());
    // Shows that the two homes really have different folders. Without it, the cache check above
    // could pass with no cache at all.
    EXPECT_NE(GetDataDir(), first);
}

TEST_F(GetAndSetDataTest, TheManagerPasswordLivesUnderTheNameWithTheTrailingBlank)
{
    TManager manager;
    manager.SetPassword("right");
    ASSERT_TRUE(FService.SetManager(&manager));
    // A decoy under the name without the blank: it must not be read in place of the real password,
    // nor be changed by the second save.
    Key().WriteString("ManagerPassword", "wrong");
    EXPECT_EQ(Key().GetDataType("ManagerPassword "), rdBinary);
    EXPECT_EQ(FService.GetManager()->Password(), "right");
    ASSERT_TRUE(FService.SetManager(&manager));
    EXPECT_EQ(Key().ReadString("ManagerPassword"), "wrong");
}

TEST_F(GetAndSetDataTest, AClearPasswordIsReadAndProtectedAtTheNextWrite)
{
    // Both passwords are planted as plain text, which the service must still accept on reading.
    Key().WriteString("AsteriskPassword", "from an old install");
    Key().WriteString("ManagerPassword ", "old manager");
    auto asterisk = FService.GetAsterisk();
    auto manager = FService.GetManager();
    EXPECT_EQ(asterisk->Password(), "from an old install");
    EXPECT_EQ(manager->Password(), "old manager");

    // Saves what was just read. The two null records are left out, so the rewriting of the
    // passwords is the part under test.
    FService.SetAllData(asterisk.get(), nullptr, nullptr, manager.get());
    for (const char* name : {"AsteriskPassword", "ManagerPassword "})
    {
        EXPECT_EQ(Key().GetDataType(name), rdBinary) << name;
        // Both clear passwords contain "old", so this one search would find either of them in the
        // stored bytes.
        EXPECT_FALSE(Key().ReadBinaryData(name).contains("old")) << name;
    }
    EXPECT_EQ(FService.GetAsterisk()->Password(), "from an old install");
    EXPECT_EQ(FService.GetManager()->Password(), "old manager");
}

TEST_F(GetAndSetDataTest, APasswordThatDoesNotOpenReadsEmpty)
{
    // The first value holds bytes that were never sealed and the second holds no bytes. Both must
    // read as an empty password and not raise an exception.
    Key().WriteBinaryData("AsteriskPassword", QByteArray("not sealed by us"));
    Key().WriteBinaryData("ManagerPassword ", QByteArray());
    EXPECT_EQ(FService.GetAsterisk()->Password(), "");
    EXPECT_EQ(FService.GetManager()->Password(), "");
}

TEST_F(GetAndSetDataTest, AMissingRecordWritesNothing)
{
    EXPECT_FALSE(FService.SetAsterisk(nullptr));
    EXPECT_FALSE(FService.SetCDR(nullptr));
    EXPECT_FALSE(FService.SetCommon(nullptr));
    EXPECT_FALSE(FService.SetManager(nullptr));
    // Refusing a null record must not even create the key, so the service has to test for null
    // before it opens the key for writing.
    EXPECT_FALSE(FRegistry.KeyExists(kKey));

    const TOptionsTestValues values = MakeTestValues("B");
    // In the joint save a missing record is skipped and the other three are still stored.
    FService.SetAllData(&values.Asterisk, nullptr, &values.Common, &values.Manager);
    EXPECT_EQ(DiffAsterisk(values.Asterisk, *FService.GetAsterisk()), QStringList());
    EXPECT_EQ(DiffCommon(values.Common, *FService.GetCommon()), QStringList());
    EXPECT_EQ(DiffManager(values.Manager, *FService.GetManager()), QStringList());
    for (const char* name :
         {"LocalCDRFile", "HostCDRDir", "HostCDRFile", "HostQueueDir", "HostQueueFile", "LastLine"})
        EXPECT_FALSE(Key().ValueExists(name)) << name;
}

namespace
{
// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture local variables.
QStringList Warnings;
void KeepWarning(QtMsgType aType, const QMessageLogContext&, const QString& aText)
{
    // Messages of other kinds are dropped while this handler is installed.
    if (aType == QtWarningMsg)
        Warnings << aText;
}
} // namespace

// Plants five values of the wrong type and a good one, reads them with one warning each, and then
// checks that saving the records puts the right types back.
TEST_F(GetAndSetDataTest, AValueOfTheWrongTypeReadsAsItsDefaultAndIsMendedAtTheNextSave)
{
    // Text that is not wholly a number must not be read as far as its digits go.
    Key().WriteString("PingInterval", "60000x");
    Key().WriteString("ShowSearchBarOnStart", "yes");
    Key().WriteInteger("Skin", 1);
    Key().WriteInteger("AsteriskPassword", 7);
    Key().WriteInteger("LastLine", 12);
    // A type this store does not know.
    SetStoredType(FRegistry.StoreFileName(), "LastLine", 99);
    // A good value beside the bad ones, to show that one wrong type does not reset the rest of its
    // record.
    Key().WriteString("HostName", "pbx");

    Warnings.clear();
    // The earlier handler is kept so that it can be put back before the checks begin; a check that
    // ends the test early then cannot leave KeepWarning installed.
    const QtMessageHandler previous = qInstallMessageHandler(&KeepWarning);
    const auto manager = FService.GetManager();
    const auto common = FService.GetCommon();
    const auto asterisk = FService.GetAsterisk();
    const auto cdr = FService.GetCDR();
    // Read again, as a refresh does: no value is named twice.
    FService.GetManager();
    FService.GetAsterisk();
    qInstallMessageHandler(previous);

    EXPECT_EQ(manager->PingInterval(), 60000);
    EXPECT_FALSE(manager->ShowSearchBarOnStart());
    EXPECT_EQ(common->Skin(), "Blue");
    EXPECT_EQ(asterisk->Password(), "");
    EXPECT_EQ(asterisk->HostName(), "pbx");
    EXPECT_EQ(cdr->LastLine(), 0);
    // Each reset value is named once, with the default it took.
    ASSERT_EQ(Warnings.size(), 5) << Warnings.join('\n').toStdString();
    // The warnings come in the order of the reads above: manager, common, asterisk, cdr.
    // Reordering those calls would change these positions.
    EXPECT_TRUE(Warnings[0].contains("'PingInterval' holds text")) << Warnings[0].toStdString();
    EXPECT_TRUE(Warnings[0].contains("'60000'"));
    EXPECT_TRUE(Warnings[1].contains("'ShowSearchBarOnStart'"));
    EXPECT_TRUE(Warnings[2].contains("'Skin' holds a number"));
    EXPECT_TRUE(Warnings[2].contains("'Blue'"));
    EXPECT_TRUE(Warnings[3].contains("'AsteriskPassword'"));
    EXPECT_TRUE(Warnings[4].contains("'LastLine' holds a value of an unknown type"));
    // The same five are kept for the program to show.
    QStringList reset;
    // The reset names have to match the order of the warnings too, so the program can show the
    // user the same list.
    for (const TOptionResets::TReset& value : TOptionResets::Take())
        reset << value.Name;
    EXPECT_EQ(reset, (QStringList{"PingInterval", "ShowSearchBarOnStart", "Skin",
                                  "AsteriskPassword", "LastLine"}));

    // The records now hold the defaults, so saving them replaces each wrong type with the proper
    // one.
    FService.SetAllData(asterisk.get(), cdr.get(), common.get(), manager.get());
    EXPECT_EQ(Key().GetDataType("PingInterval"), rdInteger);
    EXPECT_EQ(Key().ReadInteger("PingInterval"), 60000);
    EXPECT_EQ(Key().GetDataType("ShowSearchBarOnStart"), rdInteger);
    EXPECT_EQ(Key().ReadString("Skin"), "Blue");
    EXPECT_EQ(Key().GetDataType("AsteriskPassword"), rdBinary);
    EXPECT_EQ(Key().ReadInteger("LastLine"), 0);
}

TEST_F(GetAndSetDataTest, AFailingWriteLeavesTheWholeSaveAsItWas)
{
    // The password cannot be sealed when the key file is a folder.
    ASSERT_TRUE(QDir().mkpath(GetUserKeyFileName()));
    // With a folder where the key file belongs, the failure comes from sealing a password, after
    // other values of the record have been written.
    const TOptionsTestValues values = MakeTestValues("C");
    EXPECT_THROW(
        FService.SetAllData(&values.Asterisk, &values.CDR, &values.Common, &values.Manager),
        EDataProtectionException);
    // The single Set operation must also let the exception through and not turn it into a false
    // answer.
    EXPECT_THROW(FService.SetAsterisk(&values.Asterisk), EDataProtectionException);
    // Not even "AsteriskLogin", written before the failing password.
    EXPECT_EQ(Key().GetValueNames(), QStringList());
}

namespace
{
// A process killed in the middle of a save. The store gets a trigger that
// calls qor_test_kill when the value aName is written; only the child
// registers that function, with every connection it opens, and it kills the
// child there, part-way through the save.
void KillThisProcess(sqlite3_context*, int, sqlite3_value**)
{
    // SIGKILL cannot be caught, so no destructor or rollback code runs in the child. Undoing the
    // half-finished save is left to SQLite when the store is next used.
    std::raise(SIGKILL);
}

// Has the form SQLite expects of an extension entry point. The result code is handed back, so if
// registering fails, opening the connection fails as well.
int RegisterKill(sqlite3* aDb, char**, const sqlite3_api_routines*)
{
    return sqlite3_create_function(aDb, "qor_test_kill", 0, SQLITE_UTF8, nullptr, &KillThisProcess,
                                   nullptr, nullptr);
}

// Drops the earlier trigger first, so a second call moves the killing point to another value.
void KillWhenWriting(const QString& aStore, const char* aName)
{
    // The trigger is saved in the store, but the function it calls is known only in the child. The
    // parent may go on reading; an insert of that value by the parent would fail. BEFORE INSERT
    // fires ahead of the row, so values written earlier in the save are in place and this one is
    // not.
    ExecInStore(aStore, std::string("DROP TRIGGER IF EXISTS kill_on_write; CREATE TRIGGER "
                                    "kill_on_write BEFORE INSERT ON reg_values WHEN NEW.name = '") +
                            aName + "' BEGIN SELECT qor_test_kill(); END");
}

// Runs aSave in a child process; true when the child was killed in it.
template <class TSave> bool KilledDuring(TSave aSave)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // Must come before aSave, since an automatic extension is applied only to connections
        // opened afterwards. The cast is required by the SQLite function's parameter type.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterKill));
        // An exception must not escape, or the child would carry on inside the test framework as a
        // second copy of the test run. It ends in a normal exit, which the parent reports as
        // false.
        try
        {
            aSave();
        }
        catch (...)
        {
        }
        // Leaves at once, without the exit handlers and static destructors that belong to the
        // parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit or another signal gives false, so the callers' ASSERT_TRUE also proves that
    // the trigger was reached.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
} // namespace

TEST_F(GetAndSetDataTest, ASaveKilledPartWayLeavesEveryValueOld)
{
    const TOptionsTestValues before = MakeTestValues("A");
    const TOptionsTestValues after = MakeTestValues("B");
    // The old values are stored before a trigger exists. The two sets differ, so a mixture of old
    // and new would show.
    FService.SetAllData(&before.Asterisk, &before.CDR, &before.Common, &before.Manager);

    // Killed after the first value of the record.
    KillWhenWriting(FRegistry.StoreFileName(), "AsteriskPassword");
    // The save is done by a service object made in the child, not by the parent's FService,
    // because the killing function exists only on connections opened after the fork.
    ASSERT_TRUE(KilledDuring([&] { TGetAndSetData().SetAsterisk(&after.Asterisk); }));
    EXPECT_EQ(DiffAsterisk(before.Asterisk, *FService.GetAsterisk()), QStringList());

    // Killed in the last record of the editor's save: the first three are old too.
    KillWhenWriting(FRegistry.StoreFileName(), "ManagerLogin");
    ASSERT_TRUE(KilledDuring(
        [&] {
            TGetAndSetData().SetAllData(&after.Asterisk, &after.CDR, &after.Common, &after.Manager);
        }));
    // By the time the child dies, the first three records have been written. Finding their old
    // values shows that the save is committed as a whole and not record by record.
    EXPECT_EQ(DiffAsterisk(before.Asterisk, *FService.GetAsterisk()), QStringList());
    EXPECT_EQ(DiffCDR(before.CDR, *FService.GetCDR()), QStringList());
    EXPECT_EQ(DiffCommon(before.Common, *FService.GetCommon()), QStringList());
    EXPECT_EQ(DiffManager(before.Manager, *FService.GetManager()), QStringList());
}
