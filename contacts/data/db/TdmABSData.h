#pragma once

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTable.h"
#include "TContactsLookups.h"
#include "TContactsMaintenance.h"
#include "TDatabaseFeedback.h"
#include "TDatabaseLocations.h"
#include "TImageCombo.h"
#include "TSearchDataset.h"
#include "uZubConsts.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class EDatabaseError;
class TContactDeletes;
class TContactsFieldHandlers;
class TSearchCache;

// The contacts program's data module: the connection to the contacts
// database, every dataset the windows bind to and opening with its recovery
// path. The maintenance of the file (TContactsMaintenance), the lookups and
// inserts (TContactsLookups), the dataset handlers (TContactsFieldHandlers)
// and the type pictures (TTypePictures) are parts of their own; the module
// answers for them, so that its callers see one object.
//
// It shows nothing itself: failures and the progress of maintenance go to
// the feedback it was given (the program's dialogs, or nothing without one).
//
// Creating it checks the data files but opens nothing; the main window opens
// it with OpenDatabase, OpenTables and InitData.
class TdmABSData : public QObject
{
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Null aLocations reads as empty names and folders, null aFeedback as silence.
    explicit TdmABSData(std::unique_ptr<TDatabaseLocations> aLocations = {},
                        std::unique_ptr<TDatabaseFeedback> aFeedback = {},
                        QObject* aParent = nullptr);
    ~TdmABSData() override;

    // ---- opening, tables and recovery ----
    bool CheckDatabaseFiles();
    bool OpenDatabase();
    bool CloseDatabase();
    // Before aOperation closes the database: a build of the search cache still
    // running is stopped (the reopen builds it again); when that takes a
    // while, it is waited for under aOperation's progress window, so that the
    // user sees the command at work from the click on.
    void StopSearchBuild(TDBOperation aOperation);
    // aGiveWay: the window paints and answers between two tables (it is
    // disabled meanwhile), so that a large book holds it no longer than
    // its largest table takes.
    bool OpenTables(bool aGiveWay = false);
    bool OpenTablesInternal(bool aGiveWay = false);
    bool CloseTables();
    bool OpenContactViewTables();
    bool CloseContactViewTables();
    void RefreshContactViewTables();
    void RefreshTags();
    bool OpenContacts();
    void DisableAllControls();
    void EnableAllControls();
    void InitData();
    void LoadBlobsToImageLists();
    static int GetImageIndexByValue(int aValue, const TImageCombo& aImgCombo);
    // True when the database file is missing or the contacts dataset has no rows.
    bool DatabaseIsEmpty() const;

    // ---- search cache ----
    // Rebuilds the cache table and opens qrySearch on all its rows.
    void OpenSearchTable();
    void CloseSearchTable();
    void RecreateSearchTable();
    // The cache behind qrySearch.
    TSearchCache& SearchCache() { return *FSearchCache; }
    // True when the search cache may no longer match the tables.
    bool DataChanged() const { return FDataChanged; }
    void SetDataChanged(bool aValue);
    const TNotifyEvent& OnSearchDataChanged() const { return FOnSearchDataChanged; }
    void SetOnSearchDataChanged(TNotifyEvent aHandler)
    {
        FOnSearchDataChanged = std::move(aHandler);
    }

    // ---- backup, restore, repair, compaction (TContactsMaintenance) ----
    // Each does nothing and returns false while the connection is open.
    bool BackupDatabase() { return FMaintenance->BackupDatabase(); }
    bool RestoreDatabase(bool aToEmpty) { return FMaintenance->RestoreDatabase(aToEmpty); }
    // Restores the database from aSource (a backup, or the empty template
    // with dboRestoreEmpty); the result as RestoreDatabase's.
    bool RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation)
    {
        return FMaintenance->RestoreDatabaseFrom(aSource, aOperation);
    }
    bool RepairDatabase() { return FMaintenance->RepairDatabase(); }
    bool CompactDatabase() { return FMaintenance->CompactDatabase(); }
    bool CompactAndBackup() { return FMaintenance->CompactAndBackup(); }
    // Backups of the backup folder, oldest first (full paths).
    QStringList GetBackupFilesList() const { return FMaintenance->GetBackupFilesList(); }
    // "<database base name>_yyyyMMdd-HHmmss<extension>", from the clock now.
    QString DBBackupName() const { return FMaintenance->DBBackupName(); }
    QString DBDefaultPath() const;
    // The newest backup; empty when there is none.
    QString LastBackupDBPath() const { return FMaintenance->LastBackupDBPath(); }

    // ---- lookups, id caches and defaults (TContactsLookups) ----
    QString GetCountryPhoneCodeByID(int aCountryID)
    {
        return FLookups->GetCountryPhoneCodeByID(aCountryID);
    }
    QString GetCountryNameByID(int aCountryID) { return FLookups->GetCountryNameByID(aCountryID); }
    QString GetStatePhoneCodeByID(int aStateID)
    {
        return FLookups->GetStatePhoneCodeByID(aStateID);
    }
    QString GetStateNameByID(int aStateID) { return FLookups->GetStateNameByID(aStateID); }
    QString GetCityPhoneCodeByID(int aCityID) { return FLookups->GetCityPhoneCodeByID(aCityID); }
    QString GetCityNameByID(int aCityID) { return FLookups->GetCityNameByID(aCityID); }
    QString GetCityZIPCodeByID(int aCityID) { return FLookups->GetCityZIPCodeByID(aCityID); }
    int GetCityStateIDByID(int aCityID) { return FLookups->GetCityStateIDByID(aCityID); }
    QString GetCompanyNameByID(int aCompanyID) { return FLookups->GetCompanyNameByID(aCompanyID); }
    // aName must be a table of the contacts schema; any other raises.
    QString GetNameByID(const QString& aName, int aStateID)
    {
        return FLookups->GetNameByID(aName, aStateID);
    }
    // Table and column names must be those of the contacts schema; any other raises.
    int GetIDByName(const QString& aTableName, const QString& aName)
    {
        return FLookups->GetIDByName(aTableName, aName);
    }
    int GetIDByFieldName(const QString& aTableName, const QString& aFieldName,
                         const QVariant& aFieldValue)
    {
        return FLookups->GetIDByFieldName(aTableName, aFieldName, aFieldValue);
    }
    // An empty code matches no row.
    int GetCountryIDByShortCode(const QString& aCode)
    {
        return FLookups->GetCountryIDByShortCode(aCode);
    }
    int GetCountryIDByPhoneCode(const QString& aCode)
    {
        return FLookups->GetCountryIDByPhoneCode(aCode);
    }
    int GetCityIDByPhoneCode(const QString& aCode) { return FLookups->GetCityIDByPhoneCode(aCode); }
    int FindContactIDByName(const QString& aName, const QString& aLastName)
    {
        return FLookups->FindContactIDByName(aName, aLastName);
    }
    bool ContactIDExists(int aContactID) { return FLookups->ContactIDExists(aContactID); }
    int GetContactIDByNumber(const QString& PhoneNumber)
    {
        return FLookups->GetContactIDByNumber(PhoneNumber);
    }
    int GetContactIDByNumberPart(const QString& PhoneNumber)
    {
        return FLookups->GetContactIDByNumberPart(PhoneNumber);
    }
    QString GetFullPhoneNumber(const QString& aNumber, int aCountryID, int aCityID)
    {
        return FLookups->GetFullPhoneNumber(aNumber, aCountryID, aCityID);
    }
    QStringList MakeAddress(const QString& aStreet, const QString& aStreetNo, int aCountryID,
                            int aStateAreaID, int aCityID)
    {
        return FLookups->MakeAddress(aStreet, aStreetNo, aCountryID, aStateAreaID, aCityID);
    }
    int AddCity(const QString& aCityName) { return FLookups->AddCity(aCityName); }
    int AddState(const QString& aStateName, int aCountryID)
    {
        return FLookups->AddState(aStateName, aCountryID);
    }
    void AddAddress(const QString& aStreet, int aContactID, int aCityID, int aCountryID,
                    int aStateID, int aType)
    {
        FLookups->AddAddress(aStreet, aContactID, aCityID, aCountryID, aStateID, aType);
    }
    int AddNetStuff(const QString& aNetstuff, int aContactID, int aNetStuffID, int aItemID)
    {
        return FLookups->AddNetStuff(aNetstuff, aContactID, aNetStuffID, aItemID);
    }
    void AddNewTag(const QString& aNewTagName, int aContactID)
    {
        FLookups->AddNewTag(aNewTagName, aContactID);
    }
    void UpdateCityCountry(int aCityID, int aCountryID)
    {
        FLookups->UpdateCityCountry(aCityID, aCountryID);
    }
    void UpdateCityState(int aCityID, int aStateID)
    {
        FLookups->UpdateCityState(aCityID, aStateID);
    }
    void UpdateCityZIPCode(int aCityID, const QString& aZIPCode)
    {
        FLookups->UpdateCityZIPCode(aCityID, aZIPCode);
    }
    void GetIDs();
    void RefreshOptionsHandler(QObject* Sender, const QString& aCountryShortCode,
                               const QString& aCountryPhoneCode, const QString& aCityPhoneCode);
    void SetDefaultCountryCity(const QString& aCountryShortCode, const QString& aCountryPhoneCode,
                               const QString& aCityPhoneCode)
    {
        FLookups->SetDefaultCountryCity(aCountryShortCode, aCountryPhoneCode, aCityPhoneCode);
    }
    static const TImageCombo::TItem* FindItemWithValue(const TImageCombo& aICb, int aValue);

    int CountryID() const { return FLookups->CountryID(); }
    int CityID() const { return FLookups->CityID(); }
    void SetCityID(int aValue) { FLookups->SetCityID(aValue); }
    int FixID() const { return FLookups->FixID(); }
    int MobileId() const { return FLookups->MobileId(); }
    int FaxID() const { return FLookups->FaxID(); }
    int BusinessID() const { return FLookups->BusinessID(); }
    int PrivateID() const { return FLookups->PrivateID(); }
    int EmailID() const { return FLookups->EmailID(); }
    int WebsiteID() const { return FLookups->WebsiteID(); }
    int FTPID() const { return FLookups->FTPID(); }
    int DefaultItemType() const { return PrivateID(); }
    int DefaultNetStuffType() const { return EmailID(); }
    int DefaultPhoneType() const { return FixID(); }

    // ---- deletes and cascades ----
    // Each batch runs in one transaction with the notifications of the
    // datasets it touches suspended; a failure raises and changes nothing.
    // A deleted person's rows leave the search cache, and the cache is
    // marked changed (a search in progress ends).
    void DeleteContact(int aContactID);
    // Id list texts as "(3,5)"; the cities, companies and states themselves
    // are already deleted, their references are cleared.
    void DeleteCities(const QString& IDs);
    void DeleteCompanies(const QString& IDs);
    void DeleteStates(const QString& IDs);
    // Empties the people and reference tables; the current-person datasets
    // stay closed for the caller to reopen.
    void DeleteTables();

    // ---- the connection and the datasets ----
    TABSDatabase dbZubAbsolute;

    TABSTable tblContacts;
    TABSTable tblCompanies;
    TABSTable tblCountries;
    TABSTable tblStates;
    TABSTable tblCities;
    TABSTable tblNotes;
    TABSTable tblContactCategories;
    TABSTable tblContacCatCombo;
    TABSTable tblCategoryPictures;
    TABSTable tblAddresses;
    TABSTable tblNetstuff;
    TABSTable tblPhoneNumbers;
    TABSTable tblItemTypes;
    TABSTable tblPhoneTypes;
    TABSTable tblNetstuffTypes;
    TABSTable tblNumbersByContact;
    TABSTable tblNetstuffByContact;
    TABSTable tblAddressesByContact;
    TABSTable tblNotesByContact;

    // The search cache: the build (run by the cache itself) and the rows, all
    // of them or those of the search bar's text (SetSearchText), served from
    // the cache's memory.
    TABSQuery qryCreateSearch;
    TSearchDataset qrySearch;
    TABSQuery qryTags;
    TABSQuery qryTagsByContact;
    TABSQuery qryRemainingTags;
    TABSQuery qryMisc;
    TABSQuery qryAddDeleteContactTags;
    TABSQuery qryContacts;
    TABSQuery qryNumbers;
    TABSQuery qryCompanies;

    // Pictures of the types and tag pictures (16 by 16), and the picture
    // drop-downs over them.
    QList<QImage> cxILSex;
    QList<QImage> cxILItemTypes;
    QList<QImage> cxILPhoneTypes;
    QList<QImage> cxILNetstuffTypes;
    QList<QImage> cxILCategoryPictures;
    TImageCombo cxEditImgComboSex;
    TImageCombo cxEditImgComboItemTypes;
    TImageCombo cxEditImgComboPhoneTypes;
    TImageCombo cxEditImgComboNetstufTypes;
    TImageCombo cxEditImgComboCatPictures;

private:
    // Declared first: the parts below keep references to them.
    std::unique_ptr<TDatabaseLocations> FLocations;
    std::unique_ptr<TDatabaseFeedback> FFeedback;
    std::unique_ptr<TSearchCache> FSearchCache;
    std::unique_ptr<TContactDeletes> FDeletes;
    std::unique_ptr<TContactsMaintenance> FMaintenance;
    std::unique_ptr<TContactsLookups> FLookups;
    std::unique_ptr<TContactsFieldHandlers> FHandlers;

    void DataModuleCreate();
    // Turns the event loop until the search cache's build in the background
    // has ended, so that the windows paint and answer meanwhile.
    void WaitForSearchBuild();
    void DataModuleDestroy();
    void SetUpDatasets();
    void HookEvents();
    QString DataDir() const;
    QString DatabaseName() const;
    QString DatabaseFileName() const;
    // "<folder><name>!" for the failure messages.
    QString DatabaseText() const;
    void ShowError(const QString& aHeadline, const QString& aText) const;
    bool TryOpenConnection();

    std::vector<TABSTable*> Tables() const;
    std::vector<TABSQuery*> Queries() const;
    std::vector<TDataset*> ContactViewDatasets() const;

    bool FDataChanged = false;
    TNotifyEvent FOnSearchDataChanged;
};
