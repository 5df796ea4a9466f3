#include "TRTFEngine.h"

#include "TRtfWriter.h"

TRTFEngine::TRTFEngine() : TDocEngine(QStringLiteral("rtf"), QStringLiteral("Rich Text Format")) {}

void TRTFEngine::RenderDocument(const QTextDocument& aDocument)
{
    // The writer's page is A4 already.
    SaveBytes(TRtfWriter().Write(aDocument));
}
