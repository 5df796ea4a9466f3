#pragma once

#include "TOptionsClient.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// Told after each refresh of the options: the country's short code, its phone
// code and the local (city) phone code of the manager options.
using TOnRefreshOptionsEvent =
    std::function<void(QObject* Sender, const QString& aCountryShortCode,
                       const QString& aCountryPhoneCode, const QString& aCityPhoneCode)>;

// The contacts program's door to the shared options: fetches the four option
// records from the options library at creation, applies the chosen skin,
// names the folders of backups, reports and templates, starts the options
// editor and picks up its changes, and writes the records back at the end.
//
// A refresh replaces the record objects, so read a record through its
// accessor each time rather than keeping the object.
class TdmZubOptions : public QObject
{
public:
    // aProgramDir: the program folder, where the options library, the options
    // editor and the skins library lie (with a trailing separator).
    explicit TdmZubOptions(const QString& aProgramDir, QObject* aParent = nullptr);
    ~TdmZubOptions() override;

    TCommon* Common() const { return FOptions.Common(); }
    TCDR* CDR() const { return FOptions.CDR(); }
    TAsterisk* Asterisk() const { return FOptions.Asterisk(); }
    TManager* Manager() const { return FOptions.Manager(); }
    const QStringList& SkinList() const { return FSkinList; }

    const TOnRefreshOptionsEvent& OnRefreshOptions() const { return FOnRefreshOptions; }
    void SetOnRefreshOptions(TOnRefreshOptionsEvent aHandler)
    {
        FOnRefreshOptions = std::move(aHandler);
    }

    QString BackupPath() const;
    QString ReportPath() const;
    QString DefaultDBPath() const;
    QString DefaultDBName() const;
    QString DefaultDBFullName() const;
    QString EmptyDBPath() const;
    QString EmptyDBName() const;
    QString EmptyDBFullName() const;

    // Fetches the four records again and tells OnRefreshOptions.
    void RefreshOptions();
    // Like RefreshOptions without telling anybody.
    void RefreshOptionsSilent();
    // Writes the four records with one call; with aReload, refreshes after.
    void SaveAllOptions(bool Reload);
    // Loads the skin the common options name; an unknown name keeps the skin.
    void RefreshSkin();

    // Start the options editor, wait for it, then refresh options and skin.
    void ShowContactOptions();
    void ShowReportsOptions();
    void ShowOptions();
    void ShowCustomOptions(const QString& aOptionsStr);

    void RefreshCommon() { FOptions.RefreshCommon(); }
    void RefreshCDR() { FOptions.RefreshCDR(); }
    void RefreshAsterisk() { FOptions.RefreshAsterisk(); }
    void RefreshManager() { FOptions.RefreshManager(); }
    void SaveCommon() { FOptions.SaveCommon(); }
    void SaveCDR() { FOptions.SaveCDR(); }
    void SaveAsterisk() { FOptions.SaveAsterisk(); }
    void SaveManager() { FOptions.SaveManager(); }

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    bool CheckRequiredFiles();
    void ApplySkin(const QString& aSkinName, const QStringList& aSkinList);
    void MakeProgramDirCurrent() const;
    void RunOptionsEditor(const QString& aArguments);

    QString FProgramDir;
    TOptionsClient FOptions;
    QStringList FSkinList;
    TOnRefreshOptionsEvent FOnRefreshOptions;
};
