/*
 * Gives a small dialog its picture: the kind becomes an icon theme name, and when the theme yields
 * no drawing the result is a transparent pixmap, with a hue wheel painted on it for ColorTitle.
 */
#include "uDialogPictures.h"

#include "uThemePictures.h"

#include <QPainter>
#include <algorithm>

namespace
{
// The icon theme's picture of each dialog; the colour wheel is drawn.
QString ThemeNameOf(TDialogPicture aPicture)
{
    switch (aPicture)
    {
    case TDialogPicture::Tag:
        return QStringLiteral("tag");
    case TDialogPicture::Contact:
        return QStringLiteral("user-identity");
    case TDialogPicture::Cities:
        return QStringLiteral("go-home");
    case TDialogPicture::States:
        return QStringLiteral("preferences-desktop-locale");
    case TDialogPicture::Companies:
        return QStringLiteral("view-bank");
    case TDialogPicture::Number:
        return QStringLiteral("call-start");
    case TDialogPicture::NetItem:
        return QStringLiteral("mail-message");
    case TDialogPicture::EmptyDatabase:
        return QStringLiteral("server-database");
    case TDialogPicture::NewContact:
        return QStringLiteral("contact-new");
    case TDialogPicture::Import:
        return QStringLiteral("document-import");
    case TDialogPicture::ColorTitle:
        break;
    }
    return {};
}
} // namespace

QPixmap DrawDialogPicture(TDialogPicture aPicture, const QSize& aSize)
{
    // The shorter side is asked for, so the drawing fits both ways: 48 by 32 asks for 32.
    const QImage picture =
        ThemePicture(ThemeNameOf(aPicture), std::min(aSize.width(), aSize.height()));
    if (!picture.isNull())
        return QPixmap::fromImage(picture);
    QPixmap pixmap(aSize);
    pixmap.fill(Qt::transparent);
    if (aPicture != TDialogPicture::ColorTitle)
        return pixmap;
    // A small wheel of hues.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Two pixels in from each side, so the smoothed rim is not cut off.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(aSize)).adjusted(2, 2, -2, -2);
    const int parts = 12;
    for (int i = 0; i < parts; ++i)
    {
        painter.setBrush(QColor::fromHsv(i * 360 / parts, 200, 230));
        // drawPie counts in sixteenths of a degree: slice 3 starts at 3 * 16 * 360 / 12 = 1440,
        // which is 90 degrees, the same number as its hue.
        painter.drawPie(frame, i * 16 * 360 / parts, 16 * 360 / parts);
    }
    return pixmap;
}
