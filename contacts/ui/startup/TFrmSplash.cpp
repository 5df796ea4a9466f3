/*
 * Draws the start-up window without loading an image. The constructor paints the picture once into
 * a pixmap and gives it to a label, with a second label below it for the version. Showing the
 * window runs FormShow, which fills in the version text and centres the window. paintEvent fills
 * the whole window with the background colour, which stays visible around the labels and through
 * the transparent corners of the picture.
 */
#include "TFrmSplash.h"

#include "TFileVersionInfo.h"

#include "uZubUtilGui.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{
const QColor kBackground(240, 238, 225);

// A fanned stack of address cards, the top one with a person on it.
QPixmap SplashPicture(const QSize& aSize)
{
    QPixmap picture(aSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, aSize.height());
    sky.setColorAt(0, QColor(44, 92, 150));
    sky.setColorAt(1, QColor(120, 170, 210));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0, 0, aSize.width(), aSize.height()), 14, 14);

    const QRectF card(46, 70, 180, 120);
    // The rearmost card is drawn first: i = 2 turns it by -16 degrees, i = 1 by -8, and i = 0
    // leaves the front card level and on top. Moving the origin to the card's centre makes it turn
    // in place, and save and restore keep the turns from adding up.
    for (int i = 2; i >= 0; --i)
    {
        painter.save();
        painter.translate(card.center());
        painter.rotate(-8.0 * i);
        painter.translate(-card.center());
        painter.setPen(QPen(QColor(60, 60, 60, 90), 1));
        painter.setBrush(i == 0 ? QColor(255, 253, 245) : QColor(235, 230, 215));
        painter.drawRoundedRect(card, 8, 8);
        painter.restore();
    }
    // The person.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(44, 92, 150));
    painter.drawEllipse(QPointF(card.left() + 42, card.top() + 44), 18, 18);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(card.left() + 16, card.top() + 66, 52, 40), 20, 20);
    painter.drawPath(shoulders);
    // Lines of an address.
    painter.setBrush(QColor(170, 170, 160));
    for (int line = 0; line < 4; ++line)
        painter.drawRoundedRect(
            QRectF(card.left() + 82, card.top() + 28 + line * 20, line == 3 ? 50 : 80, 8), 4, 4);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 200, aSize.width(), 50), Qt::AlignCenter,
                     QStringLiteral("Qor Contacts"));
    return picture;
}
} // namespace

TFrmSplash::TFrmSplash(QWidget* aParent)
    : QWidget(aParent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplash"));
    setFixedSize(284, 378);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(2, 2, 273, 293);
    // Aligned to the top, the picture ends at 2 + 286 = 288, just above the version label at 290,
    // although this label itself reaches down to 295.
    imgSplash->setPixmap(SplashPicture(QSize(273, 286)));
    imgSplash->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    aslVersion = new QLabel(this);
    aslVersion->setObjectName(QStringLiteral("aslVersion"));
    aslVersion->setGeometry(2, 290, 274, 26);
    aslVersion->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(19);
    aslVersion->setFont(font);
    QPalette palette = aslVersion->palette();
    palette.setColor(QPalette::WindowText, QColor(44, 92, 150));
    aslVersion->setPalette(palette);
}

void TFrmSplash::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    FormShow();
}

void TFrmSplash::FormShow()
{
    aslVersion->setText(OwnFileVersionInfo().GetShortVersionStr());
    CenterOnScreen(this);
}

void TFrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}
