#pragma once

#include <QPixmap>
#include <QSize>

// The pictures of the small dialogs: drawings of the icon theme the programs
// carry, and a drawn colour wheel for the colour dialog.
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
