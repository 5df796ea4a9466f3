#include "TFrmCompanies.h"

#include "TdmABSData.h"

TFrmCompanies::TFrmCompanies(QWidget* aParent)
    : TfrmReferenceList(QStringLiteral("Companies"), dmABSData->tblCompanies, otCompanies, aParent)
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
    dmABSData->DeleteCompanies(aIDs);
}

int ShowCompaniesDialog()
{
    TFrmCompanies dialog;
    return dialog.exec();
}
