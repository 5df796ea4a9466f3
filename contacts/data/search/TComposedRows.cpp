/*
 * Collects search results part by part behind one flat list of row pointers.
 */
#include "TComposedRows.h"

void TComposedRows::Append(std::vector<TSearchRow> aPart)
{
    if (aPart.empty())
        return;
    FRows.reserve(FRows.size() + aPart.size());
    for (TSearchRow& row : aPart)
        FRows.push_back(&row);
    // Moving hands over the vector's buffer, so the pointers taken above stay valid.
    FParts.push_back(std::move(aPart));
}
