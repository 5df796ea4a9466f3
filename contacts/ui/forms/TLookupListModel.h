#pragma once

#include <QIdentityProxyModel>
#include <QSet>
#include <QStringList>

class TDataset;
class TDatasetModel;

// The drop-down list of a lookup box: the chosen fields of the list dataset
// as columns, with captions of their own, and picture columns whose PNG
// bytes show as pictures instead of text.
class TLookupListModel : public QIdentityProxyModel
{
public:
    explicit TLookupListModel(QObject* aParent = nullptr);

    // aFields: the list columns in order; aCaptions: their headers (may be
    // empty); aPictureFields: those of aFields that hold PNG pictures.
    void SetList(TDataset* aDataSet, const QStringList& aFields, const QStringList& aCaptions,
                 const QStringList& aPictureFields);
    TDatasetModel* DatasetModel() const { return FModel; }
    // The row whose aKeyField holds aKey; -1 when none does or aKey is empty.
    int RowOfKey(const QString& aKeyField, const QVariant& aKey) const;
    QVariant KeyOfRow(const QString& aKeyField, int aRow) const;

    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;

private:
    int FieldIndex(const QString& aFieldName) const;

    TDatasetModel* FModel;
    QStringList FCaptions;
    QSet<int> FPictureColumns;
};
