/*
 * Draws the frame and then, if there is one, the caption centred inside it; setting an unchanged
 * caption causes no repaint.
 */
#include "TTagPanel.h"

#include <QPainter>

TTagPanel::TTagPanel(QWidget* aParent) : QFrame(aParent) {}

void TTagPanel::SetCaption(const QString& aValue)
{
    if (FCaption == aValue)
        return;
    FCaption = aValue;
    update();
}

void TTagPanel::paintEvent(QPaintEvent* aEvent)
{
    QFrame::paintEvent(aEvent);
    if (FCaption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, FCaption);
}
