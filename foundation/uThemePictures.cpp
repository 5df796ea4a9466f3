/*
 * Serves the built-in theme pictures from the program's resources, in the size asked for, and
 * combines two of them into a badged one. Lookups go through HasThemePicture, which registers the
 * resources before the first path is tried.
 */
#include "uThemePictures.h"

#include <QFile>
#include <QPainter>
#include <array>

// The pictures live in a static library: its resources register on first
// use. (Outside any namespace, as the resource's initializer is.)
static int InitThemePictures()
{
    Q_INIT_RESOURCE(theme_pictures);
    return 0;
}

namespace
{
// The sizes ThemePictures.cmake takes, smallest first.
constexpr std::array<int, 4> kSizes = {16, 22, 32, 48};

// The static local makes the registration run once, however often this is called.
void InitResources()
{
    static const int registered = InitThemePictures();
    Q_UNUSED(registered);
}

QString Path(const QString& aName, int aSize)
{
    return QStringLiteral(":/theme/%1/%2.png").arg(aSize).arg(aName);
}
} // namespace

bool HasThemePicture(const QString& aName)
{
    InitResources();
    // The 16 pixel drawing stands for the whole name: without it a picture counts as absent, even
    // if larger drawings exist.
    return !aName.isEmpty() && QFile::exists(Path(aName, 16));
}

QImage ThemePicture(const QString& aName, int aSize)
{
    if (aSize <= 0 || !HasThemePicture(aName))
        return QImage();
    if (QFile::exists(Path(aName, aSize)))
        return QImage(Path(aName, aSize)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Scaling down keeps more of the drawing than scaling up.
    int source = 0;
    // For 24 this picks 32; for 64 nothing is larger, and the loop below takes 48 if it is there,
    // else the next smaller one.
    for (const int size : kSizes)
    {
        if (size > aSize && QFile::exists(Path(aName, size)))
        {
            source = size;
            break;
        }
    }
    for (auto it = kSizes.rbegin(); source == 0 && it != kSizes.rend(); ++it)
    {
        if (QFile::exists(Path(aName, *it)))
            source = *it;
    }
    return QImage(Path(aName, source))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(aSize, aSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage BadgedPicture(const QImage& aBase, const QImage& aBadge)
{
    QImage picture = aBase.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull() || aBadge.isNull())
        return picture;
    // A base 16 wide gets a badge of 9, one 22 wide a badge of 12, and never less than 6.
    const int side = std::max(6, picture.width() / 2 + 1);
    const QImage badge = aBadge.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.drawImage(picture.width() - badge.width(), picture.height() - badge.height(), badge);
    return picture;
}
