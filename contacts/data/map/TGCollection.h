#pragma once

#include <memory>
#include <vector>

// An owning, ordered list of map items of one class. Items are created by the
// collection and freed with it; Assign copies another collection by content
// through the items' own Assign.
template <class T> class TGCollection
{
public:
    TGCollection() = default;
    TGCollection(const TGCollection&) = delete;
    TGCollection& operator=(const TGCollection&) = delete;

    // A new item with default values at the end.
    T& Add()
    {
        FItems.push_back(std::make_unique<T>());
        return *FItems.back();
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    T& Items(int aIndex) { return *FItems.at(aIndex); }
    const T& Items(int aIndex) const { return *FItems.at(aIndex); }
    void Delete(int aIndex) { FItems.erase(FItems.begin() + aIndex); }
    void Clear() { FItems.clear(); }

    void Assign(const TGCollection& aSource)
    {
        if (&aSource == this)
            return;
        Clear();
        for (const auto& item : aSource.FItems)
            Add().Assign(*item);
    }

    template <class F> void ForEach(F aVisit) const
    {
        for (const auto& item : FItems)
            aVisit(static_cast<const T&>(*item));
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
