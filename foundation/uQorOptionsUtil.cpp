/*
 * Builds the paths and names of the data files and reads registry values that may be missing or of
 * the wrong type. Each reader first asks ValueOfType and touches the value only when that returns
 * true, otherwise it returns its default. The path functions build on one another, so a change to
 * GetDataDir moves the empty and default database folders as well.
 */
#include "uQorOptionsUtil.h"

#include "SpecialFolders.h"
#include "TOptionResets.h"
#include "TRegistry.h"

#include <QtGlobal>
#include <algorithm>

namespace
{
QString TypeText(TRegDataType aType)
{
    switch (aType)
    {
    case rdString:
    case rdExpandString:
        return QStringLiteral("text");
    case rdInteger:
        return QStringLiteral("a number");
    case rdBinary:
        return QStringLiteral("binary data");
    default:
        return QStringLiteral("a value of an unknown type");
    }
}
} // namespace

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
    // The result has the form "<application data>/Ostrel/Qor/1.x/Data/"; callers append names
    // without adding a slash.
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

bool ValueOfType(TRegistry& Registry, const QString& Name,
                 std::initializer_list<TRegDataType> Types, const QString& ShownDefault)
{
    // A missing value is the normal case before a first save, so it returns false without being
    // reported as a reset.
    if (!Registry.ValueExists(Name))
        return false;
    const TRegDataType type = Registry.GetDataType(Name);
    // Tested before any read, so a reader is not called on a value of a type it cannot take.
    if (std::find(Types.begin(), Types.end(), type) != Types.end())
        return true;
    // Such a value made every read of the options fail, so that no program
    // started and the editor could not mend it. The next save writes it anew;
    // until then the program names it to the user, once.
    if (TOptionResets::Add({Name, TypeText(type), ShownDefault}))
        qWarning("The registry value '%s' holds %s, not the type it takes; it was reset to its "
                 "default '%s', and the next save stores it with the right type.",
                 qUtf8Printable(Name), qUtf8Printable(TypeText(type)),
                 qUtf8Printable(ShownDefault));
    return false;
}

QString ReadStringDef(TRegistry& Registry, const QString& Name, const QString& Default)
{
    QString result = ValueOfType(Registry, Name, {rdString, rdExpandString}, Default)
                         ? Registry.ReadString(Name)
                         : Default;
    // An empty string has the right type, so it is replaced silently and not listed among the
    // resets.
    if (result.isEmpty())
        result = Default;
    return result;
}

bool ReadBoolDef(TRegistry& Registry, const QString& Name, bool Default)
{
    // Booleans are expected as numbers; a stored text "true" therefore counts as the wrong type
    // and gives the default. The default is passed on as a word for the report.
    return ValueOfType(Registry, Name, {rdInteger},
                       Default ? QStringLiteral("true") : QStringLiteral("false"))
               ? Registry.ReadBool(Name)
               : Default;
}

int ReadIntegerDef(TRegistry& Registry, const QString& Name, int Default)
{
    // The number 0 is returned like any other, since only existence and type decide.
    return ValueOfType(Registry, Name, {rdInteger}, QString::number(Default))
               ? Registry.ReadInteger(Name)
               : Default;
}
