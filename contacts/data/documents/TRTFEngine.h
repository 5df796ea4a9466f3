#pragma once

#include "TDocEngine.h"

// Writes RTF ("rtf", "Rich Text Format"); pictures go as hexadecimal text.
class TRTFEngine : public TDocEngine
{
public:
    TRTFEngine();

    void RenderDocument(const QTextDocument& aDocument) override;
};
