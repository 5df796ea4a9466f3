#pragma once

#include <QObject>

// A named column of a dialog's grid: which model column shows which field.
// It is a child of the view, so a column is found by its name like any
// other part of the window.
class TGridColumn : public QObject
{
    Q_OBJECT

public:
    TGridColumn(const QString& aName, const QString& aFieldName, int aIndex, QObject* aParent)
        : QObject(aParent), FFieldName(aFieldName), FIndex(aIndex)
    {
        setObjectName(aName);
    }

    QString FieldName() const { return FFieldName; }
    // The model column.
    int Index() const { return FIndex; }

private:
    QString FFieldName;
    int FIndex;
};
