#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// One row of the countries table.
struct TCountryRecord
{
    QString Name;
    QString PhoneCode;    // international calling code without "+"
    QString ShortCode;    // ISO 3166-1 alpha-2, as the options' CountryShortCode holds it
    QByteArray FlagSmall; // PNG, empty when no flag is known
    QByteArray FlagBig;   // PNG, the small flag at twice its size
};

// The countries of the templates: names and codes from the ISO 3166-1 list of
// iso-codes, calling codes from libphonenumber, flags from the 16 by 11
// pictures named after the lower-case alpha-2 code.
class TCountryCatalog
{
public:
    static constexpr int NameWidth = 50;
    static constexpr int CodeWidth = 5;

    // Throws std::runtime_error when the ISO list cannot be read.
    TCountryCatalog(const QString& aIsoCodesFile, const QString& aFlagsDir);

    // Sorted by name (English collation).
    const std::vector<TCountryRecord>& Countries() const { return FCountries; }
    // One line for every country left out and every flag missing, for the
    // build log.
    const QStringList& Notes() const { return FNotes; }

    // The calling code of a region, empty when the region has none.
    static QString CallingCode(const QString& aShortCode);

private:
    std::vector<TCountryRecord> FCountries;
    QStringList FNotes;
};
