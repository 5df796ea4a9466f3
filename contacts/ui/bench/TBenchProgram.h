#pragma once

#include <QString>
#include <QTemporaryDir>

// The program folder a bench starts the contacts program from: the
// program's libraries and helpers copied from the build, and the empty
// template put into the user's data folder. Made after the bench's
// temporary home.
class TBenchProgram
{
public:
    TBenchProgram();

    // With its final separator.
    QString Folder() const { return FFolder.path() + "/"; }
    // The built empty template.
    static QString EmptyTemplate();

private:
    QTemporaryDir FFolder;
};
