/*
 * Keeps integers in a list with a cursor, which the stepping methods move through one shared
 * bounds check. Access by position throws when out of range, while stepping answers -1.
 */
#include "TIntegerList.h"

#include <algorithm>
#include <stdexcept>
#include <string>

qint32 TIntegerList::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(aIndex) + ")");
    return FItems[aIndex];
}

void TIntegerList::Add(qint32 aValue)
{
    FItems.append(aValue);
    FCurrentIndex = Count() - 1;
}

int TIntegerList::IndexOf(qint32 aValue) const
{
    return static_cast<int>(FItems.indexOf(aValue));
}

void TIntegerList::Sort()
{
    std::sort(FItems.begin(), FItems.end());
}

qint32 TIntegerList::MoveTo(qint64 aIndex)
{
    if (aIndex < 0 || aIndex >= Count())
    {
        FCurrentIndex = -1;
        return -1;
    }
    FCurrentIndex = static_cast<int>(aIndex);
    return FItems[FCurrentIndex];
}

qint32 TIntegerList::First()
{
    return MoveTo(0);
}

qint32 TIntegerList::Next()
{
    // After running off the end the cursor is -1, so another call starts again at 0. The 64-bit
    // sum cannot overflow, even from the largest int.
    return MoveTo(qint64(FCurrentIndex) + 1);
}

qint32 TIntegerList::Prev()
{
    return MoveTo(qint64(FCurrentIndex) - 1);
}

qint32 TIntegerList::Last()
{
    return MoveTo(Count() - 1);
}
