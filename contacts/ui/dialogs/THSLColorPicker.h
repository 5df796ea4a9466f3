#pragma once

#include "TColorPicker.h"

// Hue across and saturation down a square, with a lightness bar beside it.
class THSLColorPicker : public TColorPicker
{
    Q_OBJECT

public:
    explicit THSLColorPicker(QWidget* aParent = nullptr);

protected:
    std::optional<THit> HitAt(const QPointF& aPoint) const override;
    void PaintPicker(QPainter& aPainter) override;
    void ColorChanged() override;

private:
    QRectF Square() const;
    QRectF Bar() const;

    QImage FImage;
};
