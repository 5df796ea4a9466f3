#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

// The search bar's pictures, from the icon theme the programs carry.
QPixmap SearchGripPicture();
// The overlay over the idle edit, drawn in the colours of aPalette so that it
// reads on any skin; it lets the edit's own frame show through. The dialling
// variant differs.
QPixmap SearchLogoPicture(bool aDial, const QPalette& aPalette);
QPixmap SearchReindexingPicture(const QPalette& aPalette);
QIcon SearchViewContactIcon();
QIcon SearchClearIcon();
// The pictures of the bar's actions by their image index: Dial 0, View Contact
// 1, Hide 2, Set On Top 3, Clear On Top 4.
QIcon SearchActionIcon(int aImageIndex);
