#pragma once

#include <QString>

class QPrinter;
class QTextDocument;

// Prints aDocument on aPrinter. Gives back why it could not ("No printer is
// installed", or the printer's trouble), empty when it printed.
QString PrintDocument(const QTextDocument& aDocument, QPrinter& aPrinter);

// Prints as PrintDocument does and shows the error dialog when it could not.
void PrintDocumentOrReport(const QTextDocument& aDocument, QPrinter& aPrinter);
