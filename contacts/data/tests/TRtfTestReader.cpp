/*
 * Reads RTF in a single pass, just far enough for tests to check it. The constructor does all the
 * work: it collects the visible text, the control words with their numbers and the decoded
 * pictures, and finds out whether the braces match. A stack holds the state of each open group,
 * because RTF settings end with the group they were made in.
 */
#include "TRtfTestReader.h"

#include <QSet>

namespace
{
struct TGroup
{
    bool Skip = false;
    bool Picture = false;
    int UnicodeSkip = 1;
    // True until the group's first control word or character, because a destination name counts
    // only at the start of a group.
    bool First = true;
};

const QSet<QString> SkippedDestinations = {"fonttbl", "colortbl", "stylesheet", "info", "fldinst"};
} // namespace

TRtfTestReader::TRtfTestReader(const QByteArray& aRtf)
{
    QList<TGroup> stack;
    QByteArray hex;
    int pendingSkip = 0;
    bool broken = false;
    for (qsizetype i = 0; i < aRtf.size() && !broken; ++i)
    {
        const char ch = aRtf[i];
        if (ch == '{')
        {
            // A nested group starts with the settings of the one around it, so everything inside a
            // skipped group or a picture is treated alike.
            TGroup group = stack.isEmpty() ? TGroup() : stack.last();
            group.First = true;
            stack.append(group);
            continue;
        }
        if (ch == '}')
        {
            if (stack.isEmpty())
            {
                broken = true;
                break;
            }
            // Clearing the digits keeps the enclosing group from adding the same picture again
            // when it closes.
            if (stack.last().Picture && !hex.isEmpty())
            {
                Pictures.append(QByteArray::fromHex(hex));
                hex.clear();
            }
            stack.removeLast();
            continue;
        }
        if (stack.isEmpty())
        {
            // Outside the outermost group line breaks are accepted; anything else counts as
            // broken.
            if (ch != '\n' && ch != '\r')
                broken = true;
            continue;
        }
        TGroup& group = stack.last();
        if (ch == '\\')
        {
            const bool first = group.First;
            group.First = false;
            const char next = i + 1 < aRtf.size() ? aRtf[i + 1] : '\0';
            if (!std::isalpha(static_cast<unsigned char>(next)))
            {
                ++i;
                // \* marks a destination that a reader may ignore, so the whole group is skipped.
                // Other symbols stand for themselves, except \~, which is a no-break space.
                if (next == '*')
                    group.Skip = true;
                else if (pendingSkip > 0)
                    --pendingSkip;
                else if (!group.Skip && !group.Picture)
                    Text += next == '~' ? QChar(0xA0) : QChar::fromLatin1(next);
                continue;
            }
            qsizetype j = i + 1;
            QString word;
            while (j < aRtf.size() && std::isalpha(static_cast<unsigned char>(aRtf[j])))
                word += QChar::fromLatin1(aRtf[j++]);
            QString number;
            if (j < aRtf.size() &&
                (aRtf[j] == '-' || std::isdigit(static_cast<unsigned char>(aRtf[j]))))
            {
                number += QChar::fromLatin1(aRtf[j++]);
                while (j < aRtf.size() && std::isdigit(static_cast<unsigned char>(aRtf[j])))
                    number += QChar::fromLatin1(aRtf[j++]);
            }
            if (j < aRtf.size() && aRtf[j] == ' ')
                ++j;
            // One space after a control word belongs to the word and is not text. The loop adds
            // one to i, so it has to stop on the last character used.
            i = j - 1;
            Words << word + number;
            if (first && SkippedDestinations.contains(word))
                group.Skip = true;
            if (word == "pict")
                group.Picture = true;
            if (word == "uc")
                group.UnicodeSkip = number.toInt();
            if (group.Skip || group.Picture)
                continue;
            if (word == "u")
            {
                // RTF writes the code as a signed 16-bit number: -10179 plus 65536 is 55357, the
                // first half of a surrogate pair.
                int code = number.toInt();
                if (code < 0)
                    code += 65536;
                Text += QChar(char16_t(code));
                pendingSkip = group.UnicodeSkip;
            }
            else if (word == "par")
                Text += '\n';
            else if (word == "cell")
                Text += '\t';
            else if (word == "line")
                Text += QChar(0x2028);
            else if (word == "tab")
                Text += '\t';
            continue;
        }
        group.First = false;
        // Line breaks in the source only wrap it; a new paragraph in the text comes from \par.
        if (ch == '\n' || ch == '\r')
            continue;
        if (group.Picture)
        {
            hex += ch;
            continue;
        }
        if (pendingSkip > 0)
        {
            --pendingSkip;
            continue;
        }
        if (!group.Skip)
            Text += QChar::fromLatin1(ch);
    }
    // False after a closing brace too many, after text outside the groups, or when a group is
    // still open at the end.
    Balanced = !broken && stack.isEmpty();
}
