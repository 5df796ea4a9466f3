#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One row of a type table or of the tag pictures: name, description (empty
// for tag pictures, which have none) and a 16 by 16 PNG picture.
struct TPictureRow
{
    QString Name;
    QString Desc;
    QByteArray Png;
};

// The reference rows that every template carries besides the countries: the
// three type tables with the rows that the program finds by name, and the
// pictures that tags can show. The pictures are drawn here, so the templates
// depend on no icon set.
class TReferenceRows
{
public:
    static constexpr int PictureSize = 16;

    static std::vector<TPictureRow> PhoneTypes();
    static std::vector<TPictureRow> ItemTypes();
    static std::vector<TPictureRow> NetstuffTypes();
    static std::vector<TPictureRow> TagPictures();
};
