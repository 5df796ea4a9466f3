/*
 * Pairs each DisableControls in the constructor with an EnableControls in the destructor, and
 * restores the view's earlier painting state.
 */
#include "TSuspendedControls.h"

#include "TDataset.h"

#include <QWidget>

TSuspendedControls::TSuspendedControls(std::vector<TDataset*> aDatasets, QWidget* aView)
    : FView(aView)
{
    if (FView)
    {
        // A view that was already suspended stays so afterwards.
        FViewWasEnabled = FView->updatesEnabled();
        FView->setUpdatesEnabled(false);
    }
    for (TDataset* dataset : aDatasets)
    {
        dataset->DisableControls();
        FDatasets.emplace_back(dataset);
    }
}

TSuspendedControls::~TSuspendedControls()
{
    for (auto it = FDatasets.rbegin(); it != FDatasets.rend(); ++it)
        if (*it)
            (*it)->EnableControls();
    if (FView)
        FView->setUpdatesEnabled(FViewWasEnabled);
}
