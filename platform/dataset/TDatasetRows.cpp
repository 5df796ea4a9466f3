/*
 * Holds a dataset's rows in one of two forms: complete rows in FRows, or bare ids in FIds with the
 * rows asked for so far cached in FMade. Reading keeps the form, while Insert and Erase first turn
 * ids into held rows through HoldEveryRow.
 */
#include "TDatasetRows.h"

#include <algorithm>

TDatasetRows TDatasetRows::FromIds(std::vector<quint32> aIds)
{
    TDatasetRows rows;
    rows.FLazy = true;
    rows.FIds = std::move(aIds);
    return rows;
}

// Null means not made yet, which happens only in the id form.
const TDatasetRow* TDatasetRows::Peek(size_t aIndex) const
{
    if (!FLazy)
        return &FRows.at(aIndex);
    const auto found = FMade.find(quint32(aIndex));
    return found == FMade.end() ? nullptr : &found->second;
}

qint64 TDatasetRows::RowIdAt(size_t aIndex) const
{
    return FLazy ? qint64(FIds.at(aIndex)) : FRows.at(aIndex).RowId;
}

int TDatasetRows::IndexOf(qint64 aRowId) const
{
    if (FLazy)
    {
        // The ids are widened to qint64 for the comparison, so -1 or an id above 32 bits matches
        // none.
        const auto found = std::find(FIds.begin(), FIds.end(), aRowId);
        return found == FIds.end() ? -1 : int(found - FIds.begin());
    }
    const auto found = std::find_if(FRows.begin(), FRows.end(),
                                    [&](const TDatasetRow& aRow) { return aRow.RowId == aRowId; });
    return found == FRows.end() ? -1 : int(found - FRows.begin());
}

void TDatasetRows::clear()
{
    FRows.clear();
    FIds.clear();
    FMade.clear();
    FLazy = false;
}

void TDatasetRows::Insert(size_t aPosition, TDatasetRow aRow)
{
    HoldEveryRow();
    FRows.insert(FRows.begin() + qsizetype(aPosition), std::move(aRow));
}

void TDatasetRows::Erase(size_t aPosition)
{
    HoldEveryRow();
    FRows.erase(FRows.begin() + qsizetype(aPosition));
}

TDatasetRow& TDatasetRows::Made(size_t aIndex) const
{
    const auto [found, added] = FMade.try_emplace(quint32(aIndex));
    if (added)
    {
        // Runs only on the first request; FIds is read unchecked, so aIndex must be below size().
        found->second.RowId = FIds[aIndex];
        found->second.Unread = true;
    }
    return found->second;
}

// FMade is keyed by place, and an insert or erase would shift the places under its keys.
void TDatasetRows::HoldEveryRow()
{
    if (!FLazy)
        return;
    std::vector<TDatasetRow> rows(FIds.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto made = FMade.find(quint32(i));
        if (made != FMade.end())
            rows[i] = std::move(made->second);
        else
        {
            rows[i].RowId = FIds[i];
            rows[i].Unread = true;
        }
    }
    // Must come before FRows is filled, as it empties FRows too; it also ends the id form.
    clear();
    FRows = std::move(rows);
}
