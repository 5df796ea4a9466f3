#pragma once

#include "TDataset.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QPointer>
#include <vector>

// The search rows as a tree: one group row per name (the rows come ordered by
// name) with that name's rows under it. Columns: the item-type picture, the
// phone-type picture and the full number. Within a group, a run of rows of
// equal item type shows its picture once, on the run's first row, as one
// merged cell.
class TSearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        colItemType,
        colPhoneType,
        colNumber,
        colCount
    };
    // Data rows: the dataset row; group rows: -1.
    static constexpr int DatasetRowRole = Qt::UserRole + 1;
    // Item-type cell: true when it continues the run of the row above.
    static constexpr int MergedRole = Qt::UserRole + 2;

    explicit TSearchResultsModel(TDataset* aDataset = nullptr, QObject* aParent = nullptr);

    void SetDataset(TDataset* aDataset);
    TDataset* Dataset() const { return FDataset; }
    void SetGroupFont(const QFont& aFont) { FGroupFont = aFont; }
    void SetRowHeight(int aHeight) { FRowHeight = aHeight; }
    int RowHeight() const { return FRowHeight; }

    bool IsGroup(const QModelIndex& aIndex) const;
    // The dataset row of a data row; for a group row its first data row.
    int DatasetRow(const QModelIndex& aIndex) const;
    int GroupCount() const { return int(FGroups.size()); }
    // Group rows plus data rows.
    int VisibleRowCount() const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
    QModelIndex parent(const QModelIndex& aChild) const override;
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    struct TGroup
    {
        QString Name;
        int FirstRow = 0; // dataset row
        int Count = 0;
    };
    static constexpr quintptr GroupId = ~quintptr(0);

    void Rebuild();
    QVariant Value(int aDatasetRow, const char* aField) const;
    QVariant Picture(int aDatasetRow, const char* aField) const;

    QPointer<TDataset> FDataset;
    std::vector<TGroup> FGroups;
    QFont FGroupFont;
    int FRowHeight = 18;
};
