#pragma once

#include "TDocEngine.h"

// Writes PDF ("pdf", "Adobe PDF Files"): the document paginated on A4.
class TPDFEngine : public TDocEngine
{
public:
    TPDFEngine();

    void RenderDocument(const QTextDocument& aDocument) override;
};
