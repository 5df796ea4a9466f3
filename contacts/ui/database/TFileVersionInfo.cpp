/*
 * Reads the embedded version block of a file into plain fields and turns them into text.
 * SetFileName starts the work: it accepts or refuses a name and has ReadVersionInfo copy strings,
 * numbers and flags out of the block. GetShortVersionStr only formats those fields, while
 * GetVersionStr may first load the program's own file when no name is held. The static one-call
 * forms work on a temporary instance, whereas OwnFileVersionInfo keeps one instance that its
 * callers share.
 */
#include "TFileVersionInfo.h"

#include "SpecialFolders.h"
#include "TVersionResource.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <cstring>

namespace
{
// Without this step a new instance would find an empty name equal to the one it already holds, and
// SetFileName would return without reading.
QString FileNameOrOwn(const QString& aFileName)
{
    return aFileName.isEmpty() ? GetProgramFileName() : aFileName;
}
} // namespace

TFileVersionInfo::TFileVersionInfo()
{
    ClearInfo();
}

// Clears the name together with the values, so after a failed read the same file can be set again:
// SetFileName no longer sees it as unchanged.
void TFileVersionInfo::ClearInfo()
{
    FFileName.clear();
    FCompanyName.clear();
    FFileDescription.clear();
    FFileVersion.clear();
    FInternalName.clear();
    FLegalCopyright.clear();
    FLegalTrademarks.clear();
    FOriginalFilename.clear();
    FProductName.clear();
    FProductVersion.clear();
    FComments.clear();
    FMajor = FMinor = FRelease = FBuild = 0;
    FFileHasVersionInfo = false;
    FDebug = FPreRelease = FPatched = FPrivateBuild = FInfoInferred = FSpecialBuild = false;
}

void TFileVersionInfo::SetFileName(const QString& aFileName)
{
    // Setting the held name again does not read the file again, so a file changed on disk keeps
    // its old values here.
    if (aFileName == FFileName)
        return;
    // The program's own path is accepted without asking the file system; another name must exist.
    if (aFileName == GetProgramFileName() || QFileInfo::exists(aFileName))
    {
        FFileName = aFileName;
        ReadVersionInfo();
    }
    else
    {
        FFileHasVersionInfo = false;
        FFileName.clear();
    }
}

// Expects FFileName to be set already. An empty block counts as a failed read and empties the
// whole instance, name included.
void TFileVersionInfo::ReadVersionInfo()
{
    const QByteArray block = GetFileVersionInfo(FFileName);
    if (block.isEmpty())
    {
        ClearInfo();
        return;
    }
    // A block without a translation yields empty strings.
    QString table;
    QByteArray words;
    // The translation value is a list of pairs of 16-bit words, language then code page. Only the
    // first pair is used, and the size test guards the two copies of 2 bytes below.
    if (VerQueryValue(block, "\\VarFileInfo\\Translation", words) && words.size() >= 4)
    {
        quint16 language;
        quint16 codePage;
        std::memcpy(&language, words.constData(), 2);
        std::memcpy(&codePage, words.constData() + 2, 2);
        // The string table is named by both words as four hex digits each, padded with zeros:
        // language 0x0409 and code page 0x04B0 give "040904B0".
        table = QStringLiteral("%1%2")
                    .arg(language, 4, 16, QChar('0'))
                    .arg(codePage, 4, 16, QChar('0'))
                    .toUpper();
    }
    // Looks up one string by its full path, such as \StringFileInfo\040904B0\CompanyName. A
    // missing table or entry gives an empty string, so one absent value does not spoil the others.
    auto text = [&](const char* aName)
    {
        QByteArray value;
        if (table.isEmpty() ||
            !VerQueryValue(block, "\\StringFileInfo\\" + table + "\\" + aName, value))
            return QString();
        return QString::fromUtf8(value);
    };
    TFixedFileInfo fixed;
    QByteArray fixedBytes;
    // The root value must have exactly the size of the structure; with another size it is treated
    // as absent and nothing is copied.
    const bool hasFixed = VerQueryValue(block, "\\", fixedBytes) &&
                          fixedBytes.size() == static_cast<qsizetype>(sizeof fixed);
    // Copied byte by byte, so the buffer needs no particular alignment for the structure.
    if (hasFixed)
        std::memcpy(&fixed, fixedBytes.constData(), sizeof fixed);

    FCompanyName = text("CompanyName");
    FFileDescription = text("FileDescription");
    FFileVersion = text("FileVersion");
    if (hasFixed)
    {
        // Each 32-bit half packs two numbers, the first in the high word. FileVersionMS 0x00010002
        // gives major 1 and minor 2; FileVersionLS 0x0003002D gives release 3 and build 45.
        FMajor = fixed.FileVersionMS >> 16;
        FMinor = fixed.FileVersionMS & 0xFFFF;
        FRelease = fixed.FileVersionLS >> 16;
        FBuild = fixed.FileVersionLS & 0xFFFF;
    }
    FInternalName = text("InternalName");
    FLegalCopyright = text("LegalCopyright");
    FLegalTrademarks = text("LegalTrademarks");
    FOriginalFilename = text("OriginalFilename");
    FProductName = text("ProductName");
    FProductVersion = text("ProductVersion");
    FComments = text("Comments");
    // Each flag is a bit of its own, so several may hold at once: 0x21 sets both FDebug and
    // FSpecialBuild.
    if (hasFixed)
    {
        // The flags as they stand, not masked.
        FDebug = fixed.FileFlags & 0x1;
        FPreRelease = fixed.FileFlags & 0x2;
        FPatched = fixed.FileFlags & 0x4;
        FPrivateBuild = fixed.FileFlags & 0x8;
        FInfoInferred = fixed.FileFlags & 0x10;
        FSpecialBuild = fixed.FileFlags & 0x20;
    }
    // Set for a block that was found, even if it held no strings or no fixed part; the report is
    // then printed with empty values.
    FFileHasVersionInfo = true;
}

// Built from the four numbers, not from the FileVersion string, which may read differently. It
// does not start a read: a new instance gives "v.0.0.0 build (0)".
QString TFileVersionInfo::GetShortVersionStr() const
{
    return QStringLiteral("v.%1.%2.%3 build (%4)").arg(FMajor).arg(FMinor).arg(FRelease).arg(FBuild);
}

QString TFileVersionInfo::YesNo(bool aValue)
{
    return aValue ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Not const, because an instance without a file name loads the program's own file first.
// aRuleWidth is the number of dashes under the heading line.
QString TFileVersionInfo::GetVersionStr(int aRuleWidth)
{
    if (FFileName.isEmpty())
        SetFileName(GetProgramFileName());
    if (!FFileHasVersionInfo)
        return "File: " + FFileName + " does not have version Information!";
    const QStringList lines = {
        "Version Information for file : " + FFileName + ":",
        QString(aRuleWidth, '-'),
        "   CompanyName: " + FCompanyName,
        "   FileDescription: " + FFileDescription,
        "   Major: " + QString::number(FMajor),
        "   Minor: " + QString::number(FMinor),
        "   Release: " + QString::number(FRelease),
        "   Build: " + QString::number(FBuild),
        "   FileVersion: " + FFileVersion,
        "   InternalName: " + FInternalName,
        "   LegalCopyright: " + FLegalCopyright,
        "   OriginalFileName: " + FOriginalFilename,
        "   ProductName: " + FProductName,
        "   ProductVersion: " + FProductVersion,
        "   Comments: " + FComments,
        QString(),
        "Module Attributes:",
        QString(20, '-'),
        "   Debug: " + YesNo(FDebug),
        "   PreRelease: " + YesNo(FPreRelease),
        "   Patched: " + YesNo(FPatched),
        "   PrivateBuild: " + YesNo(FPrivateBuild),
        "   InfoInferred: " + YesNo(FInfoInferred),
        "   SpecialBuild: " + YesNo(FSpecialBuild),
    };
    // The empty entry in the list becomes the blank line before the module attributes.
    return lines.join("\r\n");
}

void TFileVersionInfo::DisplayVersionInfo()
{
    QMessageBox::information(nullptr, QString(), GetVersionStr(107), QMessageBox::Ok);
}

void TFileVersionInfo::QiuckDisplayVersionInfo(const QString& File_Name)
{
    TFileVersionInfo info;
    info.SetFileName(FileNameOrOwn(File_Name));
    info.DisplayVersionInfo();
}

QString TFileVersionInfo::QiuckGetVersionStr(const QString& File_Name)
{
    TFileVersionInfo info;
    info.SetFileName(FileNameOrOwn(File_Name));
    return info.VersionStr();
}

// The static is built on the first call and lives until the process ends. A read that failed
// leaves the name empty, so the next call tries again. Callers get the same object, and a
// SetFileName on it is seen by the others.
TFileVersionInfo& OwnFileVersionInfo()
{
    static TFileVersionInfo info;
    if (info.FileName().isEmpty())
        info.SetFileName(GetProgramFileName());
    return info;
}
