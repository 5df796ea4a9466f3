#pragma once

#include "TfrmReferenceList.h"

class TdmABSData;

// Edits the companies the people work for.
class TFrmCompanies : public TfrmReferenceList
{
    Q_OBJECT

public:
    explicit TFrmCompanies(TdmABSData& aData, QWidget* aParent = nullptr);

protected:
    void DeleteReferences(const QString& aIDs) override;

private:
    TdmABSData& FData;
};

// Shows the dialog modally, frees it and returns its modal result.
int ShowCompaniesDialog(TdmABSData& aData);
