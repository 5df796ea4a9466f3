#pragma once

#include "TZeroedAllocator.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The two filters of the contact cards over the contacts model: the typing
// filter (display name or company LIKE a pattern, letter case ignored for
// all of Unicode, "%" and "_" keeping their LIKE meaning) and the tag filter
// (only the ids of a tag's contacts). Both on join with AND.
class TContactCardsFilter : public QSortFilterProxyModel
{
public:
    // The display name and company of a source row; the id of a source row
    // (reading no more of the row than that).
    using TTextsOfRow = std::function<std::pair<QString, QString>(int aSourceRow)>;
    TContactCardsFilter(std::function<int(int aSourceRow)> aIdOfRow, TTextsOfRow aTextsOfRow,
                        QObject* aParent = nullptr);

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
    // What assistive tools read of a card: its display name and company.
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int aSourceRow, const QModelIndex& aSourceParent) const override;
    // A card is one column: its values are read by role. The contacts'
    // other columns would only add cells that every change of the rows
    // moves (with assistive tools on, one accessible cell each).
    bool filterAcceptsColumn(int aSourceColumn, const QModelIndex& aSourceParent) const override;

private:
    // Where a source row's folded texts lie in FTextBlocks, read once: each
    // key stroke then only matches the pattern. Large blocks of many rows
    // keep the scan of a key stroke in a few contiguous pages. The default
    // is all zeros (TZeroedAllocator).
    struct TFolded
    {
        quint32 Block = 0;
        quint32 Start = 0;
        quint32 NameLength = 0;
        quint32 CompanyLength = 0;
        bool Read = false;
    };
    using TFoldedRows = std::vector<TFolded, TZeroedAllocator<TFolded>>;
    // Whether a row's texts match the typing pattern.
    enum TMatch : signed char
    {
        mtUnknown = -1,
        mtNo = 0,
        mtYes = 1
    };

    const TFolded& FoldedRow(int aSourceRow) const;
    bool MatchesPattern(int aSourceRow) const;
    void MatchRows(bool aNarrow);
    void FitRows() const;
    void ForgetFolded();
    void ForgetRows(int aFirst, int aLast);
    // A source row moved from aFrom to aTo (its index once moved).
    void MoveRow(int aFrom, int aTo);
    void Refilter();

    std::function<int(int)> FIdOfRow;
    TTextsOfRow FTextsOfRow;
    std::u32string FPattern;
    // The pattern without its "%" ends when it holds no other wildcard: a
    // plain substring search then stands for the pattern match.
    std::optional<std::u32string> FLiteral;
    std::optional<QSet<int>> FIds;
    mutable TFoldedRows FFolded;
    // Blocks that never move once made: one buffer for all rows was copied
    // whole each time it grew, for a large book tens of milliseconds at a
    // time while the program was idle.
    mutable std::vector<std::u32string> FTextBlocks;
    mutable std::vector<TMatch> FMatches;
    mutable int FPrepared = 0;
};
