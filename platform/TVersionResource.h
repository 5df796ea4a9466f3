#pragma once

#include <QByteArray>
#include <QString>

// Version blocks embedded in a built file (section ".qor_version", see
// cmake/VersionInfo.cpp.in) and queries on them in the original platform's
// terms: "\" is the fixed part, "\VarFileInfo\Translation" the language and
// code page, "\StringFileInfo\<lang><cp>\<Name>" a string value.

// The fixed part as "\" returns it.
struct TFixedFileInfo
{
    quint32 FileVersionMS = 0; // major << 16 | minor
    quint32 FileVersionLS = 0; // release << 16 | build
    quint32 ProductVersionMS = 0;
    quint32 ProductVersionLS = 0;
    quint32 FileFlagsMask = 0;
    quint32 FileFlags = 0;
};

// The size of the file's version block; 0 when the file is missing, is not an
// ELF file or carries no block.
int GetFileVersionInfoSize(const QString& aFileName);
// The whole block; empty when there is none.
QByteArray GetFileVersionInfo(const QString& aFileName);

// False when the block lacks the value. "\" gives a TFixedFileInfo, the
// translation two 16-bit words (language, code page), a string its UTF-8 text.
bool VerQueryValue(const QByteArray& aBlock, const QString& aSubBlock, QByteArray& aValue);
