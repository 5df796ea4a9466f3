/*
 * Carries a document from a window to a file in three stages: a file name from the save dialog, a
 * copy of the source, and a rendering of that copy by the chosen engine. The filter texts are
 * turned into Qt's form on the way to the dialog. The caller owns the dialog, the copy and the
 * interface, and the same ones can serve export after export.
 */
#include "uRichViewGnostIce.h"

#include "EQorException.h"
#include "TDocEngine.h"
#include "TDocExportInterface.h"
#include "TfrmShowError.h"
#include "uFileDialogFolder.h"
#include "uTextDocuments.h"

#include <QFileDialog>
#include <QTextDocument>

// "Text|*.htm;*.html|" splits into three parts; the empty one after the closing bar has no partner
// and is dropped, leaving "Text (*.htm *.html)".
QStringList DialogFilterToNameFilters(const QString& aFilter)
{
    const QStringList parts = aFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The dialog reads the patterns from the last parentheses.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QFileDialog* CreateExportDialog(QWidget* aParent)
{
    auto* dialog = new QFileDialog(aParent);
    dialog->setObjectName(QStringLiteral("sdExport"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QString());
    PrepareFileDialog(dialog);
    return dialog;
}

void ExportRichView(const QString& aFilter, TDocEngine* aEngine, QFileDialog* aDialog,
                    const QTextDocument* aSource, QTextDocument* aHelper,
                    TDocExportInterface* aInterface)
{
    // A null engine is let through here and handed on; the other pointers are needed.
    if (!aDialog || !aSource || !aHelper || !aInterface)
        return;
    aDialog->setNameFilters(DialogFilterToNameFilters(aFilter));
    if (aDialog->exec() != QDialog::Accepted)
        return;
    const QString fileName = aDialog->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;

    CopyDocumentInto(*aSource, *aHelper);
    aInterface->SetEngine(aEngine);
    try
    {
        // The engine must know its file before RenderDocument starts writing.
        if (aEngine)
            aEngine->SetFileName(fileName);
        aInterface->RenderDocument(*aHelper);
    }
    catch (const EQorException& error)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot Export Document!"),
                        error.Message());
    }
}
