/*
 * Paints a tag button by hand and passes its clicks to one stored handler. The setters for
 * colours, spacing and status store the value and call update(), so the next paintEvent picks the
 * change up. paintEvent draws the face, gloss and border, then asks BadgeRect where the badge
 * goes, fits the caption into the space left of it and draws the badge last.
 */
#include "TTagButton.h"

#include "uReadableColor.h"
#include "uUtilGraphic.h"

#include <QPainter>
#include <QPainterPath>

TTagButton::TTagButton(QWidget* aParent) : QAbstractButton(aParent)
{
    setCursor(Qt::PointingHandCursor);
    // The handler is looked up at the time of the click, so SetOnClick replaces the earlier one
    // without a new connection.
    connect(this, &QAbstractButton::clicked, this,
            [this]
            {
                if (FOnClick)
                    FOnClick(this);
            });
}

void TTagButton::SetColor(TColor aValue)
{
    FColor = aValue;
    update();
}

void TTagButton::SetBevelColor(TColor aValue)
{
    FBevelColor = aValue;
    update();
}

void TTagButton::SetSpacing(int aValue)
{
    FSpacing = aValue;
    update();
}

void TTagButton::SetStatus(const TStatus& aValue)
{
    FStatus = aValue;
    update();
}

void TTagButton::SetStatusCaption(const QString& aValue)
{
    FStatus.Caption = aValue;
    update();
}

QSize TTagButton::sizeHint() const
{
    return QSize(100, 33);
}

QRect TTagButton::BadgeRect() const
{
    if (!FStatus.Visible || FStatus.Caption.isEmpty())
        return QRect();
    const QFontMetrics metrics(font());
    // With a font height of 16, a button of 100 x 33 and spacing 3, the badge is min(18, 27) = 18
    // high. A caption 7 wide would give a width of 15, which is raised to 18 so that the badge is
    // not narrower than high; it then starts at x = 79.
    const int badgeHeight = std::min(metrics.height() + 2, std::max(height() - 2 * FSpacing, 1));
    const int badgeWidth = std::max(metrics.horizontalAdvance(FStatus.Caption) + 8, badgeHeight);
    return QRect(width() - FSpacing - badgeWidth, FSpacing, badgeWidth, badgeHeight);
}

void TTagButton::paintEvent(QPaintEvent*)
{
    // The face is drawn into a picture first so that the gloss can lighten
    // the pixels already there.
    QImage face(size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    const QColor color = TColorToQColor(FColor == clNone ? clWhite : FColor);
    const QRectF outline = QRectF(face.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    {
        // This painter must be finished before DrawFade works on the same image, hence the inner
        // block.
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(outline, 4, 4);
        painter.fillPath(path, isDown() ? color.darker(115) : color);
    }
    DrawFade(face, face.rect());

    QPainter painter(this);
    painter.drawImage(0, 0, face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TColorToQColor(FBevelColor), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, 4, 4);

    const QRect badge = BadgeRect();
    QRect textRect = rect().adjusted(FSpacing + 2, 0, -(FSpacing + 2), 0);
    if (!badge.isNull())
        textRect.setRight(badge.left() - 2);
    painter.setPen(TextColorOn(color));
    painter.drawText(textRect, Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));

    if (!badge.isNull())
    {
        const qreal radius = std::min<qreal>(FStatus.Rounding, badge.height() / 2.0);
        QPainterPath path;
        path.addRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // The second colour goes down first, since a hatched brush leaves gaps through which it
        // shows.
        if (FStatus.ColorTo != clNone)
            painter.fillPath(path, TColorToQColor(FStatus.ColorTo));
        if (FStatus.Color != clNone)
            painter.fillPath(path, QBrush(TColorToQColor(FStatus.Color), FStatus.HatchStyle));
        if (FStatus.BorderColor != clNone)
            painter.setPen(TColorToQColor(FStatus.BorderColor));
        painter.drawPath(path);
        painter.setPen(Qt::black);
        painter.drawText(badge, Qt::AlignCenter, FStatus.Caption);
    }
}
