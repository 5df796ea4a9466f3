#pragma once

#include <QList>

// A list of 32-bit integers with a cursor. Stepping outside the list makes
// the cursor -1 and answers -1, so a stored -1 cannot be told from the end.
class TIntegerList
{
public:
    TIntegerList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws std::out_of_range for a position outside the list.
    qint32 Items(int aIndex) const;
    void Clear() { FItems.clear(); }

    // Appends aValue and makes it current.
    void Add(qint32 aValue);
    // First position of aValue, -1 when absent.
    int IndexOf(qint32 aValue) const;
    // Ascending values; the cursor keeps its position.
    void Sort();

    // Move the cursor to 0, +1, -1 or the last position and return the item there.
    qint32 First();
    qint32 Next();
    qint32 Prev();
    qint32 Last();

    int CurrentIndex() const { return FCurrentIndex; }
    void SetCurrentIndex(int aValue) { FCurrentIndex = aValue; }
    // Both true for an empty list.
    bool BoF() const { return FItems.isEmpty() || FCurrentIndex == 0; }
    bool EoF() const { return FItems.isEmpty() || FCurrentIndex == Count() - 1; }

private:
    qint32 MoveTo(qint64 aIndex);

    QList<qint32> FItems;
    int FCurrentIndex = 0;
};
