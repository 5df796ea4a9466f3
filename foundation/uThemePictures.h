#pragma once

#include <QImage>
#include <QString>

// The icon theme's pictures built into the programs (see ThemePictures.cmake),
// by the theme's names ("document-print").

// The picture aName, aSize pixels square: the theme's own drawing of that size
// when it has one, else the nearest larger one scaled down (a smaller one
// scaled up when there is none larger). A null image for a name not built in.
QImage ThemePicture(const QString& aName, int aSize);
// Whether the programs carry a picture of that name.
bool HasThemePicture(const QString& aName);
// aBase with aBadge drawn small over its lower right corner (a half of it),
// for a command that is a variant of another ("hide" beside "show").
QImage BadgedPicture(const QImage& aBase, const QImage& aBadge);
