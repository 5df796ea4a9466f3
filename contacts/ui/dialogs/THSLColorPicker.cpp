/*
 * Maps points to colours and back for a hue and saturation square with a lightness bar to its
 * right. Hit testing and painting share Square and Bar, so they agree at each size. A pick in the
 * square keeps the current lightness, and a pick in the bar keeps hue and saturation. FImage
 * caches the square's picture, which ColorChanged rebuilds when the size differs.
 */
#include "THSLColorPicker.h"

#include <QPainter>

namespace
{
constexpr int BarWidth = 16;
constexpr int Gap = 8;
} // namespace

THSLColorPicker::THSLColorPicker(QWidget* aParent) : TColorPicker(aParent) {}

QRectF THSLColorPicker::Square() const
{
    // A widget 200 by 120 gets a square 168 wide and 112 high from (4, 4), and a bar from x 184 to
    // 200. The minimum of 1 keeps HitAt from dividing by zero.
    return QRectF(4, 4, std::max(1, width() - BarWidth - Gap - 8), std::max(1, height() - 8));
}

QRectF THSLColorPicker::Bar() const
{
    return QRectF(width() - BarWidth, 4, BarWidth, std::max(1, height() - 8));
}

std::optional<TColorPicker::THit> THSLColorPicker::HitAt(const QPointF& aPoint) const
{
    const QRectF square = Square();
    if (square.contains(aPoint))
    {
        // In that 168 by 112 square, the point (88, 60) gives hue 0.5, or 180 degrees, and
        // saturation 0.5. Hue 1.0 would be the same red as 0, so the right edge stops just short
        // of it.
        const double hue = std::clamp((aPoint.x() - square.left()) / square.width(), 0.0, 0.999);
        const double saturation =
            std::clamp(1.0 - (aPoint.y() - square.top()) / square.height(), 0.0, 1.0);
        const QColor color = TColorToQColor(SelectedColor());
        const double lightness = color.isValid() ? color.lightnessF() : 0.5;
        return THit{QColor::fromHslF(float(hue), float(saturation), float(lightness)), false};
    }
    const QRectF bar = Bar();
    if (bar.contains(aPoint))
    {
        const QColor color = TColorToQColor(SelectedColor());
        const double lightness =
            std::clamp(1.0 - (aPoint.y() - bar.top()) / bar.height(), 0.0, 1.0);
        // Uses the kept hue because a grey selection has none of its own.
        return THit{QColor::fromHslF(float(Hue() / 360.0),
                                     color.isValid() ? color.hslSaturationF() : 1.0f,
                                     float(lightness)),
                    true};
    }
    return std::nullopt;
}

void THSLColorPicker::ColorChanged()
{
    const QRect square = Square().toAlignedRect();
    if (FImage.size() == square.size())
        return;
    // The square does not depend on the colour: drawn once per size.
    FImage = QImage(square.size(), QImage::Format_RGB32);
    for (int y = 0; y < FImage.height(); ++y)
        for (int x = 0; x < FImage.width(); ++x)
            FImage.setPixelColor(
                x, y,
                QColor::fromHslF(float(std::min(0.999, double(x) / FImage.width())),
                                 float(1.0 - double(y) / FImage.height()), 0.5f));
}

void THSLColorPicker::PaintPicker(QPainter& aPainter)
{
    const QRectF square = Square();
    aPainter.drawImage(square.topLeft(), FImage);
    const QColor color = TColorToQColor(SelectedColor());
    const QRectF bar = Bar();
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    const float hue = float(Hue() / 360.0);
    const float saturation = color.isValid() ? color.hslSaturationF() : 1.0f;
    // HSL lightness runs from white through the full colour at one half to black, so three stops
    // match the linear scale in HitAt.
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.5, QColor::fromHslF(hue, saturation, 0.5f));
    gradient.setColorAt(1, Qt::black);
    aPainter.fillRect(bar, gradient);
    if (!color.isValid())
        return;
    // The reverse of HitAt: hue 180 with saturation 0.5 lands halfway across and halfway down the
    // square.
    const QPointF marker(square.left() + Hue() / 360.0 * square.width(),
                         square.top() + (1.0 - color.hslSaturationF()) * square.height());
    aPainter.setPen(QPen(Qt::black, 1.5));
    aPainter.setBrush(Qt::NoBrush);
    aPainter.drawEllipse(marker, 4, 4);
    const double y = bar.top() + (1.0 - color.lightnessF()) * bar.height();
    aPainter.drawLine(QPointF(bar.left() - 3, y), QPointF(bar.right() + 1, y));
}
