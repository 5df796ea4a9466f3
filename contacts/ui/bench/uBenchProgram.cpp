/*
 * Copies the named binaries into the program folder and the empty template into the data folder,
 * which is created first because QFile::copy makes no folders.
 */
#include "uBenchProgram.h"

#include "uQorOptionsUtil.h"

#include <QDir>
#include <QFile>

QString PrepareBenchProgram(const QString& aBinDir, const QString& aProgramDir,
                            const QString& aTemplatesDir)
{
    for (const char* file : {"QorOptions.dll", "JexSkins.dll", "QorOptionsView.exe", "secman.dll"})
        QFile::copy(aBinDir + "/" + file, aProgramDir + "/" + file);
    const QString templ = aTemplatesDir + "/qor_empty.ABS";
    QDir().mkpath(GetEmptyDatabaseDir());
    QFile::copy(templ, GetEmptyDatabaseDir() + "qor_empty.ABS");
    return templ;
}
