/*
 * Finds the named parameters of an SQL text in one pass from left to right. Quoted parts and
 * comments are stepped over, since a marker inside them is plain text; one left open runs to the
 * end. Names are returned without their marker, in order of first appearance.
 */
#include "uSqlText.h"

namespace
{
bool IsNameChar(QChar aChar)
{
    return aChar.isLetterOrNumber() || aChar == '_' || aChar == '$';
}

// Index just past a quoted part that starts at aStart with aClose as its end;
// a doubled closing character stands for itself.
qsizetype SkipQuoted(const QString& aSql, qsizetype aStart, QChar aClose)
{
    qsizetype i = aStart + 1;
    while (i < aSql.size())
    {
        if (aSql.at(i) == aClose)
        {
            // In 'it''s' the pair at 3 and 4 is skipped and the quote at 6 ends the part. A "]"
            // cannot be doubled: the first one ends it.
            if (aClose != ']' && i + 1 < aSql.size() && aSql.at(i + 1) == aClose)
            {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}
} // namespace

QStringList ScanParamNames(const QString& aSql)
{
    QStringList names;
    qsizetype i = 0;
    while (i < aSql.size())
    {
        const QChar c = aSql.at(i);
        if (c == '\'' || c == '"' || c == '`')
            i = SkipQuoted(aSql, i, c);
        else if (c == '[')
            i = SkipQuoted(aSql, i, ']');
        else if (c == '-' && i + 1 < aSql.size() && aSql.at(i + 1) == '-')
        {
            const qsizetype end = aSql.indexOf('\n', i);
            i = end < 0 ? aSql.size() : end + 1;
        }
        else if (c == '/' && i + 1 < aSql.size() && aSql.at(i + 1) == '*')
        {
            const qsizetype end = aSql.indexOf("*/", i + 2);
            i = end < 0 ? aSql.size() : end + 2;
        }
        else if ((c == ':' || c == '@' || c == '$') && i + 1 < aSql.size() &&
                 IsNameChar(aSql.at(i + 1)) && !(c == ':' && i > 0 && aSql.at(i - 1) == ':'))
        {
            // Neither colon of "a::b" gets here: the first has no name behind it, the second
            // follows a colon.
            qsizetype end = i + 1;
            while (end < aSql.size() && IsNameChar(aSql.at(end)))
                ++end;
            const QString name = aSql.mid(i + 1, end - i - 1);
            bool known = false;
            // Names differing only in case or marker are one parameter: ":Id" and "@ID" give "Id",
            // the first spelling.
            for (const QString& existing : names)
                known = known || existing.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                names << name;
            i = end;
        }
        else
            ++i;
    }
    return names;
}
