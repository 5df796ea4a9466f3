#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TMemData;

// The item model of an in-memory table for a grid: one column per given
// field name ("RecId" gives the read-only record number), captions as
// headers, Boolean fields as check boxes. Edits that the table refuses (too
// long, not storable) are not taken, and ErrorOccurred tells why.
class TMemDataModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TColumn
    {
        QString Caption;
        QString FieldName;
    };

    TMemDataModel(TMemData* aData, QList<TColumn> aColumns, QObject* aParent = nullptr);

    TMemData* Data() const { return FData; }
    int FieldOfColumn(int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool insertRows(int aRow, int aCount, const QModelIndex& aParent = QModelIndex()) override;
    bool removeRows(int aRow, int aCount, const QModelIndex& aParent = QModelIndex()) override;

signals:
    // An edit was refused; the message says why.
    void ErrorOccurred(const QString& aMessage);

private:
    bool IsBoolean(int aColumn) const;
    void RecordNumbersChanged(int aFromRow);

    QPointer<TMemData> FData;
    QList<TColumn> FColumns;
    QList<int> FFieldOfColumn; // -1 for "RecId"
};
