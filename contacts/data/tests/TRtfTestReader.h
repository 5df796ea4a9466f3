#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads RTF back for the tests: checks that groups balance, collects the
// body text (paragraphs as "\n", cells as "\t", line breaks as U+2028,
// \uN decoded), every control word with its number and the pictures' bytes.
struct TRtfTestReader
{
    bool Balanced = false;
    QString Text;
    QStringList Words;          // "b", "fs20", "u-3999", ...
    QList<QByteArray> Pictures; // decoded from hexadecimal

    explicit TRtfTestReader(const QByteArray& aRtf);

    int CountOf(const QString& aWord) const { return int(Words.count(aWord)); }
};
