#pragma once

#include <QString>

class QTextDocument;

// The report document file (".rvf"): a small container of the document's
// rich text and its pictures.

// Writes the whole of aDocument into aFileName, complete or not at all.
// Throws EQorException with the cause when the file cannot be written.
void SaveReportDocument(const QTextDocument& aDocument, const QString& aFileName);

// Replaces aDocument's content with the report stored in aFileName. Throws
// EQorException when the file cannot be read or is no report document; the
// document is then left as it was.
void LoadReportDocument(QTextDocument& aDocument, const QString& aFileName);
