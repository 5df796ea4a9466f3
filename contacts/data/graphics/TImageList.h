#pragma once

#include <QImage>
#include <QList>

// A list of small pictures addressed by index, as menus and buttons refer to
// them (the tag menus' colour swatches).
class TImageList
{
public:
    // Adds a copy of aImage and returns its index.
    int Add(const QImage& aImage);
    void Clear() { FImages.clear(); }
    int Count() const { return int(FImages.size()); }
    // A null image for an index out of range.
    QImage Image(int aIndex) const { return FImages.value(aIndex); }

private:
    QList<QImage> FImages;
};
