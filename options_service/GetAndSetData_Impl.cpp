#include "GetAndSetData_Impl.h"

#include "SpecialFolders.h"
#include "TROClassFactory.h"
#include "TRegistry.h"
#include "ZubOptionsLibrary_Invk.h"
#include "uDataProtection.h"
#include "uQorOptionsUtil.h"

#include <algorithm>
#include <span>
#include <variant>

namespace
{
const QString kOptionsKey = QStringLiteral("\\Software\\Ostrel\\Qor\\");
constexpr qint32 kMinPingInterval = 5000;

QString FolderCacheAppDir;
QString FolderCacheDataDir;

// The registry with the options key open; the key is created when missing.
class TOptionsKey
{
public:
    TOptionsKey()
    {
        if (!FRegistry.OpenKey(kOptionsKey, true))
            throw ERegistryException(
                QStringLiteral("The registry key %1 cannot be opened").arg(kOptionsKey));
    }
    TRegistry& operator*() { return FRegistry; }
    TRegistry* operator->() { return &FRegistry; }

private:
    TRegistry FRegistry;
};

// Passwords are stored sealed by the per-user data protection. A string value
// left in the clear by an earlier installation is still read as it is; a
// sealed value that does not open reads as the empty password.
QString ReadPassword(TRegistry& aRegistry, const QString& aName)
{
    if (!ValueOfType(aRegistry, aName, {rdBinary, rdString, rdExpandString}, QString()))
        return QString();
    if (aRegistry.GetDataType(aName) != rdBinary)
        return aRegistry.ReadString(aName);
    const QByteArray blob = aRegistry.ReadBinaryData(aName);
    if (blob.isEmpty())
        return QString();
    const std::optional<QByteArray> plain = UnprotectData(blob);
    return plain ? QString::fromUtf8(*plain) : QString();
}

void WritePassword(TRegistry& aRegistry, const QString& aName, const QString& aPassword)
{
    aRegistry.WriteBinaryData(aName, ProtectData(aPassword.toUtf8()));
}

// Reading with a default and writing, by the type of the element.
QString ReadDef(TRegistry& aKey, const QString& aName, const QString& aDefault)
{
    return ReadStringDef(aKey, aName, aDefault);
}
qint32 ReadDef(TRegistry& aKey, const QString& aName, qint32 aDefault)
{
    return ReadIntegerDef(aKey, aName, aDefault);
}
bool ReadDef(TRegistry& aKey, const QString& aName, bool aDefault)
{
    return ReadBoolDef(aKey, aName, aDefault);
}
void WriteValue(TRegistry& aKey, const QString& aName, const QString& aValue)
{
    aKey.WriteString(aName, aValue);
}
void WriteValue(TRegistry& aKey, const QString& aName, qint32 aValue)
{
    aKey.WriteInteger(aName, aValue);
}
void WriteValue(TRegistry& aKey, const QString& aName, bool aValue)
{
    aKey.WriteBool(aName, aValue);
}

// The kinds of stored value: each reads a value into its record element and
// writes the element back under the same value name.

// A text, integer or Boolean with the default read when the value is absent
// (a text also when it is empty).
template <class TRecord, class TArg> struct TStoredPlain
{
    TArg (TRecord::*Get)() const;
    void (TRecord::*Set)(TArg);
    std::decay_t<TArg> Default;

    void Read(TRegistry& aKey, const QString& aName, TRecord& aRecord) const
    {
        (aRecord.*Set)(ReadDef(aKey, aName, Default));
    }
    void Write(TRegistry& aKey, const QString& aName, const TRecord& aRecord) const
    {
        WriteValue(aKey, aName, (aRecord.*Get)());
    }
};

// Written for other programs to see, never read back: GetCommon computes it.
template <class TRecord> struct TComputedText
{
    const QString& (TRecord::*Get)() const;

    void Read(TRegistry&, const QString&, TRecord&) const {}
    void Write(TRegistry& aKey, const QString& aName, const TRecord& aRecord) const
    {
        aKey.WriteString(aName, (aRecord.*Get)());
    }
};

template <class TRecord> struct TStoredPassword
{
    const QString& (TRecord::*Get)() const;
    void (TRecord::*Set)(const QString&);

    void Read(TRegistry& aKey, const QString& aName, TRecord& aRecord) const
    {
        (aRecord.*Set)(ReadPassword(aKey, aName));
    }
    void Write(TRegistry& aKey, const QString& aName, const TRecord& aRecord) const
    {
        WritePassword(aKey, aName, (aRecord.*Get)());
    }
};

// One record element under its registry value name.
template <class TRecord> struct TStoredValue
{
    const char* Name;
    std::variant<TStoredPlain<TRecord, const QString&>, TStoredPlain<TRecord, qint32>,
                 TStoredPlain<TRecord, bool>, TComputedText<TRecord>, TStoredPassword<TRecord>>
        Kind;
};

// The stored values of each record, in the order they are written (a failing
// write leaves the values before it stored); reading goes the same way. One
// table serves both, so a value is read under the name it is written under.

const TStoredValue<TAsterisk> kAsteriskValues[] = {
    {"AsteriskLogin", TStoredPlain{&TAsterisk::Login, &TAsterisk::SetLogin, {}}},
    {"AsteriskPassword", TStoredPassword{&TAsterisk::Password, &TAsterisk::SetPassword}},
    {"HostIPAddress",
     TStoredPlain{&TAsterisk::HostIPAddress, &TAsterisk::SetHostIPAddress, "0.0.0.0"}},
    {"HostName", TStoredPlain{&TAsterisk::HostName, &TAsterisk::SetHostName, {}}},
    {"UseHostName", TStoredPlain{&TAsterisk::UseHostName, &TAsterisk::SetUseHostName, false}},
    {"ConnectOnStart",
     TStoredPlain{&TAsterisk::ConnectOnStart, &TAsterisk::SetConnectOnStart, false}},
};

const TStoredValue<TCDR> kCDRValues[] = {
    {"LocalCDRFile",
     TStoredPlain{&TCDR::LocalCDRFileName, &TCDR::SetLocalCDRFileName, "Master.csv"}},
    {"HostCDRDir", TStoredPlain{&TCDR::HostDir, &TCDR::SetHostDir, "/var/log/asterisk/cdr-csv/"}},
    {"HostCDRFile", TStoredPlain{&TCDR::HostFile, &TCDR::SetHostFile, "Master.csv"}},
    {"HostQueueDir",
     TStoredPlain{&TCDR::HostQueueDir, &TCDR::SetHostQueueDir, "/var/log/asterisk/"}},
    {"HostQueueFile", TStoredPlain{&TCDR::HostQueueFile, &TCDR::SetHostQueueFile, "queue_log"}},
    {"LastLine", TStoredPlain{&TCDR::LastLine, &TCDR::SetLastLine, 0}},
};

const TStoredValue<TCommon> kCommonValues[] = {
    {"AppDir", TComputedText{&TCommon::AppDir}},
    {"DataDir", TComputedText{&TCommon::DataDir}},
    {"Skin", TStoredPlain{&TCommon::Skin, &TCommon::SetSkin, "Blue"}},
    {"SaveConfiguration",
     TStoredPlain{&TCommon::SaveConfiguration, &TCommon::SetSaveConfiguration, true}},
    {"ApplicationDatabase",
     TStoredPlain{&TCommon::DatabaseName, &TCommon::SetDatabaseName, "qor.ABS"}},
};

const TStoredValue<TManager> kManagerValues[] = {
    {"ManagerLogin", TStoredPlain{&TManager::Login, &TManager::SetLogin, {}}},
    // The value name ends with a blank.
    {"ManagerPassword ", TStoredPassword{&TManager::Password, &TManager::SetPassword}},
    {"OutgoingContext",
     TStoredPlain{&TManager::OutgoingContext, &TManager::SetOutgoingContext, "outgoing"}},
    {"PhoneChannel",
     TStoredPlain{&TManager::DefaultPhoneChannel, &TManager::SetDefaultPhoneChannel, {}}},
    {"PhoneChannelsFileName", TStoredPlain{&TManager::PhoneChannelsFileName,
                                           &TManager::SetPhoneChannelsFileName, "phones.dat"}},
    {"OutgoingTimeout", TStoredPlain{&TManager::OutgoingTimeout, &TManager::SetOutgoingTimeout, 0}},
    {"OutgoingCallerID",
     TStoredPlain{&TManager::OutgoingCallerID, &TManager::SetOutgoingCallerID, {}}},
    {"OutgoingPriority",
     TStoredPlain{&TManager::OutgoingPriority, &TManager::SetOutgoingPriority, "1"}},
    {"PBXPrefix", TStoredPlain{&TManager::PBXPrefix, &TManager::SetPBXPrefix, {}}},
    {"LocalPrefix", TStoredPlain{&TManager::LocalPrefix, &TManager::SetLocalPrefix, {}}},
    {"InternationalPrefix",
     TStoredPlain{&TManager::InternationalPrefix, &TManager::SetInternationalPrefix, {}}},
    {"CountryCode", TStoredPlain{&TManager::CountryCode, &TManager::SetCountryCode, {}}},
    {"CountryShortCode",
     TStoredPlain{&TManager::CountryShortCode, &TManager::SetCountryShortCode, {}}},
    // Stored as given; the floor applies when reading.
    {"PingInterval", TStoredPlain{&TManager::PingInterval, &TManager::SetPingInterval, 60000}},
    {"TrunksFileName",
     TStoredPlain{&TManager::TrunksFileName, &TManager::SetTrunksFileName, "trunks.dat"}},
    {"HistoryFileName",
     TStoredPlain{&TManager::HistoryFileName, &TManager::SetHistoryFileName, "history.dat"}},
    {"ShowSearchBarOnStart",
     TStoredPlain{&TManager::ShowSearchBarOnStart, &TManager::SetShowSearchBarOnStart, false}},
};

template <class TRecord>
std::unique_ptr<TRecord> ReadRecord(TRegistry& aKey, std::span<const TStoredValue<TRecord>> aTable)
{
    auto result = std::make_unique<TRecord>();
    for (const TStoredValue<TRecord>& value : aTable)
        std::visit([&](const auto& aKind) { aKind.Read(aKey, value.Name, *result); }, value.Kind);
    return result;
}

template <class TRecord>
void WriteRecord(TRegistry& aKey, const TRecord& aRecord,
                 std::span<const TStoredValue<TRecord>> aTable)
{
    for (const TStoredValue<TRecord>& value : aTable)
        std::visit([&](const auto& aKind) { aKind.Write(aKey, value.Name, aRecord); }, value.Kind);
}

// The writes of one Set operation in one update of the key: a failure or a
// kill part-way leaves every value of the save as it was, never some old and
// some new, and the store is synced once.
template <class TWrites> void WriteAtOnce(TWrites aWrites)
{
    TOptionsKey key;
    key->StartUpdate();
    aWrites(*key);
    key->CommitUpdate();
}

template <class TRecord>
bool SetRecord(const TRecord* aRecord, std::span<const TStoredValue<TRecord>> aTable)
{
    if (!aRecord)
        return false;
    WriteAtOnce([&](TRegistry& aKey) { WriteRecord(aKey, *aRecord, aTable); });
    return true;
}

// Class factory "GetAndSetData"; the folder cache starts and ends empty with it.
struct TGetAndSetDataUnit
{
    TGetAndSetDataUnit() { ClearFolderCache(); }
    ~TGetAndSetDataUnit() { ClearFolderCache(); }
    TROClassFactory Factory{ZubOptionsLibrary::GetAndSetDataServiceName,
                            &CreateGetAndSetDataInstance,
                            std::make_unique<TGetAndSetData_Invoker>()};
};
const TGetAndSetDataUnit GetAndSetDataUnit;
} // namespace

void ClearFolderCache()
{
    FolderCacheAppDir.clear();
    FolderCacheDataDir.clear();
}

std::unique_ptr<TRORemoteDataModule> CreateGetAndSetDataInstance()
{
    return std::make_unique<TGetAndSetData>();
}

QDateTime TGetAndSetData::GetServerTime()
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<TAsterisk> TGetAndSetData::GetAsterisk()
{
    TOptionsKey key;
    return ReadRecord<TAsterisk>(*key, kAsteriskValues);
}

bool TGetAndSetData::SetAsterisk(const TAsterisk* aAsterisk)
{
    return SetRecord<TAsterisk>(aAsterisk, kAsteriskValues);
}

std::unique_ptr<TCDR> TGetAndSetData::GetCDR()
{
    TOptionsKey key;
    return ReadRecord<TCDR>(*key, kCDRValues);
}

bool TGetAndSetData::SetCDR(const TCDR* aCDR)
{
    return SetRecord<TCDR>(aCDR, kCDRValues);
}

std::unique_ptr<TCommon> TGetAndSetData::GetCommon()
{
    TOptionsKey key;
    if (FolderCacheAppDir.isEmpty())
        // The folder the programs run from: the library is loaded from it.
        // The installation folder under the program files ("/opt/Ostrel/Qor/")
        // was shown though the programs ran elsewhere.
        FolderCacheAppDir = GetProgramDir();
    if (FolderCacheDataDir.isEmpty())
        FolderCacheDataDir = GetDataDir();
    auto result = ReadRecord<TCommon>(*key, kCommonValues);
    result->SetAppDir(FolderCacheAppDir);
    result->SetDataDir(FolderCacheDataDir);
    return result;
}

bool TGetAndSetData::SetCommon(const TCommon* aCommon)
{
    return SetRecord<TCommon>(aCommon, kCommonValues);
}

std::unique_ptr<TManager> TGetAndSetData::GetManager()
{
    TOptionsKey key;
    auto result = ReadRecord<TManager>(*key, kManagerValues);
    result->SetPingInterval(std::max(kMinPingInterval, result->PingInterval()));
    return result;
}

bool TGetAndSetData::SetManager(const TManager* aManager)
{
    return SetRecord<TManager>(aManager, kManagerValues);
}

void TGetAndSetData::SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR,
                                const TCommon* aCommon, const TManager* aManager)
{
    // The editor's whole save in one update: every record new, or all as before.
    WriteAtOnce(
        [&](TRegistry& aKey)
        {
            if (aAsterisk)
                WriteRecord<TAsterisk>(aKey, *aAsterisk, kAsteriskValues);
            if (aCDR)
                WriteRecord<TCDR>(aKey, *aCDR, kCDRValues);
            if (aCommon)
                WriteRecord<TCommon>(aKey, *aCommon, kCommonValues);
            if (aManager)
                WriteRecord<TManager>(aKey, *aManager, kManagerValues);
        });
}
