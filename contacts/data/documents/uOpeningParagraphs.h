#pragma once

#include <QList>

class QTextDocument;

// Qt's HTML writer leaves out an empty paragraph that opens a table cell or a
// frame. Qt's own reader makes up for it only where an empty paragraph comes
// next; elsewhere the line is lost (an empty line above text, a list or a
// line, an empty list item, a line itself), and with each save and read one
// more. A browser never makes up for it.

// Who reads the HTML written.
enum class THtmlReader
{
    Browser,
    Qt,
};

// Where aDocument's cells and frames open with an empty paragraph that aReader
// would not see, last first: for a browser every one, for Qt only those that
// would be lost.
QList<int> LostOpeningParagraphs(const QTextDocument& aDocument, THtmlReader aReader);

// Gives the paragraph at each of aPositions (from LostOpeningParagraphs on a
// document with the same content, such as its clone) an empty twin before it,
// which the writer leaves out in its place. For Qt's reader the paragraph
// itself is marked, so that DropOpeningTwins can take away the empty
// paragraph the reader then adds before it.
void KeepOpeningParagraphs(QTextDocument& aDocument, const QList<int>& aPositions,
                           THtmlReader aReader);

// After Qt's reader: takes away the empty paragraph before each marked one
// that opens a cell or frame, with its formats, and clears the marks.
void DropOpeningTwins(QTextDocument& aDocument);
