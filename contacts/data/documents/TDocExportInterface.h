#pragma once

class QTextDocument;
class TDocEngine;

// Connects a rich-text document to the engine that writes it: begins the
// engine's document, renders and ends it.
class TDocExportInterface
{
public:
    TDocEngine* Engine() const { return FEngine; }
    void SetEngine(TDocEngine* aValue) { FEngine = aValue; }

    // Throws EQorException when no engine is set or the file cannot be written.
    void RenderDocument(const QTextDocument& aDocument);

private:
    TDocEngine* FEngine = nullptr;
};
