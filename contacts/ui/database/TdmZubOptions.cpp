/*
 * Holds the option records, the skin list and the refresh handler, and moves settings between the
 * options library, the program and the external editor. Construction fetches the records and
 * applies the skin; destruction writes them back. In between, RunOptionsEditor waits for the
 * editor and then reads everything again. RefreshOptions is the path that informs the handler,
 * while RefreshOptionsSilent fetches without doing so.
 */
#include "TdmZubOptions.h"

#include "TQorApplication.h"
#include "TSkinDLL.h"
#include "TfrmShowError.h"
#include "uQorOptionsUtil.h"
#include "uZubUtil.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// Runs a handler as the class library runs event handlers: an error in it is
// shown by the handler of errors that nobody handles, and the caller goes on.
template <typename TFunction> void RunHandler(const char* aWhere, TFunction aFunction)
{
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

// FOptions is built from FProgramDir, so that member must stay declared before it. An error in
// DataModuleCreate is reported and does not leave the constructor; the object then exists with the
// steps done so far.
TdmZubOptions::TdmZubOptions(const QString& aProgramDir, QObject* aParent)
    : QObject(aParent), FProgramDir(aProgramDir), FOptions(FProgramDir)
{
    setObjectName(QStringLiteral("dmZubOptions"));
    RunHandler("TdmZubOptions.DataModuleCreate", [this] { DataModuleCreate(); });
}

// A destructor must not let an exception out, which would end the program, so a failed save is
// reported here instead.
TdmZubOptions::~TdmZubOptions()
{
    RunHandler("TdmZubOptions.DataModuleDestroy", [this] { DataModuleDestroy(); });
}

void TdmZubOptions::MakeProgramDirCurrent() const
{
    // The slash is added because FProgramDir ends with a separator and currentPath normally does
    // not. The directory is changed only when the two differ.
    if (QFileInfo(QDir::currentPath() + "/") != QFileInfo(FProgramDir))
        QDir::setCurrent(FProgramDir);
}

// The order matters at the end: RefreshSkin takes the skin's name from the fetched common record
// and looks it up in FSkinList, so both must be filled first.
void TdmZubOptions::DataModuleCreate()
{
    MakeProgramDirCurrent();
    CheckRequiredFiles();
    FOptions.FetchAll();
    FOnRefreshOptions = nullptr;
    FSkinList.clear();
    SkinDLL()->AssignSkinsToStringList(&FSkinList);
    RefreshSkin();
}

void TdmZubOptions::DataModuleDestroy()
{
    // Saved before the records are released, and without a reload, so the refresh handler is not
    // called from the destructor.
    SaveAllOptions(false);
    FOptions.ReleaseAll();
    FSkinList.clear();
}

// Collects the missing names first, so one dialog lists them together. A folder bearing a required
// name counts as missing.
bool TdmZubOptions::CheckRequiredFiles()
{
    QStringList missing;
    for (const QString& file :
         {QStringLiteral("QorOptions.dll"), QStringLiteral("QorOptionsView.exe"),
          QStringLiteral("JexSkins.dll")})
    {
        const QFileInfo info(FProgramDir + file);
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

// DataDir must end with a separator: "C:/data/" gives "C:/data/backup/". Without a common record
// the result is the relative "backup/".
QString TdmZubOptions::BackupPath() const
{
    return (Common() ? Common()->DataDir() : QString()) + "backup" + "/";
}

QString TdmZubOptions::ReportPath() const
{
    return (Common() ? Common()->DataDir() : QString()) + "reports" + "/";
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
    FOptions.FetchAll();
    // Calling an empty std::function throws, hence the test. The arguments are read after the
    // fetch, so the handler gets the new values.
    if (FOnRefreshOptions)
        FOnRefreshOptions(this, Manager()->CountryShortCode(), Manager()->CountryCode(),
                          Manager()->LocalPrefix());
}

void TdmZubOptions::RefreshOptionsSilent()
{
    MakeProgramDirCurrent();
    FOptions.FetchAll();
}

void TdmZubOptions::SaveAllOptions(bool Reload)
{
    MakeProgramDirCurrent();
    FOptions.SaveAll();
    if (Reload)
        RefreshOptions();
}

void TdmZubOptions::RefreshSkin()
{
    ApplySkin(Common() ? Common()->Skin() : QString(), FSkinList);
}

// Each line reads name=value and is split at its first equals sign, so "Blue=a=b" gives the name
// "Blue" and the value "a=b". Lines without one are skipped. Names match regardless of case, the
// first match wins, and without a match nothing is loaded.
void TdmZubOptions::ApplySkin(const QString& aSkinName, const QStringList& aSkinList)
{
    for (const QString& line : aSkinList)
    {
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
    // The options come before the skin, because RefreshSkin reads the skin's name from the record
    // just fetched.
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
