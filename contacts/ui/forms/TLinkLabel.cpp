/*
 * Makes a QLabel act as a link. Entering and leaving flip FHot, and ApplyStyle rebuilds the style
 * sheet from it, as text or as a picture depending on whether a pixmap is set at that moment. A
 * left release inside the label emits Clicked.
 */
#include "TLinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget* aParent) : QLabel(aParent), FColor(0, 128, 255)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    ApplyStyle();
}

// For a picture the colour and weight have no effect, but the call still restyles the label, which
// a pixmap set after construction needs.
void TLinkLabel::SetNormalStyle(const QColor& aColor, bool aBold)
{
    FColor = aColor;
    FBold = aBold;
    ApplyStyle();
}

void TLinkLabel::ApplyStyle()
{
    // A border of the same width always, so the picture does not jump.
    if (pixmap().isNull())
    {
        const QColor color = FHot ? QColor(Qt::magenta) : FColor;
        setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: %2; text-decoration: %3; }")
                          .arg(color.name(),
                               FHot || FBold ? QStringLiteral("bold") : QStringLiteral("normal"),
                               FHot ? QStringLiteral("underline") : QStringLiteral("none")));
    }
    else
    {
        setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; }")
                          .arg(FHot ? QStringLiteral("magenta") : QStringLiteral("transparent")));
    }
}

void TLinkLabel::enterEvent(QEnterEvent* aEvent)
{
    QLabel::enterEvent(aEvent);
    FHot = true;
    ApplyStyle();
}

void TLinkLabel::leaveEvent(QEvent* aEvent)
{
    QLabel::leaveEvent(aEvent);
    FHot = false;
    ApplyStyle();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* aEvent)
{
    QLabel::mouseReleaseEvent(aEvent);
    // The release also arrives when the button was pressed here and let go elsewhere; that is not
    // a click.
    if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
        emit Clicked();
}
