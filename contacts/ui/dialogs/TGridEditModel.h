#pragma once

#include "TDataset.h"
#include "TDatasetModel.h"

#include <QSet>
#include <QStringList>

// The item model of the dialogs' grids: captions of the grid's own, columns
// that may be switched between editable and read-only, and, when holding
// edits, a change typed into a row that stays pending until the user moves to
// another row or the dialog posts it (PostPendingEdit) - so a new row can get
// all its values before it is written.
class TGridEditModel : public TDatasetModel
{
    Q_OBJECT

public:
    explicit TGridEditModel(TDataset* aDataset, QObject* aParent = nullptr);

    // Shows the fields named, with these captions (an empty caption keeps the
    // field's label).
    void SetColumns(const QStringList& aFieldNames, const QStringList& aCaptions);
    void SetColumnEditable(int aColumn, bool aEditable);
    bool ColumnEditable(int aColumn) const;
    void SetHoldEdits(bool aHold) { FHoldEdits = aHold; }
    bool HoldEdits() const { return FHoldEdits; }

    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;

private:
    bool SetPendingValue(const QModelIndex& aIndex, const QVariant& aValue);

    QStringList FCaptions;
    QSet<int> FReadOnlyColumns;
    bool FHoldEdits = false;
};
