// Build step: writes the two template databases into the folder given.
//   qor_make_templates <output folder> <iso_3166-1.json> <flags folder>
#include "TCountryCatalog.h"
#include "TReferenceRows.h"
#include "TTemplateWriter.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <output folder> <iso_3166-1.json> <flags folder>\n",
                     argv[0]);
        return 2;
    }
    try
    {
        const QString outputDir = QString::fromLocal8Bit(argv[1]);
        if (!QDir().mkpath(outputDir))
            throw std::runtime_error("cannot create " + outputDir.toStdString());

        const TCountryCatalog catalog(QString::fromLocal8Bit(argv[2]),
                                      QString::fromLocal8Bit(argv[3]));
        for (const QString& note : catalog.Notes())
            std::printf("qor_make_templates: %s\n", qPrintable(note));

        TTemplateContent content;
        content.PhoneTypes = TReferenceRows::PhoneTypes();
        content.ItemTypes = TReferenceRows::ItemTypes();
        content.NetstuffTypes = TReferenceRows::NetstuffTypes();
        content.TagPictures = TReferenceRows::TagPictures();
        content.Countries = catalog.Countries();

        // The default database starts with the same reference rows as the
        // empty one; both are made alike rather than copied so that either
        // file alone is a complete build product.
        for (const QString& name : {GetEmptyDatabaseFileName(), GetDefaultDatabaseFileName()})
            TTemplateWriter::Write(QDir(outputDir).filePath(name), content);
        std::printf("qor_make_templates: %zu countries\n", content.Countries.size());
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "qor_make_templates: %s\n", error.what());
        return 1;
    }
}
