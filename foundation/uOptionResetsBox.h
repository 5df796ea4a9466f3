#pragma once

#include "TOptionResets.h"

class QWidget;

// Telling the user which options were read as their defaults because they
// were stored with a wrong type (see TOptionResets).

// The box's text: one line per value with what it held and what it has now.
QString OptionResetsText(const QList<TOptionResets::TReset>& aResets);

// Once the message loop runs after aWindow, a program's main window, has
// shown: a warning box over it naming the options reset so far, unless there
// are none or the program is ending. Values found later are told on the error
// output only, so the user never meets a row of boxes.
void ShowOptionResetsOnceShown(QWidget* aWindow);
