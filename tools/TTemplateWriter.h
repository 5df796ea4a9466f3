#pragma once

#include "TCountryCatalog.h"
#include "TReferenceRows.h"

#include <QString>
#include <vector>

// What a template database holds besides the empty tables.
struct TTemplateContent
{
    std::vector<TPictureRow> PhoneTypes;
    std::vector<TPictureRow> ItemTypes;
    std::vector<TPictureRow> NetstuffTypes;
    std::vector<TPictureRow> TagPictures;
    std::vector<TCountryRecord> Countries;
};

// Writes a template database: the whole schema and the reference rows.
class TTemplateWriter
{
public:
    // Builds the file beside aFileName and renames it into place, so an
    // interrupted build never leaves a half-written template under the real
    // name. A text longer than its column's declared width raises
    // std::runtime_error naming the table, column and value; nothing is cut.
    static void Write(const QString& aFileName, const TTemplateContent& aContent);
};
