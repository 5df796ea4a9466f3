/*
 * Helpers for item views, panels and windows. GetSelectedIDs reads ids out of a view's selection.
 * PlacePanel sets a panel's place once and leaves an event filter on the parent, which repeats the
 * placing at each resize. The other two bring a window to the front or to the middle of the
 * screen.
 */
#include "uZubUtilGui.h"

#include <QGuiApplication>
#include <QScreen>

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace
{
// PlacePanel finds a panel's anchor by this name and casts it unchecked, so no other direct child
// of a panel may bear it.
const char* const kAnchorsName = "qor_anchors";

// Keeps a widget's distances to the four sides of its parent, as a control
// anchored on all sides does.
class TAllSidesAnchor : public QObject
{
public:
    // The widget owns its anchor, so both go together, and Qt drops the filter of a destroyed
    // object.
    explicit TAllSidesAnchor(QWidget* aWidget) : QObject(aWidget), FWidget(aWidget)
    {
        setObjectName(kAnchorsName);
    }

    void Take(const QRect& aGeometry, const QSize& aParentSize)
    {
        // QRect's right and bottom are the last pixels inside, hence the - 1: left 10 and width
        // 300 in a parent of 400 give right 309 and a margin of 90.
        FMargins =
            QMargins(aGeometry.left(), aGeometry.top(), aParentSize.width() - aGeometry.right() - 1,
                     aParentSize.height() - aGeometry.bottom() - 1);
    }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Resize && aWatched == FWidget->parentWidget())
        {
            const QSize size = FWidget->parentWidget()->size();
            FWidget->setGeometry(FMargins.left(), FMargins.top(),
                                 qMax(0, size.width() - FMargins.left() - FMargins.right()),
                                 qMax(0, size.height() - FMargins.top() - FMargins.bottom()));
        }
        // False lets the parent handle its own resize as well.
        return false;
    }

private:
    QWidget* FWidget;
    QMargins FMargins;
};
} // namespace

void GetSelectedIDs(const QAbstractItemView* View, int IDColumnIndex, TIntArray& IDs)
{
    IDs.clear();
    const QItemSelectionModel* selection = View ? View->selectionModel() : nullptr;
    if (!selection)
        return;
    // Several selected cells of one row stand for one record.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : selection->selectedIndexes())
    {
        const QPersistentModelIndex row(index.sibling(index.row(), 0));
        if (!rows.contains(row))
            rows << row;
    }
    for (const QPersistentModelIndex& row : rows)
    {
        const QVariant value = row.sibling(row.row(), IDColumnIndex).data(Qt::EditRole);
        // Null is caught here because VarToID would turn it into -1.
        IDs << (value.isNull() ? 0 : VarToID(value));
    }
}

void PlacePanel(QWidget* Panel, int ATop, int ABottom, int AWidth, int AHeight)
{
    if (!Panel)
        return;
    Panel->setGeometry(0, ATop, AWidth, qMax(0, AHeight - ATop - ABottom));
    QWidget* parent = Panel->parentWidget();
    if (!parent)
        return;
    auto* anchor = static_cast<TAllSidesAnchor*>(
        Panel->findChild<QObject*>(QString::fromLatin1(kAnchorsName), Qt::FindDirectChildrenOnly));
    // A repeated call reuses the anchor and only updates its distances; a second filter would
    // place the panel from outdated ones.
    if (!anchor)
    {
        anchor = new TAllSidesAnchor(Panel);
        parent->installEventFilter(anchor);
    }
    // The geometry is read back because the panel's minimum or maximum size may have changed what
    // was asked for.
    anchor->Take(Panel->geometry(), parent->size());
}

void ShowAndRaise(QWidget* aWindow)
{
    if (!aWindow)
        return;
    // Only the minimised flag is cleared, so a maximised window returns maximised.
    if (aWindow->isMinimized())
        aWindow->setWindowState((aWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    aWindow->show();
    aWindow->raise();
    aWindow->activateWindow();
}

void CenterOnScreen(QWidget* aWindow)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        aWindow->move(screen->availableGeometry().center() - aWindow->rect().center());
}
