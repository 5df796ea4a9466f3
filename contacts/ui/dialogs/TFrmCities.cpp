/*
 * Sets up the shared reference list for the cities table and passes its deletions to the data
 * module. The constructor gives the texts, adds the columns and finishes with SetUpColumns.
 * Deleting can also reset the module's current city, which is kept outside the list.
 */
#include "TFrmCities.h"

#include "TListLookupDelegate.h"
#include "TdmABSData.h"

TFrmCities::TFrmCities(TdmABSData& aData, QWidget* aParent)
    : TfrmReferenceList(QStringLiteral("Cities"), aData.tblCities, otCities, aParent), FData(aData)
{
    setObjectName(QStringLiteral("FrmCities"));
    SetTexts(QStringLiteral("Cities"), QStringLiteral("Edit Cities/Providers"),
             QStringLiteral("New City is not Added!"));
    // A city row holds only the ids of its country and state, so these delegates are given the id
    // and name fields of the two other tables.
    auto* countries =
        new TListLookupDelegate(&FData.tblCountries, QStringLiteral("id"), QStringLiteral("name"));
    countries->setObjectName(QStringLiteral("cxEditLookCountries"));
    auto* states =
        new TListLookupDelegate(&FData.tblStates, QStringLiteral("id"), QStringLiteral("name"));
    states->setObjectName(QStringLiteral("cxEditLookStates"));
    AddColumn(QStringLiteral("id"), QString(), false);
    AddColumn(QStringLiteral("name"), QStringLiteral("Name"));
    AddColumn(QStringLiteral("phone_code"), QStringLiteral("Phone Code"));
    AddColumn(QStringLiteral("licence_plates"), QStringLiteral("Lic.Plates"));
    AddColumn(QStringLiteral("zip_code"), QStringLiteral("Zip Code"));
    AddColumn(QStringLiteral("country_id"), QStringLiteral("Country"), true, countries);
    AddColumn(QStringLiteral("state_area_id"), QStringLiteral("State/Area"), true, states);
    SetUpColumns();
}

void TFrmCities::DeleteReferences(const QString& aIDs)
{
    FData.DeleteCities(aIDs);
}

void TFrmCities::AfterDelete(const TIntArray& aDeletedIDs)
{
    // Keeps the module from pointing at a deleted row. With CityID 7, deleting 5 and 7 resets it
    // to -1, while deleting 5 and 6 leaves it alone.
    if (aDeletedIDs.contains(FData.CityID()))
        FData.SetCityID(-1);
}

int ShowCitiesDialog(TdmABSData& aData)
{
    TFrmCities dialog(aData);
    return dialog.exec();
}
