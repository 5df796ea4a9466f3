#pragma once

#include "TRegistry.h"

#include <QString>
#include <initializer_list>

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

// The readers work on the key the caller has opened. A value stored with
// another type than asked for (text where a number belongs, a type unknown
// here) reads as the default, as a missing one does, and the reset is told on
// the error output and collected in TOptionResets, once per value; the next
// write of the value gives it the right type.
// Errors of the store itself are left to the caller.

// An existing but empty string also yields the default.
QString ReadStringDef(TRegistry& Registry, const QString& Name, const QString& Default);
// An existing value always wins, also 0.
bool ReadBoolDef(TRegistry& Registry, const QString& Name, bool Default);
int ReadIntegerDef(TRegistry& Registry, const QString& Name, int Default);

// Whether Name exists with one of Types; a value of another type is told as
// reset to ShownDefault and counts as missing.
bool ValueOfType(TRegistry& Registry, const QString& Name,
                 std::initializer_list<TRegDataType> Types, const QString& ShownDefault);
