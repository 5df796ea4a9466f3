#include "GetAndSetData_Impl.h"

#include "SpecialFolders.h"
#include "TROClassFactory.h"
#include "TRegistry.h"
#include "ZubOptionsLibrary_Invk.h"
#include "uDataProtection.h"
#include "uQorOptionsUtil.h"

#include <algorithm>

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
    if (!aRegistry.ValueExists(aName))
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
    auto result = std::make_unique<TAsterisk>();
    result->SetLogin(ReadStringDef(*key, "AsteriskLogin", QString()));
    result->SetPassword(ReadPassword(*key, "AsteriskPassword"));
    result->SetHostIPAddress(ReadStringDef(*key, "HostIPAddress", "0.0.0.0"));
    result->SetHostName(ReadStringDef(*key, "HostName", QString()));
    result->SetUseHostName(ReadBoolDef(*key, "UseHostName", false));
    result->SetConnectOnStart(ReadBoolDef(*key, "ConnectOnStart", false));
    return result;
}

bool TGetAndSetData::SetAsterisk(const TAsterisk* aAsterisk)
{
    if (!aAsterisk)
        return false;
    TOptionsKey key;
    key->WriteString("AsteriskLogin", aAsterisk->Login());
    WritePassword(*key, "AsteriskPassword", aAsterisk->Password());
    key->WriteString("HostIPAddress", aAsterisk->HostIPAddress());
    key->WriteString("HostName", aAsterisk->HostName());
    key->WriteBool("UseHostName", aAsterisk->UseHostName());
    key->WriteBool("ConnectOnStart", aAsterisk->ConnectOnStart());
    return true;
}

std::unique_ptr<TCDR> TGetAndSetData::GetCDR()
{
    TOptionsKey key;
    auto result = std::make_unique<TCDR>();
    result->SetHostDir(ReadStringDef(*key, "HostCDRDir", "/var/log/asterisk/cdr-csv/"));
    result->SetHostFile(ReadStringDef(*key, "HostCDRFile", "Master.csv"));
    result->SetLocalCDRFileName(ReadStringDef(*key, "LocalCDRFile", "Master.csv"));
    result->SetLastLine(ReadIntegerDef(*key, "LastLine", 0));
    result->SetHostQueueDir(ReadStringDef(*key, "HostQueueDir", "/var/log/asterisk/"));
    result->SetHostQueueFile(ReadStringDef(*key, "HostQueueFile", "queue_log"));
    return result;
}

bool TGetAndSetData::SetCDR(const TCDR* aCDR)
{
    if (!aCDR)
        return false;
    TOptionsKey key;
    key->WriteString("LocalCDRFile", aCDR->LocalCDRFileName());
    key->WriteString("HostCDRDir", aCDR->HostDir());
    key->WriteString("HostCDRFile", aCDR->HostFile());
    key->WriteString("HostQueueDir", aCDR->HostQueueDir());
    key->WriteString("HostQueueFile", aCDR->HostQueueFile());
    key->WriteInteger("LastLine", aCDR->LastLine());
    return true;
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
    auto result = std::make_unique<TCommon>();
    result->SetAppDir(FolderCacheAppDir);
    result->SetDataDir(FolderCacheDataDir);
    result->SetSaveConfiguration(ReadBoolDef(*key, "SaveConfiguration", true));
    result->SetSkin(ReadStringDef(*key, "Skin", "Blue"));
    result->SetDatabaseName(ReadStringDef(*key, "ApplicationDatabase", "qor.ABS"));
    return result;
}

bool TGetAndSetData::SetCommon(const TCommon* aCommon)
{
    if (!aCommon)
        return false;
    TOptionsKey key;
    key->WriteString("AppDir", aCommon->AppDir());
    key->WriteString("DataDir", aCommon->DataDir());
    key->WriteString("Skin", aCommon->Skin());
    key->WriteBool("SaveConfiguration", aCommon->SaveConfiguration());
    key->WriteString("ApplicationDatabase", aCommon->DatabaseName());
    return true;
}

std::unique_ptr<TManager> TGetAndSetData::GetManager()
{
    TOptionsKey key;
    auto result = std::make_unique<TManager>();
    result->SetLogin(ReadStringDef(*key, "ManagerLogin", QString()));
    // The value name ends with a blank.
    result->SetPassword(ReadPassword(*key, "ManagerPassword "));
    result->SetOutgoingContext(ReadStringDef(*key, "OutgoingContext", "outgoing"));
    result->SetDefaultPhoneChannel(ReadStringDef(*key, "PhoneChannel", QString()));
    result->SetPhoneChannelsFileName(ReadStringDef(*key, "PhoneChannelsFileName", "phones.dat"));
    result->SetOutgoingTimeout(ReadIntegerDef(*key, "OutgoingTimeout", 0));
    result->SetOutgoingCallerID(ReadStringDef(*key, "OutgoingCallerID", QString()));
    result->SetOutgoingPriority(ReadStringDef(*key, "OutgoingPriority", "1"));
    result->SetPBXPrefix(ReadStringDef(*key, "PBXPrefix", QString()));
    result->SetLocalPrefix(ReadStringDef(*key, "LocalPrefix", QString()));
    result->SetInternationalPrefix(ReadStringDef(*key, "InternationalPrefix", QString()));
    result->SetCountryCode(ReadStringDef(*key, "CountryCode", QString()));
    result->SetCountryShortCode(ReadStringDef(*key, "CountryShortCode", QString()));
    result->SetPingInterval(
        std::max(kMinPingInterval, ReadIntegerDef(*key, "PingInterval", 60000)));
    result->SetTrunksFileName(ReadStringDef(*key, "TrunksFileName", "trunks.dat"));
    result->SetHistoryFileName(ReadStringDef(*key, "HistoryFileName", "history.dat"));
    result->SetShowSearchBarOnStart(ReadBoolDef(*key, "ShowSearchBarOnStart", false));
    return result;
}

bool TGetAndSetData::SetManager(const TManager* aManager)
{
    if (!aManager)
        return false;
    TOptionsKey key;
    key->WriteString("ManagerLogin", aManager->Login());
    WritePassword(*key, "ManagerPassword ", aManager->Password());
    key->WriteString("OutgoingContext", aManager->OutgoingContext());
    key->WriteString("PhoneChannel", aManager->DefaultPhoneChannel());
    key->WriteString("PhoneChannelsFileName", aManager->PhoneChannelsFileName());
    key->WriteInteger("OutgoingTimeout", aManager->OutgoingTimeout());
    key->WriteString("OutgoingCallerID", aManager->OutgoingCallerID());
    key->WriteString("OutgoingPriority", aManager->OutgoingPriority());
    key->WriteString("PBXPrefix", aManager->PBXPrefix());
    key->WriteString("LocalPrefix", aManager->LocalPrefix());
    key->WriteString("InternationalPrefix", aManager->InternationalPrefix());
    key->WriteString("CountryCode", aManager->CountryCode());
    key->WriteString("CountryShortCode", aManager->CountryShortCode());
    // Stored as given; the floor applies when reading.
    key->WriteInteger("PingInterval", aManager->PingInterval());
    key->WriteString("TrunksFileName", aManager->TrunksFileName());
    key->WriteString("HistoryFileName", aManager->HistoryFileName());
    key->WriteBool("ShowSearchBarOnStart", aManager->ShowSearchBarOnStart());
    return true;
}

void TGetAndSetData::SetAllData(const TAsterisk* aAsterisk, const TCDR* aCDR,
                                const TCommon* aCommon, const TManager* aManager)
{
    SetAsterisk(aAsterisk);
    SetCDR(aCDR);
    SetCommon(aCommon);
    SetManager(aManager);
}
