#pragma once

#include "TOptionResets.h"

class QWidget;

// Telling the user which options were read as their defaults because they
// were stored with a wrong type (see TOptionResets). A value is named in one
// box only; one found after its program's box is named in the next box, if
// the program shows one, and always on the error output.

// The box's text: one line per value with what it held and what it has now.
QString OptionResetsText(const QList<TOptionResets::TReset>& aResets);

// A warning box over aWindow naming the options reset and not named yet;
// nothing when there are none or the program is ending. Returns when the
// user has closed it.
void ShowOptionResets(QWidget* aWindow);
// ShowOptionResets once the message loop runs after aWindow, a program's
// main window, has shown; nothing when the window is gone by then.
void ShowOptionResetsOnceShown(QWidget* aWindow);
