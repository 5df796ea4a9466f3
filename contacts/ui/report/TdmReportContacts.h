#pragma once

#include "TReportsExport.h"

#include <QObject>

class QWidget;
class TdmABSData;
class TdmZubOptions;

// The data module of the reports export: made for one export and freed right
// after. Creating it opens the reports database "QORCDR.ABS" of the options'
// data folder and its three tables (the error dialog tells when the file
// cannot be opened; the export then writes nothing); destroying it closes
// them. The contacts come from the database module, which must be
// open.
//
// Nothing in the windows calls the export yet. The tray and actions module's
// driver (ExportToQorReports) is ExportToQorReports() below: it makes the
// module, runs the export and frees it.
class TdmReportContacts : public QObject
{
public:
    // aData: the contacts exported (none when null); aOptions: where the
    // reports database lives (its data folder).
    TdmReportContacts(TdmABSData* aData, TdmZubOptions* aOptions, QObject* aParent = nullptr);
    ~TdmReportContacts() override;

    // Runs the export under the modal progress window and returns when the
    // window has closed: true when every contact was walked.
    bool ExportContactsToReportsDB();
    // The work routine of the progress window (Sender: that window).
    void ExportContactsProc(QWidget* Sender);

    // The driver of the tray and actions module.
    static bool ExportToQorReports(TdmABSData* aData, TdmZubOptions* aOptions);

    QString GetReportsDBPath() const { return FExport.GetReportsDBPath(); }
    static QString GetReportsDBName() { return TReportsExport::GetReportsDBName(); }
    QString GetReportsDBFullName() const { return FExport.GetReportsDBFullName(); }

    bool OpenReportsDatabase() { return FExport.OpenReportsDatabase(); }
    bool CloseReportsDatabase() { return FExport.CloseReportsDatabase(); }
    bool OpenTables() { return FExport.OpenTables(); }
    bool CloseTables() { return FExport.CloseTables(); }

    // The export itself with its database and tables.
    TReportsExport& Export() { return FExport; }

private:
    void DataModuleCreate();
    void DataModuleDestroy();

    TReportsExport FExport;
    bool FResult = false;
    TdmABSData* FData;
};
