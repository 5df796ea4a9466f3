/*
 * Loads people, their numbers and the small lookup tables into memory, then joins them by hand
 * into search rows. The constructor does all the reading and leaves both lists in person id order;
 * Compose depends on that order to pair them in one forward walk. It then fills a row vector of
 * known size, where threads can write side by side without locks. Null and empty texts are kept
 * apart throughout, because the cache stores them differently.
 */
#include "TSearchCacheSource.h"

#include "TABSStatement.h"

#include <algorithm>
#include <future>
#include <thread>

namespace
{
// Column widths of the cache table.
constexpr int NameWidth = 50;
constexpr int NumberWidth = 30;
constexpr int FullNumberWidth = 50;

// Non-empty, as the engine's length(x) > 0.
bool Present(const QString& aText)
{
    return !aText.isEmpty();
}

// The first aCount characters (code points, as the engine counts them).
QString Cut(const QString& aText, int aCount)
{
    // Counts characters while stepping through UTF-16 units, so a surrogate pair is kept or
    // dropped whole. Cutting "a", an emoji and "b" (4 units) to 2 characters keeps 3 units.
    qsizetype units = 0;
    for (int count = 0; count < aCount && units < aText.size(); ++count)
        units += aText[units].isHighSurrogate() && units + 1 < aText.size() &&
                         aText[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    // A text that fits is returned as it is, so a null text stays null.
    return units == aText.size() ? aText : aText.left(units);
}

std::optional<qint64> ReadID(const TABSStatement& aStatement, int aColumn)
{
    if (aStatement.IsNull(aColumn))
        return std::nullopt;
    return aStatement.Int(aColumn);
}

int SearchID(const std::optional<qint64>& aID)
{
    // The -1 for no id is what the cache turns back into NULL when it writes the row.
    return aID ? int(*aID) : -1;
}

template <class T>
QHash<qint64, T> ReadMap(TABSDatabase& aDatabase, const QString& aSQL,
                         T (TABSStatement::*aRead)(int) const)
{
    // Column 0 is the key and column 1 the value, read by the member function given, so the same
    // code serves texts and pictures.
    QHash<qint64, T> values;
    TABSStatement read(aDatabase, aSQL);
    while (read.Step())
        values.insert(read.Int(0), (read.*aRead)(1));
    return values;
}
} // namespace

QString TSearchCacheSource::ComposeName(const QString& aFirst, const QString& aMiddle,
                                        const QString& aLast, const QString& aNick,
                                        const QString& aCompany)
{
    // Starts as empty text, not null: a person without any name part still gets a name, which the
    // index treats differently from a missing one.
    QString name = QStringLiteral("");
    name.reserve(aFirst.size() + aMiddle.size() + aLast.size() + aNick.size() + aCompany.size() +
                 8);
    if (Present(aLast))
        name.append(aLast).append(QLatin1String(", "));
    name.append(aFirst);
    if (Present(aMiddle))
        name.append(QLatin1String(", ")).append(aMiddle);
    if (Present(aNick))
        name.append(QLatin1String(", ")).append(aNick);
    // Every text contains the empty text, so without the test for a first name a person who has
    // only a company would lose it. The comparison heeds letter case: "Ann" leaves out "Annex Ltd"
    // but not "ANNEX Ltd".
    if (Present(aCompany) && (!Present(aFirst) || !aCompany.contains(aFirst)))
        name.append(QLatin1String(", ")).append(aCompany);
    return Cut(name, NameWidth);
}

QString TSearchCacheSource::ComposeNumber(const QString& aNumber, const QString& aExtension)
{
    // No number stays null, so it is stored as NULL and never matches a search.
    if (aNumber.isNull())
        return QString();
    if (!Present(aExtension))
        return Cut(aNumber, NumberWidth);
    // The cut applies to the joined text: a number of 28 characters with extension 12 makes 33,
    // and the 30 kept end in " (".
    return Cut(aNumber + QLatin1String(" (") + aExtension + QLatin1Char(')'), NumberWidth);
}

QString TSearchCacheSource::ComposeFullNumber(const QString& aCountryCode, const QString& aAreaCode,
                                              const QString& aNumber)
{
    // Country 44, area 20 and number 123 give "+44 (20)123". The 4 extra units reserved are the
    // plus sign, the space and the two brackets.
    QString full = QStringLiteral("");
    full.reserve(aCountryCode.size() + aAreaCode.size() + aNumber.size() + 4);
    if (Present(aCountryCode))
        full.append(QLatin1Char('+')).append(aCountryCode);
    if (Present(aAreaCode))
        full.append(QLatin1String(" (")).append(aAreaCode).append(QLatin1Char(')'));
    full.append(aNumber);
    return Cut(full, FullNumberWidth);
}

TSearchCacheSource::TSearchCacheSource(TABSDatabase& aDatabase)
{
    // Plain scans and lookups in memory: far cheaper than the engine's join,
    // which looks up every number's country, city and type one by one.
    FCompanyNames = ReadMap(aDatabase, "SELECT id, name FROM companies", &TABSStatement::Text);
    FCountryCodes =
        ReadMap(aDatabase, "SELECT id, phone_code FROM countries", &TABSStatement::Text);
    FAreaCodes = ReadMap(aDatabase, "SELECT id, phone_code FROM cities", &TABSStatement::Text);
    FItemPictures = ReadMap(aDatabase, "SELECT id, picture FROM item_types", &TABSStatement::Blob);
    FPhonePictures =
        ReadMap(aDatabase, "SELECT id, picture FROM phone_types", &TABSStatement::Blob);

    // Compose needs the people in ascending id order.
    TABSStatement contacts(aDatabase, "SELECT id, name, middlename, lastname, nickname, "
                                      "company_id FROM contacts ORDER BY id");
    while (contacts.Step())
        FContacts.push_back({contacts.Int(0), contacts.Text(1), contacts.Text(2), contacts.Text(3),
                             contacts.Text(4), ReadID(contacts, 5)});

    // Numbers of no person are left out, as the join leaves them out.
    TABSStatement numbers(aDatabase, "SELECT id, contact_id, number, extension, item_type_id, "
                                     "phone_type_id, country_id, city_id FROM phone_numbers "
                                     "WHERE contact_id IS NOT NULL ORDER BY id");
    while (numbers.Step())
        FNumbers.push_back({numbers.Int(0), numbers.Int(1), numbers.Text(2), numbers.Text(3),
                            ReadID(numbers, 4), ReadID(numbers, 5), ReadID(numbers, 6),
                            ReadID(numbers, 7)});
    // Must be stable: the query delivered the numbers by id, and that order has to survive within
    // each person.
    std::stable_sort(FNumbers.begin(), FNumbers.end(),
                     [](const TNumber& a, const TNumber& b) { return a.ContactID < b.ContactID; });
}

std::vector<TSearchRow> TSearchCacheSource::Compose() const
{
    // Where each person's numbers and rows begin: then parts of the people
    // are composed on several threads, each straight into its own rows.
    struct TPlace
    {
        size_t Number = 0; // the person's first number in FNumbers
        size_t Count = 0;  // the person's numbers
        size_t Row = 0;    // the person's first row
    };
    // The iterator only moves forward, so both lists are read once. With people 1 and 3 and
    // numbers of persons 1, 1, 2, 3, the first place is number 0, count 2, row 0 and the second is
    // number 3, count 1, row 2.
    std::vector<TPlace> places(FContacts.size());
    size_t rowCount = 0;
    auto number = FNumbers.cbegin();
    for (size_t i = 0; i < FContacts.size(); ++i)
    {
        const qint64 id = FContacts[i].ID;
        while (number != FNumbers.cend() && number->ContactID < id)
            ++number; // numbers of a person who does not exist
        TPlace& place = places[i];
        place.Number = size_t(number - FNumbers.cbegin());
        while (number != FNumbers.cend() && number->ContactID == id)
            ++number;
        place.Count = size_t(number - FNumbers.cbegin()) - place.Number;
        place.Row = rowCount;
        // A person without numbers still takes one row.
        rowCount += std::max<size_t>(1, place.Count);
    }

    // Full size from the start: the parts write to separate rows, and the vector must not grow
    // while they do.
    std::vector<TSearchRow> rows(rowCount);
    const auto composePart = [&](size_t aFirst, size_t aEnd)
    {
        for (size_t i = aFirst; i < aEnd; ++i)
        {
            const TContact& contact = FContacts[i];
            const TPlace& place = places[i];
            // Holds what all rows of the person share, so the name is composed only once.
            TSearchRow row;
            row.Name = ComposeName(contact.Name, contact.MiddleName, contact.LastName,
                                   contact.Nickname, Find(FCompanyNames, contact.CompanyID));
            row.ContactID = int(contact.ID);
            row.CompanyID = SearchID(contact.CompanyID);
            if (place.Count == 0)
            {
                // Without a number the full number is empty text, while the number and the codes
                // stay null.
                row.FullNumber = QStringLiteral("");
                rows[place.Row] = std::move(row);
                continue;
            }
            for (size_t n = 0; n < place.Count; ++n)
            {
                const TNumber& source = FNumbers[place.Number + n];
                TSearchRow& entry = rows[place.Row + n];
                // Overwrites the whole entry, so it has to come before the fields of the number
                // are filled in.
                entry = row;
                entry.Number = ComposeNumber(source.Number, source.Extension);
                entry.CountryCode = Find(FCountryCodes, source.CountryID);
                entry.AreaCode = Find(FAreaCodes, source.CityID);
                // Takes the raw number, without the extension that entry.Number already carries.
                entry.FullNumber =
                    ComposeFullNumber(entry.CountryCode, entry.AreaCode, source.Number);
                entry.ItemTypePicture = Find(FItemPictures, source.ItemTypeID);
                entry.PhoneTypePicture = Find(FPhonePictures, source.PhoneTypeID);
                entry.NumberID = int(source.ID);
                entry.ItemTypeID = SearchID(source.ItemTypeID);
                entry.PhoneTypeID = SearchID(source.PhoneTypeID);
            }
        }
    };
    // Few people are not worth starting threads for. hardware_concurrency may return 0, which the
    // lower bound turns into 1.
    const size_t parts = FContacts.size() < 20000
                             ? 1
                             : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    {
        // A future waits for its thread when it goes.
        std::vector<std::future<void>> others;
        // Each part ends where the next begins, so no person is missed or done twice: 20001 people
        // in 4 parts split at 5000, 10000 and 15000, and the last part takes the remainder.
        for (size_t part = 1; part < parts; ++part)
            others.push_back(std::async(std::launch::async, composePart,
                                        FContacts.size() * part / parts,
                                        FContacts.size() * (part + 1) / parts));
        composePart(0, FContacts.size() / parts);
        // get also passes on an exception thrown in a part, so incomplete rows are not returned.
        for (std::future<void>& other : others)
            other.get();
    }
    return rows;
}
