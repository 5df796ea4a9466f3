/*
 * Keeps windows and combo lists usable on the screen at hand. FitToScreen finds the window's
 * screen and frame, leaves the arithmetic to FitToArea, which touches no window, and applies the
 * result only when it differs.
 */
#include "uScreenFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace
{
// A title bar and thin borders, for a window not framed yet.
const QMargins UsualFrame(4, 30, 4, 4);
} // namespace

QRect FitToArea(const QRect& aClient, const QMargins& aFrame, const QRect& aArea,
                const QSize& aMinimum)
{
    const QRect room = aArea.marginsRemoved(aFrame);
    // The minimum is applied last and so beats the room: a client 1000 wide in a room of 792 with
    // a minimum of 900 becomes 900 wide.
    const QSize size(std::max(std::min(aClient.width(), room.width()), aMinimum.width()),
                     std::max(std::min(aClient.height(), room.height()), aMinimum.height()));
    QRect fitted(aClient.topLeft(), size);
    if (fitted.right() > room.right())
        fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom())
        fitted.moveBottom(room.bottom());
    // Left and top come after right and bottom, so a window too large for the room ends up with
    // its top-left corner visible.
    if (fitted.left() < room.left())
        fitted.moveLeft(room.left());
    if (fitted.top() < room.top())
        fitted.moveTop(room.top());
    return fitted;
}

void FitToScreen(QWidget* aWindow)
{
    if (!aWindow)
        return;
    const QRect client = aWindow->geometry();
    const QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = QGuiApplication::screenAt(client.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect framed = aWindow->frameGeometry();
    // Equal rectangles mean that no frame is known yet.
    const QMargins frame =
        framed == client
            ? UsualFrame
            : QMargins(client.left() - framed.left(), client.top() - framed.top(),
                       framed.right() - client.right(), framed.bottom() - client.bottom());
    // A widget without a size hint reports an invalid size of -1; expandedTo lifts it to the set
    // minimum.
    const QRect fitted = FitToArea(client, frame, screen->availableGeometry(),
                                   aWindow->minimumSizeHint().expandedTo(aWindow->minimumSize()));
    if (fitted != client)
        aWindow->setGeometry(fitted);
}

void WidenPopupToItems(QComboBox* aCombo)
{
    if (!aCombo)
        return;
    QAbstractItemView* list = aCombo->view();
    // The items, the list's frame and room for its scroll bar.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
}
