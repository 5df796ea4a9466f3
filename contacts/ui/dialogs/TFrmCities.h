#pragma once

#include "TfrmReferenceList.h"

class TdmABSData;

// Edits the cities or providers, with their codes, countries and states.
class TFrmCities : public TfrmReferenceList
{
    Q_OBJECT

public:
    explicit TFrmCities(TdmABSData& aData, QWidget* aParent = nullptr);

protected:
    void DeleteReferences(const QString& aIDs) override;
    // The module's default city goes when it is deleted.
    void AfterDelete(const TIntArray& aDeletedIDs) override;

private:
    TdmABSData& FData;
};

// Shows the dialog modally, frees it and returns its modal result.
int ShowCitiesDialog(TdmABSData& aData);
