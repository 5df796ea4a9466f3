/*
 * Supplies the fixed rows for phone types, item types, net-item types and tag pictures, with
 * pictures painted in code instead of read from files. Each public function hands Row a name, a
 * description and a drawing function; Row has Picture run that function on a new canvas and encode
 * the result. The drawing functions share no state and set their own pens and brushes. Coordinates
 * count from the top left with y growing downwards, and later shapes cover earlier ones, so the
 * order of the calls matters. Many coordinates end in .5 so that a line one unit wide fills whole
 * pixels.
 */
#include "TReferenceRows.h"

#include "TContactsSchema.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>
#include <stdexcept>

namespace
{
using TDraw = std::function<void(QPainter&)>;

// Draws on a transparent 16 by 16 canvas and returns the PNG bytes.
QByteArray Picture(const TDraw& aDraw)
{
    QImage image(TReferenceRows::PictureSize, TReferenceRows::PictureSize,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through wherever nothing is drawn.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read; painting must be finished by
        // then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        aDraw(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Painting uses premultiplied colours, while PNG stores colour and alpha separately, hence the
    // conversion. A failed save throws, so no row gets an empty picture.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode a picture as PNG");
    return png;
}

// Round joins keep sharp corners, such as the tips of the star, from growing long spikes past the
// canvas. Round caps also turn a single point into a round dot.
QPen Outline(const QColor& aColor, qreal aWidth = 1.0)
{
    QPen pen(aColor, aWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Phone types -------------------------------------------------------------

void DrawDeskPhone(QPainter& p)
{
    // Handset lying across the top, body below with a round dial.
    p.setPen(Outline(QColor(0x1f, 0x3a, 0x5f)));
    p.setBrush(QColor(0x3b, 0x6e, 0xa5));
    QPainterPath handset;
    handset.moveTo(1.5, 6.5);
    // The outer edge of the handset. In the middle it reaches y = 2.75 and the inner edge y = 5,
    // so the grip is 2.25 thick there, while the ends are 3 wide.
    handset.cubicTo(1.5, 1.5, 14.5, 1.5, 14.5, 6.5);
    handset.lineTo(11.5, 6.5);
    handset.cubicTo(11.5, 4.5, 4.5, 4.5, 4.5, 6.5);
    handset.closeSubpath();
    p.drawPath(handset);
    QPainterPath body;
    body.moveTo(4.5, 7.5);
    body.lineTo(11.5, 7.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 11), 2, 2);
}

void DrawMobile(QPainter& p)
{
    p.setPen(Outline(QColor(0x20, 0x20, 0x20)));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    // Runs from 4.5 to 11.5 and from 0.5 to 15.5, so the outline fills the outermost pixel rows
    // without being cut off.
    p.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 1.5, 1.5);
    // The pen stays set until changed; without this the screen and the button would get the dark
    // outline too.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9f, 0xd3, 0xff));
    p.drawRect(QRectF(5.5, 2.5, 5, 8));
    p.setBrush(QColor(0xd0, 0xd0, 0xd0));
    p.drawEllipse(QPointF(8, 13), 1, 1);
}

void DrawFax(QPainter& p)
{
    // A sheet coming out of the machine, with its printed lines.
    p.setPen(Outline(QColor(0x70, 0x70, 0x70)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 0.5, 7, 8));
    p.setPen(Outline(QColor(0x2e, 0x86, 0xde)));
    for (qreal y : {2.5, 4.5, 6.5})
        p.drawLine(QPointF(6, y), QPointF(10, y));
    p.setPen(Outline(QColor(0x3a, 0x3a, 0x3a)));
    p.setBrush(QColor(0x9a, 0x9a, 0x9a));
    // Drawn after the sheet, which reaches down to 8.5. The machine starts at 7.5 and hides the
    // sheet's lower end, so the paper seems to come out of it.
    p.drawRoundedRect(QRectF(1.5, 7.5, 13, 7), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0xcc, 0x71));
    p.drawRect(QRectF(11, 10, 2, 2));
    p.setBrush(QColor(0x3a, 0x3a, 0x3a));
    p.drawRect(QRectF(3, 9, 6, 1));
}

// Item types --------------------------------------------------------------

void DrawBriefcase(QPainter& p)
{
    p.setPen(Outline(QColor(0x5a, 0x36, 0x12)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5.5, 2.5, 5, 3), 1, 1);
    p.setBrush(QColor(0x8b, 0x5a, 0x2b));
    // Covers the lower end of the handle, which leaves an open loop above the case.
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 10), 1.5, 1.5);
    p.drawLine(QPointF(1.5, 9), QPointF(14.5, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf1, 0xc4, 0x0f));
    // Lies across the dividing line at y = 9, from 8 to 10, and so has to come after it.
    p.drawRect(QRectF(7, 8, 2, 2));
}

void DrawHouse(QPainter& p)
{
    p.setPen(Outline(QColor(0x6e, 0x4b, 0x2a)));
    p.setBrush(QColor(0xf3, 0xe2, 0xc0));
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
    p.setPen(Outline(QColor(0x80, 0x1f, 0x14)));
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    QPolygonF roof;
    roof << QPointF(0.5, 8) << QPointF(8, 1) << QPointF(15.5, 8);
    // Painted over the top edge of the walls, which begin at 7.5 while the roof ends at 8. It juts
    // out by 3 on either side.
    p.drawPolygon(roof);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6e, 0x4b, 0x2a));
    p.drawRect(QRectF(7, 10, 2.5, 4.5));
}

// Net-item types ----------------------------------------------------------

void DrawEnvelope(QPainter& p)
{
    p.setPen(Outline(QColor(0x8a, 0x6d, 0x00)));
    p.setBrush(QColor(0xf5, 0xd7, 0x6e));
    p.drawRect(QRectF(0.5, 3.5, 15, 10));
    p.setBrush(Qt::NoBrush);
    QPolygonF flap;
    flap << QPointF(0.5, 3.5) << QPointF(8, 9.5) << QPointF(15.5, 3.5);
    // An open line: the third side of the flap is the top edge of the envelope already drawn.
    p.drawPolyline(flap);
}

void DrawGlobe(QPainter& p)
{
    p.setPen(Outline(QColor(0x1b, 0x4f, 0x8a)));
    p.setBrush(QColor(0x2e, 0x86, 0xde));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Outline(QColor(0xe8, 0xf4, 0xff), 0.8));
    p.setBrush(Qt::NoBrush);
    // Has the height of the globe but a radius of 3 across, so it touches the rim at the top and
    // bottom like a meridian.
    p.drawEllipse(QPointF(8, 8), 3, 7);
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
    // At 3.5 above the centre the circle is about 6.06 wide to each side, from 1.94 to 14.06, so a
    // line from 2.5 to 13.5 stays inside the rim. The next line mirrors it below.
    p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
    p.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
}

void DrawFolderWithArrows(QPainter& p)
{
    p.setPen(Outline(QColor(0x9a, 0x6b, 0x00)));
    p.setBrush(QColor(0xf0, 0xb4, 0x29));
    QPainterPath folder;
    folder.moveTo(0.5, 3.5);
    folder.lineTo(5.5, 3.5);
    folder.lineTo(7, 5);
    folder.lineTo(15.5, 5);
    folder.lineTo(15.5, 14.5);
    folder.lineTo(0.5, 14.5);
    folder.closeSubpath();
    p.drawPath(folder);
    // Up and down: files go both ways.
    p.setPen(Outline(QColor(0x1e, 0x84, 0x49), 1.5));
    // Each arrow is a shaft and two short strokes that meet at its tip: (5.5, 7) for up and (10.5,
    // 13) for down.
    p.drawLine(QPointF(5.5, 13), QPointF(5.5, 7));
    p.drawLine(QPointF(3.5, 9), QPointF(5.5, 7));
    p.drawLine(QPointF(7.5, 9), QPointF(5.5, 7));
    p.drawLine(QPointF(10.5, 7), QPointF(10.5, 13));
    p.drawLine(QPointF(8.5, 11), QPointF(10.5, 13));
    p.drawLine(QPointF(12.5, 11), QPointF(10.5, 13));
}

// Tag pictures ------------------------------------------------------------

void DrawStar(QPainter& p)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i)
    {
        // Even points are the tips and odd ones the notches between them. Ten steps of 36 degrees
        // make a full turn, starting at -90, which points up because y grows downwards. Point 0 is
        // (8, 1), and point 1 is about (9.9, 5.9).
        const qreal radius = i % 2 == 0 ? 7.5 : 3.2;
        const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
        star << QPointF(8 + radius * qCos(angle), 8.5 + radius * qSin(angle));
    }
    p.setPen(Outline(QColor(0xb7, 0x85, 0x00)));
    p.setBrush(QColor(0xf7, 0xc8, 0x2a));
    p.drawPolygon(star);
}

void DrawHeart(QPainter& p)
{
    QPainterPath heart;
    heart.moveTo(8, 14.5);
    // The outline runs from the lower tip up the left side to the dip at (8, 4.5), then down the
    // right side. The right half mirrors the left about x = 8, so a change to one half needs its
    // counterpart in the other.
    heart.cubicTo(1, 9.5, 0, 5, 2.5, 3);
    heart.cubicTo(5, 1, 7.5, 2.5, 8, 4.5);
    heart.cubicTo(8.5, 2.5, 11, 1, 13.5, 3);
    heart.cubicTo(16, 5, 15, 9.5, 8, 14.5);
    p.setPen(Outline(QColor(0x8e, 0x0e, 0x1c)));
    p.setBrush(QColor(0xe0, 0x26, 0x3a));
    p.drawPath(heart);
}

void DrawFlag(QPainter& p)
{
    p.setPen(Outline(QColor(0x40, 0x40, 0x40), 1.5));
    p.drawLine(QPointF(2.5, 1), QPointF(2.5, 15));
    QPainterPath cloth;
    cloth.moveTo(3.5, 1.5);
    cloth.cubicTo(7, 0, 9, 3.5, 14.5, 2);
    cloth.lineTo(14.5, 9);
    // Goes back along the same wave as the upper edge, 7 units lower, so the cloth keeps its
    // height along its whole length.
    cloth.cubicTo(9, 10.5, 7, 7, 3.5, 8.5);
    cloth.closeSubpath();
    p.setPen(Outline(QColor(0x15, 0x4a, 0x8a)));
    p.setBrush(QColor(0x34, 0x7d, 0xd8));
    p.drawPath(cloth);
}

void DrawCheck(QPainter& p)
{
    p.setPen(Outline(QColor(0x1a, 0x6b, 0x36)));
    p.setBrush(QColor(0x2e, 0xb8, 0x5c));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Outline(Qt::white, 2));
    QPolygonF tick;
    tick << QPointF(4.5, 8.5) << QPointF(7, 11) << QPointF(11.5, 5.5);
    // Drawn as an open line; a polygon would join the two ends of the tick.
    p.drawPolyline(tick);
}

void DrawBell(QPainter& p)
{
    QPainterPath bell;
    bell.moveTo(2, 12.5);
    bell.cubicTo(4, 10.5, 3.5, 8, 4, 6);
    bell.cubicTo(4.5, 3, 6, 2, 8, 2);
    bell.cubicTo(10, 2, 11.5, 3, 12, 6);
    bell.cubicTo(12.5, 8, 12, 10.5, 14, 12.5);
    bell.closeSubpath();
    p.setPen(Outline(QColor(0x9c, 0x4a, 0x00)));
    p.setBrush(QColor(0xf3, 0x8b, 0x1c));
    p.drawPath(bell);
    // The clapper ends at 15.5 and the knob below starts at 0.5, so both just fit the canvas. They
    // keep the pen and brush of the bell.
    p.drawEllipse(QPointF(8, 14), 1.5, 1.5);
    p.drawEllipse(QPointF(8, 1.5), 1, 1);
}

void DrawDiamond(QPainter& p)
{
    QPolygonF diamond;
    diamond << QPointF(8, 0.5) << QPointF(15, 8) << QPointF(8, 15.5) << QPointF(1, 8);
    p.setPen(Outline(QColor(0x4a, 0x1f, 0x73)));
    p.setBrush(QColor(0x8e, 0x44, 0xad));
    p.drawPolygon(diamond);
    p.setPen(Outline(QColor(0xd7, 0xb8, 0xe8), 0.8));
    // A light stroke roughly parallel to the upper left edge, as a reflection.
    p.drawLine(QPointF(4.5, 8), QPointF(8, 4));
}

void DrawBookmark(QPainter& p)
{
    QPolygonF ribbon;
    // The fourth point pulls the lower edge up by 4.5 in the middle, which cuts the notch between
    // the two tails.
    ribbon << QPointF(3.5, 0.5) << QPointF(12.5, 0.5) << QPointF(12.5, 15.5) << QPointF(8, 11)
           << QPointF(3.5, 15.5);
    p.setPen(Outline(QColor(0x0b, 0x5e, 0x5a)));
    p.setBrush(QColor(0x16, 0xa0, 0x99));
    p.drawPolygon(ribbon);
}

void DrawWarning(QPainter& p)
{
    QPolygonF triangle;
    triangle << QPointF(8, 1) << QPointF(15.5, 14.5) << QPointF(0.5, 14.5);
    p.setPen(Outline(QColor(0x7a, 0x5c, 0x00)));
    p.setBrush(QColor(0xff, 0xd4, 0x3b));
    p.drawPolygon(triangle);
    p.setPen(Outline(QColor(0x20, 0x20, 0x20), 1.6));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
    // The round cap makes this a dot 1.6 wide, from 11.5 to 13.1, clear of the stroke, whose cap
    // ends at 10.3.
    p.drawPoint(QPointF(8, 12.3));
}

// Paints at once and keeps no copy, so each call of the public functions draws its pictures anew,
// and an encoding error reaches their caller as std::runtime_error.
TPictureRow Row(const char* aName, const char* aDesc, const TDraw& aDraw)
{
    return {QString::fromUtf8(aName), QString::fromUtf8(aDesc), Picture(aDraw)};
}
} // namespace

std::vector<TPictureRow> TReferenceRows::PhoneTypes()
{
    // These names come from the constants of the schema, so a change there carries over to the
    // rows.
    return {Row(TContactsSchema::FixName, "Fixed line", DrawDeskPhone),
            Row(TContactsSchema::MobileName, "Mobile phone", DrawMobile),
            Row(TContactsSchema::FaxName, "Fax machine", DrawFax)};
}

std::vector<TPictureRow> TReferenceRows::ItemTypes()
{
    return {Row(TContactsSchema::BusinessName, "Business", DrawBriefcase),
            Row(TContactsSchema::PrivateName, "Private", DrawHouse)};
}

std::vector<TPictureRow> TReferenceRows::NetstuffTypes()
{
    return {Row(TContactsSchema::EmailName, "E-mail address", DrawEnvelope),
            Row(TContactsSchema::WebsiteName, "Web address", DrawGlobe),
            Row(TContactsSchema::FTPName, "FTP address", DrawFolderWithArrows)};
}

std::vector<TPictureRow> TReferenceRows::TagPictures()
{
    // Unlike the other rows, these have their names written out here and carry an empty
    // description.
    return {Row("Star", "", DrawStar),         Row("Heart", "", DrawHeart),
            Row("Flag", "", DrawFlag),         Row("Check", "", DrawCheck),
            Row("Bell", "", DrawBell),         Row("Diamond", "", DrawDiamond),
            Row("Bookmark", "", DrawBookmark), Row("Warning", "", DrawWarning)};
}
