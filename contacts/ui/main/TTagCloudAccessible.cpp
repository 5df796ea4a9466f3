/*
 * Presents the tag cloud to assistive tools as a list with one child per word. Install registers
 * the factory that makes the list's interface; child then makes word interfaces on demand and
 * keeps their ids in FWordIds, which the destructor uses to delete them.
 */
#include "TTagCloudAccessible.h"

#include "TTagCloud.h"
#include "TTagWordAccessible.h"

namespace
{
QAccessibleInterface* MakeTagCloudInterface(const QString&, QObject* aObject)
{
    // The factory is asked about other objects too, and null means it has nothing for them.
    auto* cloud = dynamic_cast<TTagCloud*>(aObject);
    return cloud ? new TTagCloudAccessible(cloud) : nullptr;
}
} // namespace

TTagCloudAccessible::TTagCloudAccessible(TTagCloud* aCloud)
    : QAccessibleWidget(aCloud, QAccessible::List)
{
}

TTagCloudAccessible::~TTagCloudAccessible()
{
    for (QAccessible::Id id : FWordIds)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

void TTagCloudAccessible::Install()
{
    // The static initialiser runs once, so many clouds still install one factory.
    static const bool installed = []
    {
        QAccessible::installFactory(MakeTagCloudInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

TTagCloud* TTagCloudAccessible::Cloud() const
{
    return static_cast<TTagCloud*>(widget());
}

int TTagCloudAccessible::childCount() const
{
    return Cloud()->WordCount();
}

QAccessibleInterface* TTagCloudAccessible::child(int aIndex) const
{
    if (aIndex < 0 || aIndex >= childCount())
        return nullptr;
    if (size_t(aIndex) >= FWordIds.size())
        FWordIds.resize(size_t(aIndex) + 1, 0);
    QAccessible::Id& id = FWordIds[size_t(aIndex)];
    // An id of 0 marks a word not asked for yet; later calls return the same interface.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new TTagWordAccessible(Cloud(), aIndex));
    return QAccessible::accessibleInterface(id);
}

int TTagCloudAccessible::indexOfChild(const QAccessibleInterface* aChild) const
{
    const auto* word = dynamic_cast<const TTagWordAccessible*>(aChild);
    return word && word->isValid() && word->parent() == this ? word->Index() : -1;
}

QAccessibleInterface* TTagCloudAccessible::childAt(int aX, int aY) const
{
    // Between words WordAt gives -1, which child turns into null.
    return child(Cloud()->WordAt(Cloud()->mapFromGlobal(QPoint(aX, aY))));
}
