/*
 * Keeps the selected colour and turns mouse input into picks, while subclasses supply the geometry
 * and the drawing. A left press or drag asks HitAt for a colour and hands it to SetSelectedColor,
 * which updates the kept hue, calls ColorChanged, schedules a repaint and emits Change.
 */
#include "TColorPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TColorPicker::TColorPicker(QWidget* aParent) : QWidget(aParent)
{
    // Without tracking, moves arrive only while a button is held, and the hint would not follow
    // the pointer.
    setMouseTracking(true);
    setMinimumSize(120, 120);
    FBackgroundColor = palette().color(QPalette::Window);
}

void TColorPicker::SetSelectedColor(TColor aColor)
{
    FSelectedColor = aColor;
    const QColor color = TColorToQColor(aColor);
    // Qt reports hue -1 for greys. Skipping it keeps the last real hue: after hue 200, picking
    // black leaves FHue at 200, so raising the lightness again can return to the same hue.
    if (color.isValid() && color.hslHue() >= 0)
        FHue = color.hslHue();
    ColorChanged();
    update();
    emit Change();
}

void TColorPicker::SetBackgroundColor(const QColor& aColor)
{
    FBackgroundColor = aColor;
    update();
}

QString TColorPicker::FormatHint(const QString& aFormat, const QColor& aColor)
{
    QString text = aFormat;
    // Longer names first, so %hslS is not taken for %h.
    text.replace(QStringLiteral("%hex"), aColor.name().mid(1).toUpper());
    text.replace(QStringLiteral("%hslS"), QString::number(qRound(aColor.hslSaturationF() * 100)));
    // A grey's hue of -1 is shown as 0.
    text.replace(QStringLiteral("%h"), QString::number(std::max(0, aColor.hslHue())));
    text.replace(QStringLiteral("%l"), QString::number(qRound(aColor.lightnessF() * 100)));
    text.replace(QStringLiteral("%r"), QString::number(aColor.red()));
    text.replace(QStringLiteral("%g"), QString::number(aColor.green()));
    text.replace(QStringLiteral("%b"), QString::number(aColor.blue()));
    return text;
}

bool TColorPicker::PickAt(const QPoint& aPoint)
{
    const std::optional<THit> hit = HitAt(QPointF(aPoint));
    if (!hit)
        return false;
    SetSelectedColor(QColorToTColor(hit->Color));
    return true;
}

void TColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBackgroundColor);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintPicker(painter);
}

void TColorPicker::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        PickAt(aEvent->position().toPoint());
}

void TColorPicker::mouseMoveEvent(QMouseEvent* aEvent)
{
    const QPoint point = aEvent->position().toPoint();
    if (aEvent->buttons() & Qt::LeftButton)
        PickAt(point);
    // Looked up after the pick, because the colour under the pointer can depend on the new
    // selection.
    const std::optional<THit> hit = HitAt(QPointF(point));
    setToolTip(hit ? FormatHint(hit->Second ? FSecondHintFormat : FHintFormat, hit->Color)
                   : QString());
}

void TColorPicker::resizeEvent(QResizeEvent* aEvent)
{
    QWidget::resizeEvent(aEvent);
    ColorChanged();
}
