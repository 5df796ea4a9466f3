#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QTextDocument;

// The picture a document's image format names (a resource added as image,
// pixmap or encoded bytes, or one the document loads); null when none.
QImage DocumentImage(const QTextDocument& aDocument, const QString& aName);

// The names of the pictures a document shows, each once, in document order;
// pictures without a name are left out.
QStringList DocumentImageNames(const QTextDocument& aDocument);

// aImage encoded as PNG; empty for a null image.
QByteArray ImageToPng(const QImage& aImage);

// Replaces aTarget's content with a copy of aSource's: text, formats, tables,
// pictures (their resources copied along) and the default font. aTarget
// keeps its own page and frame settings.
void CopyDocumentInto(const QTextDocument& aSource, QTextDocument& aTarget);
