#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QTextDocument;
class QWidget;
class TDocEngine;
class TDocExportInterface;

// Export of a rich-text document shown in a window to PDF, RTF or HTML.

// The save dialog filters of the three formats: description and pattern
// separated by "|", closed by "|".
inline constexpr const char* PdfExportFilter = "Adobe PDF Files (*.pdf)|*.pdf|";
inline constexpr const char* RtfExportFilter = "Rich Text Format (*.rtf)|*.rtf|";
inline constexpr const char* HtmlExportFilter = "Extended HyperText Markup Language (*.htm)|*.htm|";

// "Description|pattern|..." as the dialog's name filters.
QStringList DialogFilterToNameFilters(const QString& aFilter);

// The save dialog of an export: not the desktop's own dialog (so every
// desktop and the tests see the same), no default extension, no overwrite
// prompt; the filter is set per call.
QFileDialog* CreateExportDialog(QWidget* aParent);

// Asks with aDialog for a file name (filter aFilter); when one is chosen,
// copies aSource into the printing copy aHelper and lets aInterface render
// that copy through aEngine into the file, under the name as chosen. A
// cancelled dialog changes nothing. A file that cannot be written is
// reported in the error dialog; the source document is never changed.
void ExportRichView(const QString& aFilter, TDocEngine* aEngine, QFileDialog* aDialog,
                    const QTextDocument* aSource, QTextDocument* aHelper,
                    TDocExportInterface* aInterface);
