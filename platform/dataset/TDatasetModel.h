#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <vector>

class QItemSelectionModel;
class TDataset;
class TField;

// Item model over any dataset (table or query): one row per dataset row, one
// column per visible field (or per field named in SetColumns). The dataset's
// before/after announcements become the view's row signals; while the dataset
// suspends them the model keeps its last row count and catches up with the
// reset that resuming announces.
//
// Roles: DisplayRole gives text and numbers (blobs give nothing), EditRole the
// stored value, FieldRole + field index the stored value of that field in the
// row, whatever the column (role names are the field names), for card views.
class TDatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int FieldRole = Qt::UserRole + 1;

    explicit TDatasetModel(TDataset* aDataset = nullptr, QObject* aParent = nullptr);
    ~TDatasetModel() override;

    TDataset* Dataset() const { return FDataset; }
    void SetDataset(TDataset* aDataset);
    // Field names shown as columns, in this order; empty: every visible field.
    void SetColumns(const QStringList& aFieldNames);
    TField* FieldOfColumn(int aColumn) const;
    int ColumnOfField(const QString& aFieldName) const;

    // The dataset's current row; SetCurrentRow moves the dataset to the row
    // shown at aRow (a pending change is posted first, which may move rows;
    // when that fails the row stays, the result is false and ErrorOccurred
    // tells why, unless an error handler already did).
    int CurrentRow() const;
    bool SetCurrentRow(int aRow);
    // The selection model's current row follows the dataset's and moves it.
    void BindSelectionModel(QItemSelectionModel* aSelection);
    // Rows are being inserted, removed, moved or reset: a view's current row that
    // moves now moves on its own, and the dataset's current row may be in
    // between two places.
    bool RowsChanging() const { return FRowChanges > 0; }

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    // Edits the row and posts it at once.
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void CurrentRowChanged(int aRow);
    void ErrorOccurred(const QString& aMessage);

private:
    void Connect();
    void Disconnect();
    void TakeColumns();
    void SyncSelection();
    void DatasetRowsChanged(int aFirst, int aLast);

    QPointer<TDataset> FDataset;
    QStringList FColumnNames;
    std::vector<int> FColumns; // field index per column
    int FRowCount = 0;
    QPointer<QItemSelectionModel> FSelection;
    bool FSyncing = false;
    // Rows being inserted or removed, or the model being reset: the view then
    // moves its current row on its own, which is no choice of the user's.
    int FRowChanges = 0;
    std::vector<QMetaObject::Connection> FConnections;
};
