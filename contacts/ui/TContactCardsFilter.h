#pragma once

#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The two filters of the contact cards over the contacts model: the typing
// filter (display name or company LIKE a pattern, letter case ignored for
// all of Unicode, "%" and "_" keeping their LIKE meaning) and the tag filter
// (only the ids of a tag's contacts). Both on join with AND.
class TContactCardsFilter : public QSortFilterProxyModel
{
public:
    // Field indexes of the values the filters read (TDatasetModel::FieldRole).
    // aIdOfRow: the id of a source row (reading no more of the row than that).
    TContactCardsFilter(std::function<int(int aSourceRow)> aIdOfRow, int aNameField,
                        int aCompanyField, QObject* aParent = nullptr);

    // A LIKE pattern; empty switches the typing filter off.
    void SetNameCompanyPattern(const QString& aPattern);
    // The ids allowed; nullopt switches the tag filter off.
    void SetContactIds(std::optional<QSet<int>> aIds);
    void ClearFilters();
    // Reads the texts of up to aCount more rows, so that the first key stroke
    // is as quick as the others; false once every row has been read.
    bool PrepareMoreRows(int aCount) const;
    bool Filtering() const { return !FPattern.empty() || FIds.has_value(); }

    void setSourceModel(QAbstractItemModel* aSourceModel) override;

protected:
    bool filterAcceptsRow(int aSourceRow, const QModelIndex& aSourceParent) const override;

private:
    // The folded texts of a source row, read once: each key stroke then
    // only matches the pattern.
    struct TFolded
    {
        bool Read = false;
        std::u32string Name;
        std::u32string Company;
    };
    const TFolded& FoldedRow(int aSourceRow) const;
    void ForgetFolded()
    {
        FFolded.clear();
        FPrepared = 0;
    }

    std::function<int(int)> FIdOfRow;
    int FNameField;
    int FCompanyField;
    std::u32string FPattern;
    std::optional<QSet<int>> FIds;
    mutable std::vector<TFolded> FFolded;
    mutable int FPrepared = 0;
};
