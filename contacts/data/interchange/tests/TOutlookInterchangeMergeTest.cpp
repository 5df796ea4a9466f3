/*
 * Checks which person, number, address or city an incoming card is matched with, by storing cards,
 * importing them and reading the database. A test often imports twice or exports again: the first
 * run shows what is created, the next that it is found and not doubled. Where two people share a
 * name, a card is matched by the mark an export gave it, and the name serves only when it is one
 * person's. The number cases run through one parameterised test, each with the card's text, the
 * stored parts and the text written again.
 */
#include "TInterchangeFixture.h"

#include <QDir>

// What an import finds again and what it keeps apart: people who share a
// name, numbers with their country, an extension, addresses in one street,
// the postal code of a city.

namespace
{
class MergeTest : public InterchangeTest
{
protected:
    int CountryCalled(const char* aShortCode)
    {
        return Value(QString("SELECT id FROM countries WHERE short_code = '%1'").arg(aShortCode))
            .toInt();
    }
    // The phone code is kept as given, with or without its leading zero, as the number cases need
    // both forms. Empty codes are stored as NULL.
    int AddCity(const QString& aName, const QString& aPhoneCode, int aCountry,
                const QString& aPostalCode = QString())
    {
        Exec("INSERT INTO cities(name, phone_code, country_id, zip_code) VALUES(:n, :p, :c, :z)",
             {{"n", aName},
              {"p", aPhoneCode.isEmpty() ? QVariant() : QVariant(aPhoneCode)},
              {"c", aCountry},
              {"z", aPostalCode.isEmpty() ? QVariant() : QVariant(aPostalCode)}});
        return int(LastId());
    }
    // Two people of one name, each with a middle name, a birthday, a number,
    // a mail address and an address of their own.
    std::pair<int, int> AddNamesakes()
    {
        const int luisa = AddPerson("Maria", "Fernandez");
        const int elena = AddPerson("Maria", "Fernandez");
        const std::tuple<int, const char*, QDate, const char*, const char*, const char*> people[] =
            {{luisa, "Luisa", QDate(1987, 11, 24), "5550101", "luisa@example.es", "Calle Mayor"},
             {elena, "Elena", QDate(1961, 3, 8), "5550202", "elena@example.es", "Gran Via"}};
        for (const auto& [id, middle, birthday, number, mail, street] : people)
        {
            Exec("UPDATE contacts SET middlename = :m, birthday = :b WHERE id = :id",
                 {{"m", middle}, {"b", birthday}, {"id", id}});
            AddNumber(id, number, Data().PrivateID(), Data().MobileId());
            AddNetItem(id, mail, Data().PrivateID(), Data().EmailID());
            AddStreet(id, street, "1", Data().PrivateID());
        }
        return {luisa, elena};
    }
};
} // namespace

TEST_F(MergeTest, NamesakesKeepWhatIsTheirsThroughExportAndImport)
{
    const auto [luisa, elena] = AddNamesakes();
    const QStringList luisaBefore = Describe(luisa);
    const QStringList elenaBefore = Describe(elena);
    Export();
    // Two cards, though the names are equal: the second person must not be taken for the first.
    ASSERT_EQ(Folder().size(), 2);
    Import();
    EXPECT_EQ(Count("contacts"), 2);
    EXPECT_EQ(Describe(luisa), luisaBefore);
    EXPECT_EQ(Describe(elena), elenaBefore);
    ASSERT_EQ(Reports.size(), 2);
    EXPECT_EQ(Reports[1].Headline, "2 contacts imported");
    EXPECT_FALSE(Reports[1].Text.contains("share their names")) << Reports[1].Text.toStdString();

    // Exported again, each card is found as its person's: nothing is added.
    Export();
    EXPECT_EQ(Folder().size(), 2);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.value(0).Text.toStdString();
}

TEST_F(MergeTest, ACardWithoutMarkMergesOnlyIntoTheOnePersonOfItsName)
{
    AddNamesakes();
    const int ann = AddPerson("Ann", "Lee");
    // From another program, and from another book of this program: no mark
    // of this book.
    Store(
        {{"FirstName", "Maria"}, {"LastName", "Fernandez"}, {"MobileTelephoneNumber", "5550303"}});
    // The UID looks like one of this program but belongs to another book, so the import has to go
    // by the name, which fits one person here.
    Store({{"UID", "qor-0badc0de-1"},
           {"FirstName", "Ann"},
           {"LastName", "Lee"},
           {"MobileTelephoneNumber", "5550404"}});
    Import();
    // Maria is a third person, and the user is told why.
    EXPECT_EQ(Value("SELECT count(*) FROM contacts WHERE name = 'Maria'").toInt(), 3);
    EXPECT_EQ(Value("SELECT count(*) FROM phone_numbers WHERE number = '5550303'").toInt(), 1);
    // The newest Maria has the highest id, so this proves the number went to the new person and
    // not to one of the two before her.
    EXPECT_EQ(Value("SELECT contact_id FROM phone_numbers WHERE number = '5550303'").toInt(),
              Value("SELECT max(id) FROM contacts WHERE name = 'Maria'").toInt());
    // Ann is one: her card merges.
    EXPECT_EQ(Value("SELECT contact_id FROM phone_numbers WHERE number = '5550404'").toInt(), ann);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "2 contacts imported");
    EXPECT_TRUE(Reports[0].Text.contains(
        "Added as new people, as several people of the book share their names: "
        "Maria Fernandez"))
        << Reports[0].Text.toStdString();
}

TEST_F(MergeTest, AMarkOfAPersonNoLongerThereIsNoMark)
{
    const int gone = AddPerson("Ann", "Lee");
    Export();
    Exec("DELETE FROM contacts WHERE id = :id", {{"id", gone}});
    // Bob is added before the import, so he comes first by id. If the old mark led to a row still
    // there, the card would land on him.
    const int other = AddPerson("Bob", "Ray");
    Import();
    // The card's person is gone: its name makes it a new person, and Bob
    // keeps his own.
    EXPECT_EQ(Column("SELECT name FROM contacts ORDER BY id"), (QStringList{"Bob", "Ann"}));
    EXPECT_EQ(Value(QString("SELECT name FROM contacts WHERE id = %1").arg(other)).toString(),
              "Bob");
}

namespace
{
struct TNumberCase
{
    // Becomes part of the test's name, so it must be unique and free of blanks and dashes.
    const char* Name;
    const char* Card;
    // Country by short code ("" none), city name ("" none), number, extension.
    const char* Country;
    const char* City;
    const char* Number;
    const char* Extension;
    // As the export writes it again.
    const char* Exported;
};

class ImportNumberTest : public MergeTest, public ::testing::WithParamInterface<TNumberCase>
{
};

// In "+49 89 4567 0" the 49 gives DE, the 89 is München's code, and "4567 0" remains; the export
// puts the code in parentheses. Hamburg is stored as "040" and is found by "40", but goes out with
// the zero. The 30 belongs to no city here, so it stays in the number, as does +999, which belongs
// to no country.
const TNumberCase NumberCases[] = {
    {"CountryAndMobile", "+49 151 23456789", "DE", "", "151 23456789", "", "+49 151 23456789"},
    {"NorthAmericaDashes", "+1-555-555-0101", "US", "", "555-555-0101", "", "+1 555-555-0101"},
    {"CityByItsCode", "+49 89 4567 0", "DE", "München", "4567 0", "", "+49 (89) 4567 0"},
    {"CityCodeWithTrunkZero", "+49 40 1234 567", "DE", "Hamburg", "1234 567", "",
     "+49 (040) 1234 567"},
    {"CityInParentheses", "+49 (89) 4567 0", "DE", "München", "4567 0", "", "+49 (89) 4567 0"},
    {"TrunkZeroAndDoubleZero", "0049 (0)89 4567 0", "DE", "München", "4567 0", "",
     "+49 (89) 4567 0"},
    {"AreaOfNoKnownCity", "+49 (30) 4567 890", "DE", "", "(30) 4567 890", "", "+49 (30) 4567 890"},
    {"NoSeparator", "+4915123456789", "DE", "", "15123456789", "", "+49 15123456789"},
    {"WithExtension", "+44 20 7946 0000 ext. 215", "GB", "", "20 7946 0000", "215",
     "+44 20 7946 0000 ext. 215"},
    {"UnknownCodeStaysWhole", "+999 123 456", "", "", "+999 123 456", "", "+999 123 456"},
    {"NationalNumber", "030 4567 890", "", "", "030 4567 890", "", "030 4567 890"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, ImportNumberTest, ::testing::ValuesIn(NumberCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

// A number keeps its country (and its city where the area code is one's),
// and goes out with "+" and the code again.
TEST_P(ImportNumberTest, ANumberKeepsItsCountry)
{
    const TNumberCase& number = GetParam();
    const int germany = CountryCalled("DE");
    ASSERT_GT(germany, 0);
    // Both cities are there in each case, so a case without a city also proves that none is
    // assigned by mistake.
    AddCity("München", "89", germany);
    AddCity("Hamburg", "040", germany);
    Store({{"FirstName", "Ann"}, {"MobileTelephoneNumber", number.Card}});
    Import();
    // coalesce() is needed because one NULL would make the whole joined text NULL. The first
    // München case reads "DE|München|4567 0|", with nothing after the last bar.
    const QString stored =
        Value("SELECT coalesce(k.short_code, '') || '|' || coalesce(c.name, '') || '|' || "
              "p.number || '|' || coalesce(p.extension, '') FROM phone_numbers p "
              "LEFT JOIN countries k ON k.id = p.country_id "
              "LEFT JOIN cities c ON c.id = p.city_id")
            .toString();
    EXPECT_EQ(
        stored,
        QStringList({number.Country, number.City, number.Number, number.Extension}).join('|'));

    // With the old card gone the export has to write a new one from the database; otherwise the
    // card would be recognised and its original text compared.
    QDir(TOutlookEnvironment::DefaultMailFolder()).removeRecursively();
    Export();
    ASSERT_EQ(Folder().size(), 1);
    EXPECT_EQ(Prop(Folder()[0], "MobileTelephoneNumber"), number.Exported);

    // And in again: the same number, not a second one.
    Import();
    EXPECT_EQ(Count("phone_numbers"), 1);
}

TEST_F(MergeTest, TheSwitchboardAndItsDirectLineStayTwoWithTheirKinds)
{
    // Two near pairs: equal numbers that differ in the extension, and 5550101, whose digits are
    // the beginning of 55501011. Neither pair may be merged.
    Store({{"FirstName", "Ann"},
           {"BusinessTelephoneNumber", "+49 89 4567 0"},
           {"OtherTelephoneNumber", "+49 89 4567 0 ext. 215"},
           {"HomeTelephoneNumber", "5550101"},
           {"Home2TelephoneNumber", "555 0101 1"}});
    Import();
    Import();
    // Sorted as text, a blank comes before a digit, so "555 0101 1" stands before "5550101". The
    // 89 stays in the number, as no city has been added for it.
    EXPECT_EQ(Describe(Value("SELECT id FROM contacts").toInt()).filter("phone: "),
              (QStringList{
                  "phone: 555 0101 1 |  | Private | Fix", "phone: 5550101 |  | Private | Fix",
                  "phone: 89 4567 0 |  | Business | Fix", "phone: 89 4567 0 | 215 | Private | -"}));
}

TEST_F(MergeTest, AnAddressIsTheSameOnlyWithStreetHouseNumberAndCity)
{
    // 30 is the beginning of 301, so a comparison by prefix would merge Ann's two addresses. Bob's
    // differ in the city alone, and their house number stands in front, which the import moves to
    // its own column.
    Store({{"FirstName", "Ann"},
           {"HomeAddressStreet", "Rue Hamra 30"},
           {"HomeAddressCity", "Beirut"},
           {"BusinessAddressStreet", "Rue Hamra 301"},
           {"BusinessAddressCity", "Beirut"}});
    Store({{"FirstName", "Bob"},
           {"HomeAddressStreet", "12 Awolowo Road"},
           {"HomeAddressCity", "Lagos"},
           {"BusinessAddressStreet", "12 Awolowo Road"},
           {"BusinessAddressCity", "Ikoyi"}});
    Import();
    Import();
    EXPECT_EQ(Column("SELECT a.street || ' ' || a.street_no || ', ' || c.name FROM addresses a "
                     "JOIN cities c ON c.id = a.city_id ORDER BY 1"),
              (QStringList{"Awolowo Road 12, Ikoyi", "Awolowo Road 12, Lagos",
                           "Rue Hamra 30, Beirut", "Rue Hamra 301, Beirut"}));
}

TEST_F(MergeTest, AnImportDoesNotChangeAPostalCodeACityHas)
{
    const int france = CountryCalled("FR");
    AddCity("Paris", "", france, "75004");
    const int dupont = AddPerson("Boulangerie", "Dupont");
    AddStreet(dupont, "Rue Vieille du Temple", "12", Data().BusinessID());
    // Needs no WHERE, as the table holds only the one address; it has to run before the import
    // adds more.
    Exec("UPDATE addresses SET city_id = (SELECT id FROM cities WHERE name = 'Paris')");
    // Paris is there with 75004 and must keep it against 75002; München is new and takes the
    // card's 80331.
    Store({{"FirstName", "Ann"},
           {"LastName", "Smith"},
           {"HomeAddressStreet", "Rue Vivienne 3"},
           {"HomeAddressCity", "Paris"},
           {"HomeAddressPostalCode", "75002"},
           {"BusinessAddressStreet", "Marienplatz 8"},
           {"BusinessAddressCity", "München"},
           {"BusinessAddressPostalCode", "80331"}});
    Import();
    EXPECT_EQ(Column("SELECT name || ' ' || zip_code FROM cities ORDER BY id"),
              (QStringList{"Paris 75004", "München 80331"}));
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_TRUE(Reports[0].Text.contains("Postal codes kept as the cities have them (the card's "
                                         "in parentheses): Paris 75004 (Ann Smith: 75002)"))
        << Reports[0].Text.toStdString();

    // The export writes each city's own code.
    Export();
    EXPECT_EQ(Prop(Find("Boulangerie"), "BusinessAddressPostalCode"), "75004");
}
