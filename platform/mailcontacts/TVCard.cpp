#include "TVCard.h"

#include "uMailAutomation.h"

#include <QStringDecoder>

namespace
{
// Octets per written line before folding, as the format asks.
constexpr int FoldWidth = 75;

bool IsEncodingName(const QString& aValue)
{
    static const QStringList names = {"QUOTED-PRINTABLE", "BASE64", "B", "8BIT", "7BIT"};
    return names.contains(aValue, Qt::CaseInsensitive);
}

QString Unquote(const QString& aValue)
{
    if (aValue.size() >= 2 && aValue.startsWith('"') && aValue.endsWith('"'))
        return aValue.mid(1, aValue.size() - 2);
    return aValue;
}

// A parameter's name or value as kept: a double quote left inside could not
// be written back (quotes delimit a value), so it becomes a single one, as the
// writer does.
QString ParamText(const QString& aText)
{
    return QString(aText).replace('"', '\'');
}

// Splits at aSeparator outside double quotes.
QList<QByteArray> SplitOutsideQuotes(const QByteArray& aText, char aSeparator)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : aText)
    {
        if (c == '"')
            quoted = !quoted;
        if (c == aSeparator && !quoted)
        {
            parts << part;
            part.clear();
        }
        else
            part += c;
    }
    parts << part;
    return parts;
}

qsizetype ValueSeparator(const QByteArray& aLine)
{
    bool quoted = false;
    for (qsizetype i = 0; i < aLine.size(); ++i)
    {
        if (aLine[i] == '"')
            quoted = !quoted;
        else if (aLine[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray& aText)
{
    QByteArray result;
    result.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i)
    {
        const char c = aText[i];
        if (c == '=' && i + 2 < aText.size())
        {
            bool ok = false;
            const int code = aText.mid(i + 1, 2).toInt(&ok, 16);
            if (ok)
            {
                result += char(code);
                i += 2;
                continue;
            }
        }
        result += c;
    }
    return result;
}

// The code page most 8-bit cards without a charset were written in.
QString FromWindows1252(const QByteArray& aBytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(aBytes.size());
    for (const char c : aBytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString DecodeText(const QByteArray& aBytes, const QString& aCharset)
{
    const QString charset = aCharset.toUpper();
    if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "US-ASCII")
        return QString::fromLatin1(aBytes);
    if (charset == "WINDOWS-1252" || charset == "CP1252")
        return FromWindows1252(aBytes);
    if (!charset.isEmpty() && charset != "UTF-8")
    {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
        {
            const QString text = decoder.decode(aBytes);
            if (!decoder.hasError())
                return text;
        }
    }
    // UTF-8 when it is valid, else the common 8-bit code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(aBytes);
    return utf8.hasError() ? FromWindows1252(aBytes) : text;
}

// A version 2.1 value as a 3.0 card escapes it: commas and line breaks are
// escaped there, backslash-semicolon means the same in both.
QString EscapeOldValue(const QString& aValue, const QString& aName)
{
    QString result;
    const bool listValue = aName == "CATEGORIES" || aName == "NICKNAME";
    for (qsizetype i = 0; i < aValue.size(); ++i)
    {
        const QChar c = aValue[i];
        if (c == '\r')
            continue;
        if (c == '\n')
            result += "\\n";
        else if (c == ',' && !listValue)
            result += "\\,";
        else if (c == '\\' && i + 1 < aValue.size() && aValue[i + 1] == ';')
        {
            result += "\\;";
            ++i;
        }
        else if (c == '\\')
            result += "\\\\";
        else
            result += c;
    }
    return result;
}

// Whether a line's value is quoted-printable, as the reading takes it: by
// its first encoding parameter, bare as version 2.1 writes it or ENCODING=.
bool IsQuotedPrintable(const QByteArray& aLine)
{
    const qsizetype colon = ValueSeparator(aLine);
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = SplitOutsideQuotes(aLine.left(colon), ';');
    for (qsizetype i = 1; i < head.size(); ++i)
    {
        const QString param = QString::fromUtf8(head[i]).trimmed();
        const qsizetype equals = param.indexOf('=');
        if (equals < 0 && IsEncodingName(param))
            return param.compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0;
        if (equals >= 0 &&
            param.left(equals).trimmed().compare("ENCODING", Qt::CaseInsensitive) == 0)
            return Unquote(param.mid(equals + 1).trimmed())
                       .compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0;
    }
    return false;
}

// Unfolds the physical lines into logical ones: a line starting with a blank
// or tab continues the one before, and so does the line after a
// quoted-printable line ending in a soft break "=".
QList<QPair<int, QByteArray>> LogicalLines(const QByteArray& aData)
{
    QList<QPair<int, QByteArray>> lines;
    bool softBreak = false;
    int number = 0;
    for (QByteArray line : aData.split('\n'))
    {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (softBreak && !lines.isEmpty())
        {
            lines.last().second += line;
        }
        else if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
        {
            lines.last().second += line.mid(1);
        }
        else
        {
            if (line.trimmed().isEmpty())
                continue;
            lines << qMakePair(number, line);
        }
        QByteArray& current = lines.last().second;
        softBreak = IsQuotedPrintable(current) && current.endsWith('=');
        if (softBreak)
            current.chop(1);
    }
    return lines;
}

QByteArray WriteParamValue(const QString& aValue)
{
    const QByteArray bytes = aValue.toUtf8();
    if (bytes.contains(':') || bytes.contains(';'))
        return '"' + QByteArray(bytes).replace('"', '\'') + '"';
    return bytes;
}

void AppendFolded(QByteArray& aOut, const QByteArray& aLine)
{
    qsizetype start = 0;
    int width = FoldWidth;
    while (aLine.size() - start > width)
    {
        qsizetype end = start + width;
        // Never split a UTF-8 sequence: back up to the start of a character.
        while (end > start && (static_cast<unsigned char>(aLine[end]) & 0xC0) == 0x80)
            --end;
        aOut += aLine.mid(start, end - start) + "\r\n ";
        start = end;
        width = FoldWidth - 1;
    }
    aOut += aLine.mid(start) + "\r\n";
}
} // namespace

QStringList TVCardProperty::Types() const
{
    QStringList types;
    for (const auto& [name, value] : Params)
        if (name == "TYPE")
            for (const QString& type : value.split(',', Qt::SkipEmptyParts))
                types << type.trimmed().toUpper();
    return types;
}

bool TVCardProperty::HasType(const QString& aType) const
{
    return Types().contains(aType.toUpper());
}

QString TVCardProperty::Param(const QString& aName) const
{
    for (const auto& [name, value] : Params)
        if (name == aName)
            return value;
    return QString();
}

void TVCardProperty::RemoveParam(const QString& aName)
{
    Params.removeIf([&](const QPair<QString, QString>& aParam) { return aParam.first == aName; });
}

QString TVCardProperty::Text() const
{
    return TVCard::Unescape(Value);
}

void TVCardProperty::SetText(const QString& aText)
{
    Value = TVCard::Escape(aText);
}

QStringList TVCardProperty::Components() const
{
    QStringList components = TVCard::SplitEscaped(Value, ';');
    for (QString& component : components)
        component = TVCard::Unescape(component);
    return components;
}

void TVCardProperty::SetComponents(const QStringList& aComponents)
{
    QStringList escaped;
    for (const QString& component : aComponents)
        escaped << TVCard::Escape(component);
    Value = escaped.join(';');
}

int TVCard::IndexOf(const QString& aName, int aFrom) const
{
    for (int i = std::max(aFrom, 0); i < Properties.size(); ++i)
        if (Properties[i].Name == aName)
            return i;
    return -1;
}

QString TVCard::Text(const QString& aName) const
{
    const int index = IndexOf(aName);
    return index < 0 ? QString() : Properties[index].Text();
}

QList<TVCard> TVCard::Parse(const QByteArray& aData)
{
    QList<TVCard> cards;
    TVCard card;
    bool inCard = false;
    const auto fail = [](int aLine, const QString& aWhat)
    { throw EMailClientError(QString("line %1: %2").arg(aLine).arg(aWhat)); };

    QByteArray data = aData;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    else if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
    {
        // UTF-16 by its byte-order mark, read on as UTF-8.
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                         : QStringDecoder::Utf16BE);
        const QString text = utf16.decode(data.mid(2));
        if (utf16.hasError())
            fail(1, "the text is not UTF-16 as its byte-order mark says");
        data = text.toUtf8();
    }
    for (const auto& [number, line] : LogicalLines(data))
    {
        const qsizetype colon = ValueSeparator(line);
        if (colon <= 0)
            fail(number, "no property");
        const QList<QByteArray> head = SplitOutsideQuotes(line.left(colon), ';');
        // The group is split off first and then each part trimmed: trimmed
        // before, ". N" would leave a name " N", which written at the start of
        // a line reads back as the continuation of the line before.
        QString name = QString::fromUtf8(head.first()).toUpper();
        QString group;
        if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        {
            group = name.left(dot).trimmed();
            name = name.mid(dot + 1);
        }
        name = name.trimmed();
        // A line without a name holds nothing a card could say.
        if (name.isEmpty())
            continue;
        const QByteArray rawValue = line.mid(colon + 1);

        if (name == "BEGIN")
        {
            if (rawValue.trimmed().toUpper() != "VCARD")
                fail(number, "unknown object " + QString::fromUtf8(rawValue));
            if (inCard)
                fail(number, "a card inside a card");
            card = TVCard();
            card.Version = "2.1";
            inCard = true;
            continue;
        }
        if (!inCard)
            fail(number, "a property outside a card");
        if (name == "END")
        {
            cards << card;
            inCard = false;
            continue;
        }
        if (name == "VERSION")
        {
            card.Version = QString::fromUtf8(rawValue).trimmed();
            continue;
        }

        TVCardProperty property;
        property.Group = group;
        property.Name = name;
        for (qsizetype i = 1; i < head.size(); ++i)
        {
            const QString param = QString::fromUtf8(head[i]).trimmed();
            if (param.isEmpty())
                continue;
            const qsizetype equals = param.indexOf('=');
            if (equals < 0)
                property.Params << qMakePair(QString(IsEncodingName(param) ? "ENCODING" : "TYPE"),
                                             ParamText(Unquote(param).trimmed().toUpper()));
            else
            {
                // A name holding ";" or ":" comes of a stray quote: it could only
                // be written back as other parameters, so it is left out.
                const QString paramName = ParamText(param.left(equals).trimmed().toUpper());
                if (paramName.contains(';') || paramName.contains(':'))
                    continue;
                property.Params << qMakePair(paramName,
                                             ParamText(Unquote(param.mid(equals + 1).trimmed()).trimmed()));
            }
        }

        const QString encoding = property.Param("ENCODING").toUpper();
        const QString charset = property.Param("CHARSET");
        if (encoding == "QUOTED-PRINTABLE")
        {
            property.Value =
                EscapeOldValue(DecodeText(DecodeQuotedPrintable(rawValue), charset), name);
            property.RemoveParam("ENCODING");
            property.RemoveParam("CHARSET");
        }
        else if (encoding == "BASE64" || encoding == "B")
        {
            // Read as any other text: a stray 8-bit byte in it then writes
            // and reads back the same.
            property.Value = DecodeText(rawValue, QString()).remove(' ').remove('\t');
            for (auto& [param, value] : property.Params)
                if (param == "ENCODING")
                    value = "b";
        }
        else
        {
            const QString text = DecodeText(rawValue, charset);
            property.Value = card.Version == "2.1" ? EscapeOldValue(text, name) : text;
            property.RemoveParam("CHARSET");
            if (encoding == "8BIT" || encoding == "7BIT")
                property.RemoveParam("ENCODING");
        }
        card.Properties << property;
    }
    if (inCard)
        fail(int(data.count('\n')) + 1, "the card does not end");
    if (cards.isEmpty())
        fail(1, "no card");
    return cards;
}

QByteArray TVCard::ToByteArray() const
{
    QByteArray out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (const TVCardProperty& property : Properties)
    {
        QByteArray line;
        if (!property.Group.isEmpty())
            line += property.Group.toUtf8() + '.';
        line += property.Name.toUtf8();
        for (const auto& [name, value] : property.Params)
            line += ';' + name.toUtf8() + '=' + WriteParamValue(value);
        line += ':' + property.Value.toUtf8();
        AppendFolded(out, line);
    }
    out += "END:VCARD\r\n";
    return out;
}

QString TVCard::Escape(const QString& aText)
{
    QString result;
    result.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i)
    {
        const QChar c = aText[i];
        if (c == '\\')
            result += "\\\\";
        else if (c == ',')
            result += "\\,";
        else if (c == ';')
            result += "\\;";
        else if (c == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n')
            continue;
        else if (c == '\n' || c == '\r')
            result += "\\n";
        else
            result += c;
    }
    return result;
}

QString TVCard::Unescape(const QString& aValue)
{
    QString result;
    result.reserve(aValue.size());
    for (qsizetype i = 0; i < aValue.size(); ++i)
    {
        const QChar c = aValue[i];
        if (c == '\\' && i + 1 < aValue.size())
        {
            const QChar next = aValue[++i];
            result += next == 'n' || next == 'N' ? QChar('\n') : next;
        }
        else
            result += c;
    }
    return result;
}

QStringList TVCard::SplitEscaped(const QString& aValue, QChar aSeparator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < aValue.size(); ++i)
    {
        const QChar c = aValue[i];
        if (c == '\\' && i + 1 < aValue.size())
        {
            part += c;
            part += aValue[++i];
        }
        else if (c == aSeparator)
        {
            parts << part;
            part.clear();
        }
        else
            part += c;
    }
    parts << part;
    return parts;
}
