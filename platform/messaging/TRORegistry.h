#pragma once

#include <QHash>
#include <QMutex>

// A process-wide (per loaded library) table of what the message layer finds
// by name or UID: record classes, proxy classes, class factories.
template <class TKey, class TValue> class TRORegistry
{
public:
    void Register(const TKey& aKey, TValue aValue)
    {
        QMutexLocker lock(&FLock);
        FValues.insert(aKey, aValue);
    }
    void Unregister(const TKey& aKey)
    {
        QMutexLocker lock(&FLock);
        FValues.remove(aKey);
    }
    // Removes aKey only while it still maps to aValue.
    void UnregisterValue(const TKey& aKey, TValue aValue)
    {
        QMutexLocker lock(&FLock);
        if (FValues.value(aKey) == aValue)
            FValues.remove(aKey);
    }
    // A value-initialised TValue when aKey is not registered.
    TValue Find(const TKey& aKey) const
    {
        QMutexLocker lock(&FLock);
        return FValues.value(aKey, TValue{});
    }

private:
    mutable QMutex FLock;
    QHash<TKey, TValue> FValues;
};
