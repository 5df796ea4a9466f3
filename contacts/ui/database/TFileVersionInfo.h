#pragma once

#include <QString>

// Version values of a built file (its embedded version block), as properties,
// a short text and a report. A failed read empties FileName, so asking such an
// instance for its report reads the program's own file first.
class TFileVersionInfo
{
public:
    TFileVersionInfo();

    QString FileName() const { return FFileName; }
    // Reads the block of a new file; an unknown name that is not the program's
    // own path is refused (FileHasVersionInfo false, FileName empty).
    void SetFileName(const QString& aFileName);

    bool FileHasVersionInfo() const { return FFileHasVersionInfo; }
    QString CompanyName() const { return FCompanyName; }
    quint16 Major() const { return FMajor; }
    quint16 Minor() const { return FMinor; }
    quint16 Release() const { return FRelease; }
    quint16 Build() const { return FBuild; }
    QString FileVersion() const { return FFileVersion; }
    QString InternalName() const { return FInternalName; }
    QString LegalCopyright() const { return FLegalCopyright; }
    QString LegalTrademarks() const { return FLegalTrademarks; }
    QString OriginalFilename() const { return FOriginalFilename; }
    QString ProductName() const { return FProductName; }
    QString ProductVersion() const { return FProductVersion; }
    QString Comments() const { return FComments; }
    bool Debug() const { return FDebug; }
    bool PreRelease() const { return FPreRelease; }
    bool Patched() const { return FPatched; }
    bool Privatebuild() const { return FPrivateBuild; }
    bool InfoInferred() const { return FInfoInferred; }
    bool SpecialBuild() const { return FSpecialBuild; }

    // "v.1.2.3 build (45)".
    QString GetShortVersionStr() const;
    // The report with a rule of 59 dashes.
    QString VersionStr() { return GetVersionStr(59); }
    // The report with a rule of 107 dashes in a message box.
    void DisplayVersionInfo();

    // One-call forms for a file; an empty name means the program's own file.
    static void QiuckDisplayVersionInfo(const QString& File_Name);
    static QString QiuckGetVersionStr(const QString& File_Name);

    static QString YesNo(bool aValue);

private:
    void ClearInfo();
    void ReadVersionInfo();
    QString GetVersionStr(int aRuleWidth);

    QString FFileName;
    bool FFileHasVersionInfo = false;
    QString FCompanyName;
    QString FFileDescription;
    quint16 FMajor = 0;
    quint16 FMinor = 0;
    quint16 FRelease = 0;
    quint16 FBuild = 0;
    QString FFileVersion;
    QString FInternalName;
    QString FLegalCopyright;
    QString FLegalTrademarks;
    QString FOriginalFilename;
    QString FProductName;
    QString FProductVersion;
    QString FComments;
    bool FDebug = false;
    bool FPreRelease = false;
    bool FPatched = false;
    bool FPrivateBuild = false;
    bool FInfoInferred = false;
    bool FSpecialBuild = false;
};

// The process-wide instance for the program's own file, made on first use.
TFileVersionInfo& OwnFileVersionInfo();
