#pragma once

#include "uZubUtil.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

class QAbstractItemView;

// The shared helpers that work on windows, views and pictures.

// An open top-level window of class T or one derived from it; nullptr when
// there is none.
template <class T> T* FindFormByClass()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        if (T* form = dynamic_cast<T*>(widget))
            return form;
    }
    return nullptr;
}

// IDs gets one id per selected row of View, in the order of the selection:
// the value of the row's item in column IDColumnIndex (0 when it is null).
// A value that is no integer throws EConvertError.
void GetSelectedIDs(const QAbstractItemView* View, int IDColumnIndex, TIntArray& IDs);

// Places Panel at (0, ATop) with the width AWidth and the height AHeight -
// ATop - ABottom inside its parent, and keeps those distances to all four
// sides of the parent when the parent is resized.
void PlacePanel(QWidget* Panel, int ATop, int ABottom, int AWidth, int AHeight);

// Shows a hidden window, restores a minimised one (keeping it maximised when
// it was) and brings it to the front.
void ShowAndRaise(QWidget* aWindow);
// Moves a window to the middle of the primary screen.
void CenterOnScreen(QWidget* aWindow);
