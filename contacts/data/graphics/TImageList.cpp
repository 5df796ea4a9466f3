/*
 * Appends pictures, so indexes given out earlier hold until Clear.
 */
#include "TImageList.h"

int TImageList::Add(const QImage& aImage)
{
    FImages.append(aImage);
    return int(FImages.size()) - 1;
}
