/*
 * Maps the fields of a mail-client contact to the contacts database and back, and converts the
 * texts between the two. The tables pair each source field with the kind or column its value is
 * stored under. For the way out, PhoneTargets lists property names in order of preference and
 * SetFirstEmpty writes into the first free one. The other helpers split, join or pick texts; they
 * keep no state between calls except two regular expressions compiled once.
 */
#include "uOutlookFieldMap.h"

#include "TdmABSData.h"
#include "uMailAutomation.h"

#include <QRegularExpression>

// The row count must equal the 16 in the header: extra rows do not compile, but missing ones would
// be filled with zeroed entries that read as private fixed-line numbers. A changed row needs a
// look at PhoneTargets too, or the number goes out under another property.
const std::array<TPhoneSource, 16> PhoneSources = {{
    {ofPrimaryTelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofHomeTelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofHome2TelephoneNumber, TItemKind::Private, TPhoneKind::Fix},
    {ofCompanyMainTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofBusinessTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofBusiness2TelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofOtherTelephoneNumber, TItemKind::Private, TPhoneKind::None},
    {ofAssistantTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofCallbackTelephoneNumber, TItemKind::Business, TPhoneKind::Fix},
    {ofMobileTelephoneNumber, TItemKind::Private, TPhoneKind::Mobile},
    {ofCarTelephoneNumber, TItemKind::Private, TPhoneKind::Mobile},
    {ofPagerNumber, TItemKind::Business, TPhoneKind::Mobile},
    {ofHomeFaxNumber, TItemKind::Private, TPhoneKind::Fax},
    {ofBusinessFaxNumber, TItemKind::Business, TPhoneKind::Fax},
    {ofOtherFaxNumber, TItemKind::Private, TPhoneKind::Fax},
    {ofISDNNumber, TItemKind::Business, TPhoneKind::None},
}};

// Only the business home page is stored as business; the other rows, all e-mail addresses
// included, are private.
const std::array<TNetSource, 7> NetSources = {{
    {ofBusinessHomePage, TNetKind::Website, TItemKind::Business},
    {ofPersonalHomePage, TNetKind::Website, TItemKind::Private},
    {ofWebPage, TNetKind::Website, TItemKind::Private},
    {ofEmail1Address, TNetKind::Email, TItemKind::Private},
    {ofEmail2Address, TNetKind::Email, TItemKind::Private},
    {ofEmail3Address, TNetKind::Email, TItemKind::Private},
    {ofFTPSite, TNetKind::FTP, TItemKind::Private},
}};

// The five fields stand in the order of TAddressSource's members: city, country, postal code,
// state, street. They share one type, so two swapped entries would still compile and silently mix
// up the address parts.
const std::array<TAddressSource, 3> AddressSources = {{
    {ofMailingAddressCity, ofMailingAddressCountry, ofMailingAddressPostalCode,
     ofMailingAddressState, ofMailingAddressStreet, TItemKind::Private},
    {ofBusinessAddressCity, ofBusinessAddressCountry, ofBusinessAddressPostalCode,
     ofBusinessAddressState, ofBusinessAddressStreet, TItemKind::Business},
    {ofHomeAddressCity, ofHomeAddressCountry, ofHomeAddressPostalCode, ofHomeAddressState,
     ofHomeAddressStreet, TItemKind::Private},
}};

const std::array<TPersonText, 8> PersonTexts = {{
    {"middlename", 20, ofMiddleName},
    {"initials", 5, ofInitials},
    {"spouse", 20, ofSpouse},
    {"title", 10, ofTitle},
    {"nickname", 10, ofNickName},
    {"job_title", 30, ofJobTitle},
    {"proffesion", 30, ofProfession},
    {"hobby", 10, ofHobby},
}};

// aPhoneType is compared with the ids aData gives, so it must come from the same database.
// SetFirstEmpty tries the returned names from left to right.
QStringList PhoneTargets(bool aBusiness, int aPhoneType, const TdmABSData& aData)
{
    if (aBusiness)
    {
        if (aPhoneType == aData.FixID())
            return {"BusinessTelephoneNumber",    "Business2TelephoneNumber",
                    "CompanyMainTelephoneNumber", "AssistantTelephoneNumber",
                    "CallbackTelephoneNumber",    "OtherTelephoneNumber"};
        if (aPhoneType == aData.MobileId())
            return {"PagerNumber", "CarTelephoneNumber"};
        if (aPhoneType == aData.FaxID())
            return {"BusinessFaxNumber", "OtherFaxNumber"};
        // Reached by a number without a phone type or with an unknown one. ISDN comes first
        // because PhoneSources reads the business number without a type from there.
        return {"ISDNNumber", "OtherTelephoneNumber"};
    }
    if (aPhoneType == aData.FixID())
        return {"HomeTelephoneNumber", "Home2TelephoneNumber", "PrimaryTelephoneNumber"};
    if (aPhoneType == aData.MobileId())
        return {"MobileTelephoneNumber", "CarTelephoneNumber", "PagerNumber"};
    if (aPhoneType == aData.FaxID())
        return {"HomeFaxNumber", "OtherFaxNumber"};
    // The private counterpart, in reverse order: PhoneSources stores the "other" number as private
    // without a type, so that property is tried first.
    return {"OtherTelephoneNumber", "ISDNNumber"};
}

void SplitExtension(const QString& aText, QString& aNumber, QString& aExtension)
{
    // The match is tied to the end of the text, so an "x12" in the middle is left alone. A bare x
    // counts only after a blank or directly after a digit, which keeps words that merely contain
    // an x from being cut.
    static const QRegularExpression extension(
        QStringLiteral("\\s*(?:;\\s*ext\\s*=|,?\\s*\\b(?:ext|extension)\\b\\.?|\\s+x\\.?|(?<=\\d)x)"
                       "\\s*(\\d+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(aText);
    // The match includes the separator, so the number ends before it: "555 1234x12" gives "555
    // 1234" and "12". A text that is only "ext 12" leaves the number empty.
    aNumber = match.hasMatch() ? aText.left(match.capturedStart()).trimmed() : aText.trimmed();
    aExtension = match.hasMatch() ? match.captured(1) : QString();
}

void SplitStreetNumber(const QString& aText, QString& aStreet, QString& aNumber)
{
    // After this no word is empty, which the call to front() below relies on.
    QStringList words = aText.simplified().split(' ', Qt::SkipEmptyParts);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    aNumber.clear();
    // At least two words are required, so a lone "12" stays the street instead of leaving it
    // empty. The last word wins when both ends qualify: "12 Elm 5a" becomes street "12 Elm" and
    // number "5a".
    if (words.size() > 1 && words.last().contains(digit))
        aNumber = words.takeLast();
    else if (words.size() > 1 && words.first().front().isDigit())
        aNumber = words.takeFirst();
    aStreet = words.join(' ');
}

QString JoinNonEmpty(const QStringList& aParts)
{
    QStringList parts;
    // Parts of blanks only count as empty, and the others lose their outer blanks: " Elm ", "" and
    // "5a" give "Elm 5a".
    for (const QString& part : aParts)
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(' ');
}

bool PropertyEmpty(TMailItem* aItem, const QString& aName)
{
    // Nothing is trimmed here, so a property holding only blanks counts as filled, unlike in
    // JoinNonEmpty.
    return aItem->GetProperty(aName).toString().isEmpty();
}

bool SetFirstEmpty(TMailItem* aItem, const QStringList& aNames, const QString& aValue)
{
    // The item is asked anew on each call, so values written earlier count as filled. Two private
    // fixed-line numbers on an empty contact thus land in HomeTelephoneNumber and
    // Home2TelephoneNumber. On false nothing was written.
    for (const QString& name : aNames)
        if (PropertyEmpty(aItem, name))
        {
            aItem->SetProperty(name, aValue);
            return true;
        }
    return false;
}

QString PersonName(const std::function<QString(TOutlookField)>& aText)
{
    if (const QString first = aText(ofFirstName); !first.isEmpty())
        return first;
    // The order is the preference. The suffix marks names made from a text that is not the
    // person's own name: profession "Baker" gives "Baker_man".
    const std::pair<TOutlookField, const char*> sources[] = {
        {ofLastName, ""},     {ofNickName, ""},       {ofMiddleName, ""},
        {ofInitials, ""},     {ofCompanyName, ""},    {ofSpouse, "s_Spouse"},
        {ofJobTitle, "_man"}, {ofProfession, "_man"}, {ofHobby, "_man"}};
    for (const auto& [field, suffix] : sources)
        if (const QString text = aText(field); !text.isEmpty())
            return text + QString::fromLatin1(suffix);
    return QStringLiteral("Unknown");
}

bool IsBirthday(const QDateTime& aBirthday)
{
    // Only the dates are compared, so a time of day in either value does not matter.
    return aBirthday.isValid() && aBirthday.date() != MailNoDate().date();
}
