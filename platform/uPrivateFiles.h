#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// The files of the user's contact book are the user's alone, whatever the
// umask and the home folder allow: the folders the programs make get mode
// 0700, the files they write 0600.

// The permissions of a file of the book (0600).
inline constexpr QFileDevice::Permissions PrivateFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates aFolder and each missing folder above it with access for the user
// alone; folders that exist keep their mode. False when aFolder is no folder
// afterwards.
bool MakePrivatePath(const QString& aFolder);

// Creates aFileName empty with mode 0600 unless something of that name
// exists, so that whoever fills it keeps the mode (the database engine takes
// an empty file for a new database). False when it neither exists nor can be
// made.
bool CreatePrivateFile(const QString& aFileName);

// Takes the access of group and others from aPath alone, when it belongs to
// the user and is no link.
void TightenPrivatePath(const QString& aPath);

// Takes the access of group and others from aPath and, for a folder, from
// everything under it, wherever it belongs to the user. Links are neither
// changed nor followed; what cannot be changed is left as it is.
void TightenPrivateTree(const QString& aPath);

// The product's own folders: "Ostrel" in the application-data folder and the
// configuration folder; none when no home is known.
QStringList ProductFolders();

// Tightens the product's folders and aFiles (outside them) at a start, so
// that what earlier releases or another umask left readable becomes private.
void TightenProductFiles(const QStringList& aFiles = {});
