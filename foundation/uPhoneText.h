#pragma once

#include <QString>

// Phone numbers as one text: the full number shown and exported, and the
// local part of a number that comes in with its prefixes.

// "+<country> (<area>) <number>"; both blanks are written also when a part
// is empty, so three empty parts give two blanks.
QString FormatFullPhoneNumber(const QString& Number, const QString& CountryCode,
                              const QString& AreaCode);

// The number without a leading "+<digits>" part and without the first
// "(<digits>)" part, trimmed: "+49 (30) 4567 890" gives "4567 890".
QString StripCountryAndAreaCode(const QString& Number);

// The steps of StripCountryAndAreaCode.
// A plus sign and at least one digit at the very start.
bool HasCountryPrefix(const QString& S);
// Digits in parentheses anywhere.
bool HasAreaCode(const QString& S);
// Deletes from the first "+" through the first blank (only the "+" when
// there is no blank, nothing when the blank comes first); trimmed on the left.
QString RemoveCountryPrefix(const QString& S);
// The same with "(" and ")".
QString RemoveAreaCode(const QString& S);
