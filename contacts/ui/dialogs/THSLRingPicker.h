#pragma once

#include "TColorPicker.h"

// A ring of hues round a square of saturation (across) and lightness (down)
// for the ring's hue.
class THSLRingPicker : public TColorPicker
{
    Q_OBJECT

public:
    explicit THSLRingPicker(QWidget* aParent = nullptr);

protected:
    std::optional<THit> HitAt(const QPointF& aPoint) const override;
    void PaintPicker(QPainter& aPainter) override;

private:
    QPointF Centre() const;
    double OuterRadius() const;
    double InnerRadius() const;
    QRectF Square() const;
};
