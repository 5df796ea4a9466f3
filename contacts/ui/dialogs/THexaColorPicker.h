#pragma once

#include "TColorPicker.h"

// Hue and saturation on a hexagon (hue round the centre, saturation growing
// outwards) with an intensity bar beside it.
class THexaColorPicker : public TColorPicker
{
    Q_OBJECT

public:
    explicit THexaColorPicker(QWidget* aParent = nullptr);

protected:
    std::optional<THit> HitAt(const QPointF& aPoint) const override;
    void PaintPicker(QPainter& aPainter) override;
    void ColorChanged() override;

private:
    QPolygonF Hexagon() const;
    QRectF Bar() const;
    QColor HexagonColor(const QPointF& aPoint) const;

    double FIntensity = 1.0; // HSV value, 0-1
    QImage FImage;
};
