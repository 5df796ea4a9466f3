#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>

class TSkinDLL;

// The pictures of the skin choice, one per skin position (the order of the
// skin names), in the three sizes the window uses. Each is a small window
// drawn in the skin's own colours, read from the skin's package in the skins
// library without applying the skin.
class TSkinPictures
{
public:
    enum TSize
    {
        spSmall,  // 24 pixels: the combo's items
        spLarge,  // 48 pixels
        spPreview // the preview beside the combo
    };

    // aSkins: the loader whose library holds the packages; without it (or
    // for a skin it lacks) the pictures use neutral colours.
    explicit TSkinPictures(const TSkinDLL* aSkins);

    // Number of pictures: one per skin name.
    static int Count();
    // The picture at aIndex (a position among the skin names); null outside.
    QPixmap Picture(int aIndex, TSize aSize) const;
    static QSize PixelSize(TSize aSize);

    // The named colours of a skin package text ([Palette] and [Colors]).
    static QHash<QString, QColor> ReadColors(const QByteArray& aPackage);

private:
    QPixmap Draw(const QHash<QString, QColor>& aColors, TSize aSize) const;

    QList<QHash<QString, QColor>> FColors;
    mutable QHash<quint64, QPixmap> FCache;
};
