#pragma once

#include "TSearchIndex.h"

#include <vector>

// Search cache rows as they were composed, in parts (one per thread), read as
// one list in their order. The parts stay where they were made: moving every
// row into one list took as long as composing them, most of it in fresh
// memory.
class TComposedRows
{
public:
    TComposedRows() = default;
    explicit TComposedRows(std::vector<TSearchRow> aRows) { Append(std::move(aRows)); }

    // Puts aPart after the rows there are.
    void Append(std::vector<TSearchRow> aPart);

    size_t Count() const { return FRows.size(); }
    TSearchRow& operator[](size_t aIndex) { return *FRows[aIndex]; }
    const TSearchRow& operator[](size_t aIndex) const { return *FRows[aIndex]; }

private:
    // A part keeps its rows where they are when the list of parts grows.
    std::vector<std::vector<TSearchRow>> FParts;
    std::vector<TSearchRow*> FRows;
};
