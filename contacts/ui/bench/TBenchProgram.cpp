/*
 * Fills a temporary folder with the built binaries and puts the empty template into the data
 * folder; QFile::copy never overwrites, so a template already there stays.
 */
#include "TBenchProgram.h"

#include "uQorOptionsUtil.h"

#include <QDir>
#include <QFile>

TBenchProgram::TBenchProgram()
{
    const QString bin = QStringLiteral(QOR_BIN_DIR "/");
    for (const char* file : {"QorOptions.dll", "JexSkins.dll", "QorOptionsView.exe", "secman.dll"})
        QFile::copy(bin + file, Folder() + file);
    QDir().mkpath(GetEmptyDatabaseDir());
    QFile::copy(EmptyTemplate(), GetEmptyDatabaseDir() + "qor_empty.ABS");
}

QString TBenchProgram::EmptyTemplate()
{
    return QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
}
