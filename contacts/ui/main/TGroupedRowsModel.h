#pragma once

#include <QAbstractItemModel>
#include <QImage>
#include <functional>
#include <vector>

class TDatasetModel;

// The rows of a dataset model under group rows, one group per value of a
// field (in the order of the values), every group always expanded. Group
// rows show a caption and a picture given by the caller; the rows under
// them are the source rows with all their columns, edited in the source.
// Meant for the short detail lists of one contact: any change of the source
// rebuilds the groups.
class TGroupedRowsModel : public QAbstractItemModel
{
public:
    struct TGroupLook
    {
        QString Caption;
        QImage Picture;
    };
    using TGroupLookFn = std::function<TGroupLook(const QVariant& aValue)>;

    TGroupedRowsModel(TDatasetModel* aSource, int aGroupField, TGroupLookFn aLook,
                      QObject* aParent = nullptr);

    TDatasetModel* Source() const { return FSource; }
    // The source row of a row under a group; -1 for a group row.
    int SourceRow(const QModelIndex& aIndex) const;
    QModelIndex IndexOfSourceRow(int aSourceRow, int aColumn = 0) const;
    bool IsGroup(const QModelIndex& aIndex) const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex& aParent = {}) const override;
    QModelIndex parent(const QModelIndex& aIndex) const override;
    int rowCount(const QModelIndex& aParent = {}) const override;
    int columnCount(const QModelIndex& aParent = {}) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& aIndex, const QVariant& aValue,
                 int aRole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation,
                        int aRole = Qt::DisplayRole) const override;

private:
    struct TGroup
    {
        QVariant Value;
        std::vector<int> Rows; // source rows
    };
    static constexpr quintptr GroupId = ~quintptr(0);

    void Rebuild();

    TDatasetModel* FSource;
    int FGroupField;
    TGroupLookFn FLook;
    std::vector<TGroup> FGroups;
};
