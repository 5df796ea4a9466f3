/*
 * Supplies two fixed values for code that handles contact items: the list of text property names
 * and the date that stands for no birthday.
 */
#include "uMailAutomation.h"

// The list is built on the first call and the same object is returned from then on, so callers may
// keep the reference.
const QStringList& ContactItemTextProperties()
{
    // clang-format off
    static const QStringList names = {
        "LastName", "FirstName", "NickName", "CompanyName", "Categories",
        "Initials", "MiddleName", "Children", "Spouse", "Title", "Hobby", "FTPSite",
        "JobTitle", "Profession",
        "PrimaryTelephoneNumber", "HomeTelephoneNumber", "Home2TelephoneNumber",
        "CompanyMainTelephoneNumber", "BusinessTelephoneNumber", "Business2TelephoneNumber",
        "OtherTelephoneNumber", "AssistantTelephoneNumber", "CallbackTelephoneNumber",
        "MobileTelephoneNumber", "CarTelephoneNumber", "PagerNumber",
        "HomeFaxNumber", "BusinessFaxNumber", "OtherFaxNumber", "ISDNNumber",
        "Email1Address", "Email2Address", "Email3Address",
        "MailingAddressCity", "MailingAddressCountry", "MailingAddressPostalCode",
        "MailingAddressState", "MailingAddressStreet",
        "BusinessAddressCity", "BusinessAddressCountry", "BusinessAddressPostalCode",
        "BusinessAddressState", "BusinessAddressStreet",
        "HomeAddressCity", "HomeAddressCountry", "HomeAddressPostalCode",
        "HomeAddressState", "HomeAddressStreet",
        "WebPage", "BusinessHomePage", "PersonalHomePage"};
    // clang-format on
    return names;
}

QDateTime MailNoDate()
{
    // An ordinary valid date in local time, so isNull() and isValid() do not reveal it; compare
    // with this function's result instead.
    return QDateTime(QDate(4501, 1, 1), QTime(0, 0));
}
