#pragma once

#include <QMargins>
#include <QRect>

class QComboBox;
class QWidget;

// The client rectangle aClient of a window with the frame aFrame, fitted to
// the screen area aArea: shrunk to the area less the frame, but never below
// aMinimum, then moved so that the framed window lies on the area (its
// top-left corner wins where the window is larger than the area).
QRect FitToArea(const QRect& aClient, const QMargins& aFrame, const QRect& aArea,
                const QSize& aMinimum = QSize(0, 0));

// Fits the top-level window aWindow to the available area of the screen it is
// on (the primary screen when it is on none). Before the window manager has
// framed it, room is left for a usual frame.
void FitToScreen(QWidget* aWindow);

// Widens the pop-up list of aCombo to its longest item, so that a combo in a
// narrow grid column shows its items whole.
void WidenPopupToItems(QComboBox* aCombo);
