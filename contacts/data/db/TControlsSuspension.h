#pragma once

#include "TDataset.h"

// Suspends a dataset's control notifications for a scope; they resume also
// when the scope ends by an error.
class TControlsSuspension
{
public:
    explicit TControlsSuspension(TDataset& aDataset) : FDataset(aDataset)
    {
        FDataset.DisableControls();
    }
    ~TControlsSuspension()
    {
        try
        {
            FDataset.EnableControls();
        }
        catch (...)
        {
        }
    }
    TControlsSuspension(const TControlsSuspension&) = delete;
    TControlsSuspension& operator=(const TControlsSuspension&) = delete;

private:
    TDataset& FDataset;
};
