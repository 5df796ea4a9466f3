#pragma once

#include <QList>
#include <QString>

// Processes other than this one that hold aFileName open, as far as this
// user may see (every process of the same user). Empty when the file is
// missing.
QList<qint64> OtherProcessesUsingFile(const QString& aFileName);
