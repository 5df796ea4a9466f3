/*
 * Passes the document to the engine set beforehand, and throws when there is none.
 */
#include "TDocExportInterface.h"

#include "EQorException.h"
#include "TDocEngine.h"

void TDocExportInterface::RenderDocument(const QTextDocument& aDocument)
{
    if (!FEngine)
        throw EQorException(QStringLiteral("No document engine is set"));
    FEngine->RenderDocument(aDocument);
}
