/*
 * Draws a ring and, while active, an arc over it that a 60 ms timer turns by 30 degrees a tick, a
 * full turn in 720 ms. Activation, showing and hiding all end in UpdateTimer, the one place that
 * starts or stops the timer.
 */
#include "TBusyIndicator.h"

#include <QPainter>

TBusyIndicator::TBusyIndicator(QWidget* aParent) : QWidget(aParent)
{
    FTimer.setInterval(60);
    connect(&FTimer, &QTimer::timeout, this,
            [this]
            {
                FAngle = (FAngle + 30) % 360;
                update();
            });
}

void TBusyIndicator::SetActive(bool aActive)
{
    FActive = aActive;
    UpdateTimer();
}

void TBusyIndicator::UpdateTimer()
{
    if (FActive && isVisible())
        FTimer.start();
    else
        FTimer.stop();
}

void TBusyIndicator::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    UpdateTimer();
}

void TBusyIndicator::hideEvent(QHideEvent* aEvent)
{
    QWidget::hideEvent(aEvent);
    UpdateTimer();
}

void TBusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const int pen = qMax(3, side / 10);
    // Half the stroke falls outside this rectangle, so the inset keeps it within the widget: a
    // side of 40 gives a pen of 4 and a ring 32 wide.
    const QRectF ring(pen, pen, side - 2 * pen, side - 2 * pen);
    painter.setPen(QPen(palette().color(QPalette::Mid), pen));
    painter.drawEllipse(ring);
    if (!FActive)
        return;
    painter.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(ring, -FAngle * 16, 100 * 16);
}
