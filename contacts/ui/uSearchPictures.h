#pragma once

#include <QIcon>
#include <QPixmap>

// The search bar's own pictures, drawn at run time.
QPixmap SearchGripPicture();
// The overlay over the idle edit; the dialling variant differs.
QPixmap SearchLogoPicture(bool aDial);
QPixmap SearchReindexingPicture();
QIcon SearchViewContactIcon();
QIcon SearchClearIcon();
