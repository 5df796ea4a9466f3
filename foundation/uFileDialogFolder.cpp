/*
 * Keeps one folder path for the life of the process. PrepareFileDialog opens a dialog there and,
 * once a file is accepted, has RememberFileDialogFolder store that file's folder for the next one.
 * The path is a plain static string without a lock, so these calls belong on one thread.
 */
#include "uFileDialogFolder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
QString& LastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString FileDialogFolder()
{
    // The folder may have vanished since it was stored, so it is tested at each call; the stored
    // path stays and counts again if it returns.
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFileDialogFolder(const QString& aFileName)
{
    if (!aFileName.isEmpty())
        LastFolder() = QFileInfo(aFileName).absolutePath();
}

void PrepareFileDialog(QFileDialog* aDialog)
{
    if (!aDialog)
        return;
    aDialog->setDirectory(FileDialogFolder());
    QObject::connect(aDialog, &QDialog::finished, aDialog,
                     [aDialog](int aResult)
                     {
                         for (QCompleter* completer : aDialog->findChildren<QCompleter*>())
                             if (completer->popup())
                                 completer->popup()->hide();
                         if (aResult == QDialog::Accepted && !aDialog->selectedFiles().isEmpty())
                             RememberFileDialogFolder(aDialog->selectedFiles().constFirst());
                     });
}
