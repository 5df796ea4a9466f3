#pragma once

#include <QDateTimeEdit>

class TDataset;
class TFieldDataLink;

// A date and time editor bound to a date field of a dataset's current row.
// An empty field shows blank (the editor's lowest value stands for it);
// choosing that value again empties the field.
class TDBDateTimeEdit : public QDateTimeEdit
{
public:
    explicit TDBDateTimeEdit(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }

private:
    void DataChange();
    void UserChanged(const QDateTime& aValue);

    TFieldDataLink* FDataLink;
    bool FShowingRow = false;
};
