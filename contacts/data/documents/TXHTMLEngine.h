#pragma once

#include "TDocEngine.h"

// Writes HTML ("htm", "Extended HyperText Markup Language") in UTF-8, one
// file: pictures are embedded as data URLs.
class TXHTMLEngine : public TDocEngine
{
public:
    TXHTMLEngine();

    void RenderDocument(const QTextDocument& aDocument) override;
};
