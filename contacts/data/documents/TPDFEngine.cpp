/*
 * Prints the document through a PDF writer into a save file, which takes the target's place only
 * when the commit succeeds.
 */
#include "TPDFEngine.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

TPDFEngine::TPDFEngine() : TDocEngine(QStringLiteral("pdf"), QStringLiteral("Adobe PDF Files")) {}

void TPDFEngine::RenderDocument(const QTextDocument& aDocument)
{
    if (FileName().isEmpty())
        RaiseWriteError(QStringLiteral("no file name"));
    QSaveFile file(FileName());
    if (!file.open(QIODevice::WriteOnly))
        RaiseWriteError(file.errorString());
    {
        // The inner scope destroys the writer before the commit, so nothing holds the file when it
        // is finished.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(PageSizeInches(), QPageSize::Inch));
        writer.setTitle(aDocument.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("QorContacts"));
        // The writer finishes the file when printing ends its painter.
        aDocument.print(&writer);
    }
    if (!file.commit())
        RaiseWriteError(file.errorString());
}
