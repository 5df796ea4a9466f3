/*
 * Translates between the lines of a TVCard and named contact properties such as
 * "HomeTelephoneNumber". AssignSlots walks the card once and decides which line, or part of a
 * line, holds which property; reading, writing and the left-out report all start from that one
 * assignment, so they agree on it. Writing edits the assigned lines in place, then removes and
 * appends lines, and last puts FN, N and UID in order. The line indices from AssignSlots hold only
 * until lines are added or removed. Lines without a slot stay on the card.
 */
#include "uContactCardMapping.h"

#include "uMailAutomation.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace
{
// A property's place: a line of the card and, for structured values, the
// part of it.
struct TSlot
{
    // Index into the card's Properties; -1 means that the card has no line for the property.
    int Line = -1;
    // Index of the part within a structured value such as ADR; -1 means the text of the whole
    // line.
    int Component = -1;
};

// Pairs a card line with a property where one simple line holds one property and its TYPE plays no
// part. The table is used in both directions, by AssignSlots for reading and by CardNameOfSlot for
// new lines.
struct TSingle
{
    const char* CardName;
    const char* Property;
};

// clang-format off
const TSingle Singles[] = {
    {"TITLE", "JobTitle"}, {"ROLE", "Profession"}, {"NICKNAME", "NickName"},
    {"X-EVOLUTION-SPOUSE", "Spouse"}, {"X-HOBBY", "Hobby"}, {"X-CHILDREN", "Children"},
    {"X-INITIALS", "Initials"}, {"X-FTP", "FTPSite"}};

// The number is the position of the part in the N line: "Smith;Ann;Mary;Dr.;" gives LastName at 0
// and Title at 3.
const std::pair<const char*, int> NameParts[] = {
    {"LastName", 0}, {"FirstName", 1}, {"MiddleName", 2}, {"Title", 3}};
// One more than the parts above: the fifth has no property here, but it is kept when another part
// changes.
constexpr int NameComponents = 5;

// Positions in the ADR line. The first two parts have no property and are left as they are.
const std::pair<const char*, int> AddressParts[] = {
    {"Street", 2}, {"City", 3}, {"State", 4}, {"PostalCode", 5}, {"Country", 6}};
constexpr int AddressComponents = 7;

// The TYPE a new line gets for each slot.
const QHash<QString, QString>& NewLineTypes()
{
    // A line written with one of these types must be led back to the same slot by AssignSlots, so
    // a change here has to match TelephoneSlots, AddressSlots and WebSlots. Addresses are listed
    // without their part, as the parts share one line. An empty text means that the line gets no
    // TYPE.
    static const QHash<QString, QString> types = {
        {"PrimaryTelephoneNumber", "PREF"},
        {"HomeTelephoneNumber", "HOME,VOICE"}, {"Home2TelephoneNumber", "HOME,VOICE"},
        {"CompanyMainTelephoneNumber", "X-EVOLUTION-COMPANY"},
        {"BusinessTelephoneNumber", "WORK,VOICE"}, {"Business2TelephoneNumber", "WORK,VOICE"},
        {"OtherTelephoneNumber", "VOICE"},
        {"AssistantTelephoneNumber", "X-EVOLUTION-ASSISTANT"},
        {"CallbackTelephoneNumber", "X-EVOLUTION-CALLBACK"},
        {"MobileTelephoneNumber", "CELL"}, {"CarTelephoneNumber", "CAR"},
        {"PagerNumber", "PAGER"}, {"HomeFaxNumber", "HOME,FAX"},
        {"BusinessFaxNumber", "WORK,FAX"}, {"OtherFaxNumber", "FAX"}, {"ISDNNumber", "ISDN"},
        {"Email1Address", "INTERNET"}, {"Email2Address", "INTERNET"},
        {"Email3Address", "INTERNET"},
        {"WebPage", ""}, {"BusinessHomePage", "WORK"}, {"PersonalHomePage", "HOME"},
        {"HomeAddress", "HOME"}, {"BusinessAddress", "WORK"}, {"MailingAddress", "OTHER"}};
    return types;
}
// clang-format on

// The slots a number may take, first those of its own kind (a second mobile
// is a mobile too), then those of no kind.
QStringList TelephoneSlots(const TVCardProperty& aLine)
{
    const QStringList types = aLine.Types();
    const auto has = [&](const char* aType) { return types.contains(QString(aType)); };
    static const QStringList businessVoice = {
        "BusinessTelephoneNumber", "Business2TelephoneNumber", "CompanyMainTelephoneNumber",
        "AssistantTelephoneNumber", "CallbackTelephoneNumber"};
    static const QStringList noKind = {"OtherTelephoneNumber", "ISDNNumber"};
    // Puts the line's own slot in front and the other business slots behind it in their usual
    // order. A callback number tries Callback, Business, Business2, CompanyMain, Assistant, then
    // Other and ISDN.
    const auto first = [](const QString& aSlot, const QStringList& aRest)
    {
        QStringList candidates{aSlot};
        for (const QString& slot : aRest)
            if (slot != aSlot)
                candidates << slot;
        return candidates + noKind;
    };
    // The order of these tests decides for lines with several types. The most specific ones come
    // first: "WORK,FAX" has to be seen as a fax before WORK makes it a voice number.
    if (has("X-EVOLUTION-ASSISTANT"))
        return first("AssistantTelephoneNumber", businessVoice);
    if (has("X-EVOLUTION-CALLBACK"))
        return first("CallbackTelephoneNumber", businessVoice);
    if (has("X-EVOLUTION-COMPANY"))
        return first("CompanyMainTelephoneNumber", businessVoice);
    if (has("FAX"))
    {
        // A fax stays a fax: it takes no slot of a voice line.
        if (has("WORK"))
            return {"BusinessFaxNumber", "OtherFaxNumber", "HomeFaxNumber"};
        if (has("HOME"))
            return {"HomeFaxNumber", "OtherFaxNumber", "BusinessFaxNumber"};
        return {"OtherFaxNumber", "HomeFaxNumber", "BusinessFaxNumber"};
    }
    if (has("PAGER"))
        return QStringList{"PagerNumber", "CarTelephoneNumber", "MobileTelephoneNumber"} + noKind;
    if (has("CAR"))
        return QStringList{"CarTelephoneNumber", "MobileTelephoneNumber", "PagerNumber"} + noKind;
    if (has("ISDN"))
        return {"ISDNNumber", "OtherTelephoneNumber"};
    // Tested before WORK and HOME, so a mobile marked "CELL,WORK" takes the mobile slot.
    if (has("CELL"))
        return QStringList{"MobileTelephoneNumber", "CarTelephoneNumber", "PagerNumber"} + noKind;
    if (has("WORK"))
        return businessVoice + noKind;
    if (has("HOME"))
        return QStringList{"HomeTelephoneNumber", "Home2TelephoneNumber",
                           "PrimaryTelephoneNumber"} +
               noKind;
    // PREF counts only when no kind matched above: "WORK,PREF" is a business number, while PREF
    // alone is the primary one.
    if (has("PREF"))
        return QStringList{"PrimaryTelephoneNumber", "HomeTelephoneNumber",
                           "Home2TelephoneNumber"} +
               noKind;
    // Also reached by lines with just VOICE or an unknown type.
    return noKind;
}

// There are two candidates per kind and no further fallback: a third address without a type is
// left out even if the business address is free.
QStringList AddressSlots(const TVCardProperty& aLine)
{
    if (aLine.HasType("WORK"))
        return {"BusinessAddress", "MailingAddress"};
    if (aLine.HasType("HOME"))
        return {"HomeAddress", "MailingAddress"};
    return {"MailingAddress", "HomeAddress"};
}

// WebPage is the second choice for typed pages, so a second WORK page is still read there if no
// earlier page has taken it.
QStringList WebSlots(const TVCardProperty& aLine)
{
    if (aLine.HasType("WORK"))
        return {"BusinessHomePage", "WebPage"};
    if (aLine.HasType("HOME"))
        return {"PersonalHomePage", "WebPage"};
    return {"WebPage", "PersonalHomePage"};
}

struct TSlots
{
    // Keyed by property name; an address has one entry for each of its parts, such as
    // "HomeAddressCity", all with the same line.
    QHash<QString, TSlot> Places;
    // A list, unlike the other fields, because a card may spread its categories over several
    // lines.
    QList<int> Categories;
    int Birthday = -1;
    int Name = -1;
    int FormattedName = -1;
    // Numbers, e-mail addresses, addresses and web pages that found no slot.
    int LeftOutNumbers = 0;
    int LeftOutEmails = 0;
    int LeftOutAddresses = 0;
    int LeftOutWebPages = 0;
};

// First come, first served in card order: a line takes the first free slot among its candidates
// and is not moved later. The result depends on the order of the lines, so the writer must keep
// that order for the slots to stay put.
TSlots AssignSlots(const TVCard& aCard)
{
    TSlots places;
    const auto takeFirst = [&](const QStringList& aCandidates, int aLine, bool aAddress) -> bool
    {
        for (const QString& candidate : aCandidates)
        {
            // An address is taken as a whole, so its Street entry stands for all of its parts.
            const QString key = aAddress ? candidate + "Street" : candidate;
            if (places.Places.contains(key))
                continue;
            if (aAddress)
                for (const auto& [part, component] : AddressParts)
                    places.Places.insert(candidate + part, {aLine, component});
            else
                places.Places.insert(candidate, {aLine, -1});
            // The caller takes false as "no slot was free" and may count the line as left out.
            return true;
        }
        return false;
    };
    // A line with nothing in it fills nothing and is no loss.
    const auto empty = [](const TVCardProperty& aLine)
    { return aLine.Components().join(QString()).trimmed().isEmpty(); };
    // Of N, FN, ORG and BDAY the first line counts; a repeated one matches no branch and is
    // ignored. In the counting branches takeFirst runs before the test for emptiness, so a blank
    // line still takes a slot, which lets a later write fill it, but it is not counted if there is
    // none.
    for (int i = 0; i < aCard.Properties.size(); ++i)
    {
        const TVCardProperty& line = aCard.Properties[i];
        const QString& name = line.Name;
        if (name == "N" && places.Name < 0)
        {
            places.Name = i;
            for (const auto& [property, component] : NameParts)
                places.Places.insert(property, {i, component});
        }
        else if (name == "FN" && places.FormattedName < 0)
            places.FormattedName = i;
        else if (name == "ORG" && !places.Places.contains("CompanyName"))
            places.Places.insert("CompanyName", {i, 0});
        else if (name == "CATEGORIES")
            places.Categories << i;
        else if (name == "BDAY" && places.Birthday < 0)
            places.Birthday = i;
        else if (name == "TEL")
            places.LeftOutNumbers += !takeFirst(TelephoneSlots(line), i, false) && !empty(line);
        else if (name == "EMAIL")
            places.LeftOutEmails +=
                !takeFirst({"Email1Address", "Email2Address", "Email3Address"}, i, false) &&
                !empty(line);
        else if (name == "ADR")
            places.LeftOutAddresses += !takeFirst(AddressSlots(line), i, true) && !empty(line);
        else if (name == "URL")
            places.LeftOutWebPages += !takeFirst(WebSlots(line), i, false) && !empty(line);
        else
            for (const TSingle& single : Singles)
                if (name == single.CardName)
                    takeFirst({single.Property}, i, false);
    }
    return places;
}

QString LineText(const TVCardProperty& aLine)
{
    QString text = aLine.Text();
    // A version 4.0 number is often a URI: its extension is written as a
    // person writes it, its other parameters are no part of the number.
    if (aLine.Name == "TEL" && text.startsWith("tel:", Qt::CaseInsensitive))
    {
        // "tel:+1-555-0100;ext=12;phone-context=x" becomes "+1-555-0100 ext. 12". The first piece
        // is the number itself; an "ext=" with nothing behind it is skipped.
        const QStringList parts = text.mid(4).split(';');
        text = parts.first();
        for (const QString& part : parts.mid(1))
            if (part.startsWith("ext=", Qt::CaseInsensitive) && part.size() > 4)
                text += " ext. " + part.mid(4);
    }
    return text;
}

QString SlotText(const TVCard& aCard, const TSlot& aSlot)
{
    const TVCardProperty& line = aCard.Properties[aSlot.Line];
    // value() gives an empty text for a part beyond the end, so a short line such as "N:Li" can be
    // read for all name parts.
    return aSlot.Component < 0 ? LineText(line) : line.Components().value(aSlot.Component);
}

QStringList CategoryNames(const TVCard& aCard, const QList<int>& aLines)
{
    QStringList names;
    // The raw value is split before it is unescaped, so the escaped comma in "Arts\, crafts" stays
    // inside one category. Blank names are dropped.
    for (const int line : aLines)
        for (const QString& part : TVCard::SplitEscaped(aCard.Properties[line].Value, ','))
            if (const QString name = TVCard::Unescape(part).trimmed(); !name.isEmpty())
                names << name;
    return names;
}

// The name a person is shown under when FN was never set apart: the name
// parts, else the company, the nickname or the first e-mail address.
QString ComposedName(const QVariantMap& aTexts)
{
    // Blank parts are skipped, so a missing middle name leaves no double space.
    // WriteContactProperties compares this text with FN, so a change to its form would make
    // existing shown names look set apart.
    QStringList parts;
    for (const char* name : {"FirstName", "MiddleName", "LastName"})
        if (const QString part = aTexts.value(name).toString().trimmed(); !part.isEmpty())
            parts << part;
    if (!parts.isEmpty())
        return parts.join(' ');
    for (const char* name : {"CompanyName", "NickName", "Email1Address"})
        if (const QString text = aTexts.value(name).toString().trimmed(); !text.isEmpty())
            return text;
    return QString();
}

// A formatted name split as the desktop's address book splits it: "last,
// first middle", else the first word, the middle words and the last word.
void SplitFormattedName(const QString& aName, QVariantMap& aTexts)
{
    // "Smith, Ann Mary" and "Ann Mary Smith" both give Smith, Ann and Mary. simplified() reduces
    // runs of blanks first, so no empty words arise between the parts.
    QString name = aName.simplified();
    QString last;
    if (const qsizetype comma = name.indexOf(','); comma >= 0)
    {
        last = name.left(comma).trimmed();
        name = name.mid(comma + 1).trimmed();
    }
    QStringList words = name.split(' ', Qt::SkipEmptyParts);
    // A single word stays the first name, since the last word is taken only if another remains.
    // This also serves a name with nothing in front of its comma.
    if (last.isEmpty() && words.size() > 1)
        last = words.takeLast();
    aTexts.insert("LastName", last);
    aTexts.insert("FirstName", words.isEmpty() ? QString() : words.takeFirst());
    aTexts.insert("MiddleName", words.join(' '));
}

// Reports a date without a year, such as "--0506", through aNoYear, so the caller can tell it from
// text that is no date. Both return an invalid QDate.
QDate ParseDate(const QString& aText, bool& aNoYear)
{
    aNoYear = aText.startsWith("--");
    if (aNoYear)
        return QDate();
    // Without hyphens "1970-05-06" and "19700506" are the same eight digits; what follows them is
    // ignored.
    const QString digits = QString(aText).remove('-');
    return QDate::fromString(digits.left(8), "yyyyMMdd");
}

QTime ParseTime(QString aText)
{
    // Drop a zone: the birthday is a day, shown as the card gives it.
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d(:?\\d\\d)?)$"));
    aText.remove(zone);
    aText.remove(':');
    // "07:08:09" is read as 070809 and "07:08" falls to the second form as 0708. Fractions of a
    // second are cut off. If neither form fits, the result is invalid and the caller raises the
    // error.
    const QTime time = QTime::fromString(aText.left(6), "hhmmss");
    return time.isValid() ? time : QTime::fromString(aText.left(4), "hhmm");
}

TVCardProperty NewLine(const QString& aName, const QString& aTypes)
{
    TVCardProperty line;
    line.Name = aName;
    if (!aTypes.isEmpty())
        line.Params << qMakePair(QString("TYPE"), aTypes);
    return line;
}

// The line name for a property that has no line yet. The ending "Number" catches names without
// "Telephone", such as PagerNumber or HomeFaxNumber. A new text property must be covered by these
// rules or by Singles, or its line would get an empty name.
QString CardNameOfSlot(const QString& aProperty)
{
    if (aProperty.contains("Telephone") || aProperty.endsWith("Number"))
        return "TEL";
    if (aProperty.startsWith("Email"))
        return "EMAIL";
    if (aProperty.endsWith("Page"))
        return "URL";
    for (const TSingle& single : Singles)
        if (aProperty == single.Property)
            return single.CardName;
    return QString();
}
} // namespace

// Any one of the three marks makes the card a group or list; a card without them is a contact.
bool IsContactCard(const TVCard& aCard)
{
    return aCard.Text("KIND").compare("group", Qt::CaseInsensitive) != 0 &&
           aCard.Text("X-ADDRESSBOOKSERVER-KIND").compare("group", Qt::CaseInsensitive) != 0 &&
           aCard.Text("X-EVOLUTION-LIST").compare("TRUE", Qt::CaseInsensitive) != 0;
}

QVariantMap ReadContactTexts(const TVCard& aCard)
{
    const TSlots places = AssignSlots(aCard);
    QVariantMap texts;
    // Every text property gets an entry, empty if the card has no place for it, so callers can
    // compare maps without looking for missing keys.
    for (const QString& name : ContactItemTextProperties())
        texts.insert(name, places.Places.contains(name) ? SlotText(aCard, places.Places[name])
                                                        : QString());
    // Replaces the empty entry from the loop, because AssignSlots keeps the category lines outside
    // Places. "Family,Friends" on one line and "Work" on another give "Family; Friends; Work".
    texts.insert("Categories", CategoryNames(aCard, places.Categories).join("; "));
    // A card named only by its formatted name (no N, or an empty one) is
    // that person, unless the name is only the company, nickname or mail
    // address the card is shown under.
    const QString formatted = aCard.Text("FN").trimmed();
    // Just the three name parts are passed, so ComposedName cannot fall back to the company or
    // mail address and hide that the name is missing.
    const bool nameless = ComposedName({{"FirstName", texts.value("FirstName")},
                                        {"MiddleName", texts.value("MiddleName")},
                                        {"LastName", texts.value("LastName")}})
                              .isEmpty();
    // With no name parts, ComposedName(texts) is the company, nickname or first mail address. FN
    // "Acme" beside ORG "Acme" is therefore not split into a person's name, while FN "Ann Smith"
    // gives first and last name.
    if (nameless && !formatted.isEmpty() &&
        formatted.compare(ComposedName(texts), Qt::CaseInsensitive) != 0)
        SplitFormattedName(formatted, texts);
    return texts;
}

QString ContactLeftOut(const TVCard& aCard)
{
    const TSlots places = AssignSlots(aCard);
    QStringList parts;
    const std::tuple<int, const char*, const char*> counts[] = {
        {places.LeftOutNumbers, "number", "numbers"},
        {places.LeftOutEmails, "e-mail address", "e-mail addresses"},
        {places.LeftOutAddresses, "address", "addresses"},
        {places.LeftOutWebPages, "web page", "web pages"}};
    // Kinds with nothing left out are skipped, so a card that fits gives an empty text.
    for (const auto& [count, one, many] : counts)
        if (count > 0)
            parts << QString::number(count) + ' ' + (count == 1 ? one : many);
    return parts.join(", ");
}

// Gives MailNoDate() for a missing or blank line, free text or a date without a year, and throws
// EMailClientError for text that should be a date but cannot be read. Callers have to be ready for
// the exception.
QDateTime ReadContactBirthday(const TVCard& aCard)
{
    const int line = aCard.IndexOf("BDAY");
    if (line < 0)
        return MailNoDate();
    const TVCardProperty& birthday = aCard.Properties[line];
    const QString text = birthday.Text().trimmed();
    if (text.isEmpty() || birthday.Param("VALUE").compare("text", Qt::CaseInsensitive) == 0)
        return MailNoDate();
    // The "T" parts day and time. Without it the time is midnight, which WriteContactProperties in
    // turn writes as a plain day.
    const qsizetype t = text.indexOf('T', 0, Qt::CaseInsensitive);
    bool noYear = false;
    const QDate date = ParseDate(t < 0 ? text : text.left(t), noYear);
    // A year the card marks as standing for none ("1604-08-17" with
    // X-APPLE-OMIT-YEAR=1604) is none.
    const QString omitted = birthday.Param("X-APPLE-OMIT-YEAR").trimmed();
    // Both the mark and a valid date of the same year are needed; a mark naming another year has
    // no effect.
    if (noYear || (!omitted.isEmpty() && date.isValid() && omitted.toInt() == date.year()))
        return MailNoDate();
    const QTime time = t < 0 ? QTime(0, 0) : ParseTime(text.mid(t + 1));
    // An unreadable time is an error as well, instead of being passed off as midnight.
    if (!date.isValid() || !time.isValid())
        throw EMailClientError(QString("The birthday \"%1\" is no date").arg(text));
    return QDateTime(date, time);
}

// Applies the given changes and leaves other properties alone; an empty value removes. The steps
// depend on their order: existing lines are edited by the indices in places, removals and new
// lines are only collected, and both are carried out once the indices are no longer needed. FN, N
// and UID come last because they are put in front and shift the rest.
void WriteContactProperties(TVCard& aCard, const QVariantMap& aChanges)
{
    const TSlots places = AssignSlots(aCard);
    // Must be taken before the first edit: the comparison with FN at the end needs the name as it
    // was.
    const QString oldName = ComposedName(ReadContactTexts(aCard));
    // A set because a line may be marked twice, by its property and by the check for blank
    // addresses, but must be removed once. Its order also serves the removal from the back.
    std::set<int> dropped;
    // New lines by the slot (or address) they fill, appended in property order.
    std::map<QString, TVCardProperty> added;
    // The map sorts by key and would put Home2TelephoneNumber before HomeTelephoneNumber; this
    // list keeps the order in which the lines were made.
    QStringList addedOrder;
    const auto newLine = [&](const QString& aKey, const QString& aName,
                             const QString& aTypes) -> TVCardProperty&
    {
        // Properties that share a line share a key: HomeAddressStreet makes the line "HomeAddress"
        // and HomeAddressCity gets the same one back. References into a std::map stay valid when
        // more entries are added.
        if (!added.count(aKey))
        {
            added.emplace(aKey, NewLine(aName, aTypes));
            addedOrder << aKey;
        }
        return added.at(aKey);
    };
    const auto setComponent =
        [](TVCardProperty& aLine, int aComponent, int aCount, const QString& aText)
    {
        QStringList components = aLine.Components();
        // Short lines are filled up to the usual number of parts; a longer line keeps its extra
        // ones.
        while (components.size() < std::max(aCount, aComponent + 1))
            components << QString();
        components[aComponent] = aText;
        aLine.SetComponents(components);
    };

    for (const QString& name : ContactItemTextProperties())
    {
        if (!aChanges.contains(name))
            continue;
        const QString text = aChanges.value(name).toString();
        if (name == "Categories")
        {
            QStringList names;
            for (const QString& part : text.split(';'))
                if (!part.trimmed().isEmpty())
                    names << TVCard::Escape(part.trimmed());
            // All names go to the first category line, so the further ones are dropped, or their
            // names would come back on the next read. With no names left the first goes too.
            for (int i = 0; i < places.Categories.size(); ++i)
                if (i > 0 || names.isEmpty())
                    dropped.insert(places.Categories[i]);
            if (names.isEmpty())
                continue;
            TVCardProperty& line = places.Categories.isEmpty()
                                       ? newLine(name, "CATEGORIES", QString())
                                       : aCard.Properties[places.Categories.first()];
            // Set directly, since the names are escaped already and SetText would also escape the
            // commas between them.
            line.Value = names.join(',');
            continue;
        }
        // For a property without a place this is a default TSlot, whose Line is -1.
        const TSlot slot = places.Places.value(name);
        // Name parts must match exactly, otherwise "JobTitle" would be taken for the name's
        // "Title". Address parts are endings, as the same part occurs in three addresses.
        const auto namePart = std::find_if(std::begin(NameParts), std::end(NameParts),
                                           [&](const auto& aPart) { return name == aPart.first; });
        const auto addressPart =
            std::find_if(std::begin(AddressParts), std::end(AddressParts),
                         [&](const auto& aPart) { return name.endsWith(aPart.first); });
        if (namePart != std::end(NameParts))
        {
            TVCardProperty& line =
                slot.Line < 0 ? newLine("N", "N", QString()) : aCard.Properties[slot.Line];
            setComponent(line, namePart->second, NameComponents, text);
        }
        else if (name == "CompanyName")
        {
            // Clearing a company that is not there must not create an empty ORG line.
            if (slot.Line < 0 && text.isEmpty())
                continue;
            TVCardProperty& line =
                slot.Line < 0 ? newLine("ORG", "ORG", QString()) : aCard.Properties[slot.Line];
            // Just the first part is the company; further parts stay, so "Acme;Sales" becomes
            // "Apex;Sales".
            setComponent(line, 0, 1, text);
        }
        else if (name.contains("Address") && !name.startsWith("Email") &&
                 addressPart != std::end(AddressParts))
        {
            // "HomeAddressStreet" without "Street" is "HomeAddress", the key in both NewLineTypes
            // and the new lines.
            const QString address = name.left(name.size() - qstrlen(addressPart->first));
            if (slot.Line < 0 && text.isEmpty())
                continue;
            TVCardProperty& line = slot.Line < 0
                                       ? newLine(address, "ADR", NewLineTypes().value(address))
                                       : aCard.Properties[slot.Line];
            setComponent(line, addressPart->second, AddressComponents, text);
        }
        else if (slot.Line >= 0)
        {
            TVCardProperty& line = aCard.Properties[slot.Line];
            if (text.isEmpty())
                dropped.insert(slot.Line);
            else
            {
                // The new value is plain text, so a VALUE=uri left from a "tel:" number would no
                // longer describe it. The other parameters, TYPE among them, stay and keep the
                // line in its slot.
                line.RemoveParam("VALUE");
                line.SetText(text);
            }
        }
        else if (!text.isEmpty())
            newLine(name, CardNameOfSlot(name), NewLineTypes().value(name)).SetText(text);
    }

    if (aChanges.contains("Birthday"))
    {
        const QDateTime birthday = aChanges.value("Birthday").toDateTime();
        // An invalid date and MailNoDate() both mean that there is no birthday.
        if (!birthday.isValid() || birthday == MailNoDate())
        {
            if (places.Birthday >= 0)
                dropped.insert(places.Birthday);
        }
        else
        {
            TVCardProperty& line = places.Birthday < 0 ? newLine("Birthday", "BDAY", QString())
                                                       : aCard.Properties[places.Birthday];
            // Old parameters could change how the new date is read: VALUE=text would hide it, and
            // a mark for an omitted year would cancel a date of that year.
            line.Params.clear();
            line.Value = birthday.time() == QTime(0, 0) ? birthday.date().toString("yyyy-MM-dd")
                                                        : birthday.toString("yyyy-MM-ddThh:mm:ss");
        }
    }

    // An address or company left with no part at all has no line.
    for (int i = 0; i < aCard.Properties.size(); ++i)
    {
        // Looks at the lines already on the card, so an ADR or ORG line that was blank before goes
        // as well, whatever was changed.
        const TVCardProperty& line = aCard.Properties[i];
        if ((line.Name == "ADR" || line.Name == "ORG") &&
            line.Components().join(QString()).trimmed().isEmpty())
            dropped.insert(i);
    }
    // From the highest index down, so that a removal does not shift the lines still to go: of 2
    // and 5, 5 is removed first.
    for (auto line = dropped.rbegin(); line != dropped.rend(); ++line)
        aCard.Properties.removeAt(*line);
    for (const QString& key : addedOrder)
        aCard.Properties << added.at(key);

    // N and FN lead the card; FN follows the name unless it was set apart.
    const QString newName = ComposedName(ReadContactTexts(aCard));
    // A card without a name still gets an N line with empty parts.
    if (aCard.IndexOf("N") < 0)
    {
        TVCardProperty name = NewLine("N", QString());
        name.SetComponents(QStringList(NameComponents, QString()));
        aCard.Properties.prepend(name);
    }
    // Looked up after N was put in front, which moved the lines by one. FN follows if it is blank
    // or equals the old composed name: "Ann Smith" becomes "Ann Jones" with the new last name, but
    // "Dr. Ann J." stays.
    const int formatted = aCard.IndexOf("FN");
    if (formatted < 0)
    {
        TVCardProperty line = NewLine("FN", QString());
        line.SetText(newName);
        aCard.Properties.prepend(line);
    }
    else if (aCard.Properties[formatted].Text().trimmed().isEmpty() ||
             aCard.Properties[formatted].Text() == oldName)
        aCard.Properties[formatted].SetText(newName);

    if (aChanges.contains(ContactUidProperty))
    {
        const QString uid = aChanges.value(ContactUidProperty).toString().trimmed();
        // Removes every UID line before adding the new one, so the card ends up with one at most;
        // an empty mark leaves it with none. As this step runs last, the UID stands before FN and
        // N.
        aCard.Properties.removeIf([](const TVCardProperty& aLine) { return aLine.Name == "UID"; });
        if (!uid.isEmpty())
        {
            TVCardProperty line = NewLine("UID", QString());
            line.SetText(uid);
            aCard.Properties.prepend(line);
        }
    }
}

// The name to sort the contact under: a filing name set on the card wins, then "last, first" from
// N, then FN, then the company. Empty if the card has none of them.
QString ContactFileAs(const TVCard& aCard)
{
    if (const QString fileAs = aCard.Text("X-EVOLUTION-FILE-AS").trimmed(); !fileAs.isEmpty())
        return fileAs;
    const int line = aCard.IndexOf("N");
    if (line >= 0)
    {
        const QStringList name = aCard.Properties[line].Components();
        QStringList parts;
        // A missing part leaves no stray comma: "Smith" and "Ann" give "Smith, Ann", a first name
        // alone gives "Ann".
        for (const QString& part : {name.value(0), name.value(1)})
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        if (!parts.isEmpty())
            return parts.join(", ");
    }
    if (const QString formatted = aCard.Text("FN").trimmed(); !formatted.isEmpty())
        return formatted;
    const int company = aCard.IndexOf("ORG");
    return company < 0 ? QString() : aCard.Properties[company].Components().value(0);
}
