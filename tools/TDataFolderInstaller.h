#pragma once

#include <QString>
#include <QStringList>

// Puts the contacts database and its two templates into the user's data
// folder when they are missing: qor.ABS (a copy of the empty template),
// empty/qor_empty.ABS and default/qor_default.ABS. An existing file is never
// replaced, so running it again changes nothing and a user's address book is
// safe.
class TDataFolderInstaller
{
public:
    // aTemplatesDir holds qor_empty.ABS and qor_default.ABS. Returns the full
    // names of the files created, empty when nothing was missing. Throws
    // std::runtime_error when the data folder is unknown (no home), a needed
    // template is missing or a copy fails; the files created before stay, and
    // no half-copied file is left.
    static QStringList Install(const QString& aTemplatesDir);
};
