#include "uPrintDocument.h"

#include "TfrmShowError.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

QString PrintDocument(const QTextDocument& aDocument, QPrinter& aPrinter)
{
    // Without a printer the printer falls back to a PDF file that has no
    // name: the painter cannot begin and nothing would happen.
    const bool toFile = !aPrinter.outputFileName().isEmpty();
    if (!toFile && (aPrinter.outputFormat() != QPrinter::NativeFormat || !aPrinter.isValid()))
        return QPrinterInfo::availablePrinterNames().isEmpty()
                   ? QStringLiteral("No printer is installed")
                   : QStringLiteral("The printer \"%1\" is not available")
                         .arg(aPrinter.printerName());
    aDocument.print(&aPrinter);
    if (aPrinter.printerState() == QPrinter::Error)
        return QStringLiteral("The printer \"%1\" reported an error").arg(aPrinter.printerName());
    return QString();
}

void PrintDocumentOrReport(const QTextDocument& aDocument, QPrinter& aPrinter)
{
    const QString failure = PrintDocument(aDocument, aPrinter);
    if (!failure.isEmpty())
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Print"), failure);
}
