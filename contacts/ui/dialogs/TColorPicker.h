#pragma once

#include "TColor.h"

#include <QImage>
#include <QWidget>
#include <optional>

// The common part of the colour pickers of the colour dialog: the selected
// colour, the background around the picking area, the hint texts and the
// change notification. Setting the colour from code notifies like a pick by
// the user does, so a listener that sets pickers itself mutes its own handler
// meanwhile.
//
// Hint formats know %r, %g, %b (0-255), %hex (six hex digits), %h (hue,
// 0-359), %hslS and %l (saturation and lightness, 0-100).
class TColorPicker : public QWidget
{
    Q_OBJECT

public:
    explicit TColorPicker(QWidget* aParent = nullptr);

    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor aColor);
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const QColor& aColor);

    // The hint over the main area and the one over the second area (an
    // intensity or lightness bar, or the inner square of a ring).
    QString HintFormat() const { return FHintFormat; }
    void SetHintFormat(const QString& aFormat) { FHintFormat = aFormat; }
    QString SecondHintFormat() const { return FSecondHintFormat; }
    void SetSecondHintFormat(const QString& aFormat) { FSecondHintFormat = aFormat; }

    static QString FormatHint(const QString& aFormat, const QColor& aColor);

    // Picks the colour at aPoint as a click there does; false when aPoint
    // picks nothing.
    bool PickAt(const QPoint& aPoint);

signals:
    void Change();

protected:
    // The colour at aPoint and whether it is in the second area; nullopt
    // outside both areas.
    struct THit
    {
        QColor Color;
        bool Second = false;
    };
    virtual std::optional<THit> HitAt(const QPointF& aPoint) const = 0;
    // Draws the areas and the markers of the selected colour.
    virtual void PaintPicker(QPainter& aPainter) = 0;
    // Called when the size or the selected colour changed.
    virtual void ColorChanged() {}
    // Hue of the selected colour, kept when it has none (grey).
    int Hue() const { return FHue; }

    void paintEvent(QPaintEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    TColor FSelectedColor = clNone;
    QColor FBackgroundColor;
    QString FHintFormat;
    QString FSecondHintFormat;
    int FHue = 0;
};
