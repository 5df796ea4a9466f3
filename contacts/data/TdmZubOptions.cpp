/*
 * Holds four option records in memory and moves them between this object, a service reached
 * through QorOptions.dll, and an external editor program. The constructor fetches the records and
 * applies the stored skin; the destructor writes them back before dropping them. Errors in either
 * of those two steps are reported rather than thrown, so the object can exist with null records,
 * and path getters, skin refresh and saves test for that. The editor changes the stored options,
 * not this object, so each editing session ends with a full fetch.
 */
#include "TdmZubOptions.h"

#include "TQorApplication.h"
#include "TSkinDLL.h"
#include "TfrmShowError.h"
#include "uQorOptionsUtil.h"
#include "uZubUtil.h"

#include <QDir>
#include <QFileInfo>

TdmZubOptions* dmZubOptions = nullptr;

namespace
{
// Runs a handler as the class library runs event handlers: an error in it is
// shown by the handler of errors that nobody handles, and the caller goes on.
template <typename TFunction> void RunHandler(const char* aWhere, TFunction aFunction)
{
    // Both callers need this barrier: an exception leaving the constructor would undo the object,
    // and one leaving the destructor would end the process.
    try
    {
        aFunction();
    }
    catch (...)
    {
        TQorApplication::HandleException(QString::fromLatin1(aWhere), std::current_exception());
    }
}
} // namespace

TdmZubOptions::TdmZubOptions(const QString& aProgramDir, QObject* aParent)
    : QObject(aParent), FProgramDir(aProgramDir), ROChannel(QStringLiteral("QorOptions.dll")),
      RORemoteService(ROMessage, ROChannel)
{
    setObjectName(QStringLiteral("dmZubOptions"));
    // FProgramDir must end in a separator, because file names are appended to it directly:
    // "/opt/q/" gives "/opt/q/QorOptions.dll".
    ROChannel.SetFolder(FProgramDir);
    RORemoteService.SetServiceName(QStringLiteral("ZubOptionsService"));
    RunHandler("TdmZubOptions.DataModuleCreate", [this] { DataModuleCreate(); });
}

TdmZubOptions::~TdmZubOptions()
{
    RunHandler("TdmZubOptions.DataModuleDestroy", [this] { DataModuleDestroy(); });
}

std::shared_ptr<IGetAndSetData> TdmZubOptions::Options()
{
    // A new proxy for every call.
    return RORemoteService.QueryInterface<IGetAndSetData>();
}

void TdmZubOptions::MakeProgramDirCurrent() const
{
    if (QFileInfo(QDir::currentPath() + "/") != QFileInfo(FProgramDir))
        QDir::setCurrent(FProgramDir);
}

void TdmZubOptions::FetchAll()
{
    // All four or none: a failed fetch leaves the records as they were.
    auto common = Options()->GetCommon();
    auto cdr = Options()->GetCDR();
    auto asterisk = Options()->GetAsterisk();
    auto manager = Options()->GetManager();
    FCommon = std::move(common);
    FCDR = std::move(cdr);
    FAsterisk = std::move(asterisk);
    FManager = std::move(manager);
}

void TdmZubOptions::DataModuleCreate()
{
    // The order matters: the skin name comes from the fetched common record and its value from
    // FSkinList, so both must be filled before RefreshSkin. If FetchAll throws, the remaining
    // steps are skipped and the records stay null.
    MakeProgramDirCurrent();
    CheckRequiredFiles();
    FetchAll();
    FOnRefreshOptions = nullptr;
    FSkinList.clear();
    SkinDLL()->AssignSkinsToStringList(&FSkinList);
    RefreshSkin();
}

void TdmZubOptions::DataModuleDestroy()
{
    // Saving comes first because SaveAllOptions writes nothing once a record is null. Passing
    // false avoids a fetch and a call to FOnRefreshOptions during destruction.
    SaveAllOptions(false);
    FCommon.reset();
    FCDR.reset();
    FAsterisk.reset();
    FManager.reset();
    FSkinList.clear();
}

bool TdmZubOptions::CheckRequiredFiles()
{
    QStringList missing;
    for (const QString& file : {QStringLiteral("QorOptions.dll"),
                                QStringLiteral("QorOptionsView.exe"),
                                QStringLiteral("JexSkins.dll")})
    {
        const QFileInfo info(FProgramDir + file);
        // A directory bearing the name of a required file counts as missing. All names are
        // collected first, so one dialog reports them together, separated by commas.
        if (!info.exists() || info.isDir())
            missing << file;
    }
    if (missing.isEmpty())
        return true;
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Required files are missing"),
                    missing.join(','));
    TQorApplication::Terminate();
    return false;
}

QString TdmZubOptions::BackupPath() const
{
    // DataDir has to end in a separator: "/data/" gives "/data/backup/". Without a common record
    // the result is the relative path "backup/".
    return (FCommon ? FCommon->DataDir() : QString()) + "backup" + "/";
}

QString TdmZubOptions::ReportPath() const
{
    return (FCommon ? FCommon->DataDir() : QString()) + "reports" + "/";
}

QString TdmZubOptions::DefaultDBPath() const
{
    return GetDefaultDatabaseDir();
}

QString TdmZubOptions::DefaultDBName() const
{
    return GetDefaultDatabaseFileName();
}

QString TdmZubOptions::DefaultDBFullName() const
{
    return DefaultDBPath() + DefaultDBName();
}

QString TdmZubOptions::EmptyDBPath() const
{
    return GetEmptyDatabaseDir();
}

QString TdmZubOptions::EmptyDBName() const
{
    return GetEmptyDatabaseFileName();
}

QString TdmZubOptions::EmptyDBFullName() const
{
    return EmptyDBPath() + EmptyDBName();
}

void TdmZubOptions::RefreshOptions()
{
    // The handler runs only after all four records are replaced, so it can read the new values
    // from this object. A failed fetch throws past it and no notification is sent.
    FetchAll();
    if (FOnRefreshOptions)
        FOnRefreshOptions(this, FManager->CountryShortCode(), FManager->CountryCode(),
                          FManager->LocalPrefix());
}

// Unlike RefreshOptions, this does not call FOnRefreshOptions, so whoever listens there is not
// told of the new values.
void TdmZubOptions::RefreshOptionsSilent()
{
    MakeProgramDirCurrent();
    FetchAll();
}

void TdmZubOptions::SaveAllOptions(bool Reload)
{
    MakeProgramDirCurrent();
    // Records that were never fetched must not overwrite the stored ones.
    if (FCommon && FCDR && FAsterisk && FManager)
        Options()->SetAllData(FAsterisk.get(), FCDR.get(), FCommon.get(), FManager.get());
    if (Reload)
        RefreshOptions();
}

void TdmZubOptions::RefreshSkin()
{
    ApplySkin(FCommon ? FCommon->Skin() : QString(), FSkinList);
}

void TdmZubOptions::ApplySkin(const QString& aSkinName, const QStringList& aSkinList)
{
    for (const QString& line : aSkinList)
    {
        // Lines have the form name=value, split at the first '='. For "Blue=a=b" the index is 4,
        // the name "Blue" and the value "a=b". Lines without '=' are skipped, names match
        // regardless of case, and the first match wins. With no match, no skin is loaded.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (line.left(equals).compare(aSkinName, Qt::CaseInsensitive) == 0)
        {
            SkinDLL()->DoLoadSkin(aSkinName, line.mid(equals + 1));
            return;
        }
    }
}

void TdmZubOptions::RunOptionsEditor(const QString& aArguments)
{
    MakeProgramDirCurrent();
    // The editor's exit code does not matter: whatever it stored is read back.
    ExecAndWait(FProgramDir + "QorOptionsView.exe", aArguments);
    // The fetch must precede RefreshSkin, which reads the skin name from the common record.
    // FOnRefreshOptions therefore runs before the new skin is applied.
    RefreshOptions();
    RefreshSkin();
}

void TdmZubOptions::ShowContactOptions()
{
    RunOptionsEditor(QStringLiteral("common local countries searchbar"));
}

void TdmZubOptions::ShowReportsOptions()
{
    RunOptionsEditor(QStringLiteral("common local countries asterisk cdr dialplan"));
}

void TdmZubOptions::ShowOptions()
{
    RunOptionsEditor(QString());
}

void TdmZubOptions::ShowCustomOptions(const QString& aOptionsStr)
{
    RunOptionsEditor(aOptionsStr);
}

// Replaces this one record without calling FOnRefreshOptions. If the call throws, the assignment
// does not happen and the previous record stays.
void TdmZubOptions::RefreshCommon()
{
    FCommon = Options()->GetCommon();
}

void TdmZubOptions::RefreshCDR()
{
    FCDR = Options()->GetCDR();
}

void TdmZubOptions::RefreshAsterisk()
{
    FAsterisk = Options()->GetAsterisk();
}

void TdmZubOptions::RefreshManager()
{
    FManager = Options()->GetManager();
}

// Needs only its own record, whereas SaveAllOptions needs all four. A record that is null is
// silently not written.
void TdmZubOptions::SaveCommon()
{
    if (FCommon)
        Options()->SetCommon(FCommon.get());
}

void TdmZubOptions::SaveCDR()
{
    if (FCDR)
        Options()->SetCDR(FCDR.get());
}

void TdmZubOptions::SaveAsterisk()
{
    if (FAsterisk)
        Options()->SetAsterisk(FAsterisk.get());
}

void TdmZubOptions::SaveManager()
{
    if (FManager)
        Options()->SetManager(FManager.get());
}
