/*
 * Sets up the shared reference grid for the states table and passes the clearing of references on
 * to the data module.
 */
#include "TfrmStates.h"

#include "TListLookupDelegate.h"
#include "TdmABSData.h"

// The base gets the table from aData because FData is bound only after the base constructor has
// finished.
TfrmStates::TfrmStates(TdmABSData& aData, QWidget* aParent)
    : TfrmReferenceList(QStringLiteral("States"), aData.tblStates, otStates, aParent), FData(aData)
{
    setObjectName(QStringLiteral("frmStates"));
    SetTexts(QStringLiteral("States"), QStringLiteral("Edit States/Areas"),
             QStringLiteral("New Sate/Provider is not Added!"));
    // Created without a parent; SetUpColumns makes the grid view its owner.
    auto* countries =
        new TListLookupDelegate(&FData.tblCountries, QStringLiteral("id"), QStringLiteral("name"));
    countries->setObjectName(QStringLiteral("cxEditLookCountries"));
    // Hidden, but needed by Delete to find the selected rows.
    AddColumn(QStringLiteral("id"), QString(), false);
    AddColumn(QStringLiteral("name"), QStringLiteral("Name"));
    AddColumn(QStringLiteral("phone_code"), QStringLiteral("Phone Code"));
    AddColumn(QStringLiteral("country_id"), QStringLiteral("Country"), true, countries);
    SetUpColumns();
}

void TfrmStates::DeleteReferences(const QString& aIDs)
{
    FData.DeleteStates(aIDs);
}

int ShowStatesDialog(TdmABSData& aData)
{
    TfrmStates dialog(aData);
    return dialog.exec();
}
