/*
 * Describes one word to assistive tools by asking the cloud afresh on each call; no name or place
 * is kept here. The only state is a guarded pointer to the cloud and a word index, and isValid()
 * checks both before the text, place, state or press uses them.
 */
#include "TTagWordAccessible.h"

#include "TTagCloud.h"

#include <QWidget>
#include <QWindow>

TTagWordAccessible::TTagWordAccessible(TTagCloud* aCloud, int aIndex)
    : FCloud(aCloud), FIndex(aIndex)
{
}

bool TTagWordAccessible::isValid() const
{
    // The pointer turns null when the cloud is destroyed, and the index runs out when the cloud
    // gets fewer words: index 5 is invalid once 5 words are left.
    return FCloud && FIndex < FCloud->WordCount();
}

QWindow* TTagWordAccessible::window() const
{
    return FCloud ? FCloud->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TTagWordAccessible::parent() const
{
    return FCloud ? QAccessible::queryAccessibleInterface(FCloud.data()) : nullptr;
}

QString TTagWordAccessible::text(QAccessible::Text aText) const
{
    if (!isValid())
        return {};
    const TTagCloud::TWord& word = FCloud->Words()[size_t(FIndex)];
    switch (aText)
    {
    case QAccessible::Name:
        return word.Name;
    case QAccessible::Description:
        return QStringLiteral("%1 contacts").arg(word.Count);
    default:
        return {};
    }
}

QRect TTagWordAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect word = FCloud->WordRect(FIndex);
    // WordRect is in the cloud's own coordinates; the corner is mapped to the screen, the size
    // stays.
    return QRect(FCloud->mapToGlobal(word.topLeft()), word.size());
}

QAccessible::State TTagWordAccessible::state() const
{
    QAccessible::State state;
    if (!isValid() || !FCloud->isVisible())
    {
        state.invisible = true;
        return state;
    }
    state.linked = true;
    state.hotTracked = FCloud->SelectedWord() == FIndex;
    // A word scrolled out of the cloud's area is there but not on the screen.
    state.offscreen = !FCloud->visibleRegion().intersects(FCloud->WordRect(FIndex));
    return state;
}

void* TTagWordAccessible::interface_cast(QAccessible::InterfaceType aType)
{
    // The cast moves the pointer to the action base inside this object; a caller handed a bare
    // void* could not adjust it.
    return aType == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
}

QStringList TTagWordAccessible::actionNames() const
{
    return {pressAction()};
}

void TTagWordAccessible::doAction(const QString& aActionName)
{
    if (aActionName == pressAction() && isValid())
        FCloud->ClickWord(FIndex);
}
