#pragma once

#include "TDataset.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <vector>

// The search rows as one list: a group row per name (the rows come ordered
// by name, and by item type under each name) followed by that name's rows.
// Each data row carries the item-type picture, the phone-type picture and the
// full number; a run of rows of equal item type under one name shows its
// picture once, on the run's first row, as one merged cell.
//
// Nothing is read to lay the list out: the groups come from the search
// dataset (the other datasets are grouped by reading their names), and a
// row's values are read only when it is shown.
class TSearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Data rows: the dataset row; group rows: -1.
    static constexpr int DatasetRowRole = Qt::UserRole + 1;
    // Item-type cell: true when it continues the run of the row above.
    static constexpr int MergedRole = Qt::UserRole + 2;
    // The pictures of a data row (none for a merged item-type cell).
    static constexpr int ItemTypePictureRole = Qt::UserRole + 3;
    static constexpr int PhoneTypePictureRole = Qt::UserRole + 4;

    explicit TSearchResultsModel(TDataset* aDataset = nullptr, QObject* aParent = nullptr);

    void SetDataset(TDataset* aDataset);
    TDataset* Dataset() const { return FDataset; }
    void SetGroupFont(const QFont& aFont) { FGroupFont = aFont; }
    const QFont& GroupFont() const { return FGroupFont; }
    void SetRowHeight(int aHeight) { FRowHeight = aHeight; }
    int RowHeight() const { return FRowHeight; }

    bool IsGroup(const QModelIndex& aIndex) const;
    // The dataset row of a data row; for a group row its first data row.
    int DatasetRow(const QModelIndex& aIndex) const;
    int GroupCount() const { return int(FGroupStarts.size()); }
    // Rows under group aGroup.
    int GroupSize(int aGroup) const;
    // The group row, and the row aRow under group aGroup.
    QModelIndex GroupIndex(int aGroup) const;
    QModelIndex DataIndex(int aGroup, int aRow) const;
    // Group rows plus data rows.
    int VisibleRowCount() const { return GroupCount() + DatasetRowCount(); }

    int rowCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;

private:
    void Rebuild();
    int DatasetRowCount() const;
    // The group of list row aRow (the last group starting at or before it).
    int GroupOfRow(int aRow) const;
    QVariant Value(int aDatasetRow, int aField) const;
    // The number of a row as the numbers grid shows it.
    QString ShownNumber(int aDatasetRow) const;
    QVariant Picture(int aDatasetRow, int aField) const;

    QPointer<TDataset> FDataset;
    // Dataset row where each group begins.
    std::vector<int> FGroupStarts;
    int FNameField = -1;
    int FItemTypeField = -1;
    int FItemPictureField = -1;
    int FPhonePictureField = -1;
    int FNumberField = -1;
    int FPlainNumberField = -1;
    int FCountryCodeField = -1;
    int FAreaCodeField = -1;
    QFont FGroupFont;
    int FRowHeight = 18;
    // The few type pictures, decoded once.
    mutable QHash<QByteArray, QPixmap> FPictures;
    static constexpr qsizetype MaxPictures = 256;
};
