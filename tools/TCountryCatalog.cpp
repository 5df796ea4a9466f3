/*
 * Builds the list of countries from a JSON file of ISO codes, the phone number library and a
 * folder of flag pictures. The constructor does all the work: it turns each entry into a record
 * and sorts the records at the end. An unreadable list raises an exception, an entry that cannot
 * become a row is left out with a note, and a missing flag costs no more than a note.
 */
#include "TCountryCatalog.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <phonenumbers/phonenumberutil.h>
#include <stdexcept>

namespace
{
// The everyday name first ("Bolivia" rather than "Bolivia, Plurinational
// State of"); a name that does not fit the column is passed over rather than
// cut, so no row carries a mangled name.
QString FittingName(const QJsonObject& aEntry)
{
    for (const char* key : {"common_name", "name", "official_name"})
    {
        // A missing key yields an empty string and is passed over like a name of 51 characters. If
        // no key fits, the empty result makes the constructor leave the entry out.
        const QString name = aEntry.value(QLatin1String(key)).toString().trimmed();
        if (!name.isEmpty() && name.size() <= TCountryCatalog::NameWidth)
            return name;
    }
    return {};
}

QByteArray Png(const QImage& aImage)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    aImage.save(&buffer, "PNG");
    return png;
}
} // namespace

QString TCountryCatalog::CallingCode(const QString& aShortCode)
{
    // The library answers 0 for a region it does not know, which becomes an empty string; "CH"
    // gives "41".
    const int code = i18n::phonenumbers::PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(
        aShortCode.toStdString());
    return code > 0 ? QString::number(code) : QString();
}

TCountryCatalog::TCountryCatalog(const QString& aIsoCodesFile, const QString& aFlagsDir)
{
    QFile file(aIsoCodesFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + aIsoCodesFile.toStdString() + ": " +
                                 file.errorString().toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A failed parse leaves an empty document, so the test below catches both broken JSON and
    // valid JSON without this list.
    const QJsonArray entries = document.object().value("3166-1").toArray();
    if (error.error != QJsonParseError::NoError || entries.isEmpty())
        throw std::runtime_error(aIsoCodesFile.toStdString() + " holds no ISO 3166-1 list" +
                                 (error.error != QJsonParseError::NoError
                                      ? ": " + error.errorString().toStdString()
                                      : std::string()));

    for (const QJsonValue& value : entries)
    {
        const QJsonObject entry = value.toObject();
        const QString shortCode = entry.value("alpha_2").toString();
        const QString label = shortCode + " " + entry.value("name").toString();
        if (shortCode.isEmpty() || shortCode.size() > CodeWidth)
        {
            FNotes << "left out " + label + ": no usable alpha-2 code";
            continue;
        }
        TCountryRecord country;
        country.ShortCode = shortCode;
        country.Name = FittingName(entry);
        if (country.Name.isEmpty())
        {
            FNotes << QString("left out %1: no name of at most %2 characters")
                          .arg(label)
                          .arg(NameWidth);
            continue;
        }
        // The calling code is required in the table; a territory without one
        // (no telephone service of its own) cannot be a row.
        country.PhoneCode = CallingCode(shortCode);
        if (country.PhoneCode.isEmpty() || country.PhoneCode.size() > CodeWidth)
        {
            FNotes << "left out " + label + ": no calling code";
            continue;
        }
        // For "CH" this reads "ch.png". A missing or unreadable file gives a null image rather
        // than an exception, and both flag fields then stay empty.
        const QImage flag(aFlagsDir + "/" + shortCode.toLower() + ".png");
        if (flag.isNull())
            FNotes << "no flag for " + label;
        else
        {
            country.FlagSmall = Png(flag);
            // Pixel doubling keeps the drawn flag crisp where smoothing would blur it.
            country.FlagBig =
                Png(flag.scaled(flag.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        FCountries.push_back(std::move(country));
    }

    // Compares by English rules rather than by character codes, so "Åland Islands" stands among
    // the names with A and not after Z.
    QCollator collator{QLocale(QLocale::English)};
    std::stable_sort(FCountries.begin(), FCountries.end(),
                     [&collator](const TCountryRecord& a, const TCountryRecord& b)
                     { return collator.compare(a.Name, b.Name) < 0; });
}
