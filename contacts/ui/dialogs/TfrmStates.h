#pragma once

#include "TfrmReferenceList.h"

// Edits the states or areas, with their phone codes and countries.
class TfrmStates : public TfrmReferenceList
{
    Q_OBJECT

public:
    explicit TfrmStates(QWidget* aParent = nullptr);

protected:
    void DeleteReferences(const QString& aIDs) override;
};

// Shows the dialog modally, frees it and returns its modal result.
int ShowStatesDialog();
