/*
 * Builds a small fixed document through a text cursor and the cells of the table it inserts.
 */
#include "uSampleReport.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

void FillSampleReport(QTextDocument& aDocument)
{
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    aDocument.addResource(QTextDocument::ImageResource, QUrl("photo"), photo);
    QTextCursor cursor(&aDocument);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    cursor.insertText("Dr. John Smith (Acme)", heading);
    QTextTable* table = cursor.insertTable(1, 2);
    QTextImageFormat image;
    // Must equal the URL given to addResource above, as the format holds just a name and no
    // pixels.
    image.setName("photo");
    table->cellAt(0, 0).firstCursorPosition().insertImage(image);
    table->cellAt(0, 1).firstCursorPosition().insertText(SampleReportValue);
}
