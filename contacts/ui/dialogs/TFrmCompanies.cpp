/*
 * Sets up the shared reference list for the companies table, with a name column beside the id, and
 * passes the ids to be deleted to the data module's DeleteCompanies.
 */
#include "TFrmCompanies.h"

#include "TdmABSData.h"

TFrmCompanies::TFrmCompanies(TdmABSData& aData, QWidget* aParent)
    : TfrmReferenceList(QStringLiteral("Companies"), aData.tblCompanies, otCompanies, aParent),
      FData(aData)
{
    setObjectName(QStringLiteral("FrmCompanies"));
    SetTexts(QStringLiteral("Companies"), QStringLiteral("Edit Companies"),
             QStringLiteral("New Company is not Added!"));
    AddColumn(QStringLiteral("id"), QString(), false);
    AddColumn(QStringLiteral("name"), QStringLiteral("Name"));
    SetUpColumns();
}

void TFrmCompanies::DeleteReferences(const QString& aIDs)
{
    FData.DeleteCompanies(aIDs);
}

int ShowCompaniesDialog(TdmABSData& aData)
{
    TFrmCompanies dialog(aData);
    return dialog.exec();
}
