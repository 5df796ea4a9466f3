/*
 * Maps points on a hexagon to hue and saturation, and points on a side bar to HSV value.
 * ColorChanged takes the intensity from the selected colour and renders the hexagon into an image,
 * which PaintPicker then draws with the bar and the markers. HitAt and the image both go through
 * HexagonColor, so a click yields the colour painted under it. Hexagon and Bar derive the geometry
 * from the widget's current size on each call.
 */
#include "THexaColorPicker.h"

#include <QPainter>
#include <QtMath>

namespace
{
constexpr int BarWidth = 16;
constexpr int Gap = 8;
} // namespace

THexaColorPicker::THexaColorPicker(QWidget* aParent) : TColorPicker(aParent) {}

// Corners lie at 30, 90, 150 degrees and so on, which puts one at the very top and one at the very
// bottom. The bounding height is therefore twice the radius, and HexagonColor and PaintPicker rely
// on that to recover it. A 240 x 200 widget leaves an area of 216 x 200 and a radius of 200 / 2 -
// 4 = 96.
QPolygonF THexaColorPicker::Hexagon() const
{
    const QRectF area(0, 0, width() - BarWidth - Gap, height());
    // The lower limit of 1 keeps the radius positive in a tiny widget, as HexagonColor divides by
    // it.
    const double radius = std::max(1.0, std::min(area.width(), area.height()) / 2 - 4);
    QPolygonF polygon;
    for (int i = 0; i < 6; ++i)
    {
        const double angle = qDegreesToRadians(60.0 * i + 30);
        polygon << area.center() + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

QRectF THexaColorPicker::Bar() const
{
    return QRectF(width() - BarWidth, 4, BarWidth, std::max(1, height() - 8));
}

QColor THexaColorPicker::HexagonColor(const QPointF& aPoint) const
{
    const QPolygonF hexagon = Hexagon();
    const QPointF centre = hexagon.boundingRect().center();
    const double radius = hexagon.boundingRect().height() / 2;
    const QPointF offset = aPoint - centre;
    // Screen y grows downwards, so it is negated to make hue run anticlockwise from the right. A
    // point half a radius straight above the centre gives hue 90 and saturation 0.5.
    double hue = qRadiansToDegrees(std::atan2(-offset.y(), offset.x()));
    if (hue < 0)
        hue += 360;
    const double saturation = std::min(1.0, std::hypot(offset.x(), offset.y()) / radius);
    return QColor::fromHsvF(float(hue / 360.0), float(saturation), float(FIntensity));
}

std::optional<TColorPicker::THit> THexaColorPicker::HitAt(const QPointF& aPoint) const
{
    if (Hexagon().containsPoint(aPoint, Qt::OddEvenFill))
        return THit{HexagonColor(aPoint), false};
    const QRectF bar = Bar();
    if (bar.contains(aPoint))
    {
        QColor color = TColorToQColor(SelectedColor());
        if (!color.isValid())
            color = Qt::white;
        // The top of the bar is full value and the bottom is 0: with a top of 4 and a height of
        // 200, y = 54 gives 1 - 50 / 200 = 0.75.
        const double value = 1.0 - (aPoint.y() - bar.top()) / bar.height();
        // Only the value changes here; hue and saturation come from the selected colour. Greys
        // report a negative hue, which becomes 0.
        return THit{QColor::fromHsvF(color.hsvHueF() < 0 ? 0 : color.hsvHueF(),
                                     color.hsvSaturationF(), float(std::clamp(value, 0.0, 1.0))),
                    true};
    }
    return std::nullopt;
}

void THexaColorPicker::ColorChanged()
{
    const QColor color = TColorToQColor(SelectedColor());
    // Must be set before the pixel loop, because HexagonColor reads it.
    FIntensity = color.isValid() ? color.valueF() : 1.0;
    FImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    FImage.fill(Qt::transparent);
    const QPolygonF hexagon = Hexagon();
    // Clipping to the image keeps setPixelColor within its bounds.
    const QRect bounds = hexagon.boundingRect().toAlignedRect().intersected(FImage.rect());
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
        {
            // Samples the middle of the pixel.
            const QPointF point(x + 0.5, y + 0.5);
            if (hexagon.containsPoint(point, Qt::OddEvenFill))
                FImage.setPixelColor(x, y, HexagonColor(point));
        }
}

void THexaColorPicker::PaintPicker(QPainter& aPainter)
{
    aPainter.drawImage(0, 0, FImage);
    const QRectF bar = Bar();
    QColor color = TColorToQColor(SelectedColor());
    if (!color.isValid())
        color = Qt::white;
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(
        0, QColor::fromHsvF(std::max(0.0f, color.hsvHueF()), color.hsvSaturationF(), 1.0f));
    gradient.setColorAt(1, Qt::black);
    aPainter.fillRect(bar, gradient);
    // Without a valid selection the hexagon and bar are still drawn, but no markers.
    if (!TColorToQColor(SelectedColor()).isValid())
        return;
    // The markers of the selected colour.
    const QPolygonF hexagon = Hexagon();
    const QPointF centre = hexagon.boundingRect().center();
    // The inverse of HexagonColor: saturation becomes the distance from the centre and hue the
    // angle. A grey has saturation 0, so its marker sits on the centre whatever its hue.
    const double radius = hexagon.boundingRect().height() / 2 * color.hsvSaturationF();
    const double angle = qDegreesToRadians(double(std::max(0, color.hsvHue())));
    const QPointF marker = centre + QPointF(radius * std::cos(angle), -radius * std::sin(angle));
    aPainter.setPen(QPen(color.lightnessF() > 0.5 ? Qt::black : Qt::white, 1.5));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawEllipse(marker, 4, 4);
    const double y = bar.top() + (1.0 - color.valueF()) * bar.height();
    aPainter.setPen(QPen(Qt::black, 1.5));
    aPainter.drawLine(QPointF(bar.left() - 3, y), QPointF(bar.right() + 1, y));
}
