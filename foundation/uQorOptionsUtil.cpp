#include "uQorOptionsUtil.h"

#include "SpecialFolders.h"
#include "TRegistry.h"

QString GetAppDataDir()
{
    return GetAppDataFolder();
}

QString GetVersionFolderName()
{
    return QStringLiteral("1.x");
}

QString GetDataDir()
{
    return GetAppDataDir() + "/Ostrel/Qor/" + GetVersionFolderName() + "/" + "Data" + "/";
}

QString GetDatabaseFileName()
{
    return QStringLiteral("qor.ABS");
}

QString GetEmptyDatabaseDir()
{
    return GetDataDir() + "empty" + "/";
}

QString GetEmptyDatabaseFileName()
{
    return QStringLiteral("qor_empty.ABS");
}

QString GetDefaultDatabaseDir()
{
    return GetDataDir() + "default" + "/";
}

QString GetDefaultDatabaseFileName()
{
    return QStringLiteral("qor_default.ABS");
}

QString ReadStringDef(TRegistry& Registry, const QString& Name, const QString& Default)
{
    QString result = Registry.ValueExists(Name) ? Registry.ReadString(Name) : Default;
    if (result.isEmpty())
        result = Default;
    return result;
}

bool ReadBoolDef(TRegistry& Registry, const QString& Name, bool Default)
{
    return Registry.ValueExists(Name) ? Registry.ReadBool(Name) : Default;
}

int ReadIntegerDef(TRegistry& Registry, const QString& Name, int Default)
{
    return Registry.ValueExists(Name) ? Registry.ReadInteger(Name) : Default;
}
