/*
 * Composes the cache rows by walking two id-ordered queries, people and their numbers, side by
 * side, and filling in codes, company names and pictures from small tables held in hashes. The
 * constructor must run first: it loads those hashes and the range of person ids, and the const
 * methods then only read them. Compose walks the whole range on the caller's connection;
 * ComposeApart splits it among threads, each with its own connection, and joins the results in id
 * order. Both end in ComposePart, which does the merge and builds the texts through the static
 * Compose functions.
 */
#include "TSearchCacheSource.h"

#include "TABSDatabase.h"
#include "TABSStatement.h"

#include <algorithm>
#include <future>
#include <optional>
#include <thread>

namespace
{
// Column widths of the cache table.
constexpr int NameWidth = 50;
constexpr int NumberWidth = 30;
constexpr int FullNumberWidth = 50;

// People are read and composed in parts on connections of their own once
// their ids span this many.
constexpr qint64 ContactsApart = 20000;
// People composed between two looks at whether the build should stop.
constexpr qint64 StopCheckContacts = 2048;

// Non-empty, as the engine's length(x) > 0.
bool Present(const QString& aText)
{
    // True for neither a null nor an empty text, so a NULL column and an empty one are treated
    // alike.
    return !aText.isEmpty();
}

// The first aCount characters (code points, as the engine counts them).
QString Cut(const QString& aText, int aCount)
{
    // Counts UTF-16 units while the loop counts characters, so a surrogate pair is never split.
    // With a limit of 2, "a", an emoji and "b" give units 1, then 3, and the cut keeps both first
    // characters whole.
    qsizetype units = 0;
    for (int count = 0; count < aCount && units < aText.size(); ++count)
        units += aText[units].isHighSurrogate() && units + 1 < aText.size() &&
                         aText[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    return units == aText.size() ? aText : aText.left(units);
}

std::optional<qint64> ReadID(const TABSStatement& aStatement, int aColumn)
{
    if (aStatement.IsNull(aColumn))
        return std::nullopt;
    return aStatement.Int(aColumn);
}

// The rows hold plain ints, so -1 stands for a NULL id.
int SearchID(const std::optional<qint64>& aID)
{
    return aID ? int(*aID) : -1;
}

// A NULL id and an id that the table lacks give the same result: a null text or picture.
template <class T> T Find(const QHash<qint64, T>& aValues, const std::optional<qint64>& aID)
{
    return aID ? aValues.value(*aID) : T();
}

// Copying the hash alone would still share each value's buffer, so every value is detached one by
// one.
template <class T> QHash<qint64, T> Detached(const QHash<qint64, T>& aValues)
{
    QHash<qint64, T> copy;
    copy.reserve(aValues.size());
    for (auto value = aValues.cbegin(); value != aValues.cend(); ++value)
    {
        T own = value.value();
        if (!own.isNull()) // a null value stays null: it is written as NULL
            own.detach();
        copy.insert(value.key(), own);
    }
    return copy;
}

// The query must give the id in column 0 and the value in column 1; aRead chooses how the value is
// read, as text or as blob.
template <class T>
QHash<qint64, T> ReadMap(TABSDatabase& aDatabase, const QString& aSQL,
                         T (TABSStatement::*aRead)(int) const)
{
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
    // Starts as empty rather than null, so a person with no name parts gets an empty name and not
    // NULL.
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
    // The first test is needed because every text contains the empty one: without it a person with
    // no first name would lose the company. The comparison heeds case: first name "Ann" and
    // company "Ann's Shop" leave the company out, "ANN Ltd" is added.
    if (Present(aCompany) && (!Present(aFirst) || !aCompany.contains(aFirst)))
        name.append(QLatin1String(", ")).append(aCompany);
    return Cut(name, NameWidth);
}

QString TSearchCacheSource::ComposeNumber(const QString& aNumber, const QString& aExtension)
{
    if (aNumber.isNull())
        return QString();
    if (!Present(aExtension))
        return Cut(aNumber, NumberWidth);
    // The cut comes last and may take part of the extension: a number of 27 characters with
    // extension 12 makes 32, and the final "2)" is dropped.
    return Cut(aNumber + QLatin1String(" (") + aExtension + QLatin1Char(')'), NumberWidth);
}

QString TSearchCacheSource::ComposeFullNumber(const QString& aCountryCode, const QString& aAreaCode,
                                              const QString& aNumber)
{
    // Codes 44 and 20 with number 5550100 give "+44 (20)5550100".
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
    FLookups.CompanyNames =
        ReadMap(aDatabase, "SELECT id, name FROM companies", &TABSStatement::Text);
    FLookups.CountryCodes =
        ReadMap(aDatabase, "SELECT id, phone_code FROM countries", &TABSStatement::Text);
    FLookups.AreaCodes =
        ReadMap(aDatabase, "SELECT id, phone_code FROM cities", &TABSStatement::Text);
    FLookups.ItemPictures = TypePictures(aDatabase, QStringLiteral("item_types"));
    FLookups.PhonePictures = TypePictures(aDatabase, QStringLiteral("phone_types"));

    // Each bound is one step down the id order.
    TABSStatement bounds(aDatabase, "SELECT (SELECT min(id) FROM contacts), "
                                    "(SELECT max(id) FROM contacts)");
    // Without people min(id) is NULL and the range stays 0 to -1, which matches no row.
    if (bounds.Step() && !bounds.IsNull(0))
    {
        FFirstContact = bounds.Int(0);
        FLastContact = bounds.Int(1);
    }
}

QHash<qint64, QByteArray> TSearchCacheSource::TypePictures(TABSDatabase& aDatabase,
                                                         const QString& aTable)
{
    return ReadMap(aDatabase, QStringLiteral("SELECT id, picture FROM \"%1\"").arg(aTable),
                   &TABSStatement::Blob);
}

TComposedRows TSearchCacheSource::Compose(TABSDatabase& aDatabase) const
{
    return TComposedRows(ComposePart(aDatabase, FFirstContact, FLastContact));
}

TComposedRows TSearchCacheSource::ComposeApart(const QString& aFileName, int aBusyTimeoutMs,
                                               const std::atomic<bool>* aStop) const
{
    // Wide enough for any ids a file may hold.
    const __int128 span = __int128(FLastContact) - FFirstContact + 1;
    // The span counts ids, not people, so gaps count too. hardware_concurrency may return 0, which
    // the clamp raises to one part.
    const qint64 parts =
        span < ContactsApart ? 1 : std::clamp<qint64>(std::thread::hardware_concurrency(), 1, 8);
    // A part ends just before the next one starts, so none overlap or leave a gap. Ids 1 to 20000
    // in 4 parts start at 1, 5001, 10001 and 15001.
    const auto first = [&](qint64 aPart) { return qint64(FFirstContact + span * aPart / parts); };
    const auto composePart = [&](qint64 aPart)
    {
        TABSDatabase database;
        database.SetFileName(aFileName);
        database.SetBusyTimeout(aBusyTimeoutMs);
        database.SetCheckOnOpen(false); // the caller's connection checked the file
        database.Open();
        return ComposePart(database, first(aPart),
                           aPart + 1 == parts ? FLastContact : first(aPart + 1) - 1, aStop);
    };
    std::vector<std::future<std::vector<TSearchRow>>> others;
    // Part 0 is left for the calling thread. The async policy is explicit because the default may
    // put the work off until get().
    for (qint64 part = 1; part < parts; ++part)
        others.push_back(std::async(std::launch::async, composePart, part));
    TComposedRows rows;
    std::exception_ptr error;
    try
    {
        rows.Append(composePart(0));
    }
    catch (...)
    {
        error = std::current_exception();
    }
    // Every part ends before an error of one goes on.
    for (auto& other : others)
    {
        // get() waits for the part and rethrows its error. Taking the parts in order keeps the
        // rows sorted by person, and the first error in that order is the one raised.
        try
        {
            rows.Append(other.get());
        }
        catch (...)
        {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
    return rows;
}

std::vector<TSearchRow> TSearchCacheSource::ComposePart(TABSDatabase& aDatabase, qint64 aFirst,
                                                        qint64 aLast,
                                                        const std::atomic<bool>* aStop) const
{
    const TLookups lookups = OwnLookups();
    TABSStatement contacts(aDatabase, "SELECT id, name, middlename, lastname, nickname, "
                                      "company_id FROM contacts WHERE id BETWEEN ?1 AND ?2 "
                                      "ORDER BY id");
    contacts.BindInt(1, aFirst);
    contacts.BindInt(2, aLast);
    // In the order of the person's index: by person, then by id. Numbers of
    // no person are left out, as the join leaves them out.
    TABSStatement numbers(aDatabase, "SELECT contact_id, id, number, extension, item_type_id, "
                                     "phone_type_id, country_id, city_id FROM phone_numbers "
                                     "WHERE contact_id BETWEEN ?1 AND ?2 "
                                     "ORDER BY contact_id, id");
    numbers.BindInt(1, aFirst);
    numbers.BindInt(2, aLast);

    std::vector<TSearchRow> rows;
    // The numbers are always read one row ahead; once this is false their columns must not be
    // read.
    bool moreNumbers = numbers.Step();
    // Looked at now and then: a maintenance command waits for the stop.
    for (qint64 read = 0; contacts.Step(); ++read)
    {
        // A stop is no error: the rows so far are returned, so the caller must look at the flag
        // itself to know they are incomplete.
        if (aStop && read % StopCheckContacts == 0 && *aStop)
            break;
        const qint64 id = contacts.Int(0);
        const std::optional<qint64> companyID = ReadID(contacts, 5);
        TSearchRow row;
        row.Name = ComposeName(contacts.Text(1), contacts.Text(2), contacts.Text(3),
                               contacts.Text(4), Find(lookups.CompanyNames, companyID));
        row.ContactID = int(id);
        row.CompanyID = SearchID(companyID);
        // With people 5 and 9 and numbers of 5, 7 and 9, the number of 7 is skipped here when
        // person 9 comes up.
        while (moreNumbers && numbers.Int(0) < id)
            moreNumbers = numbers.Step(); // numbers of a person who does not exist
        if (!moreNumbers || numbers.Int(0) != id)
        {
            row.FullNumber = QStringLiteral("");
            rows.push_back(std::move(row));
            continue;
        }
        // Ends on the first number of a later person, which the next turns of the outer loop pick
        // up.
        for (; moreNumbers && numbers.Int(0) == id; moreNumbers = numbers.Step())
        {
            // Kept uncut and without the extension, as the full number is built from it and has a
            // wider limit.
            const QString number = numbers.Text(2);
            const std::optional<qint64> itemTypeID = ReadID(numbers, 4);
            const std::optional<qint64> phoneTypeID = ReadID(numbers, 5);
            // Starts from the person's fields. The reference holds only until the next row is
            // added, so it is not kept beyond this turn.
            TSearchRow& entry = rows.emplace_back(row);
            entry.Number = ComposeNumber(number, numbers.Text(3));
            entry.CountryCode = Find(lookups.CountryCodes, ReadID(numbers, 6));
            entry.AreaCode = Find(lookups.AreaCodes, ReadID(numbers, 7));
            entry.FullNumber = ComposeFullNumber(entry.CountryCode, entry.AreaCode, number);
            entry.ItemTypePicture = Find(lookups.ItemPictures, itemTypeID);
            entry.PhoneTypePicture = Find(lookups.PhonePictures, phoneTypeID);
            entry.NumberID = int(numbers.Int(1));
            entry.ItemTypeID = SearchID(itemTypeID);
            entry.PhoneTypeID = SearchID(phoneTypeID);
        }
    }
    return rows;
}

TSearchCacheSource::TLookups TSearchCacheSource::OwnLookups() const
{
    // The order must follow the fields of TLookups: the first three share a type, so a swap would
    // still compile.
    return {Detached(FLookups.CompanyNames), Detached(FLookups.CountryCodes),
            Detached(FLookups.AreaCodes), Detached(FLookups.ItemPictures),
            Detached(FLookups.PhonePictures)};
}
