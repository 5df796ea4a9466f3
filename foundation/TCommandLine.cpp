/*
 * Turns a command-line text into a parameter list and answers lookups on it. Storing a text parses
 * it immediately and the lookups read the resulting list, so before the first text they find
 * nothing. Lookups by containment return a lower-case copy, exact ones the stored spelling. A
 * separate static routine rebuilds this process's own text from the system, in the form the parser
 * takes.
 */
#include "TCommandLine.h"

#include "uZubUtil.h"

#include "SpecialFolders.h"

#include <QFile>
#include <QFileInfo>

namespace
{
bool IsBlankOrControl(QChar aChar)
{
    // Code 0 is left out, so a NUL counts as part of a word.
    return aChar.unicode() >= 1 && aChar.unicode() <= 32;
}

// Matches what the other program's parser expects of an argument: quotes are
// only needed to show where an argument with blanks starts and ends.
QString QuoteArgument(const QString& aArgument)
{
    // An empty argument becomes a pair of quotes, which keeps it visible in the text.
    bool needsQuotes = aArgument.isEmpty();
    for (QChar c : aArgument)
        needsQuotes = needsQuotes || IsBlankOrControl(c);
    return needsQuotes ? '"' + aArgument + '"' : aArgument;
}
} // namespace

TCommandLine::TCommandLine(const QString& aProgramFileName) : FProgramFileName(aProgramFileName) {}

void TCommandLine::SetCommandLineStr(const QString& aValue)
{
    FCommandLineStr = aValue;
    Parse();
}

QString TCommandLine::ProgramFileName() const
{
    if (!FProgramFileName.isEmpty())
        return FProgramFileName;
    return QFileInfo(GetProgramFileName()).fileName();
}

void TCommandLine::Parse()
{
    QString text = FCommandLineStr;
    // Quotes become blanks before the search: with the program name prog, the text "/opt/prog" a,b
    // leaves just blanks and a,b after the name, hence the parameters a and b. A text without the
    // name gives no parameters.
    text.replace('"', ' ');
    const QString programName = ProgramFileName();
    const qsizetype at =
        programName.isEmpty() ? -1 : text.indexOf(programName, 0, Qt::CaseSensitive);
    const QString paramText = at < 0 ? QString() : text.mid(at + programName.size());
    FParams.clear();
    if (!paramText.isEmpty())
        FParams = SplitCommaText(paramText);
}

QStringList TCommandLine::SplitCommaText(const QString& aText)
{
    return SplitCommaList(aText, false);
}

QString TCommandLine::GetParamByIndex(int aIndex) const
{
    return aIndex >= 0 && aIndex < ParamCount() ? FParams[aIndex] : QString();
}

bool TCommandLine::HasParam(const QString& aStr) const
{
    // A match contains the non-empty search text, so an empty result can only mean that nothing
    // was found.
    return !GetParamByName(aStr).isEmpty();
}

QString TCommandLine::GetParamByName(const QString& aStr) const
{
    // An empty search text would match everything; the original's substring
    // search finds nothing for it.
    if (aStr.isEmpty())
        return QString();
    const QString wanted = aStr.toLower();
    for (const QString& param : FParams)
    {
        const QString lower = param.toLower();
        if (lower.contains(wanted))
            return lower;
    }
    return QString();
}

bool TCommandLine::HasParamExact(const QString& aStr) const
{
    // Does not test GetParamByNameExact for an empty result, because an empty item equal to an
    // empty aStr would then look like no match.
    for (const QString& param : FParams)
    {
        if (param.compare(aStr, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TCommandLine::GetParamByNameExact(const QString& aStr) const
{
    for (const QString& param : FParams)
    {
        if (param.compare(aStr, Qt::CaseInsensitive) == 0)
            return param;
    }
    return QString();
}

QString TCommandLine::GetProcessCommandLine()
{
    QString result = '"' + GetProgramFileName() + '"';
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // NUL-separated arguments; the first one is the name the program was
    // started under, replaced above by its real file.
    QList<QByteArray> arguments = file.readAll().split('\0');
    // The data ends in a NUL, so the split leaves an empty piece at the end. Just one is removed:
    // a second empty piece before it is a real empty argument and stays.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        result += ' ' + QuoteArgument(QString::fromLocal8Bit(arguments[i]));
    return result;
}
