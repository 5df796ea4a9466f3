#pragma once

#include <QByteArray>
#include <QString>

// The whole content of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& aFile);
// Writes aBytes as the whole content of a file; a file that cannot be
// written fails the running test.
void WriteFileBytes(const QString& aFile, const QByteArray& aBytes);
