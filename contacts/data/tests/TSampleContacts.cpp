/*
 * Fills a SQLite contacts database with random but repeatable rows. Create puts a copy of the
 * template in place and hands it to Fill, which inserts companies, states, cities, contacts and
 * numbers in that order, because the later tables refer to ids read back from the earlier ones.
 * Countries, item types and phone types are only read, so they have to be in the file already. One
 * generator, seeded once, passes through the helpers, so adding, removing or moving a draw changes
 * the rows after it.
 */
#include "TSampleContacts.h"

#include <QFile>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Used for middle names and some company names too, so the same word can turn up in several
// columns. "Ann" also sits inside Anna, Hannah and Joanne, at the start or in the middle and in
// different case.
const std::vector<std::string> FirstNames = {
    "Anna",    "Ann",    "Hannah",  "Joanne",  "Jürgen", "Zoë",     "Åsa",    "Ørjan",
    "Chloé",   "Élodie", "José",    "María",   "Łukasz", "Søren",   "Ödön",   "Ünal",
    "Ängela",  "Björn",  "Ивана",   "Дмитрий", "Νίκος",  "Σοφία",   "John",   "Peter",
    "Michael", "Sarah",  "Thomas",  "Laura",   "David",  "Emma",    "Oliver", "Sophie",
    "Lukas",   "Mia",    "Marco",   "Giulia",  "Pierre", "Camille", "Jan",    "Eva",
    "Ivan",    "Olga",   "Mehmet",  "Ayşe",    "Kenji",  "Yuki",    "Liam",   "Noah",
    "Isabel",  "Stefan", "Andreas", "Katrin",  "Tomáš",  "Petra",   "Matej",  "Nina"};
const std::vector<std::string> LastNames = {
    "Smith",    "Müller",   "Schmidt",  "Schäfer",  "Öztürk",       "García",  "Fernández",
    "Nowak",    "Kowalski", "Dvořák",   "Novák",    "Horváth",      "Nagy",    "Jensen",
    "Hansen",   "Ødegård",  "Ålund",    "Rossi",    "Bianchi",      "Dubois",  "Lefèvre",
    "Petrović", "Popescu",  "Иванов",   "Смирнова", "Παπαδόπουλος", "Johnson", "Brown",
    "Williams", "Taylor",   "Anderson", "Thomas",   "Moore",        "Martin",  "Jackson",
    "Weber",    "Wagner",   "Becker",   "Hoffmann", "Koch",         "Richter", "Klein",
    "Wolf",     "Schröder", "Neumann",  "Schwarz",  "Zimmermann",   "Braun",   "Krüger",
    "Hofmann",  "Hartmann", "Lange",    "Schmitt",  "Werner",       "Krause",  "Meier",
    "Lehmann",  "Köhler",   "Huber",    "Kaiser",   "Fuchs",        "Peters",  "Lang",
    "Scholz",   "Möller",   "Weiß",     "Jung",     "Hahn",         "Vogel",   "Friedrich"};
const std::vector<std::string> Nicknames = {"Annie", "Jo",   "Mike", "Tom", "Lulu", "Ösi",
                                            "Бо",    "Kiki", "Max",  "Bea", "Dodo", "Ace"};
const std::vector<std::string> CompanyWords = {
    "Müller & Söhne", "Acme",    "Global",   "Nordic",   "Alpen",      "Solutions",
    "Technik",        "Systems", "Logistik", "Bäckerei", "Consulting", "Trading",
    "Software",       "Médical", "Électro",  "Ωmega",    "Bank",       "Versicherung"};
const std::vector<std::string> CompanyForms = {"GmbH",   "AG", "Ltd", "Inc", "S.A.",
                                               "s.r.o.", "KG", "Oy",  "AB",  "SE"};
// The number of entries matters: Fill numbers the cities once this list is used up.
const std::vector<std::string> CityNames = {
    "Zürich",  "München",  "Köln",   "Wien",    "Graz",     "Linz",   "Praha",  "Brno",
    "Kraków",  "Łódź",     "Malmö",  "Århus",   "Göteborg", "Tromsø", "Genève", "Besançon",
    "Sevilla", "Málaga",   "Porto",  "Torino",  "Bologna",  "Lyon",   "Nantes", "Bremen",
    "Dresden", "Hannover", "Berlin", "Hamburg", "Leipzig",  "Kiel",   "Αθήνα",  "Москва"};

// Last names made of three parts, so a large address book has thousands of
// different ones besides the common names above.
const std::vector<std::string> NameStarts = {
    "Ber", "Schm", "Kra", "Hof", "Lind", "Wes",  "Mar", "Sto", "Bau", "Fal", "Gru",
    "Hel", "Kno",  "Lan", "Ro",  "Sa",   "Te",   "Vo",  "Wi",  "Zel", "Ål",  "Ør",
    "Mü",  "Dvo",  "Kow", "Nov", "Pet",  "Ivan", "Pap", "Gar", "Ко",  "Σα"};
// The empty entry lets a start and an end meet directly, as in "Ber" + "berg". With 32 starts, 12
// middles and 18 ends there are 6912 combinations.
const std::vector<std::string> NameMiddles = {"",    "en", "er", "in", "ow", "ak",
                                              "itz", "ol", "an", "ig", "ä",  "ü"};
const std::vector<std::string> NameEnds = {"berg", "mann", "ski",  "son",  "sen", "ová",
                                           "ić",   "escu", "ez",   "ini",  "ov",  "opoulos",
                                           "ard",  "ier",  "ling", "feld", "hof", "stein"};

// A value of a list.
const std::string& Pick(std::mt19937& aRandom, const std::vector<std::string>& aList)
{
    // Both bounds are inclusive, hence the - 1. The list must not be empty, as size() - 1 would
    // wrap to a huge index.
    return aList[std::uniform_int_distribution<size_t>(0, aList.size() - 1)(aRandom)];
}

// Both ends can come up, and aLow must not exceed aHigh.
int Between(std::mt19937& aRandom, int aLow, int aHigh)
{
    return std::uniform_int_distribution<int>(aLow, aHigh)(aRandom);
}

// Takes one draw whatever the outcome. With 80, the values 1 to 80 of 100 give true; 0 is never
// true and 100 is always true.
bool Chance(std::mt19937& aRandom, int aPercent)
{
    return Between(aRandom, 1, 100) <= aPercent;
}

// The result is text because leading zeros are possible and have to survive.
std::string Digits(std::mt19937& aRandom, int aCount)
{
    std::string text;
    for (int i = 0; i < aCount; ++i)
        text += char('0' + Between(aRandom, 0, 9));
    return text;
}

// The order by id matters, since picks are made by position and the same seed has to meet the same
// id there. Rows that were in the table before are included. The table name is joined into the SQL
// because SQLite can't bind identifiers.
std::vector<int> Ids(SQLite::Database& aDatabase, const std::string& aTable)
{
    std::vector<int> ids;
    SQLite::Statement query(aDatabase, "SELECT id FROM " + aTable + " ORDER BY id");
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt());
    return ids;
}

// Binds aValue() when aPresent, else leaves the column empty; aValue runs
// only when needed, so the random sequence stays the same.
template <class TValue>
void BindIf(SQLite::Statement& aStatement, int aIndex, bool aPresent, TValue aValue)
{
    // The else branch has to bind NULL explicitly: resetting a statement keeps its bindings, so
    // the previous row's value would be stored again.
    if (aPresent)
        aStatement.bind(aIndex, aValue());
    else
        aStatement.bind(aIndex);
}

// aIds must not be empty; the callers test that first.
int PickId(std::mt19937& aRandom, const std::vector<int>& aIds)
{
    return aIds[std::uniform_int_distribution<size_t>(0, aIds.size() - 1)(aRandom)];
}
} // namespace

TSampleContacts::TCounts TSampleContacts::BenchBook()
{
    // The result is 0 when the variable is unset or not a number, which leads to LargeBook, as a
    // negative value does. A value of 250 gives 250 people, 500 numbers, 12 companies, 5 cities
    // and 100 states.
    const int people = qEnvironmentVariableIntValue("QOR_BENCH_PEOPLE");
    return people > 0 ? BookOf(people) : LargeBook();
}

void TSampleContacts::Create(const QString& aTemplate, const QString& aFileName,
                             const TCounts& aCounts)
{
    // QFile::copy doesn't overwrite, so an old file has to go first. If it can't be removed, the
    // copy fails and the exception below reports it.
    QFile::remove(aFileName);
    if (!QFile::copy(aTemplate, aFileName))
        throw std::runtime_error("Cannot copy the template " + aTemplate.toStdString());
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // file that Fill can't open for writing.
    QFile::setPermissions(aFileName, QFile::ReadOwner | QFile::WriteOwner);
    Fill(aFileName, aCounts);
}

void TSampleContacts::Fill(const QString& aFileName, const TCounts& aCounts)
{
    std::mt19937 random(aCounts.Seed);
    // Without the create flag a missing file throws instead of giving an empty database without
    // tables.
    SQLite::Database database(aFileName.toStdString(), SQLite::OPEN_READWRITE);
    // An exception before the commit rolls everything back, so the file is never left half filled.
    // One transaction also spares SQLite a disk sync for every row.
    SQLite::Transaction transaction(database);

    SQLite::Statement addCompany(database, "INSERT INTO companies (name) VALUES (?)");
    for (int i = 0; i < aCounts.Companies; ++i)
    {
        std::string name;
        // Of nine companies in a row, three get a special name and six an ordinary one. The
        // position decides, not the generator, so even a small book of three has all the special
        // kinds.
        switch (i % 9)
        {
        case 0:
            // "%" and the "_" of the next case are wildcards in LIKE, so these names tell whether
            // a search takes them literally.
            name = "50% Rabatt " + Pick(random, CompanyForms);
            break;
        case 1:
            name = "Data_" + Pick(random, CompanyWords);
            break;
        case 2:
            // Holds a first name, so people of that name get no company part.
            name = Pick(random, FirstNames) + " " + Pick(random, CompanyWords);
            break;
        default:
            name = Pick(random, CompanyWords) + " " + Pick(random, CompanyForms);
        }
        addCompany.bind(1, name);
        addCompany.exec();
        // SQLite refuses new bindings on a statement that has run and not been reset.
        addCompany.reset();
    }

    SQLite::Statement addState(database,
                               "INSERT INTO states_areas (name, phone_code) VALUES (?, ?)");
    for (int i = 0; i < aCounts.States; ++i)
    {
        addState.bind(1, "State " + std::to_string(i + 1));
        addState.bind(2, std::to_string(Between(random, 10, 99)));
        addState.exec();
        addState.reset();
    }
    // Read through the same connection, so the rows not yet committed are seen.
    const std::vector<int> states = Ids(database, "states_areas");

    SQLite::Statement addCity(database, "INSERT INTO cities (name, phone_code, zip_code, "
                                        "state_area_id) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < aCounts.Cities; ++i)
    {
        // The first 32 cities have plain names. After that the list starts over with the index
        // added, so 32 gives "Zürich 32" and names stay distinct.
        addCity.bind(1, CityNames[size_t(i) % CityNames.size()] +
                            (i < int(CityNames.size()) ? "" : " " + std::to_string(i)));
        // Some cities have no code of their own; their state's does not count here.
        BindIf(addCity, 2, Chance(random, 80),
               [&] { return std::to_string(Between(random, 1, 9999)); });
        addCity.bind(3, Digits(random, 5));
        // The test for an empty list comes first, so PickId isn't reached without states. In that
        // case Chance makes no draw either.
        BindIf(addCity, 4, !states.empty() && Chance(random, 70),
               [&] { return PickId(random, states); });
        addCity.exec();
        addCity.reset();
    }

    const std::vector<int> companies = Ids(database, "companies");
    SQLite::Statement addContact(database,
                                 "INSERT INTO contacts (name, middlename, lastname, nickname, "
                                 "company_id) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < aCounts.Contacts; ++i)
    {
        addContact.bind(1, Pick(random, FirstNames));
        BindIf(addContact, 2, Chance(random, 15), [&] { return Pick(random, FirstNames); });
        // 35 % of the people get a common last name. Of the other 65 %, 88 % get a composed one,
        // about 57 % of all, and the remaining 8 % or so have none.
        if (Chance(random, 35))
            addContact.bind(3, Pick(random, LastNames));
        else if (Chance(random, 88))
            addContact.bind(3, Pick(random, NameStarts) + Pick(random, NameMiddles) +
                                   Pick(random, NameEnds));
        else
            addContact.bind(3);
        BindIf(addContact, 4, Chance(random, 10), [&] { return Pick(random, Nicknames); });
        BindIf(addContact, 5, !companies.empty() && Chance(random, 45),
               [&] { return PickId(random, companies); });
        addContact.exec();
        addContact.reset();
    }

    const std::vector<int> contacts = Ids(database, "contacts");
    const std::vector<int> cities = Ids(database, "cities");
    // Where one of these three tables is empty, the matching column of every number stays NULL.
    const std::vector<int> countries = Ids(database, "countries");
    const std::vector<int> itemTypes = Ids(database, "item_types");
    const std::vector<int> phoneTypes = Ids(database, "phone_types");
    SQLite::Statement addNumber(database,
                                "INSERT INTO phone_numbers (number, extension, contact_id, "
                                "city_id, country_id, item_type_id, phone_type_id) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Countries most people share, as in a real address book.
    const int homeCountry = countries.empty() ? 0 : PickId(random, countries);
    // Without people there is nobody to own a number, so the loop doesn't start. With 300 people
    // and 600 numbers, the first 225 numbers go to the first 225 people, one each, and the other
    // 375 are drawn from all 300.
    for (int i = 0; i < aCounts.Numbers && !contacts.empty(); ++i)
    {
        // The first numbers go to people in turn, the rest at random, so
        // some people have several and, with fewer numbers than people, some none.
        const int contact =
            i < int(contacts.size()) * 3 / 4 ? contacts[size_t(i)] : PickId(random, contacts);
        std::string number = Digits(random, Between(random, 5, 10));
        // About 3 % are written with a dash, like 123-4567. They replace a number already drawn,
        // so those draws are used up as well.
        if (Chance(random, 3))
            number = Digits(random, 3) + "-" + Digits(random, 4);
        addNumber.bind(1, number);
        BindIf(addNumber, 2, Chance(random, 8),
               [&] { return Digits(random, Between(random, 1, 4)); });
        addNumber.bind(3, contact);
        BindIf(addNumber, 4, !cities.empty() && Chance(random, 75),
               [&] { return PickId(random, cities); });
        // 85 % of the numbers have a country. Of these, 80 % take the shared one and the rest draw
        // from the full list, which can hit the shared one again.
        BindIf(addNumber, 5, !countries.empty() && Chance(random, 85),
               [&] { return Chance(random, 80) ? homeCountry : PickId(random, countries); });
        BindIf(addNumber, 6, !itemTypes.empty() && Chance(random, 95),
               [&] { return PickId(random, itemTypes); });
        BindIf(addNumber, 7, !phoneTypes.empty() && Chance(random, 95),
               [&] { return PickId(random, phoneTypes); });
        addNumber.exec();
        addNumber.reset();
    }
    // Without this call the transaction's destructor would undo all the inserts.
    transaction.commit();
}
