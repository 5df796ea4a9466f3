/*
 * Paints the search bar's pictures on transparent pixmaps and builds its icons from theme images.
 * The overlays all go through Banner and so share one size and layout. Nothing is kept between
 * calls: after a palette change the caller has to ask for the overlays again.
 */
#include "uSearchPictures.h"

#include "uThemePictures.h"

#include <QFont>
#include <QPainter>

namespace
{
QPixmap Blank(int aWidth, int aHeight)
{
    QPixmap pixmap(aWidth, aHeight);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon Icon(const char* aName)
{
    QIcon icon;
    // Three sizes let QIcon choose a close one instead of scaling a single picture.
    for (const int size : {16, 22, 32})
        icon.addPixmap(QPixmap::fromImage(ThemePicture(QString::fromLatin1(aName), size)));
    return icon;
}

// 198 by 20, laid over the edit 3 pixels left of it: a hint in the edit's
// placeholder colour, after a picture when there is one, inside the edit's
// frame.
QPixmap Banner(const char* aPicture, const QString& aText, const QPalette& aPalette)
{
    QPixmap pixmap = Blank(198, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    int textLeft = 8;
    if (aPicture)
    {
        painter.drawImage(7, 2, ThemePicture(QString::fromLatin1(aPicture), 16));
        textLeft = 28;
    }
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(aPalette.color(QPalette::Active, QPalette::PlaceholderText));
    // The text area ends at 192 wherever it starts: 184 pixels wide without a picture, 164 with
    // one.
    painter.drawText(QRect(textLeft, 0, 192 - textLeft, 20), Qt::AlignVCenter | Qt::AlignLeft,
                     aText);
    return pixmap;
}
} // namespace

QPixmap SearchGripPicture()
{
    QPixmap pixmap = Blank(31, 23);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A column of grip dots beside the search picture.
    painter.setBrush(QColor(128, 128, 128));
    painter.setPen(Qt::NoPen);
    // Gives four dots, at 4, 8, 12 and 16.
    for (int y = 4; y <= 18; y += 4)
        painter.drawEllipse(QPointF(4, y), 1.2, 1.2);
    painter.drawImage(10, 3, ThemePicture(QStringLiteral("system-search"), 16));
    return pixmap;
}

QPixmap SearchLogoPicture(bool aDial, const QPalette& aPalette)
{
    // The grip beside it already shows the search picture.
    return aDial ? Banner("call-start", QStringLiteral("Search or dial..."), aPalette)
                 : Banner(nullptr, QStringLiteral("Search contacts..."), aPalette);
}

QPixmap SearchReindexingPicture(const QPalette& aPalette)
{
    return Banner("view-refresh", QStringLiteral("Reindexing..."), aPalette);
}

QIcon SearchViewContactIcon()
{
    return Icon("user-identity");
}

QIcon SearchClearIcon()
{
    return Icon("edit-clear-locationbar-rtl");
}

QIcon SearchActionIcon(int aImageIndex)
{
    // The position in this table is the action's image index, so entries must not be reordered.
    static const char* const pictures[] = {"call-start", "user-identity", "layer-visible-off",
                                           "go-top", "go-bottom"};
    // The limit follows the table's length: with five entries, -1 and 5 both give an empty icon.
    if (aImageIndex < 0 || aImageIndex >= int(std::size(pictures)))
        return QIcon();
    return Icon(pictures[aImageIndex]);
}
