#pragma once

#include <QPlainTextEdit>

class TDataset;
class TFieldDataLink;

// A plain multi-line text editor bound to a text field of a dataset's
// current row: the row's value shows, the user's typing goes into the row.
class TDBMemo : public QPlainTextEdit
{
public:
    explicit TDBMemo(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }

private:
    void DataChange();
    void UserEdited();

    TFieldDataLink* FDataLink;
    bool FShowingRow = false;
};
