#pragma once

#include <QVariant>
#include <QVector>
#include <unordered_map>
#include <vector>

// One row of a dataset: its identity and its values.
struct TDatasetRow
{
    qint64 RowId = 0;
    QVector<QVariant> Values;
    // Its values are read only when first asked for (TDataset::LoadRow), so
    // a dataset of many rows costs little until they are shown.
    bool Unread = false;
};

// The rows of a dataset. Either every row is held, or (FromIds) only the row
// ids are: a row is made, unread, when it is first asked for. A search that
// finds a quarter of a million rows, of which the list shows twenty, then
// costs four bytes a row instead of a row each. Inserting or erasing turns
// the ids into held rows.
class TDatasetRows
{
public:
    TDatasetRows() = default;
    // Every row held.
    TDatasetRows(std::vector<TDatasetRow> aRows) : FRows(std::move(aRows)) {}
    // Rows known by their ids (below 2^32) until asked for.
    static TDatasetRows FromIds(std::vector<quint32> aIds);

    size_t size() const { return FLazy ? FIds.size() : FRows.size(); }
    bool empty() const { return size() == 0; }
    // The row at aIndex (< size()); a row known by its id is made here.
    TDatasetRow& operator[](size_t aIndex) { return FLazy ? Made(aIndex) : FRows[aIndex]; }
    const TDatasetRow& operator[](size_t aIndex) const
    {
        return FLazy ? Made(aIndex) : FRows[aIndex];
    }
    // The row at aIndex if it is made, without making it.
    const TDatasetRow* Peek(size_t aIndex) const;
    qint64 RowIdAt(size_t aIndex) const;
    // The place of the row with aRowId; -1 when there is none.
    int IndexOf(qint64 aRowId) const;

    void clear();
    void Insert(size_t aPosition, TDatasetRow aRow);
    void Erase(size_t aPosition);

    // Calls aVisit for every row that is made (held), in no particular order.
    template <class TVisit> void ForEachMade(TVisit aVisit)
    {
        if (!FLazy)
            for (TDatasetRow& row : FRows)
                aVisit(row);
        else
            for (auto& [index, row] : FMade)
                aVisit(row);
    }

private:
    TDatasetRow& Made(size_t aIndex) const;
    void HoldEveryRow();

    std::vector<TDatasetRow> FRows;
    bool FLazy = false;
    std::vector<quint32> FIds;
    // The rows made so far, by place; a node map, so references stay valid.
    // Making a row is no change of the rows: it is done on reading.
    mutable std::unordered_map<quint32, TDatasetRow> FMade;
};
