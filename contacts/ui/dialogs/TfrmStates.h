#pragma once

#include "TfrmReferenceList.h"

class TdmABSData;

// Edits the states or areas, with their phone codes and countries.
class TfrmStates : public TfrmReferenceList
{
    Q_OBJECT

public:
    explicit TfrmStates(TdmABSData& aData, QWidget* aParent = nullptr);

protected:
    void DeleteReferences(const QString& aIDs) override;

private:
    TdmABSData& FData;
};

// Shows the dialog modally, frees it and returns its modal result.
int ShowStatesDialog(TdmABSData& aData);
