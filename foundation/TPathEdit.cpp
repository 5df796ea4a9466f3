/*
 * A read-only line edit that, while it lacks the focus, paints a text too long for it with the
 * middle cut out; text() stays whole. With the focus it paints as usual. Measuring and drawing
 * share one text rectangle, and the tooltip is refreshed when text, size, font or style changes.
 */
#include "TPathEdit.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace
{
// The room a line edit keeps between its contents' frame and the text.
constexpr int kHorizontalMargin = 2;
} // namespace

TPathEdit::TPathEdit(QWidget* aParent) : QLineEdit(aParent)
{
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, &TPathEdit::UpdateToolTip);
}

QRect TPathEdit::TextRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect rect = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    rect = rect.marginsRemoved(textMargins());
    // Contents 100 wide without text margins leave 96, so a text 97 wide is shortened.
    return rect.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

bool TPathEdit::Elided() const
{
    return fontMetrics().horizontalAdvance(text()) > TextRect().width();
}

QString TPathEdit::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
}

void TPathEdit::paintEvent(QPaintEvent* aEvent)
{
    if (hasFocus() || !Elided())
    {
        QLineEdit::paintEvent(aEvent);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The base class does not paint in this case, so the panel has to be drawn here, before the
    // text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(TextRect(), Qt::AlignVCenter | Qt::AlignLeft, ShownText());
}

void TPathEdit::resizeEvent(QResizeEvent* aEvent)
{
    QLineEdit::resizeEvent(aEvent);
    UpdateToolTip();
}

void TPathEdit::changeEvent(QEvent* aEvent)
{
    QLineEdit::changeEvent(aEvent);
    if (aEvent->type() == QEvent::FontChange || aEvent->type() == QEvent::StyleChange)
        UpdateToolTip();
}

void TPathEdit::UpdateToolTip()
{
    // The empty string removes the tooltip once the whole text fits again.
    setToolTip(Elided() ? text() : QString());
}
