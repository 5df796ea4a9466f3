#pragma once

#include <QByteArray>

class QTextDocument;

// How a note's rich-text document is kept in the blob column of the notes
// table: a tagged container holding the document as Qt rich text (formats,
// lists, tables, links, the default font) and each picture it shows as PNG,
// so a note reads back whole without any file beside it.

// The bytes of aDocument.
QByteArray SaveNoteDocument(const QTextDocument& aDocument);

// Replaces aDocument's content with the note in aBytes. Empty bytes give an
// empty document. Bytes of another kind (older notes, pasted text) are read
// as rich text when they look like it, else as plain UTF-8 text, so nothing
// a field holds is lost or refused. False when the container is damaged (the
// document is then left empty) or when its tables nest deeper than the layout
// can take (the document then holds the note's text only); either way the note
// must not be written back from the document.
bool LoadNoteDocument(QTextDocument& aDocument, const QByteArray& aBytes);
