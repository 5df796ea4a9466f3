#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole content of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& aFile);
// Writes aBytes as the whole content of a file; a file that cannot be
// written fails the running test.
void WriteFileBytes(const QString& aFile, const QByteArray& aBytes);

// The entries of aPaths, and of everything under those that are folders
// (links not followed), that others could use: a folder not 0700, a file not
// 0600, anything else with access for group or others. Each as its path and
// octal mode; a missing path counts too.
QStringList NotPrivateEntries(const QStringList& aPaths);
