#pragma once

#include <QPixmap>
#include <QSize>

// The pictures of the small dialogs, drawn in code so they scale and need no
// artwork files.
enum class TDialogPicture
{
    Tag,
    Contact,
    Cities,
    States,
    Companies,
    Number,
    NetItem,
    ColorTitle,
    EmptyDatabase,
    NewContact,
    Import
};

QPixmap DrawDialogPicture(TDialogPicture aPicture, const QSize& aSize);
