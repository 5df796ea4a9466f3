#pragma once

#include <QByteArray>
#include <QDataStream>
#include <functional>

// Report files (".rvf") written element by element, so that tests can put
// into one whatever a damaged or hostile file may hold.

// The file's start (signature and version), then: unless aOwnStart, the
// default font and the root frame's format; then what aBody writes.
QByteArray ReportBytes(const std::function<void(QDataStream&)>& aBody, bool aOwnStart = false);

// Element tags of the file.
inline constexpr quint8 ReportBlock = 'B';
inline constexpr quint8 ReportTable = 'T';
inline constexpr quint8 ReportFrame = 'F';
inline constexpr quint8 ReportEnd = 'E';

// A saved report whose one table carries a paragraph's format instead of a
// table's: the reader once crashed on it.
QByteArray ReportWithTableOfBlockFormat();
