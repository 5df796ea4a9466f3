#include "TOptionResets.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace
{
// Property names on the application object; its values are Qt Core's own
// types only, so nothing in them belongs to one copy of this code.
const char* const kNamesProperty = "qorOptionResetNames";
const char* const kWaitingProperty = "qorOptionResetsWaiting";

struct TStore
{
    QStringList Names;    // every value added in this process
    QVariantList Waiting; // per reset not taken: name, found, default
};

TStore& OwnStore()
{
    static TStore store;
    return store;
}

TStore Load()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return OwnStore();
    return {app->property(kNamesProperty).toStringList(), app->property(kWaitingProperty).toList()};
}

void Save(const TStore& aStore)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
    {
        OwnStore() = aStore;
        return;
    }
    app->setProperty(kNamesProperty, aStore.Names);
    app->setProperty(kWaitingProperty, aStore.Waiting);
}

bool OnCollectingThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

bool TOptionResets::Add(const TReset& aReset)
{
    if (!OnCollectingThread())
        return true;
    TStore store = Load();
    if (store.Names.contains(aReset.Name))
        return false;
    store.Names << aReset.Name;
    store.Waiting << QVariant(QStringList{aReset.Name, aReset.Found, aReset.Default});
    Save(store);
    return true;
}

QList<TOptionResets::TReset> TOptionResets::Take()
{
    if (!OnCollectingThread())
        return {};
    TStore store = Load();
    QList<TReset> resets;
    for (const QVariant& waiting : std::as_const(store.Waiting))
    {
        const QStringList parts = waiting.toStringList();
        if (parts.size() == 3)
            resets.append({parts[0], parts[1], parts[2]});
    }
    store.Waiting.clear();
    Save(store);
    return resets;
}

void TOptionResets::Clear()
{
    if (OnCollectingThread())
        Save({});
}
