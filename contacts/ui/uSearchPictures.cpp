/*
 * Draws the search bar's pictures and icons in fixed pixel sizes and colours, afresh on each call.
 * Each starts as a transparent pixmap, so what lies under it shows between the strokes. The idle,
 * dialling and reindexing texts share one banner routine and differ just in wording and colours.
 */
#include "uSearchPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace
{
QPixmap Blank(int aWidth, int aHeight)
{
    QPixmap pixmap(aWidth, aHeight);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap Banner(const QString& aText, const QColor& aBack, const QColor& aFore)
{
    QPixmap pixmap = Blank(198, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(aFore.darker(130));
    painter.setBrush(aBack);
    // The half-pixel offset puts the one pixel wide outline on whole pixels: its centre runs from
    // 0.5 to 197.5, so it covers 0 to 198, the full width.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 197, 19), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(aFore);
    painter.drawText(QRect(8, 0, 186, 20), Qt::AlignVCenter | Qt::AlignLeft, aText);
    return pixmap;
}
} // namespace

QPixmap SearchGripPicture()
{
    QPixmap pixmap = Blank(31, 23);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A magnifier beside a column of grip dots.
    painter.setBrush(QColor(120, 120, 120));
    painter.setPen(Qt::NoPen);
    for (int y = 4; y <= 18; y += 4)
        painter.drawEllipse(QPointF(4, y), 1.2, 1.2);
    // Without this the lens would be filled with the grey of the dots.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(40, 80, 150), 2.2));
    painter.drawEllipse(QPointF(16, 10), 5.5, 5.5);
    // The handle starts about 5.7 from the lens centre, right at the rim of radius 5.5.
    painter.drawLine(QPointF(20, 14), QPointF(26, 20));
    return pixmap;
}

QPixmap SearchLogoPicture(bool aDial)
{
    return aDial ? Banner(QStringLiteral("Search or dial..."), QColor(235, 245, 235),
                          QColor(40, 110, 40))
                 : Banner(QStringLiteral("Search contacts..."), QColor(235, 240, 250),
                          QColor(40, 70, 140));
}

QPixmap SearchReindexingPicture()
{
    return Banner(QStringLiteral("Reindexing..."), QColor(252, 244, 225), QColor(150, 90, 20));
}

QIcon SearchViewContactIcon()
{
    QPixmap pixmap = Blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 90, 160));
    // Head and body are both centred on x = 8, with a gap of one pixel between them, from 7.5 to
    // 8.5.
    painter.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    painter.drawPath(body);
    return QIcon(pixmap);
}

QIcon SearchClearIcon()
{
    QPixmap pixmap = Blank(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 40, 40), 2));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    return QIcon(pixmap);
}
