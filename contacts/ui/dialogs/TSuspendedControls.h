#pragma once

#include <QPointer>
#include <vector>

class QWidget;
class TDataset;

// Suspends the control notifications of datasets and the painting of a view
// for one scope; everything is resumed in every case, the datasets in reverse
// order.
class TSuspendedControls
{
public:
    explicit TSuspendedControls(std::vector<TDataset*> aDatasets, QWidget* aView = nullptr);
    ~TSuspendedControls();

    TSuspendedControls(const TSuspendedControls&) = delete;
    TSuspendedControls& operator=(const TSuspendedControls&) = delete;

private:
    std::vector<QPointer<TDataset>> FDatasets;
    QPointer<QWidget> FView;
    bool FViewWasEnabled = true;
};
