#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The 8-bit code page of the list files written by the original program.

QString DecodeWindows1252(const QByteArray& aBytes);
// Empty when the text holds a character the code page cannot store.
std::optional<QByteArray> EncodeWindows1252(const QString& aText);
// The first character the code page cannot store, or -1.
qsizetype FirstNonWindows1252(const QString& aText);
