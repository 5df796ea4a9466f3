#pragma once

#include "TVCard.h"

#include <QDateTime>
#include <QVariantMap>

// Where a contact item's named properties (ContactItemTextProperties() and
// "Birthday") live in a vCard, the same for the system address book and the
// vCard folder, and as the desktop's address book reads them: the name parts
// in N, CompanyName in ORG, JobTitle in TITLE, Profession in ROLE, Spouse in
// X-EVOLUTION-SPOUSE; Hobby, Children, Initials and FTPSite, which vCard has
// no property for, in X-HOBBY, X-CHILDREN, X-INITIALS and X-FTP.
//
// Numbers, e-mail addresses, addresses and web pages fill their slots in card
// order by their TYPE, first the free slots of their own kind, then those of
// no kind (the first TEL of type HOME is HomeTelephoneNumber, the second
// Home2TelephoneNumber, a third PrimaryTelephoneNumber, a fourth the free
// OtherTelephoneNumber; a second CELL is CarTelephoneNumber; the first
// three EMAIL lines are Email1Address to Email3Address). A property
// written keeps the line it came from with its parameters; a new one gets a
// line of its own; an emptied one loses its line. Lines that fill no slot are
// kept as they are.

// False for a card that stands for a group or list rather than a person.
bool IsContactCard(const TVCard& aCard);

// Every text property of ContactItemTextProperties(), empty when the card has none.
QVariantMap ReadContactTexts(const TVCard& aCard);

// What of the card has no place among the properties: "2 numbers, 1
// e-mail address"; empty when everything found one.
QString ContactLeftOut(const TVCard& aCard);

// The birthday at midnight, or at its time of day when the card gives one;
// MailNoDate() when the card has none or gives no year (none, or one it
// marks as omitted). Raises
// EMailClientError when the card's birthday is no date.
QDateTime ReadContactBirthday(const TVCard& aCard);

// Writes the changed properties into aCard: texts by name, "Birthday" as a
// date-time (MailNoDate() removes it). The formatted name FN follows the name
// parts unless it was set apart from them; N and FN are always present after.
void WriteContactProperties(TVCard& aCard, const QVariantMap& aChanges);

// The name a card is filed under: X-EVOLUTION-FILE-AS, else "last, first",
// else FN, else the company.
QString ContactFileAs(const TVCard& aCard);
