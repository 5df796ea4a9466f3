#pragma once

#include <QComboBox>

class TDataset;
class TFieldDataLink;
class TImageCombo;

// A picture drop-down bound to an id field of a dataset's current row: each
// item of a shared picture combo stands for one stored value.
class TDBImageComboBox : public QComboBox
{
public:
    explicit TDBImageComboBox(QWidget* aParent = nullptr);

    // The items are read now; call again after the combo's items changed.
    void SetItems(const TImageCombo& aItems);
    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }

private:
    void DataChange();
    void UserChose(int aIndex);

    TFieldDataLink* FDataLink;
    bool FShowingRow = false;
};
