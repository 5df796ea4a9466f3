/*
 * Turns a contact record into one comma-separated line and back. Both directions rest on one table
 * from a field's enum value to its place in the line, with the birthday handled apart at the end.
 * Dates and times follow the default QLocale, so a birthday written under one locale may not parse
 * under another.
 */
#include "TOutlookContact.h"

#include "uMailAutomation.h"
#include "uZubUtil.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace
{
// clang-format off
const std::array<int, OutlookFieldCount> LinePositions = {
    0, 1, 2, 3, 4, 5,                                      // ID to Categories
    43, 44, 45, 46, 47, 48, 49, 50, 51,                    // Initials to Profession
    6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, // telephones
    22, 23, 24,                                            // e-mail addresses
    25, 26, 27, 28, 29,                                    // mailing address
    31, 32, 33, 34, 35,                                    // business address
    36, 37, 38, 39, 40,                                    // home address
    30, 41, 42};                                           // web pages
// clang-format on

// A two-digit year would not survive the trip through a file.
QString DateFormat()
{
    // The test keeps a format that already has a four-digit year from growing to eight; dd.MM.yy
    // becomes dd.MM.yyyy.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    return format;
}

// Without the time zone, which the user's settings may name in words.
QString TimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // The blanks before the zone mark go with it, so HH:mm:ss t becomes HH:mm:ss.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    return format.remove(zone).trimmed();
}
} // namespace

TOutlookContact::TOutlookContact() : FBirthday(QDateTime::currentDateTime()) {}

// ofLastName has the value 1 and takes entry 0 of the property list, so a field inserted in only
// one of the two shifts the names after it.
QString TOutlookContact::FieldName(TOutlookField aField)
{
    // The mail client lists its contact properties in the record's order;
    // ID is the record's own.
    return aField == ofID ? QStringLiteral("ID") : ContactItemTextProperties()[aField - 1];
}

int TOutlookContact::LinePosition(TOutlookField aField)
{
    return LinePositions[aField];
}

QString TOutlookContact::ToString() const
{
    QStringList items(BirthdayLinePosition + 1);
    for (int field = 0; field < OutlookFieldCount; ++field)
        items[LinePositions[field]] = FTexts[field];
    items[BirthdayLinePosition] = DateTimeToText(FBirthday);
    // With commas gone from the values, a comma in the line can only be a separator; the removed
    // characters do not come back on reading.
    for (QString& item : items)
        item = '"' + RemoveQuotesAndCommas(item) + '"';
    return items.join(',');
}

void TOutlookContact::FromString(const QString& aStr)
{
    static const auto fieldAt = []
    {
        // Inverse of LinePositions, built once: ofInitials is 6 and stands at 43, so fields[43] is
        // 6. This needs the positions to cover 0 to 51 without gap or repeat.
        std::array<int, BirthdayLinePosition> fields{};
        for (int field = 0; field < OutlookFieldCount; ++field)
            fields[LinePositions[field]] = field;
        return fields;
    }();
    const QStringList items = SplitCommaList(aStr, true);
    // Items beyond the birthday are ignored.
    for (int position = 0; position < items.size() && position <= BirthdayLinePosition; ++position)
    {
        const QString item = ReplaceQuotesWithSpaces(items[position]);
        if (position < BirthdayLinePosition)
            FTexts[fieldAt[position]] = item;
        else
        {
            const QDateTime birthday = TextToDateTime(item);
            FBirthday = birthday.isValid() ? birthday : QDateTime::currentDateTime();
        }
    }
}

QString TOutlookContact::DateTimeToText(const QDateTime& aValue)
{
    const QLocale locale = QLocale();
    QString text = locale.toString(aValue.date(), DateFormat());
    if (aValue.time() != QTime(0, 0))
        text += ' ' + locale.toString(aValue.time(), TimeFormat());
    return text;
}

QDateTime TOutlookContact::TextToDateTime(const QString& aText)
{
    const QLocale locale = QLocale();
    const QString text = aText.trimmed();
    // A text without a time, as DateTimeToText writes for midnight, fails here and falls through
    // to the date-only parse, which restores midnight.
    const QDateTime withTime = locale.toDateTime(text, DateFormat() + ' ' + TimeFormat());
    if (withTime.isValid())
        return withTime;
    const QDate date = locale.toDate(text, DateFormat());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}
