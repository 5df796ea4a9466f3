#pragma once

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTable.h"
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
class TDatabaseSnapshot;
class TJexFileCopy;
class TSearchCache;
class TfrmDBOperationProgress;

// The contacts program's data module: the connection to the contacts
// database, every dataset the windows bind to, opening with its recovery
// path, the maintenance of the file (backup, restore, repair, compaction),
// the small lookups and inserts the rest of the program asks for, and the
// dataset handlers that compute display fields and report failed changes.
//
// Creating it checks the data files but opens nothing; the main window opens
// it with OpenDatabase, OpenTables and InitData. The options client
// (dmZubOptions) must exist for as long as this module is used.
class TdmABSData : public QObject
{
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TdmABSData(QObject* aParent = nullptr);
    ~TdmABSData() override;

    // ---- opening, tables and recovery ----
    bool CheckDatabaseFiles();
    bool OpenDatabase();
    bool CloseDatabase();
    bool OpenTables();
    bool OpenTablesInternal();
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

    // ---- backup, restore, repair, compaction ----
    // Each does nothing and returns false while the connection is open.
    // Other programs may keep the file open: a backup copies one committed
    // state under the engine's read lock and is checked before it is listed;
    // a restore writes the checked content into the file through the engine,
    // so their connections see it; repair and compaction refuse while another
    // program has the file open. A lock held past the busy timeout is
    // reported as the database being in use, and nothing changes.
    bool BackupDatabase();
    bool RestoreDatabase(bool aToEmpty);
    // Restores the database from aSource (a backup, or the empty template
    // with dboRestoreEmpty); the result as RestoreDatabase's.
    bool RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation);
    bool RepairDatabase();
    bool CompactDatabase();
    bool CompactAndBackup();
    // Backups of the backup folder, oldest first (full paths).
    QStringList GetBackupFilesList() const;
    // "<database base name>_yyyyMMdd-HHmmss<extension>", from the clock now.
    QString DBBackupName() const;
    QString DBDefaultPath() const;
    // The newest backup; empty when there is none.
    QString LastBackupDBPath() const;

    // ---- lookups, id caches and defaults ----
    QString GetCountryPhoneCodeByID(int aCountryID);
    QString GetCountryNameByID(int aCountryID);
    QString GetStatePhoneCodeByID(int aStateID);
    QString GetStateNameByID(int aStateID);
    QString GetCityPhoneCodeByID(int aCityID);
    QString GetCityNameByID(int aCityID);
    QString GetCityZIPCodeByID(int aCityID);
    int GetCityStateIDByID(int aCityID);
    QString GetCompanyNameByID(int aCompanyID);
    // aName must be a table of the contacts schema; any other raises.
    QString GetNameByID(const QString& aName, int aStateID);
    // Table and column names must be those of the contacts schema; any other raises.
    int GetIDByName(const QString& aTableName, const QString& aName);
    int GetIDByFieldName(const QString& aTableName, const QString& aFieldName,
                         const QVariant& aFieldValue);
    // An empty code matches no row.
    int GetCountryIDByShortCode(const QString& aCode);
    int GetCountryIDByPhoneCode(const QString& aCode);
    int GetCityIDByPhoneCode(const QString& aCode);
    int FindContactIDByName(const QString& aName, const QString& aLastName);
    bool ContactIDExists(int aContactID);
    int GetContactIDByNumber(const QString& PhoneNumber);
    int GetContactIDByNumberPart(const QString& PhoneNumber);
    QString GetFullPhoneNumber(const QString& aNumber, int aCountryID, int aCityID);
    QStringList MakeAddress(const QString& aStreet, const QString& aStreetNo, int aCountryID,
                            int aStateAreaID, int aCityID);
    int AddCity(const QString& aCityName);
    int AddState(const QString& aStateName, int aCountryID);
    void AddAddress(const QString& aStreet, int aContactID, int aCityID, int aCountryID,
                    int aStateID, int aType);
    int AddNetStuff(const QString& aNetstuff, int aContactID, int aNetStuffID, int aItemID);
    void AddNewTag(const QString& aNewTagName, int aContactID);
    void UpdateCityCountry(int aCityID, int aCountryID);
    void UpdateCityState(int aCityID, int aStateID);
    void UpdateCityZIPCode(int aCityID, const QString& aZIPCode);
    void GetIDs();
    void RefreshOptionsHandler(QObject* Sender, const QString& aCountryShortCode,
                               const QString& aCountryPhoneCode, const QString& aCityPhoneCode);
    void SetDefaultCountryCity(const QString& aCountryShortCode, const QString& aCountryPhoneCode,
                               const QString& aCityPhoneCode);
    static const TImageCombo::TItem* FindItemWithValue(const TImageCombo& aICb, int aValue);

    int CountryID() const { return FCountryID; }
    int CityID() const { return FCityID; }
    void SetCityID(int aValue) { FCityID = aValue; }
    int FixID() const { return FFixID; }
    int MobileId() const { return FMobileId; }
    int FaxID() const { return FFaxID; }
    int BusinessID() const { return FBusinessID; }
    int PrivateID() const { return FPrivateID; }
    int EmailID() const { return FEmailID; }
    int WebsiteID() const { return FWebsiteID; }
    int FTPID() const { return FFTPID; }
    int DefaultItemType() const { return FPrivateID; }
    int DefaultNetStuffType() const { return FEmailID; }
    int DefaultPhoneType() const { return FFixID; }

    // ---- dataset handlers ----
    void tblContactsCalcFields(TDataset& DataSet);
    void tblNumbersByContactCalcFields(TDataset& DataSet);
    void tblCitiesCalcFields(TDataset& DataSet);
    void tblNotesByContactAfterInsert(TDataset& DataSet);
    void tblNetstuffByContactNewRecord(TDataset& DataSet);
    void tblAddressesByContactNewRecord(TDataset& DataSet);
    void tblNumbersByContactNewRecord(TDataset& DataSet);
    void tblAddressesByContact_CityIDChange(TField& Sender);
    void tblAddressesByContact_StateIDChange(TField& Sender);
    // Every after-post handler of the module: the search cache is stale.
    void MarkDataChanged(TDataset& DataSet);
    void GenericPostError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);
    void GenericEditError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);
    void GenericDeleteError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);

    // ---- deletes and cascades ----
    // Each batch runs in one transaction with the notifications of the
    // datasets it touches suspended; a failure raises and changes nothing.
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

    // The progress window of the running maintenance operation; null otherwise.
    TfrmDBOperationProgress* DBOperationForm() const { return FDBOperationForm.get(); }

    // Engine and copier events of the maintenance operations.
    void dbZubAbsoluteNeedRepair(bool& DoRepair);
    void dbZubAbsoluteBeforeRepair();
    void dbZubAbsoluteRepairProgress(int PercentDone, bool& Continue);
    void dbZubAbsoluteAfterRepair();
    void dbZubAbsoluteBeforeCompact();
    void dbZubAbsoluteCompactProgress(int PercentDone, bool& Continue);
    void dbZubAbsoluteAfterCompact();
    void FileCopyStart(int Current, int Total);
    void FileCopyProgress(int Current, int Total);
    void FileCopyError();
    void FileCopyEnd();

private:
    std::unique_ptr<TSearchCache> FSearchCache;
    std::unique_ptr<TContactDeletes> FDeletes;

    void DataModuleCreate();
    void DataModuleDestroy();
    void SetUpDatasets();
    void SetUpDerivedFields();
    void HookEvents();
    QString DataDir() const;
    QString DatabaseName() const;
    QString DatabaseFileName() const;
    // "<folder><name>!" for the failure dialogs.
    QString DatabaseText() const;
    void AssignDatabaseFile();
    bool TryOpenConnection();
    // Closes and forgets a progress window still shown.
    void CloseProgressWindow();
    void ShowProgressWindow(const QString& aMessage, TDBOperation aOperation, bool aShowCancel);
    void ProgressStep(int aPercentDone, bool& aContinue);
    void FinishProgressWindow(const QString& aMessage);
    // Copies in 1 KB blocks under the progress window; true when the
    // destination now holds a complete copy. With a snapshot the bytes come
    // from it, read under its lock.
    bool RunFileCopy(const QString& aSource, const QString& aDest,
                     const TDatabaseSnapshot* aSnapshot = nullptr);
    // Writes the content of aSource into the database file, raising the
    // copier's events for the progress window. False when nothing changed;
    // the failure was reported.
    bool RunRestore(const QString& aSource);
    void DeleteOldBackups(const QString& aNewBackup);
    // Removes the work files of backups whose process died midway.
    static void RemoveStaleBackupWork(const QString& aBackupDir);
    // The error dialog of an operation that found the file in use.
    void ReportInUse(const QString& aHeadline) const;
    void LoadTypeImages(TABSTable& aTable, QList<QImage>& aImages, TImageCombo& aCombo);

    // Lookups through qryMisc: the first value of the first row, null when none.
    QVariant ReadFirstValue(const QString& aSQL, const QVariantMap& aParams);
    QString ReadText(const QString& aSQL, const QVariantMap& aParams);
    int ReadID(const QString& aSQL, const QVariantMap& aParams);
    QString ReadColumnByID(const char* aTable, const char* aColumn, int aID);
    int ReadIDByCode(const char* aTable, const char* aColumn, const QString& aCode);
    // The names checked against the schema, for statements of their own.
    QString CheckedTableName(const QString& aTableName) const;
    QString CheckedColumnName(const QString& aTable, const QString& aColumn);
    void UpdateCityColumn(int aCityID, const char* aColumn, const QVariant& aValue);
    static void EnsureOpen(TDataset& aDataset);
    // The error dialog, then the change is undone and the operation ends silently.
    static void CancelWithError(TDataset& DataSet, TDataAction& Action, const QString& aHeadline,
                                const QString& aText);

    std::vector<TABSTable*> Tables() const;
    std::vector<TABSQuery*> Queries() const;
    std::vector<TDataset*> ContactViewDatasets() const;

    bool FDataChanged = false;
    int FCountryID = -1;
    int FCityID = -1;
    int FFixID = -1;
    int FMobileId = -1;
    int FFaxID = -1;
    int FBusinessID = -1;
    int FPrivateID = -1;
    int FEmailID = -1;
    int FWebsiteID = -1;
    int FFTPID = -1;
    bool FUpdatingState = false;
    bool FUpdatingCity = false;
    TNotifyEvent FOnSearchDataChanged;
    std::unique_ptr<TfrmDBOperationProgress> FDBOperationForm;
    std::unique_ptr<TJexFileCopy> FFileCopy;
    // Whether the running copy started and lost no block.
    bool FCopyStarted = false;
    bool FCopyFailed = false;
};

extern TdmABSData* dmABSData;
