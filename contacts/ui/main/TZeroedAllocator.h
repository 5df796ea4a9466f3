#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

// Memory for a vector whose elements are zero bytes when made (a type whose
// default is all zeros): taken zeroed from the system, so a large vector's
// pages are only touched as its elements are used, not all at once when it
// is sized.
template <class T> struct TZeroedAllocator
{
    using value_type = T;

    TZeroedAllocator() = default;
    template <class U> TZeroedAllocator(const TZeroedAllocator<U>& /*aOther*/) noexcept {}

    T* allocate(std::size_t aCount)
    {
        void* memory = std::calloc(aCount, sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* aMemory, std::size_t /*aCount*/) noexcept { std::free(aMemory); }

    // A default element is the zeros the memory holds already.
    template <class U> void construct(U* /*aPlace*/) noexcept {}
    template <class U, class... TArgs> void construct(U* aPlace, TArgs&&... aArgs)
    {
        ::new (static_cast<void*>(aPlace)) U(std::forward<TArgs>(aArgs)...);
    }

    template <class U> bool operator==(const TZeroedAllocator<U>& /*aOther*/) const noexcept
    {
        return true;
    }
};
