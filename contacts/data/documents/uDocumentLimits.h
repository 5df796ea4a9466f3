#pragma once

#include <QSet>
#include <QString>

class QFont;
class QTextDocument;
class QTextFormat;

// Bounds on the numbers a rich-text document hands to the layout. A document
// read from a file or a field may carry any number; one cell spacing of a
// billion pixels keeps the layout busy for minutes and a NaN margin has no
// meaning. Readers pass what they read through these before anything is laid
// out, so a damaged document shows clamped, never hangs the window.

// Widest distance that spacing, padding, borders, margins and indents keep.
inline constexpr double MaxLayoutDistance = 1000;
// Widest fixed width or height of a frame, table column or picture.
inline constexpr double MaxLayoutLength = 10000;
// Largest font, in points and in pixels.
inline constexpr double MaxFontPointSize = 1000;
inline constexpr int MaxFontPixelSize = 1000;
// Deepest block or list indent, in levels.
inline constexpr int MaxIndentLevel = 50;
// Deepest nesting of tables and frames below the document's root frame. The
// layout of nested tables takes time that more than doubles with each level:
// a small note of eight nested tables took most of a second, twelve took
// seconds. Reports nest one level, notes rarely two.
inline constexpr int MaxFrameDepth = 4;

// aFormat with every layout number inside its bounds: numbers that are not
// finite are dropped, others are clamped. Everything else stays as it is.
QTextFormat LimitFormat(const QTextFormat& aFormat);
// The same for a font.
QFont LimitFont(const QFont& aFont);
// Applies LimitFormat to every frame, table, cell, list, block and fragment
// of aDocument, and LimitFont to its default font. Lays nothing out.
void LimitDocumentLayout(QTextDocument& aDocument);

// How deep tables and frames nest in aDocument below its root frame.
int FrameDepth(const QTextDocument& aDocument);

// Makes every picture of aDocument come from the document itself: a picture
// name that is neither in aKnown nor a "data:" address gets an empty picture,
// so the document never reads a file or device it names (a damaged or
// foreign document could name any).
void KeepPicturesInside(QTextDocument& aDocument, const QSet<QString>& aKnown);
