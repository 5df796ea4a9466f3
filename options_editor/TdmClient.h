#pragma once

#include "TABSDatabase.h"
#include "TABSTable.h"
#include "TOptionsClient.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TMemData;

// The options editor's data: the four option records fetched from the
// options library, the contacts database's countries, cities and states, and
// the phones and trunks lists with their files in the data folder. Closing
// the editor stores it all with SetAllROData. Shows no window itself: errors
// it handles go to the reporter it is given.
class TdmClient : public QObject
{
public:
    // Window title, headline, message: the error dialog's three texts.
    using TErrorReporter = std::function<void(const QString& FormTitle, const QString& ErrorTitle,
                                              const QString& ErrorMessage)>;
    using TOptionsFactory = TOptionsClient::TOptionsFactory;

    struct TSettings
    {
        // Where "QorOptions.dll" is loaded from; empty: the program folder.
        QString LibraryFolder;
        TErrorReporter Reporter;
        // The options interface, a new one per call; empty: through the
        // module's remote service (tests put a recorder here).
        TOptionsFactory Options;
    };

    // Fetches the records (an options error is raised to the caller), opens
    // the database and its tables, and loads the lists.
    explicit TdmClient(TSettings aSettings, QObject* aParent = nullptr);
    ~TdmClient() override;

    TCommon& Common() const { return *FOptions.Common(); }
    TCDR& CDR() const { return *FOptions.CDR(); }
    TAsterisk& Asterisk() const { return *FOptions.Asterisk(); }
    TManager& Manager() const { return *FOptions.Manager(); }

    TABSDatabase& dbZubAbsolute() { return FDatabase; }
    TABSTable* tblCountries() const { return FCountries.get(); }
    TABSTable* tblCities() const { return FCities.get(); }
    TABSTable* tblStates() const { return FStates.get(); }
    TMemData* dxMemDataPhones() const { return FPhones; }
    TMemData* dxMemDataTrunks() const { return FTrunks; }

    bool DatabaseConnected() const { return FDatabase.Connected(); }

    // The list files: data folder + the file name the options give; empty
    // when there is no data folder or the name is not a plain file name.
    QString PhonesFile() const;
    QString TrunksFile() const;
    // False when the list's file could not be read at start (or its name was
    // refused): the file is then kept as it is and never overwritten.
    bool PhonesWritable() const { return FPhonesWritable; }
    bool TrunksWritable() const { return FTrunksWritable; }

    // Saves the lists, then stores the four records with one SetAllData
    // call; an options error is raised to the caller.
    void SetAllROData();
    // Its two halves, for a caller that stores the records again after a
    // failure, or away from the window's thread: the lists report their own
    // errors; StoreRecords raises the options error and touches no widget.
    void SaveLists();
    void StoreRecords();

    // The list file name rule: a plain name, no folder and no "..".
    static bool IsPlainFileName(const QString& aName);

private:
    void DataModuleCreate();
    bool OpenDatabase();
    bool OpenTables();
    void LoadLists();
    bool CloseDatabase();

    void ReportError(const QString& aTitle, const QString& aHeadline, const QString& aMessage);
    QString ListFile(const QString& aName) const;
    void LoadList(TMemData* aList, const QString& aWhat, const QString& aName, bool& aWritable);
    void SaveList(TMemData* aList, const QString& aFile);
    // The first line of every report of a failed save.
    QString CannotSaveMessage() const;

    TSettings FSettings;
    TOptionsClient FOptions;

    // The tables follow the database, so they go before it.
    TABSDatabase FDatabase;
    std::unique_ptr<TABSTable> FCountries;
    std::unique_ptr<TABSTable> FCities;
    std::unique_ptr<TABSTable> FStates;
    TMemData* FTrunks;
    TMemData* FPhones;
    bool FPhonesWritable = false;
    bool FTrunksWritable = false;
};
