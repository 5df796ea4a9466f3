#pragma once

#include <QtGlobal>

// The top-level windows of the programs this program started and waits for
// (the options editor, the administration tool), found by the process ids
// the window system keeps with each window. Nothing is done without an X11
// desktop.

// Places the started programs' windows as dialogs of aOwner (a window id of
// this program), so that the window manager keeps them above it; true when
// such a window shows.
bool MakeStartedProgramsDialogsOf(quintptr aOwner);
// Asks the window manager to bring the started programs' windows to the
// front and give them the focus; true when such a window shows.
bool ActivateStartedPrograms();
