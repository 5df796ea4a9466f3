#pragma once

#include <QString>

// Start-up checks: each returns true when everything is present, otherwise it
// shows one error dialog listing every missing item, numbered from 1, and
// returns false so that the caller can end the program.

// "QorOptions.dll", "QorOptionsView.exe" and "JexSkins.dll" in the program folder.
bool RequiredFilesExist();
bool RequiredFilesExistIn(const QString& aProgramDir);

// The data folder, the database name, the database file and, when asked, the
// empty template.
bool DatabaseFilesExist(const QString& DataDir, const QString& DBName,
                        const QString& EmptyDBFullName, bool CheckEmptyDB);
// The same with the fixed folder and file names of the data folder.
bool DefaultDatabaseFilesExist(bool CheckEmptyDB);

// "secman.dll" in the program folder.
bool SecurityManagerDllExists();
bool SecurityManagerDllExistsIn(const QString& aProgramDir);
