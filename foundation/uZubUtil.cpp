/*
 * Gathers the helpers for text, dates, files, ids and processes that need no window. The text
 * routines return new values, and their InPlace forms assign such a result back to the argument.
 * The trimming for characters and for bytes shares two templates that differ only in the predicate
 * handed to them. FindFiles prepares folder and mask once and then recurses through FindFilesIn.
 * ExecAndWait starts a program, polls or blocks until it ends, and leaves the reason for a failure
 * in the last error code.
 */
#include "uZubUtil.h"

#include "EConvertError.h"
#include "SpecialFolders.h"
#include "uLastError.h"
#include "uNetworkState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
// How often a waiting program looks whether the started one has ended.
constexpr unsigned long WaitStepMs = 15;

bool IsTrimmed(QChar aChar)
{
    return aChar.unicode() <= 32;
}

// UTF-8 never uses bytes up to 32 inside a longer sequence, so trimming the
// bytes gives the same text as trimming the characters and keeps bytes that
// are no valid UTF-8 as they are.
bool IsTrimmedByte(char aByte)
{
    return static_cast<unsigned char>(aByte) <= 32;
}

// Works for QString and QByteArray alike, the predicate deciding what goes; a text made up of such
// characters only becomes empty.
template <class TText, class TPred> TText TrimLeftOf(const TText& S, TPred aTrimmed)
{
    qsizetype start = 0;
    while (start < S.size() && aTrimmed(S[start]))
        ++start;
    return S.mid(start);
}

template <class TText, class TPred> TText TrimRightOf(const TText& S, TPred aTrimmed)
{
    qsizetype end = S.size();
    while (end > 0 && aTrimmed(S[end - 1]))
        --end;
    return S.left(end);
}

// Turns the mask into a pattern for the whole name: "a?*.txt" becomes "a..*\.txt". Everything but
// the two wildcards is escaped, so a dot or bracket in a mask stands for itself, and a line break
// within a file name is matched too.
QRegularExpression WildcardToRegex(const QString& aMask)
{
    QString pattern;
    for (QChar c : aMask)
    {
        if (c == '*')
            pattern += QStringLiteral(".*");
        else if (c == '?')
            pattern += '.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

// aDir has to end with a slash, since names are appended directly; the recursion keeps this up. A
// null aMask accepts every name. The files of a folder are added before those of its subfolders.
void FindFilesIn(const QString& aDir, const QRegularExpression* aMask, bool aRecursive,
                 QStringList& aResult)
{
    const QDir dir(aDir);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
    {
        if (!aMask || aMask->match(name).hasMatch())
            aResult << aDir + name;
    }
    if (!aRecursive)
        return;
    // Links to folders are left out: a link back up the tree would never end.
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted))
        FindFilesIn(aDir + name + "/", aMask, aRecursive, aResult);
}

// Ties the spawn actions to a scope, so that each way out of ExecAndWait frees them.
struct TSpawnActions
{
    posix_spawn_file_actions_t Actions;
    TSpawnActions() { posix_spawn_file_actions_init(&Actions); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions); }
};
} // namespace

QString AppendSpaceIfNotEmpty(const QString& S)
{
    return S.isEmpty() ? S : S + ' ';
}

QString AppendCommaIfNotEmpty(const QString& S)
{
    return S.isEmpty() ? S : S + QStringLiteral(", ");
}

// Trimming first keeps a trailing blank from counting as the last one: "John Smith " gives "John".
// A single word comes back whole, and of two blanks before the last word one stays at the end.
QString RemoveLastWord(const QString& S)
{
    QString result = S;
    TrimInPlace(result);
    const qsizetype blank = result.lastIndexOf(' ');
    return blank < 0 ? result : result.left(blank);
}

QString TruncateString(const QString& S, int MaxLen)
{
    if (MaxLen <= 0)
        return QString();
    qsizetype units = 0;
    // Counts characters but advances in UTF-16 units: a surrogate pair moves on by two and counts
    // once, a lone surrogate counts as one character.
    for (int chars = 0; chars < MaxLen && units < S.size(); ++chars)
    {
        const bool pair =
            S[units].isHighSurrogate() && units + 1 < S.size() && S[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return S.left(units);
}

QByteArray TruncateAnsiString(const QByteArray& S, int MaxLen)
{
    if (MaxLen <= 0)
        return QByteArray();
    int chars = 0;
    for (qsizetype i = 0; i < S.size(); ++i)
    {
        // Continuation bytes have the form 10xxxxxx and belong to the character before them. For
        // "aéb" with MaxLen 2 the characters start at bytes 0, 1 and 3; at byte 3 two are already
        // counted, so the first three bytes, "aé", are returned.
        const bool startsCharacter = (static_cast<unsigned char>(S[i]) & 0xC0) != 0x80;
        if (startsCharacter && chars++ == MaxLen)
            return S.left(i);
    }
    return S;
}

QString ReplaceQuotesWithSpaces(const QString& S)
{
    QString result = S;
    return result.replace('"', ' ');
}

QString RemoveQuotesAndCommas(const QString& S)
{
    QString result = S;
    result.remove('"');
    return result.remove(',');
}

// Walks the text once with three states: inside a word, inside quotes, or between words. With the
// default delimiters, ab,"c d" e gives ab, then "c d" with its quotes, then e.
QStringList SplitWords(const QString& Text, const QString& Delimiters)
{
    const QString delimiters =
        Delimiters.isEmpty() ? QString::fromLatin1(DefaultWordDelimiters) : Delimiters;
    enum class TState
    {
        Word,
        Quote,
        Gap
    };
    QStringList words;
    QString word;
    TState state = TState::Word;
    auto flush = [&]
    {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    for (QChar c : Text)
    {
        switch (state)
        {
        case TState::Word:
            if (c == '"')
            {
                flush();
                word = c;
                state = TState::Quote;
            }
            else if (delimiters.contains(c))
            {
                flush();
                state = TState::Gap;
            }
            else
                word += c;
            break;
        case TState::Quote:
            word += c;
            if (c == '"')
            {
                flush();
                // Back to Word and not to Gap, with an empty word: text right after a closing
                // quote starts a word of its own, and a delimiter there flushes nothing.
                state = TState::Word;
            }
            break;
        case TState::Gap:
            if (c == '"')
            {
                word = c;
                state = TState::Quote;
            }
            else if (!delimiters.contains(c))
            {
                word = c;
                state = TState::Word;
            }
            break;
        }
    }
    // The last word has no delimiter after it; an unclosed quote is delivered here too.
    flush();
    return words;
}

QString TrimLeftStr(const QString& S)
{
    return TrimLeftOf(S, IsTrimmed);
}

QString TrimRightStr(const QString& S)
{
    return TrimRightOf(S, IsTrimmed);
}

void TrimLeftInPlace(QString& S)
{
    S = TrimLeftStr(S);
}

void TrimRightInPlace(QString& S)
{
    S = TrimRightStr(S);
}

void TrimInPlace(QString& S)
{
    TrimLeftInPlace(S);
    TrimRightInPlace(S);
}

void TrimLeftAnsiInPlace(QByteArray& S)
{
    S = TrimLeftOf(S, IsTrimmedByte);
}

void TrimRightAnsiInPlace(QByteArray& S)
{
    S = TrimRightOf(S, IsTrimmedByte);
}

void TrimAnsiInPlace(QByteArray& S)
{
    TrimLeftAnsiInPlace(S);
    TrimRightAnsiInPlace(S);
}

QDate GetDefaultBirthday(int aCurrentYear)
{
    return QDate(aCurrentYear - 20, 1, 1);
}

// For aCurrentYear 2024 a date in 1874 is exactly 150 years away and stays, while 3 May 1873
// becomes 3 May 2004. Years too far in the future are treated likewise.
QDate GetValidBirthday(const QDate& ADate, int aCurrentYear)
{
    if (!ADate.isValid())
        return GetDefaultBirthday(aCurrentYear);
    if (qAbs(ADate.year() - aCurrentYear) <= 150)
        return ADate;
    const QDate result(aCurrentYear - 20, ADate.month(), ADate.day());
    // 29 February may not exist in the new year: 29 February 1804 with aCurrentYear 2023 would
    // fall in 2003, so 1 January 2003 is returned.
    return result.isValid() ? result : GetDefaultBirthday(aCurrentYear);
}

QStringList FindFiles(const QString& Dir, const QString& Mask, bool Recursive)
{
    QStringList result;
    const QString dir = Dir.endsWith('/') ? Dir : Dir + '/';
    if (!QFileInfo(dir).isDir())
        return result;
    // "*.*" needs this special case, because as a pattern it would demand a dot and drop a name
    // such as "README".
    const bool all = Mask == QStringLiteral("*") || Mask == QStringLiteral("*.*");
    const QRegularExpression mask = WildcardToRegex(Mask);
    FindFilesIn(dir, all ? nullptr : &mask, Recursive, result);
    return result;
}

qint32 VarToID(const QVariant& V)
{
    if (V.isNull())
        return -1;
    bool ok = false;
    const qlonglong value = V.toLongLong(&ok);
    // The conversion is done in 64 bits so that a value outside the 32-bit range, such as
    // 3000000000, is noticed and throws instead of wrapping to another id.
    if (!ok || value < std::numeric_limits<qint32>::min() ||
        value > std::numeric_limits<qint32>::max())
        throw EConvertError("Could not convert variant of type (" +
                            QString::fromLatin1(V.typeName() ? V.typeName() : "?") +
                            ") into type (Integer)");
    return static_cast<qint32>(value);
}

QString IntArrayToSQLList(const TIntArray& IDs)
{
    // No ids give an empty text and not "()", so a caller building a condition has to treat that
    // case itself.
    if (IDs.isEmpty())
        return QString();
    QStringList texts;
    for (qint32 id : IDs)
        texts << QString::number(id);
    return '(' + texts.join(',') + ')';
}

bool ExecAndWait(const QString& ExeName, const QString& Params)
{
    // This list owns the bytes that argv points into, so it must not change between filling argv
    // and the spawn. The first entry stays the name as given, even when the program is found in
    // the program folder.
    QList<QByteArray> arguments{QFile::encodeName(ExeName)};
    for (const QString& argument : QProcess::splitCommand(Params))
        arguments << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    // The child gets no descriptor of ours beyond the standard ones, and no
    // input: it must not read the caller's terminal.
    TSpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions.Actions, 3);
    // A bare name is looked for in the program folder first, as the programs
    // start their companions by file name alone.
    QByteArray program = arguments[0];
    if (!ExeName.contains('/'))
    {
        const QFileInfo local(GetProgramDir() + ExeName);
        if (local.isFile() && local.isExecutable())
            program = QFile::encodeName(local.filePath());
    }
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. A name still without a slash is
    // searched for on PATH.
    const int spawnError =
        posix_spawnp(&pid, program.constData(), &actions.Actions, nullptr, argv.data(), environ);
    if (spawnError != 0)
    {
        SetLastErrorCode(spawnError);
        return false;
    }
    int status = 0;
    pid_t waited;
    // On the program's own thread the windows keep painting and the timers
    // run while it waits; the user's input waits for the program's end, so
    // nothing starts a second command meanwhile.
    const QCoreApplication* application = QCoreApplication::instance();
    const bool keepLooping = application && application->thread() == QThread::currentThread();
    for (;;)
    {
        // With WNOHANG the result is 0 while the program still runs, which leads to another round;
        // without it the call blocks until the end.
        waited = waitpid(pid, &status, keepLooping ? WNOHANG : 0);
        // An interrupted wait says nothing about the program, so it is simply repeated.
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited != 0)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Without the pause the loop would keep a processor busy; the price is that the end is
        // noticed up to about 15 ms late.
        QThread::msleep(WaitStepMs);
    }
    if (waited < 0)
    {
        SetLastErrorCode(errno);
        return false;
    }
    // A program killed by a signal reports 128 + the signal, as a shell does.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (exitCode == 0)
        return true;
    // Exit code 3 is stored as 8195; a program killed by signal 9 has 137 and is stored as 8329.
    SetLastErrorCode(exitCode + 8192);
    return false;
}

bool IsInternetConnected(QString& ConnectionText)
{
    return DescribeNetworkState(ReadNetworkState(), ConnectionText);
}

// Each round reads one item, then the blanks and at most one comma after it. With aQuoted, a,"b
// ""c""", gives three items: a, then b "c", then an empty one for the final comma. Two commas in a
// row enclose an empty item.
QStringList SplitCommaList(const QString& aText, bool aQuoted)
{
    const auto blankOrControl = [](QChar aChar)
    { return aChar.unicode() >= 1 && aChar.unicode() <= 32; };
    QStringList items;
    // A zero character ends the text, as it ends a character buffer.
    const qsizetype end = aText.contains(QChar(0)) ? aText.indexOf(QChar(0)) : aText.size();
    qsizetype p = 0;
    auto skipBlanks = [&]
    {
        while (p < end && blankOrControl(aText[p]))
            ++p;
    };
    skipBlanks();
    while (p < end)
    {
        QString item;
        if (aQuoted && aText[p] == '"')
        {
            ++p;
            // Without a closing quote the item runs to the end of the text.
            while (p < end)
            {
                if (aText[p] == '"')
                {
                    if (p + 1 < end && aText[p + 1] == '"')
                    {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += aText[p++];
            }
        }
        else
        {
            const qsizetype start = p;
            while (p < end && !blankOrControl(aText[p]) && aText[p] != ',')
                ++p;
            item = aText.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        if (p < end && aText[p] == ',')
        {
            // Only a comma that is the very last character adds an item: "a," gives two items, but
            // "a, " gives one, as the blank after the comma is skipped and the loop ends.
            if (p + 1 == end)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}
