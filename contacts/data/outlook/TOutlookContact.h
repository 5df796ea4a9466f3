#pragma once

#include <QDateTime>
#include <QString>
#include <array>

// The text fields of a mail-client contact, in the record's own order.
enum TOutlookField
{
    ofID,
    ofLastName,
    ofFirstName,
    ofNickName,
    ofCompanyName,
    ofCategories,
    ofInitials,
    ofMiddleName,
    ofChildren,
    ofSpouse,
    ofTitle,
    ofHobby,
    ofFTPSite,
    ofJobTitle,
    ofProfession,
    ofPrimaryTelephoneNumber,
    ofHomeTelephoneNumber,
    ofHome2TelephoneNumber,
    ofCompanyMainTelephoneNumber,
    ofBusinessTelephoneNumber,
    ofBusiness2TelephoneNumber,
    ofOtherTelephoneNumber,
    ofAssistantTelephoneNumber,
    ofCallbackTelephoneNumber,
    ofMobileTelephoneNumber,
    ofCarTelephoneNumber,
    ofPagerNumber,
    ofHomeFaxNumber,
    ofBusinessFaxNumber,
    ofOtherFaxNumber,
    ofISDNNumber,
    ofEmail1Address,
    ofEmail2Address,
    ofEmail3Address,
    ofMailingAddressCity,
    ofMailingAddressCountry,
    ofMailingAddressPostalCode,
    ofMailingAddressState,
    ofMailingAddressStreet,
    ofBusinessAddressCity,
    ofBusinessAddressCountry,
    ofBusinessAddressPostalCode,
    ofBusinessAddressState,
    ofBusinessAddressStreet,
    ofHomeAddressCity,
    ofHomeAddressCountry,
    ofHomeAddressPostalCode,
    ofHomeAddressState,
    ofHomeAddressStreet,
    ofWebPage,
    ofBusinessHomePage,
    ofPersonalHomePage,
    OutlookFieldCount
};

// One contact of the mail client as a flat record of texts and a birthday.
// Every text but ID carries the contact-item property of the same name; ID
// carries the item's "UID", the mark of where the contact came from. The record knows nothing of
// the contacts database: the import and the export decide what the texts mean.
class TOutlookContact
{
public:
    // Every text empty, the birthday the current date and time.
    TOutlookContact();

    const QString& ID() const { return FTexts[ofID]; }
    const QString& LastName() const { return FTexts[ofLastName]; }
    const QString& FirstName() const { return FTexts[ofFirstName]; }
    const QString& NickName() const { return FTexts[ofNickName]; }
    const QString& CompanyName() const { return FTexts[ofCompanyName]; }
    const QString& Categories() const { return FTexts[ofCategories]; }
    const QString& Initials() const { return FTexts[ofInitials]; }
    const QString& MiddleName() const { return FTexts[ofMiddleName]; }
    const QString& Children() const { return FTexts[ofChildren]; }
    const QString& Spouse() const { return FTexts[ofSpouse]; }
    const QString& Title() const { return FTexts[ofTitle]; }
    const QString& Hobby() const { return FTexts[ofHobby]; }
    const QString& FTPSite() const { return FTexts[ofFTPSite]; }
    const QString& JobTitle() const { return FTexts[ofJobTitle]; }
    const QString& Profession() const { return FTexts[ofProfession]; }
    const QString& PrimaryTelephoneNumber() const { return FTexts[ofPrimaryTelephoneNumber]; }
    const QString& HomeTelephoneNumber() const { return FTexts[ofHomeTelephoneNumber]; }
    const QString& Home2TelephoneNumber() const { return FTexts[ofHome2TelephoneNumber]; }
    const QString& CompanyMainTelephoneNumber() const
    {
        return FTexts[ofCompanyMainTelephoneNumber];
    }
    const QString& BusinessTelephoneNumber() const { return FTexts[ofBusinessTelephoneNumber]; }
    const QString& Business2TelephoneNumber() const { return FTexts[ofBusiness2TelephoneNumber]; }
    const QString& OtherTelephoneNumber() const { return FTexts[ofOtherTelephoneNumber]; }
    const QString& AssistantTelephoneNumber() const { return FTexts[ofAssistantTelephoneNumber]; }
    const QString& CallbackTelephoneNumber() const { return FTexts[ofCallbackTelephoneNumber]; }
    const QString& MobileTelephoneNumber() const { return FTexts[ofMobileTelephoneNumber]; }
    const QString& CarTelephoneNumber() const { return FTexts[ofCarTelephoneNumber]; }
    const QString& PagerNumber() const { return FTexts[ofPagerNumber]; }
    const QString& HomeFaxNumber() const { return FTexts[ofHomeFaxNumber]; }
    const QString& BusinessFaxNumber() const { return FTexts[ofBusinessFaxNumber]; }
    const QString& OtherFaxNumber() const { return FTexts[ofOtherFaxNumber]; }
    const QString& ISDNNumber() const { return FTexts[ofISDNNumber]; }
    const QString& Email1Address() const { return FTexts[ofEmail1Address]; }
    const QString& Email2Address() const { return FTexts[ofEmail2Address]; }
    const QString& Email3Address() const { return FTexts[ofEmail3Address]; }
    const QString& MailingAddressCity() const { return FTexts[ofMailingAddressCity]; }
    const QString& MailingAddressCountry() const { return FTexts[ofMailingAddressCountry]; }
    const QString& MailingAddressPostalCode() const { return FTexts[ofMailingAddressPostalCode]; }
    const QString& MailingAddressState() const { return FTexts[ofMailingAddressState]; }
    const QString& MailingAddressStreet() const { return FTexts[ofMailingAddressStreet]; }
    const QString& BusinessAddressCity() const { return FTexts[ofBusinessAddressCity]; }
    const QString& BusinessAddressCountry() const { return FTexts[ofBusinessAddressCountry]; }
    const QString& BusinessAddressPostalCode() const { return FTexts[ofBusinessAddressPostalCode]; }
    const QString& BusinessAddressState() const { return FTexts[ofBusinessAddressState]; }
    const QString& BusinessAddressStreet() const { return FTexts[ofBusinessAddressStreet]; }
    const QString& HomeAddressCity() const { return FTexts[ofHomeAddressCity]; }
    const QString& HomeAddressCountry() const { return FTexts[ofHomeAddressCountry]; }
    const QString& HomeAddressPostalCode() const { return FTexts[ofHomeAddressPostalCode]; }
    const QString& HomeAddressState() const { return FTexts[ofHomeAddressState]; }
    const QString& HomeAddressStreet() const { return FTexts[ofHomeAddressStreet]; }
    const QString& WebPage() const { return FTexts[ofWebPage]; }
    const QString& BusinessHomePage() const { return FTexts[ofBusinessHomePage]; }
    const QString& PersonalHomePage() const { return FTexts[ofPersonalHomePage]; }
    const QDateTime& Birthday() const { return FBirthday; }
    // What of the contact the mail client's item had no place for ("2
    // numbers"); no part of the line form.
    const QString& LeftOut() const { return FLeftOut; }
    void SetLeftOut(const QString& aValue) { FLeftOut = aValue; }

    // Access by field for the walks and for building records.
    const QString& Text(TOutlookField aField) const { return FTexts[aField]; }
    void SetText(TOutlookField aField, const QString& aValue) { FTexts[aField] = aValue; }
    void SetBirthday(const QDateTime& aValue) { FBirthday = aValue; }

    // The contact-item property a field carries (ID: "ID").
    static QString FieldName(TOutlookField aField);
    // Position of a field in the line form; the birthday is position 52.
    static int LinePosition(TOutlookField aField);
    static constexpr int BirthdayLinePosition = 52;

    // The record as one line: 53 items in line order, each in double quotes
    // with its double quotes and commas removed, joined by commas.
    QString ToString() const;
    // Fills the fields from one such line by position; missing items leave
    // their fields alone, an empty line changes nothing, a birthday that does
    // not parse becomes the current date and time.
    void FromString(const QString& aStr);

    // The birthday as the line form writes it: the user's short date with a
    // four-digit year, and when the time is not midnight a blank and the long
    // time; and back (an invalid date-time when the text does not parse).
    static QString DateTimeToText(const QDateTime& aValue);
    static QDateTime TextToDateTime(const QString& aText);

private:
    std::array<QString, OutlookFieldCount> FTexts;
    QDateTime FBirthday;
    QString FLeftOut;
};
