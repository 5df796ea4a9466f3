#pragma once

#include "TABSDatabase.h"
#include "TABSQuery.h"
#include "TABSTable.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class TABSTransaction;

// Copies every contact of the contacts database, with its company and its
// phone numbers, into the reports database "QORCDR.ABS" of the data folder.
// Rows copied before are found again through the contacts database's ids
// (qor_id) and updated in place, so the export can run any number of times;
// rows that the reports database holds of its own (no qor_id) are matched by
// name or number and adopted. It only writes: it creates neither the file nor
// its tables and never deletes a row there.
//
// Free of widgets: the progress window and the error dialog are reached
// through TProgress and OnError.
class TReportsExport
{
public:
    // Where the contacts come from: three queries on the contacts database
    // (their statements are set here) and the full display number of a number
    // text with its country and city ids (-1 for none).
    struct TSource
    {
        TABSQuery* Contacts = nullptr;
        TABSQuery* Companies = nullptr;
        TABSQuery* Numbers = nullptr;
        std::function<QString(const QString& aNumber, int aCountryID, int aCityID)> FullPhoneNumber;
    };

    // What the export tells while it runs (the modal progress window).
    class TProgress
    {
    public:
        virtual ~TProgress() = default;
        virtual void SetLimits(int aMin, int aMax) = 0;
        virtual void StepTo(int aCurrent) = 0;
        virtual void UpdateMessage(const QString& aMessage) = 0;
    };

    // The reports database could not be opened or closed; the texts are the
    // headline and message of the error dialog.
    using TErrorEvent = std::function<void(const QString& aHeadline, const QString& aMessage)>;

    // aDataDir: the data folder (with or without a trailing separator).
    TReportsExport(TSource aSource, const QString& aDataDir);
    ~TReportsExport();
    TReportsExport(const TReportsExport&) = delete;
    TReportsExport& operator=(const TReportsExport&) = delete;

    // "QORCDR.ABS"; also the database name of the module's datasets.
    static QString GetReportsDBName();
    // The data folder with a trailing separator.
    QString GetReportsDBPath() const;
    QString GetReportsDBFullName() const;

    // True when the database is open afterwards; a failure tells OnError.
    bool OpenReportsDatabase();
    // True when the database is closed afterwards; a failure tells OnError.
    bool CloseReportsDatabase();
    // Opens the three tables; a table that cannot be opened is left closed
    // (false). An unexpected error closes the database.
    bool OpenTables();
    bool OpenTablesInternal();
    // Closes the tables and the lookup query; errors are not reported.
    bool CloseTables();

    // The whole export: every contact with its company and numbers. False
    // when the contacts cannot be read; failures of single rows are skipped.
    // aProgress may be null.
    bool ExportContacts(TProgress* aProgress);
    // The reports contacts id of the contact, -1 when it could not be written.
    // Names are cut to the widths of the reports columns.
    int ExportContact(const QString& aName, const QString& aLastName, const QString& aJobTitle,
                      int aContactID, int aCompanyID);
    // The reports companies id of the contacts database's company, -1 when
    // there is none or it could not be written.
    int ExportCompany(int aCompanyID);
    // The numbers of one contact; false when they could not be read or one of
    // them could not be written (the others are written all the same).
    bool ExportPhoneNumbers(int aReportContactID, int aContactID);

    TErrorEvent OnError;

    TABSDatabase absDBReports;
    TABSTable tblContacts;
    TABSTable tblCompanies;
    TABSTable tblPhoneNumbers;

private:
    // Runs aSQL (a fixed text) with the parameters bound; false, and the query
    // closed, when it cannot.
    static bool OpenSource(TABSQuery& aQuery, const char* aSQL, const QVariantMap& aParams);
    // The id of the first reports row that aSQL (a fixed text) gives, -1 when
    // none, -2 when the search itself failed.
    int FindID(const char* aSQL, const QVariantMap& aParams);
    // Makes the row with aID current for editing, or a new row when aID is -1
    // or the row is gone.
    static void EditOrAppend(TABSTable& aTable, int aID);
    // The position of the row with aID in aTable, -1 when it holds none.
    static int RowOfID(const TABSTable& aTable, int aID);
    // Posts; on failure the change is abandoned. The row's id, -1 on failure.
    static int PostRow(TABSTable& aTable);
    static bool EnsureOpen(TABSTable& aTable);
    // The first name the contact is exported under: its own, else the name
    // the contacts window shows for it without the last name ("Unknown" for
    // a person with no name at all).
    static QString ExportedName(const TDataset& aContact);
    // A transaction for the next rows; null when the file cannot be locked.
    std::unique_ptr<TABSTransaction> StartBatch();
    // Commits; when that fails the tables read the file again.
    void EndBatch(std::unique_ptr<TABSTransaction> aBatch);
    void Tell(const QString& aMessage);
    // The progress of one phase: the range 1..aRowCount, and the step after
    // the row at 1-based aRowPosition (to that position plus one).
    void SetLimits(int aRowCount);
    void StepTo(int aRowPosition);
    static void ProcessMessages();

    TSource FSource;
    QString FDataDir;
    TABSQuery qryLookup;
    TProgress* FProgress = nullptr;
};
