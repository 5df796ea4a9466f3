// The options library as the programs use it: loaded by the in-process
// channel from the program folder (QOR_BIN_DIR in the tests) and called
// through the proxies.
#include "EROException.h"
#include "OptionsTestValues.h"
#include "SpecialFolders.h"
#include "TOptionResets.h"
#include "TROBinMessage.h"
#include "TRODLLChannel.h"
#include "TRORemoteService.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "TestBinDir.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uDLLEntryPoints.h"
#include "uMessageBlock.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
const QString kKey = QStringLiteral("\\Software\\Ostrel\\Qor\\");
const QString kDLLName = QStringLiteral("QorOptions.dll");

QString BinDir()
{
    return TestBinDir();
}

// The test framework builds a new fixture for each test, so each one starts with its own home,
// registry object, message and channel.
class QorOptionsLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(BinDir().isEmpty()) << "the program folder is not known";
        // Must come before the first call through a proxy, because that call makes the channel
        // load the library from this folder.
        FChannel.SetFolder(BinDir());
    }

    // Each call returns a new proxy, but they all work on FMessage and FChannel.
    std::shared_ptr<IGetAndSetData> Data() { return FService.QueryInterface<IGetAndSetData>(); }

    TRegistry& Key()
    {
        // Passing true creates the key if it is absent, so a test that asks whether the key exists
        // must use FRegistry directly.
        FRegistry.OpenKey(kKey, true);
        return FRegistry;
    }

    // Declared first, so the library is unloaded before the home goes.
    TTempHome FHome;
    // The test's own view of the store, used to check what the library wrote and to plant values
    // for it to read.
    TRegistry FRegistry;
    TROBinMessage FMessage;
    TRODLLChannel FChannel{kDLLName};
    // Proxies from this service refer to the message and channel above, so both are declared
    // earlier and outlive it.
    TRORemoteService FService{FMessage, FChannel};
};
} // namespace

TEST_F(QorOptionsLibraryTest, ANewUserGetsTheDefaultsAndTheKeyIsCreated)
{
    // Asked before any call to the library and without Key(), which would create the key itself.
    EXPECT_FALSE(FRegistry.KeyExists(kKey));
    const auto common = Data()->GetCommon();
    ASSERT_TRUE(common);
    // The folder the program runs from.
    EXPECT_EQ(common->AppDir(), GetProgramDir());
    EXPECT_EQ(common->DataDir(), GetDataDir());
    EXPECT_TRUE(common->SaveConfiguration());
    EXPECT_EQ(common->Skin(), "Blue");
    EXPECT_EQ(common->DatabaseName(), "qor.ABS");

    const auto manager = Data()->GetManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->OutgoingContext(), "outgoing");
    EXPECT_EQ(manager->PhoneChannelsFileName(), "phones.dat");
    EXPECT_EQ(manager->OutgoingPriority(), "1");
    EXPECT_EQ(manager->PingInterval(), 60000);
    EXPECT_EQ(manager->TrunksFileName(), "trunks.dat");
    EXPECT_EQ(manager->HistoryFileName(), "history.dat");
    EXPECT_EQ(manager->Login(), "");
    EXPECT_EQ(manager->Password(), "");
    EXPECT_EQ(manager->CountryCode(), "");
    EXPECT_FALSE(manager->ShowSearchBarOnStart());

    EXPECT_TRUE(FRegistry.KeyExists(kKey));
    // The defaults above are supplied while reading and aren't written back: the key now exists
    // but holds no values.
    EXPECT_TRUE(Key().GetValueNames().isEmpty());
}

TEST_F(QorOptionsLibraryTest, SetAllDataThenGetGivesBackWhatWasSet)
{
    const TOptionsTestValues values = MakeTestValues("A");
    Data()->SetAllData(&values.Asterisk, &values.CDR, &values.Common, &values.Manager);
    // One proxy serves all four reads, while the save above went through another, so the values
    // can't come from the state of a single proxy.
    const auto data = Data();
    EXPECT_EQ(DiffAsterisk(values.Asterisk, *data->GetAsterisk()), QStringList());
    EXPECT_EQ(DiffCDR(values.CDR, *data->GetCDR()), QStringList());
    EXPECT_EQ(DiffCommon(values.Common, *data->GetCommon()), QStringList());
    EXPECT_EQ(DiffManager(values.Manager, *data->GetManager()), QStringList());

    // Integers travel with their sign.
    TCDR cdr;
    cdr.SetLastLine(-1);
    EXPECT_TRUE(data->SetCDR(&cdr));
    EXPECT_EQ(data->GetCDR()->LastLine(), -1);
}

TEST_F(QorOptionsLibraryTest, AStoredPingIntervalOf1000ReadsAs5000)
{
    TManager manager;
    manager.SetPingInterval(1000);
    EXPECT_TRUE(Data()->SetManager(&manager));
    // The limit is applied on reading, not on saving: 1000 goes into the store unchanged and comes
    // out as 5000.
    EXPECT_EQ(Key().ReadInteger("PingInterval"), 1000);
    EXPECT_EQ(Data()->GetManager()->PingInterval(), 5000);
}

TEST_F(QorOptionsLibraryTest, TheManagerPasswordValueNameEndsWithABlank)
{
    TManager manager;
    manager.SetPassword("manager secret");
    ASSERT_TRUE(Data()->SetManager(&manager));
    // The blank is part of the stored name. Trimming it in the library would make passwords that
    // are already saved unreadable.
    EXPECT_TRUE(Key().ValueExists("ManagerPassword "));
    EXPECT_FALSE(Key().ValueExists("ManagerPassword"));

    // A decoy under the name without the blank, which the read must ignore.
    Key().WriteString("ManagerPassword", "not this one");
    EXPECT_EQ(Data()->GetManager()->Password(), "manager secret");
    // The library itself saves this value as binary data, but a plain string under the same name
    // must still be read as it stands.
    Key().WriteString("ManagerPassword ", "clear from an old install");
    EXPECT_EQ(Data()->GetManager()->Password(), "clear from an old install");
}

TEST_F(QorOptionsLibraryTest, PasswordsAreNeverStoredInTheClear)
{
    TOptionsTestValues values = MakeTestValues("P");
    // The é takes two bytes in UTF-8 and one unit in UTF-16, so the searches below look for
    // different byte patterns: 19 bytes and 34 bytes.
    values.Asterisk.SetPassword(QString::fromUtf8("Astérisk-Sécret-1"));
    values.Manager.SetPassword("Manager-Secret-2");
    Data()->SetAllData(&values.Asterisk, &values.CDR, &values.Common, &values.Manager);
    // Shows that the stored form can be turned back into the password, so the search below isn't
    // passing merely because nothing was saved.
    EXPECT_EQ(Data()->GetAsterisk()->Password(), values.Asterisk.Password());
    EXPECT_EQ(Data()->GetManager()->Password(), values.Manager.Password());

    EXPECT_EQ(Key().GetDataType("AsteriskPassword"), rdBinary);
    EXPECT_EQ(Key().GetDataType("ManagerPassword "), rdBinary);
    // Nowhere in the user's configuration files, in any encoding we write.
    FRegistry.CloseKey();
    QDirIterator files(FHome.ConfigHome(), QDir::Files, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext())
    {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Looks for each password as UTF-8 and as UTF-16 in the machine's byte order, where size()
        // * 2 is the length in bytes.
        for (const QString& secret : {values.Asterisk.Password(), values.Manager.Password()})
        {
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.fileName().toStdString();
            EXPECT_FALSE(bytes.contains(
                QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)))
                << file.fileName().toStdString();
        }
        ++checked;
    }
    // Without this count the test would pass on an empty folder, as the loop would check nothing.
    EXPECT_GE(checked, 2); // the store and the key
}

TEST_F(QorOptionsLibraryTest, SumWrapsInTwosComplement)
{
    const auto service = FService.QueryInterface<IZubOptionsService>();
    // The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 doesn't fit an int.
    // Adding 1 to the highest value must give the lowest, and the last check goes the other way.
    EXPECT_EQ(service->Sum(2147483647, 1), -2147483647 - 1);
    EXPECT_EQ(service->Sum(-2, -3), -5);
    EXPECT_EQ(service->Sum(-2147483647 - 1, -1), 2147483647);
}

TEST_F(QorOptionsLibraryTest, BothServicesTellTheTime)
{
    // The second of slack on each side leaves room for a time that loses its fraction on the way
    // through the message.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime options = Data()->GetServerTime();
    const QDateTime service = FService.QueryInterface<IZubOptionsService>()->GetServerTime();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_TRUE(before <= options && options <= after)
        << options.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(before <= service && service <= after)
        << service.toString(Qt::ISODate).toStdString();
}

TEST_F(QorOptionsLibraryTest, AStoreErrorFailsTheCallWithTheRegistryError)
{
    // Another file where the store should be.
    const QString store = GetRegistryStoreFileName();
    // Opening a file for writing doesn't create its folder, and a new home may not have it yet.
    QDir().mkpath(QFileInfo(store).absolutePath());
    {
        // The inner block closes the file, so all 4096 bytes are on disk before the library opens
        // it.
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    try
    {
        Data()->GetManager();
        FAIL() << "GetManager succeeded";
    }
    catch (const EROException& error)
    {
        // The class name of the library's exception is carried as text inside EROException, so the
        // caller can tell the kind of error without catching the original type.
        EXPECT_EQ(error.ServerClassName(), "ERegistryException");
        EXPECT_TRUE(error.Message().contains(store)) << error.Message().toStdString();
    }
    // The channel and message serve the next call.
    ASSERT_TRUE(QFile::remove(store));
    // With the bad file gone, the same proxy objects' message and channel work again and the
    // default is returned.
    EXPECT_EQ(Data()->GetManager()->PingInterval(), 60000);
}

TEST_F(QorOptionsLibraryTest, AValueOfTheWrongTypeReadsAsItsDefaultAndTheProgramHearsOfIt)
{
    // The collector is shared by the whole process, so entries left by earlier tests would spoil
    // the count below.
    TOptionResets::Clear();
    Key().WriteString("PingInterval", "fast");
    // Both reads meet the text "fast" where a number belongs and fall back to 60000, yet only one
    // report is expected for the two.
    EXPECT_EQ(Data()->GetManager()->PingInterval(), 60000);
    EXPECT_EQ(Data()->GetManager()->PingInterval(), 60000);
    // The library found it with its own copy of the collector; the program's
    // copy gives it, once.
    const QList<TOptionResets::TReset> resets = TOptionResets::Take();
    // Stops the test here if the list is empty, before resets[0] is used.
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0].Name, "PingInterval");
    EXPECT_EQ(resets[0].Found, "text");
    EXPECT_EQ(resets[0].Default, "60000");
}

TEST_F(QorOptionsLibraryTest, EachQueryGivesANewProxyOnTheSameMessageAndChannel)
{
    const auto first = FService.QueryInterface<IGetAndSetData>();
    const auto second = FService.QueryInterface<IGetAndSetData>();
    EXPECT_NE(first.get(), second.get());
    for (const auto& data : {first, second})
    {
        // The interface doesn't expose the message and channel, so the proxy behind it is reached
        // by a cast that gives null if the object is of another kind.
        auto* proxy = dynamic_cast<TROProxy*>(data.get());
        ASSERT_TRUE(proxy);
        EXPECT_EQ(&proxy->Message(), &FMessage);
        EXPECT_EQ(&proxy->Channel(), &FChannel);
    }
    EXPECT_EQ(first->GetCommon()->Skin(), second->GetCommon()->Skin());
}

TEST_F(QorOptionsLibraryTest, TheLibraryIsLoadedFromTheChannelFolderUntilTheChannelGoes)
{
    const QByteArray path = QFile::encodeName(BinDir() + "/" + kDLLName);
    auto loaded = [&path]
    {
        // RTLD_NOLOAD returns a handle only if the library is already loaded, but it also adds a
        // reference. Without the dlclose the probe itself would keep the library in memory and the
        // last check would fail.
        void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    {
        // Uses its own channel so that the block's end destroys it. FChannel must stay unused in
        // this test, because it would hold the library loaded past that point.
        TROBinMessage message;
        TRODLLChannel channel(kDLLName);
        channel.SetFolder(BinDir());
        // Setting the folder loads nothing; the call to Sum does.
        EXPECT_FALSE(channel.Loaded());
        TRORemoteService service(message, channel);
        service.QueryInterface<IZubOptionsService>()->Sum(1, 2);
        EXPECT_TRUE(channel.Loaded());
        EXPECT_FALSE(channel.EventsSupported());
        EXPECT_TRUE(loaded());
    }
    EXPECT_FALSE(loaded());
}

TEST_F(QorOptionsLibraryTest, AMissingLibraryIsAnErrorTheCallerSees)
{
    QTemporaryDir empty;
    FChannel.SetFolder(empty.path());
    // Not found in the current folder either, though it lies there.
    const QString previous = QDir::currentPath();
    // Puts the library within reach of a search by bare name, so the test fails if the channel
    // falls back to the current folder.
    ASSERT_TRUE(QDir::setCurrent(BinDir()));
    try
    {
        Data()->GetCommon();
        // ADD_FAILURE carries on where FAIL would return, so the current folder, which belongs to
        // the whole process, is still restored below.
        ADD_FAILURE() << "the library was found";
    }
    catch (const EROException& error)
    {
        EXPECT_TRUE(error.Message().contains(empty.path() + "/" + kDLLName))
            << error.Message().toStdString();
    }
    QDir::setCurrent(previous);

    // The folder is right in both cases, so it is the name that is refused: one contains a path,
    // the other is empty.
    for (const QString& name : {QString("../bin/QorOptions.dll"), QString()})
    {
        TRODLLChannel channel(name);
        channel.SetFolder(BinDir());
        EXPECT_THROW(channel.Load(), EROException) << name.toStdString();
    }
    // Here the name is right and the folder is relative, which is refused as well.
    TRODLLChannel relative(kDLLName);
    relative.SetFolder("bin");
    EXPECT_THROW(relative.Load(), EROException);
}

TEST_F(QorOptionsLibraryTest, TheEventHandlerEntriesRegisterNothing)
{
    // Opens the library directly, without a channel, to reach its exported functions by name.
    void* handle = dlopen(QFile::encodeName(BinDir() + "/" + kDLLName).constData(), RTLD_NOW);
    ASSERT_TRUE(handle) << dlerror();
    auto registerHandler =
        reinterpret_cast<TDLLRegisterEventHandler>(dlsym(handle, kDLLRegisterEventHandlerName));
    auto unregisterHandler =
        reinterpret_cast<TDLLUnRegisterEventHandler>(dlsym(handle, kDLLUnRegisterEventHandlerName));
    ASSERT_TRUE(registerHandler && unregisterHandler);
    const TGUID client{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    int handler = 0;
    // False is expected with and without a handler, so the refusal doesn't depend on the pointer.
    EXPECT_FALSE(registerHandler(&client, nullptr));
    EXPECT_FALSE(registerHandler(&client, &handler));
    // The client was never registered, and the call must simply return. The function pointers are
    // valid only until the dlclose that follows.
    unregisterHandler(&client);
    dlclose(handle);
}

TEST_F(QorOptionsLibraryTest, TheLibraryCarriesItsServiceDescription)
{
    const QByteArray rodl = FChannel.ReadResource("RCDATA", "RODLFILE");
    QXmlStreamReader xml(rodl);
    QStringList structs;
    QStringList operations;
    QString library;
    QString currentStruct;
    QStringList elements;
    std::map<QString, QStringList> structElements;
    while (!xml.atEnd())
    {
        // Only opening tags carry the names wanted here; text, comments and closing tags are
        // skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.attributes().value("Name").toString();
        if (xml.name() == QLatin1String("Library"))
        {
            library = name;
            EXPECT_EQ(xml.attributes().value("UID"),
                      ZubOptionsLibrary::LibraryUID.toString(QUuid::WithBraces).toUpper());
            EXPECT_EQ(xml.attributes().value("Version"), QLatin1String("3.0"));
        }
        else if (xml.name() == QLatin1String("Operation"))
            operations << name;
        else if (xml.name() == QLatin1String("Struct"))
            currentStruct = name;
        else if (xml.name() == QLatin1String("Element"))
            structElements[currentStruct] << name;
    }
    // A parse error also ends the loop, so it is checked before the lists, which would then be
    // incomplete.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(library, "ZubOptionsLibrary");
    // Operations of both services are collected into one list in document order, which is why
    // GetServerTime appears twice.
    EXPECT_EQ(operations, QStringList({"Sum", "GetServerTime", "GetServerTime", "GetAsterisk",
                                       "SetAsterisk", "GetCDR", "SetCDR", "GetCommon", "SetCommon",
                                       "GetManager", "SetManager", "SetAllData"}));
    // An element found before any struct would be filed under an empty name and raise this count
    // to 5.
    EXPECT_EQ(structElements.size(), 4u);
    // The records carry the elements of the description, sorted as the message sorts them.
    auto sorted = [](QStringList aNames)
    {
        // Ignoring case matters: DatabaseName comes before DataDir because b precedes d, while a
        // case-sensitive sort would put the capital D first.
        std::stable_sort(aNames.begin(), aNames.end(),
                         [](const QString& a, const QString& b)
                         { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return aNames;
    };
    auto order = [](const TROComplexType& aRecord)
    {
        QStringList names;
        for (const QString& name : aRecord.MessageElementOrder())
            names << name;
        return names;
    };
    // Compares names and order at once, so an element that is missing, extra or renamed on either
    // side fails the test. The records are built empty, as only their element names are read.
    EXPECT_EQ(sorted(structElements["TCommon"]), order(TCommon()));
    EXPECT_EQ(sorted(structElements["TCDR"]), order(TCDR()));
    EXPECT_EQ(sorted(structElements["TManager"]), order(TManager()));
    EXPECT_EQ(sorted(structElements["TAsterisk"]), order(TAsterisk()));
}
