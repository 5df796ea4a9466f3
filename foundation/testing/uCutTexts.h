#pragma once

#include <QStringList>

class QWidget;

// The captions that do not fit their widgets among those of aWindow that
// show: labels (other than word-wrapping ones), buttons, check boxes and group
// box titles, as "objectName: text" (the class name when unnamed).
QStringList CutTexts(QWidget& aWindow);
