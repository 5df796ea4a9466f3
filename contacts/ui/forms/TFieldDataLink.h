#pragma once

#include "TDataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// Ties an editor to one field of a dataset's current row: tells the editor
// whenever the value it shows may have changed (the row moved, the row's
// values changed, the rows were read again), and writes the user's value
// into the row, putting the dataset into edit state first as a data-aware
// editor does. A refused edit has already been reported by the dataset's
// error handler (the data module's dialogs); nothing escapes to Qt.
class TFieldDataLink : public QObject
{
public:
    TFieldDataLink(QObject* aOwner, std::function<void()> aOnDataChange);

    void SetDataSource(TDataset* aDataSet, const QString& aFieldName);
    TDataset* DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    // The field when the dataset is open and has a current row; else null.
    TField* Field() const;
    // The value the editor should show; empty when there is no current row.
    QVariant Value() const;
    // Edit, then the new value; false when the dataset refused the change.
    bool WriteValue(const QVariant& aValue);
    // Edit alone, for an editor that writes its value later; false when refused.
    bool BeginEdit();

private:
    void Connect();
    void DataChange();
    // Runs aChange on the dataset, reporting a refusal; false when refused.
    bool Change(const std::function<void()>& aChange);

    QPointer<TDataset> FDataSet;
    QString FFieldName;
    std::function<void()> FOnDataChange;
    std::vector<QMetaObject::Connection> FConnections;
    bool FWriting = false;
};
