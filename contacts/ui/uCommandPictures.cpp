/*
 * Draws the program's small pictures in code, so no image files are needed. Each function paints
 * on a transparent image of its own and shares no state with the others. Command pictures and tray
 * pictures are returned as images, while the contact placeholder is returned as encoded PNG bytes.
 */
#include "uCommandPictures.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

namespace
{
// Index 1 gives hue 137, and index 3 gives 412, which wraps to 52.
QColor TileColour(int aIndex)
{
    // Hues spread by the golden angle, so neighbouring indexes differ clearly.
    return QColor::fromHsv(int(aIndex * 137.508) % 360, 150, 190);
}
} // namespace

QImage CommandPicture(int aIndex, int aSize, TPictureState aState)
{
    QImage image(aSize, aSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = TileColour(aIndex);
    if (aState == psHot)
        colour = colour.lighter(125);
    else if (aState == psDisabled)
    {
        const int grey = qGray(colour.rgb());
        colour = QColor(grey, grey, grey, 140);
    }
    // The half-pixel inset puts the one-pixel outline on whole pixels: for size 16 the tile runs
    // from 0.5 to 15.5.
    const QRectF tile(0.5, 0.5, aSize - 1.0, aSize - 1.0);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawRoundedRect(tile, aSize / 5.0, aSize / 5.0);
    QFont font;
    // Size 16 gives a 9-pixel letter; size 8 would give 4 and is raised to 6.
    font.setPixelSize(std::max(6, aSize * 3 / 5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(aState == psDisabled ? QColor(235, 235, 235, 160) : QColor(Qt::white));
    // Letters repeat after 26, so index 27 shows B again, but in another hue.
    const QChar letter(u'A' + aIndex % 26);
    painter.drawText(tile, Qt::AlignCenter, QString(letter));
    return image;
}

QImage TrayPicture(int aState)
{
    static const QColor colours[] = {QColor(40, 110, 200), QColor(40, 160, 90),
                                     QColor(200, 120, 30)};
    // States outside 0 to 2 take the nearest colour, which keeps the array index in range.
    const QColor colour = colours[std::clamp(aState, 0, 2)];
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front, so card 0 ends on top in the full colour.
    for (int card = 2; card >= 0; --card)
    {
        painter.setPen(colour.darker(150));
        painter.setBrush(card == 0 ? colour : colour.lighter(130 + card * 20));
        painter.drawRoundedRect(QRectF(1.5 + card * 1.5, 4.5 - card * 1.5, 11, 9), 2, 2);
    }
    return image;
}

QByteArray AnonContactPng()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(150, 160, 175, 230));
        painter.drawEllipse(QRectF(20, 8, 24, 26));
        QPainterPath shoulders;
        shoulders.moveTo(6, 64);
        shoulders.cubicTo(6, 44, 20, 38, 32, 38);
        shoulders.cubicTo(44, 38, 58, 44, 58, 64);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
