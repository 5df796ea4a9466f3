#pragma once

// Internal to the dataset layer: reading statement texts.

#include <QString>
#include <QStringList>

// The named parameters (":name", "@name", "$name") of a statement text in the
// order of their first appearance, without the prefix; what stands in quotes,
// brackets or comments is skipped.
QStringList ScanParamNames(const QString& aSql);
