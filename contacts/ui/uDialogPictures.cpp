/*
 * Paints each dialog picture at the size asked for and keeps nothing between calls. A lookup turns
 * the enumerator into a fill colour and a short glyph, and the drawing function puts that glyph in
 * white on a rounded, shaded tile. The colour wheel is the exception: it is painted as pie slices
 * and returned before the tile code runs.
 */
#include "uDialogPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
struct TPictureStyle
{
    QColor Fill;
    QString Glyph;
};

TPictureStyle StyleOf(TDialogPicture aPicture)
{
    switch (aPicture)
    {
    case TDialogPicture::Tag:
        return {QColor(0xE0, 0x8A, 0x1E), QStringLiteral("#")};
    case TDialogPicture::Contact:
        return {QColor(0x3A, 0x7B, 0xD5), QStringLiteral("P")};
    case TDialogPicture::Cities:
        return {QColor(0x2E, 0x9E, 0x6A), QStringLiteral("C")};
    case TDialogPicture::States:
        return {QColor(0x7A, 0x5C, 0xC8), QStringLiteral("S")};
    case TDialogPicture::Companies:
        return {QColor(0x8A, 0x6D, 0x3B), QStringLiteral("Co")};
    case TDialogPicture::Number:
        return {QColor(0x2A, 0x8F, 0xB0), QStringLiteral("123")};
    case TDialogPicture::NetItem:
        return {QColor(0x4B, 0x9B, 0x3A), QStringLiteral("@")};
    case TDialogPicture::ColorTitle:
        return {QColor(0xC8, 0x3C, 0x5A), QString()};
    case TDialogPicture::EmptyDatabase:
        return {QColor(0x90, 0x90, 0x90), QStringLiteral("0")};
    case TDialogPicture::NewContact:
        return {QColor(0x3A, 0x7B, 0xD5), QStringLiteral("+")};
    case TDialogPicture::Import:
        return {QColor(0xE0, 0x8A, 0x1E), QStringLiteral(">")};
    }
    // Reached only by a value outside the enumerators, which becomes a grey tile without a glyph.
    return {Qt::gray, QString()};
}
} // namespace

QPixmap DrawDialogPicture(TDialogPicture aPicture, const QSize& aSize)
{
    QPixmap pixmap(aSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const TPictureStyle style = StyleOf(aPicture);
    // The inset of 2 leaves room for the outline, whose 1.5 wide pen reaches 0.75 beyond the
    // frame.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(aSize)).adjusted(2, 2, -2, -2);
    const qreal radius = std::min(frame.width(), frame.height()) / 6;
    if (aPicture == TDialogPicture::ColorTitle)
    {
        // A small wheel of hues.
        const int parts = 12;
        for (int i = 0; i < parts; ++i)
        {
            painter.setBrush(QColor::fromHsv(i * 360 / parts, 200, 230));
            painter.setPen(Qt::NoPen);
            // Angles count in sixteenths of a degree: slice 3 starts at 3 * 16 * 360 / 12 = 1440,
            // or 90 degrees, and spans 480, or 30 degrees.
            painter.drawPie(frame, i * 16 * 360 / parts, 16 * 360 / parts);
        }
        return pixmap;
    }
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    gradient.setColorAt(0, style.Fill.lighter(130));
    gradient.setColorAt(1, style.Fill);
    painter.setBrush(gradient);
    painter.setPen(QPen(style.Fill.darker(130), 1.5));
    painter.drawRoundedRect(frame, radius, radius);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    // Longer glyphs get smaller letters so that they fit: a 32 by 32 picture has a frame of 28,
    // giving "P" 28 / 2 = 14 pixels and "123" 28 / 4 = 7.
    font.setPixelSize(int(std::min(frame.width(), frame.height()) /
                          std::max<qsizetype>(2, style.Glyph.size() + 1)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(frame, Qt::AlignCenter, style.Glyph);
    return pixmap;
}
