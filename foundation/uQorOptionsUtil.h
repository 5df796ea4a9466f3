#pragma once

#include <QString>

class TRegistry;

// The per-user data folder of the product and the fixed database file names
// in it; registry reads with a default. Names only: nothing is created or
// opened here, and nothing is cached. Folder names end with "/".

QString GetAppDataDir();
QString GetVersionFolderName();
QString GetDataDir();
QString GetDatabaseFileName();
QString GetEmptyDatabaseDir();
QString GetEmptyDatabaseFileName();
QString GetDefaultDatabaseDir();
QString GetDefaultDatabaseFileName();

// The readers work on the key the caller has opened. A value of another type
// than asked for raises the registry error, which is left to the caller.

// An existing but empty string also yields the default.
QString ReadStringDef(TRegistry& Registry, const QString& Name, const QString& Default);
// An existing value always wins, also 0.
bool ReadBoolDef(TRegistry& Registry, const QString& Name, bool Default);
int ReadIntegerDef(TRegistry& Registry, const QString& Name, int Default);
