/*
 * Ties the export engine to the application by giving it the contact queries, a data folder and an
 * error dialog, then running it from a progress window. The reports database and its tables stay
 * open for as long as the module lives. The window's work routine leaves its outcome in FResult,
 * which ExportContactsToReportsDB reads once RunWithProgress has returned.
 */
#include "TdmReportContacts.h"

#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "TfrmSetGetDB.h"
#include "TfrmShowError.h"

namespace
{
// The pointers and the lambda borrow aData, so it must outlive the export object. A null aData
// yields a default-made source.
TReportsExport::TSource ContactsSource(TdmABSData* aData)
{
    TReportsExport::TSource source;
    if (aData)
    {
        source.Contacts = &aData->qryContacts;
        source.Companies = &aData->qryCompanies;
        source.Numbers = &aData->qryNumbers;
        source.FullPhoneNumber = [aData](const QString& aNumber, int aCountryID, int aCityID)
        { return aData->GetFullPhoneNumber(aNumber, aCountryID, aCityID); };
    }
    return source;
}

QString OptionsDataDir(TdmZubOptions* aOptions)
{
    return aOptions && aOptions->Common() ? aOptions->Common()->DataDir() : QString();
}

// The progress window as the export sees it.
class TWindowProgress : public TReportsExport::TProgress
{
public:
    explicit TWindowProgress(TfrmSetGetDB* aWindow) : FWindow(aWindow) {}
    void SetLimits(int aMin, int aMax) override { FWindow->SetLimits(aMin, aMax); }
    void StepTo(int aCurrent) override { FWindow->StepTo(aCurrent); }
    void UpdateMessage(const QString& aMessage) override { FWindow->UpdateMessage(aMessage); }

private:
    TfrmSetGetDB* FWindow;
};
} // namespace

TdmReportContacts::TdmReportContacts(TdmABSData* aData, TdmZubOptions* aOptions, QObject* aParent)
    : QObject(aParent), FExport(ContactsSource(aData), OptionsDataDir(aOptions)), FData(aData)
{
    // Set before DataModuleCreate, so that a failure to open can already be reported.
    FExport.OnError = [](const QString& aHeadline, const QString& aMessage)
    { ShowErrorDialog("Error", aHeadline, aMessage); };
    DataModuleCreate();
}

TdmReportContacts::~TdmReportContacts()
{
    DataModuleDestroy();
}

void TdmReportContacts::DataModuleCreate()
{
    // The tables are opened only when the database did open; DataModuleDestroy closes in reverse
    // order.
    if (FExport.OpenReportsDatabase())
        FExport.OpenTables();
}

void TdmReportContacts::DataModuleDestroy()
{
    FExport.CloseTables();
    FExport.CloseReportsDatabase();
}

bool TdmReportContacts::ExportContactsToReportsDB()
{
    // Without the contacts there is nothing to read from.
    if (!FData)
        return false;
    // Cleared first, so an early return in the work routine cannot pass off an earlier run's
    // success as this one's.
    FResult = false;
    RunWithProgress(
        "Exporting...", "Exporting Contacts to Qor Reports", "Exporting...",
        [this](QWidget* aSender) { ExportContactsProc(aSender); }, false);
    return FResult;
}

void TdmReportContacts::ExportContactsProc(QWidget* Sender)
{
    auto* window = qobject_cast<TfrmSetGetDB*>(Sender);
    if (!window || !FData)
        return;
    TWindowProgress progress(window);
    FResult = FExport.ExportContacts(&progress);
}

bool TdmReportContacts::ExportToQorReports(TdmABSData* aData, TdmZubOptions* aOptions)
{
    // The result is taken before the local module's destructor closes the tables and the database.
    TdmReportContacts module(aData, aOptions);
    return module.ExportContactsToReportsDB();
}
