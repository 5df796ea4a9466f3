/*
 * Converts text to and from Windows-1252. Bytes and code points are equal except from 0x80 to
 * 0x9F, where one table serves both directions. The encoder and the search for the first
 * unsuitable character share one test per UTF-16 unit, so they agree on what can be stored.
 */
#include "uWindows1252.h"

namespace
{
// 0x80..0x9F; 0 marks the five unassigned bytes, read as the C1 control of
// the same number so that nothing is lost on a round trip.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> EncodeChar(QChar aChar)
{
    const char16_t code = aChar.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // Searches the table backwards: U+20AC matches entry 0 and becomes 0x80, while U+0081 matches
    // the empty entry 1 and becomes 0x81.
    for (int i = 0; i < 32; ++i)
    {
        if (kHighTable[i] == code || (kHighTable[i] == 0 && code == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}
} // namespace

QString DecodeWindows1252(const QByteArray& aBytes)
{
    QString text;
    text.reserve(aBytes.size());
    for (const char byte : aBytes)
    {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range check.
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x80 && code < 0xA0)
            text += QChar(kHighTable[code - 0x80] ? kHighTable[code - 0x80] : char16_t(code));
        else
            text += QChar(char16_t(code));
    }
    return text;
}

std::optional<QByteArray> EncodeWindows1252(const QString& aText)
{
    QByteArray bytes;
    bytes.reserve(aText.size());
    for (const QChar c : aText)
    {
        const auto byte = EncodeChar(c);
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

// The result counts UTF-16 units from 0: "SIP/Ж" gives 4.
qsizetype FirstNonWindows1252(const QString& aText)
{
    for (qsizetype i = 0; i < aText.size(); ++i)
    {
        if (!EncodeChar(aText[i]))
            return i;
    }
    return -1;
}
