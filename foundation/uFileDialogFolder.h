#pragma once

#include <QString>

class QFileDialog;

// The folder the program's file dialogs open in: the last folder a file was
// chosen in during this run, else the user's documents folder (never the
// program folder, the current folder of the process).
QString FileDialogFolder();
// Remembers the folder of aFileName for the next file dialog.
void RememberFileDialogFolder(const QString& aFileName);

// Opens aDialog in FileDialogFolder(), remembers the folder chosen in it and
// closes its file name's completion list when it closes (the list of a
// dialog that is kept stayed on the screen).
void PrepareFileDialog(QFileDialog* aDialog);
