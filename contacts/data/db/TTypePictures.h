#pragma once

#include <QImage>
#include <QList>

class TABSTable;
class TImageCombo;

// The 16 by 16 pictures of the type drop-downs: drawn for the genders, read
// from the picture column of the type and tag picture tables.
class TTypePictures
{
public:
    // Male, then female.
    static QList<QImage> GenderPictures();
    // aTable's pictures into aImages, one per row in row order, and an item
    // per row into aCombo; a row without a picture gets a blank one. A
    // picture that is no PNG image raises.
    static void Load(TABSTable& aTable, QList<QImage>& aImages, TImageCombo& aCombo);
    // aPicture fitted into 16 by 16 pixels, keeping its shape.
    static QImage FitPicture(const QImage& aPicture);
};
