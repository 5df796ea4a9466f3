/*
 * Maps points to colours and back for a hue ring around a square, with saturation running across
 * and lightness upwards. The centre, radii and square all follow from the widget's size and serve
 * both HitAt and PaintPicker, so markers match the picking areas. A pick on the ring keeps
 * saturation and lightness; one in the square keeps the hue.
 */
#include "THSLRingPicker.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

THSLRingPicker::THSLRingPicker(QWidget* aParent) : TColorPicker(aParent) {}

QPointF THSLRingPicker::Centre() const
{
    return QRectF(rect()).center();
}

double THSLRingPicker::OuterRadius() const
{
    // The floor of 2 keeps the radii and the square above zero in a tiny widget, so HitAt can
    // divide by the square's size.
    return std::max(2.0, std::min(width(), height()) / 2.0 - 4);
}

double THSLRingPicker::InnerRadius() const
{
    return OuterRadius() * 0.78;
}

QRectF THSLRingPicker::Square() const
{
    // The square's corners lie at 0.68 times the square root of 2, about 0.96 of the inner radius,
    // so they never reach the ring. In a 208 by 208 widget the radii are 100 and 78 and the
    // corners are about 75 from the centre.
    const double half = InnerRadius() * 0.68;
    return QRectF(Centre() - QPointF(half, half), QSizeF(2 * half, 2 * half));
}

std::optional<TColorPicker::THit> THSLRingPicker::HitAt(const QPointF& aPoint) const
{
    const QPointF offset = aPoint - Centre();
    const double distance = std::hypot(offset.x(), offset.y());
    const QColor color = TColorToQColor(SelectedColor());
    const float saturation = color.isValid() ? color.hslSaturationF() : 1.0f;
    const float lightness = color.isValid() ? color.lightnessF() : 0.5f;
    if (distance >= InnerRadius() && distance <= OuterRadius())
    {
        // Screen y grows downwards, so it is negated to count angles anticlockwise from the right.
        // A point straight above the centre gives 90; one straight below gives -90, which becomes
        // 270.
        double hue = qRadiansToDegrees(std::atan2(-offset.y(), offset.x()));
        if (hue < 0)
            hue += 360;
        return THit{QColor::fromHslF(float(std::min(hue / 360.0, 0.999)), saturation, lightness),
                    false};
    }
    const QRectF square = Square();
    if (square.contains(aPoint))
    {
        const double s = std::clamp((aPoint.x() - square.left()) / square.width(), 0.0, 1.0);
        const double l = std::clamp(1.0 - (aPoint.y() - square.top()) / square.height(), 0.0, 1.0);
        return THit{QColor::fromHslF(float(Hue() / 360.0), float(s), float(l)), true};
    }
    return std::nullopt;
}

void THSLRingPicker::PaintPicker(QPainter& aPainter)
{
    const QPointF centre = Centre();
    QConicalGradient ring(centre, 0);
    // Seven stops 60 degrees apart; the last wraps to hue 0, so the ring closes on the red it
    // began with. A conical gradient also runs anticlockwise from the right, as HitAt does.
    for (int i = 0; i <= 6; ++i)
        ring.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    QPainterPath path;
    path.addEllipse(centre, OuterRadius(), OuterRadius());
    path.addEllipse(centre, InnerRadius(), InnerRadius());
    // The path's default odd-even fill leaves the inner circle empty.
    aPainter.fillPath(path, ring);

    const QRectF square = Square();
    const float hue = float(Hue() / 360.0);
    QLinearGradient across(square.topLeft(), square.topRight());
    across.setColorAt(0, QColor::fromHslF(hue, 0, 0.5f));
    across.setColorAt(1, QColor::fromHslF(hue, 1, 0.5f));
    aPainter.fillRect(square, across);
    // Laid over the saturation gradient at lightness 0.5: white fades out towards the middle and
    // black fades in below it, which adds the lightness axis.
    QLinearGradient down(square.topLeft(), square.bottomLeft());
    down.setColorAt(0, QColor(255, 255, 255, 255));
    down.setColorAt(0.5, QColor(128, 128, 128, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    aPainter.fillRect(square, down);

    const QColor color = TColorToQColor(SelectedColor());
    if (!color.isValid())
        return;
    aPainter.setBrush(Qt::NoBrush);
    aPainter.setPen(QPen(Qt::black, 1.5));
    const double angle = qDegreesToRadians(double(Hue()));
    const double middle = (InnerRadius() + OuterRadius()) / 2;
    // The sine is negated for the same reason as in HitAt: hue 90 puts the marker straight above
    // the centre.
    aPainter.drawEllipse(centre + QPointF(middle * std::cos(angle), -middle * std::sin(angle)), 4,
                         4);
    aPainter.drawEllipse(QPointF(square.left() + color.hslSaturationF() * square.width(),
                                 square.top() + (1.0 - color.lightnessF()) * square.height()),
                         4, 4);
}
