#pragma once

#include <QLabel>

class TDataset;
class TFieldDataLink;

// Shows the text of a field of the current row.
class TDBLabel : public QLabel
{
public:
    explicit TDBLabel(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);

private:
    void DataChange();

    TFieldDataLink* FDataLink;
};
