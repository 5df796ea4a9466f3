#pragma once

#include "TfrmReferenceList.h"

// Edits the companies the people work for.
class TFrmCompanies : public TfrmReferenceList
{
    Q_OBJECT

public:
    explicit TFrmCompanies(QWidget* aParent = nullptr);

protected:
    void DeleteReferences(const QString& aIDs) override;
};

// Shows the dialog modally, frees it and returns its modal result.
int ShowCompaniesDialog();
