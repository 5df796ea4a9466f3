#include "TdmReportContacts.h"

#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "TfrmSetGetDB.h"
#include "TfrmShowError.h"

namespace
{
TReportsExport::TSource ContactsSource()
{
    TReportsExport::TSource source;
    if (dmABSData)
    {
        source.Contacts = &dmABSData->qryContacts;
        source.Companies = &dmABSData->qryCompanies;
        source.Numbers = &dmABSData->qryNumbers;
        source.FullPhoneNumber = [](const QString& aNumber, int aCountryID, int aCityID)
        { return dmABSData->GetFullPhoneNumber(aNumber, aCountryID, aCityID); };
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

TdmReportContacts::TdmReportContacts(TdmZubOptions* aOptions, QObject* aParent)
    : QObject(aParent), FExport(ContactsSource(), OptionsDataDir(aOptions))
{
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
    if (!dmABSData)
        return false;
    FResult = false;
    RunWithProgress(
        "Exporting...", "Exporting Contacts to Qor Reports", "Exporting...",
        [this](QWidget* aSender) { ExportContactsProc(aSender); }, false);
    return FResult;
}

void TdmReportContacts::ExportContactsProc(QWidget* Sender)
{
    auto* window = qobject_cast<TfrmSetGetDB*>(Sender);
    if (!window || !dmABSData)
        return;
    TWindowProgress progress(window);
    FResult = FExport.ExportContacts(&progress);
}

bool TdmReportContacts::ExportToQorReports(TdmZubOptions* aOptions)
{
    TdmReportContacts module(aOptions);
    return module.ExportContactsToReportsDB();
}
