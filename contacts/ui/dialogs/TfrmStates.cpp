#include "TfrmStates.h"

#include "TListLookupDelegate.h"
#include "TdmABSData.h"

TfrmStates::TfrmStates(QWidget* aParent)
    : TfrmReferenceList(QStringLiteral("States"), dmABSData->tblStates, otStates, aParent)
{
    setObjectName(QStringLiteral("frmStates"));
    SetTexts(QStringLiteral("States"), QStringLiteral("Edit States/Areas"),
             QStringLiteral("New Sate/Provider is not Added!"));
    auto* countries = new TListLookupDelegate(&dmABSData->tblCountries, QStringLiteral("id"),
                                              QStringLiteral("name"));
    countries->setObjectName(QStringLiteral("cxEditLookCountries"));
    AddColumn(QStringLiteral("id"), QString(), false);
    AddColumn(QStringLiteral("name"), QStringLiteral("Name"));
    AddColumn(QStringLiteral("phone_code"), QStringLiteral("Phone Code"));
    AddColumn(QStringLiteral("country_id"), QStringLiteral("Country"), true, countries);
    SetUpColumns();
}

void TfrmStates::DeleteReferences(const QString& aIDs)
{
    dmABSData->DeleteStates(aIDs);
}

int ShowStatesDialog()
{
    TfrmStates dialog;
    return dialog.exec();
}
