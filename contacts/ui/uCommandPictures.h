#pragma once

#include <QByteArray>
#include <QImage>

// The program's own pictures, drawn rather than stored: command pictures by
// index (the same index in every size and state), the tray icons and the
// placeholder photo of a new contact.

enum TPictureState
{
    psNormal,
    psHot, // under the mouse
    psDisabled
};

// A distinct picture per index: a rounded tile in a colour of its own with a
// letter, brighter when hot, grey when disabled.
QImage CommandPicture(int aIndex, int aSize, TPictureState aState);
// The tray icon of state aState (0..2): a card stack in three colours.
QImage TrayPicture(int aState);
// The 64 by 64 placeholder photo (a head and shoulders outline) as PNG with
// an alpha channel.
QByteArray AnonContactPng();
