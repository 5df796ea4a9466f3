/*
 * Draws an hourglass once and shows it with a caption in a frameless window that stays on top.
 * ShowWaitForMe stores the caption first; a hidden window then copies it to the label from its
 * show event, while a visible one gets it directly. HideWaitForMe only hides the window, so it can
 * be shown again.
 */
#include "TfrmWaitForMe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace
{
const QString kDefaultCaption = QStringLiteral("Please Wait...");

// An hourglass on a soft disc.
QPixmap WaitPicture(const QSize& aSize, const QPalette& aPalette)
{
    QPixmap picture(aSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(aSize.width() / 2.0, aSize.height() / 2.0);
    // A 100 by 100 picture gives a radius of 46 and so a glass 41.4 wide and 59.8 high, whose
    // corners stay inside the disc.
    const qreal radius = qMin(aSize.width(), aSize.height()) / 2.0 - 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(aPalette.color(QPalette::Highlight).lighter(170));
    painter.drawEllipse(centre, radius, radius);
    const qreal w = radius * 0.9;
    const qreal h = radius * 1.3;
    QPainterPath glass;
    glass.moveTo(centre.x() - w / 2, centre.y() - h / 2);
    glass.lineTo(centre.x() + w / 2, centre.y() - h / 2);
    // The outline passes 4 pixels to either side of the centre, so one closed path draws both
    // bulbs with a neck 8 pixels wide.
    glass.lineTo(centre.x() + 4, centre.y());
    glass.lineTo(centre.x() + w / 2, centre.y() + h / 2);
    glass.lineTo(centre.x() - w / 2, centre.y() + h / 2);
    glass.lineTo(centre.x() - 4, centre.y());
    glass.closeSubpath();
    painter.setPen(QPen(aPalette.color(QPalette::Highlight).darker(150), 3));
    painter.setBrush(Qt::white);
    painter.drawPath(glass);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 180, 60));
    QPainterPath sand;
    // The sand is a triangle half as wide as the glass, resting 2 pixels above its bottom edge.
    sand.moveTo(centre.x() - w / 4, centre.y() + h / 2 - 2);
    sand.lineTo(centre.x() + w / 4, centre.y() + h / 2 - 2);
    sand.lineTo(centre.x(), centre.y() + h / 6);
    sand.closeSubpath();
    painter.drawPath(sand);
    return picture;
}
} // namespace

TfrmWaitForMe::TfrmWaitForMe(QWidget* aParent)
    : QWidget(aParent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWaitForMe"));
    setFixedSize(141, 142);
    cxWaitImage = new QLabel(this);
    cxWaitImage->setObjectName(QStringLiteral("cxWaitImage"));
    cxWaitImage->setGeometry(-15, 0, 152, 105);
    cxWaitImage->setAlignment(Qt::AlignCenter);
    cxWaitImage->setPixmap(WaitPicture(QSize(100, 100), palette()));
    asl = new QLabel(this);
    asl->setObjectName(QStringLiteral("asl"));
    asl->setGeometry(0, 101, 137, 42);
    asl->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(21);
    asl->setFont(font);
    asl->setText(kDefaultCaption);
    FormCreate();
}

void TfrmWaitForMe::FormCreate()
{
    FWaitCaption = kDefaultCaption;
}

void TfrmWaitForMe::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    FormShow();
}

void TfrmWaitForMe::FormShow()
{
    asl->setText(FWaitCaption);
    // Gives the window a chance to paint before the caller starts blocking work. This happens
    // inside show(), so other pending handlers can run before ShowWaitForMe returns.
    QCoreApplication::processEvents();
}

void TfrmWaitForMe::ShowWaitForMe(int aLeft, int aTop, const QString& aCaption)
{
    // Each call replaces the stored caption, including one set through SetWaitCaption; a caption
    // is not carried over to the next showing.
    FWaitCaption = aCaption.isEmpty() ? kDefaultCaption : aCaption;
    if (isVisible())
        asl->setText(FWaitCaption);
    else
        show();
    move(aLeft, aTop);
}

void TfrmWaitForMe::HideWaitForMe()
{
    if (isVisible())
        hide();
}
