/*
 * Checks that the files a program needs are on disk and tells the user which are not. Each check
 * gathers its missing items in a list and hands it to one reporting routine, so several gaps give
 * a single dialog and one false result. The variants that take no folder look up the standard
 * folders and names and pass them on. Folder and file name are joined as they stand, so a folder
 * argument has to end with its separator.
 */
#include "uReqFilesExist.h"

#include "SpecialFolders.h"
#include "TfrmShowError.h"
#include "uQorOptionsUtil.h"

#include <QFileInfo>
#include <QStringList>

namespace
{
const QString kRequiredFilesMissing = QStringLiteral("Required files are missing");

// A folder standing under the file's name does not count.
bool FileExists(const QString& aFileName)
{
    const QFileInfo info(aFileName);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& aDir)
{
    return !aDir.isEmpty() && QFileInfo(aDir).isDir();
}

// Numbers the missing items, shows them in one dialog and tells whether none was missing.
bool Report(const QString& aErrorTitle, const QStringList& aMissing)
{
    if (aMissing.isEmpty())
        return true;
    QString text;
    // Two missing files give "1: QorOptions.dll" and "2: JexSkins.dll", each ended by a line
    // break.
    for (qsizetype i = 0; i < aMissing.size(); ++i)
        text += QString::number(i + 1) + ": " + aMissing[i] + "\r\n";
    ShowErrorDialog(QStringLiteral("Error"), aErrorTitle, text);
    return false;
}
} // namespace

bool RequiredFilesExist()
{
    return RequiredFilesExistIn(GetProgramDir());
}

bool RequiredFilesExistIn(const QString& aProgramDir)
{
    QStringList missing;
    for (const QString& file : {QStringLiteral("QorOptions.dll"),
                                QStringLiteral("QorOptionsView.exe"),
                                QStringLiteral("JexSkins.dll")})
    {
        if (!FileExists(aProgramDir + file))
            missing << file;
    }
    return Report(kRequiredFilesMissing, missing);
}

bool DatabaseFilesExist(const QString& DataDir, const QString& DBName,
                        const QString& EmptyDBFullName, bool CheckEmptyDB)
{
    QStringList missing;
    if (!DirectoryExists(DataDir))
        missing << QStringLiteral("Data Directory does not exist") + " " + DataDir;
    if (DBName.isEmpty())
        missing << QStringLiteral("Database name is unknown") + " " + DBName;
    // With an empty DBName this path is the folder itself, which FileExists refuses, so an
    // existing folder without a name gives two items: the unknown name and the missing file.
    if (!FileExists(DataDir + DBName))
        missing << QStringLiteral("Database file is missing") + " " + DataDir + DBName;
    if (CheckEmptyDB && !FileExists(EmptyDBFullName))
        missing << QStringLiteral("Empty Database file is missing") + " " + EmptyDBFullName;
    return Report(QStringLiteral("Database file/directory missing"), missing);
}

bool DefaultDatabaseFilesExist(bool CheckEmptyDB)
{
    return DatabaseFilesExist(GetDataDir(), GetDatabaseFileName(),
                              GetEmptyDatabaseDir() + GetEmptyDatabaseFileName(), CheckEmptyDB);
}

bool SecurityManagerDllExists()
{
    return SecurityManagerDllExistsIn(GetProgramDir());
}

bool SecurityManagerDllExistsIn(const QString& aProgramDir)
{
    QStringList missing;
    if (!FileExists(aProgramDir + "secman.dll"))
        missing << QStringLiteral("secman.dll");
    return Report(kRequiredFilesMissing, missing);
}
