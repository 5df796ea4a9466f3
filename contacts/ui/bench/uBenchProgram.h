#pragma once

#include <QString>

// Makes aProgramDir a program folder for a bench run of the contacts
// program: the libraries and programs it loads, copied from aBinDir, and the
// empty template of aTemplatesDir in the data folder. Gives the template's
// path.
QString PrepareBenchProgram(const QString& aBinDir, const QString& aProgramDir,
                            const QString& aTemplatesDir);
