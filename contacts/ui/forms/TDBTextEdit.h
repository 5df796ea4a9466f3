#pragma once

#include <QLineEdit>

class TDataset;
class TFieldDataLink;

// A one-line text editor of a text field of the current row. The user's
// text goes into the row at every change (the dataset enters edit state);
// the row's text shows whenever the row moves or changes. The length is
// limited to the field's width, so the row never holds more than it stores.
class TDBTextEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDBTextEdit(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }

signals:
    // The text changed, by the user or because the row changed.
    void PropertiesChange();

private:
    void DataChange();
    void UserEdited(const QString& aText);

    TFieldDataLink* FDataLink;
};
