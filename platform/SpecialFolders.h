#pragma once

#include <QString>

// The folders that the shell would name on the original platform, mapped onto
// the user's XDG folders. None of them is created here.

// Roaming application data: $XDG_DATA_HOME, else ~/.local/share, without a
// trailing separator; empty when neither can be told.
QString GetAppDataFolder();

// Program files: /opt, without a trailing separator.
QString GetProgramFilesFolder();

// Per-user configuration of the product family: $XDG_CONFIG_HOME (else
// ~/.config) + "/Ostrel", without a trailing separator; empty when unknown.
QString GetOstrelConfigFolder();

// Full name of the running program's own file (also inside a loaded library).
QString GetProgramFileName();

// Folder of the running program's own file, with a trailing separator.
QString GetProgramDir();
