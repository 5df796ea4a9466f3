/*
 * Runs imports and exports between a folder of contact cards and the contacts database and
 * compares what arrives on the other side. A test fills one side with Store() or WriteCard(), or
 * with AddPerson() and its relatives, calls Import() or Export(), and then reads the tables by SQL
 * or the cards through Folder(). Import() merges into the people already stored, while
 * Import(true) replaces them. Messages collect in Errors and Reports over the whole test, so the
 * expected sizes and indexes depend on the order of the calls.
 */
#include "TInterchangeFixture.h"

#include <QDate>

namespace
{
// ---- import ----

struct TNameCase
{
    const char* Name;
    TProps Properties;
    QString ExpectedName;
};

class ImportNameTest : public InterchangeTest, public ::testing::WithParamInterface<TNameCase>
{
};

// The import has to find a name for every card here, and the expected name shows which property
// supplied it.
TEST_P(ImportNameTest, NameComesFromTheFirstSourceThatIsNotEmpty)
{
    Store(GetParam().Properties);
    Import();
    EXPECT_EQ(Column("SELECT name FROM contacts"), QStringList({GetParam().ExpectedName}));
    EXPECT_TRUE(Errors.isEmpty());
}

// A last name wins over a nickname, a company serves as the name unchanged, and a spouse or job
// title gets a suffix. A title such as "Dr" is no source, which leaves "Unknown". Of a formatted
// name the first word is taken, and the 25 letters of the last case are cut to 20.
INSTANTIATE_TEST_SUITE_P(
    Names, ImportNameTest,
    ::testing::Values(
        TNameCase{"CompanyOnly", {{"CompanyName", "Acme"}}, "Acme"},
        TNameCase{"SpouseOnly", {{"Spouse", "Ann"}}, "Anns_Spouse"},
        TNameCase{"JobTitleOnly", {{"JobTitle", "Clerk"}}, "Clerk_man"},
        TNameCase{"LastNameBeforeNickName", {{"LastName", "Smith"}, {"NickName", "Bo"}}, "Smith"},
        TNameCase{"OnlyANumber", {{"Title", "Dr"}, {"MobileTelephoneNumber", "555"}}, "Unknown"},
        TNameCase{"OnlyAFormattedName",
                  {{"Name", "Only A Formatted Name"}, {"Email1Address", "o@x"}},
                  "Only"},
        TNameCase{"LongFirstNameIsCut",
                  {{"FirstName", "Abcdefghijklmnopqrstuvwxy"}},
                  "Abcdefghijklmnopqrst"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(InterchangeTest, ImportOfACompanyOnlyContactLinksTheCompany)
{
    Store({{"CompanyName", "Acme"}});
    Import();
    // The company name stands in for the first name only; the last name stays null, and the
    // company is also linked as a company.
    EXPECT_TRUE(Value("SELECT lastname FROM contacts").isNull());
    EXPECT_EQ(
        Value("SELECT c.name FROM contacts p JOIN companies c ON c.id = p.company_id").toString(),
        "Acme");
    // A newly created person receives a picture, unlike one that was already stored, whose picture
    // is left as it is.
    EXPECT_EQ(Value("SELECT picture FROM contacts").toByteArray(), QByteArray("png"));
}

TEST_F(InterchangeTest, ImportingTwiceMergesAndAddsNoSecondCopies)
{
    // The number and the street are given in forms the import takes apart, so the second run has
    // to compare the stored parts and not the text of the card.
    const TProps ann = {{"FirstName", "Ann"},
                        {"LastName", "Smith"},
                        {"CompanyName", "Acme"},
                        {"PrimaryTelephoneNumber", "+49 (30) 4567 890"},
                        {"BusinessFaxNumber", "555 1"},
                        {"Email1Address", "ann@example.org"},
                        {"HomeAddressStreet", "Main Street 12"},
                        {"HomeAddressCity", "Springfield"}};
    Store(ann);
    Import();
    Import();
    EXPECT_EQ(Count("contacts"), 1);
    EXPECT_EQ(Count("companies"), 1);
    // The country code is taken off the number while "(30)" stays in it. Both numbers appear once,
    // although they were imported twice.
    EXPECT_EQ(Column("SELECT number FROM phone_numbers ORDER BY id"),
              QStringList({"(30) 4567 890", "555 1"}));
    EXPECT_EQ(Count("netstuff"), 1);
    // The house number 12 is not part of the street column.
    EXPECT_EQ(Column("SELECT street FROM addresses"), QStringList({"Main Street"}));
    EXPECT_EQ(Count("cities"), 1);
    // The fax is a business fax.
    EXPECT_EQ(Value("SELECT item_type_id FROM phone_numbers WHERE number = '555 1'").toInt(),
              Data().BusinessID());
    EXPECT_EQ(Value("SELECT phone_type_id FROM phone_numbers WHERE number = '555 1'").toInt(),
              Data().FaxID());
}

TEST_F(InterchangeTest, ImportUpdatesAPersonFoundIgnoringCase)
{
    // Stored in small letters and without a hobby, so the result shows that the match ignores
    // case, takes over the card's spelling and fills the empty field.
    const int id = AddPerson("ann", "smith");
    AddNumber(id, "4567 89012", Data().PrivateID(), Data().FixID());
    Store({{"FirstName", "Ann"},
           {"LastName", "Smith"},
           {"Hobby", "Chess"},
           {"PrimaryTelephoneNumber", "+49 (30) 4567 890"}});
    Import();
    EXPECT_EQ(Count("contacts"), 1);
    EXPECT_EQ(Value("SELECT name || ' ' || lastname || ' ' || hobby FROM contacts").toString(),
              "Ann Smith Chess");
    // A number that merely begins like the stored one is another number.
    EXPECT_EQ(Column("SELECT number FROM phone_numbers ORDER BY id"),
              QStringList({"4567 89012", "(30) 4567 890"}));
    // An existing person keeps its picture.
    EXPECT_TRUE(Value("SELECT picture FROM contacts").isNull());
}

// The same two cards give one person with two numbers when merged, but two people when the import
// replaces the stored data.
TEST_F(InterchangeTest, SameNameTwiceMergesInMergeModeAndNotInDeleteMode)
{
    Store({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"MobileTelephoneNumber", "111"}});
    Store({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"MobileTelephoneNumber", "222"}});
    Import();
    EXPECT_EQ(Count("contacts"), 1);
    // The two cards file under the same name: their order is the folder's.
    EXPECT_EQ(Column("SELECT number FROM phone_numbers ORDER BY number"),
              QStringList({"111", "222"}));

    // Someone who is in no card shows that the stored people are removed first: "Other" is gone
    // afterwards.
    AddPerson("Other");
    Import(true);
    EXPECT_EQ(Column("SELECT name FROM contacts"), QStringList({"Ann", "Ann"}));
    // Two numbers, not four, so the ones from the first import went with their person.
    EXPECT_EQ(Count("phone_numbers"), 2);
}

TEST_F(InterchangeTest, CategoriesBecomeTagsLinkedOnce)
{
    const int id = AddPerson("Ann");
    // "Friends" exists and is linked before the import, so neither the tag nor the link may be
    // created a second time.
    Exec("INSERT INTO contact_categories(name) VALUES('Friends')");
    Exec("INSERT INTO contact_categories_combo(contact_id, category_id) VALUES(:c, :t)",
         {{"c", id}, {"t", LastId()}});
    // Holds an empty entry and one with a leading blank: the empty one is ignored and " Work" is
    // stored as "Work".
    Store({{"FirstName", "Ann"}, {"Categories", "Family;;Friends; Work"}});
    Import();
    Import();
    EXPECT_EQ(Column("SELECT name FROM contact_categories ORDER BY id"),
              QStringList({"Friends", "Family", "Work"}));
    // One link for each of the three tags, even after two imports.
    EXPECT_EQ(Count("contact_categories_combo"), 3);
}

TEST_F(InterchangeTest, AddressesTakeKnownCountriesAndCreateCitiesAndStates)
{
    // Takes a country that is already in the table, because the import looks countries up and does
    // not create them.
    const QString country = Value("SELECT name FROM countries ORDER BY id LIMIT 1").toString();
    ASSERT_FALSE(country.isEmpty());
    Store({{"FirstName", "Ann"},
           {"BusinessAddressStreet", "Main Street 12"},
           {"BusinessAddressCity", "Springfield"},
           {"BusinessAddressCountry", country},
           {"BusinessAddressState", "Lakeland"},
           {"BusinessAddressPostalCode", "12345"},
           {"HomeAddressStreet", "Elm 5"},
           {"HomeAddressCountry", "Nowhereland"},
           {"MailingAddressCity", "Shelbyville"}});
    Import();
    // Country and state are reached through the city row, so the joins succeed only if the city
    // was created with both links and its postal code.
    EXPECT_EQ(Value("SELECT c.name || '/' || c.zip_code || '/' || k.name || '/' || s.name "
                    "FROM addresses a JOIN cities c ON c.id = a.city_id "
                    "JOIN countries k ON k.id = c.country_id "
                    "JOIN states_areas s ON s.id = c.state_area_id WHERE a.street = 'Main Street'")
                  .toString(),
              "Springfield/12345/" + country + "/Lakeland");
    EXPECT_EQ(Value("SELECT item_type_id FROM addresses WHERE street = 'Main Street'").toInt(),
              Data().BusinessID());
    // One word stays whole; an unknown country is neither stored nor created.
    EXPECT_TRUE(Value("SELECT country_id FROM addresses WHERE street = 'Elm'").isNull());
    EXPECT_EQ(Value("SELECT count(*) FROM countries WHERE name = 'Nowhereland'").toInt(), 0);
    // A city without street is still created.
    EXPECT_EQ(Value("SELECT count(*) FROM cities WHERE name = 'Shelbyville'").toInt(), 1);
    // The business and home addresses make two rows; the mailing address has a city but no street
    // and adds none.
    EXPECT_EQ(Count("addresses"), 2);
}

struct TBirthdayCase
{
    const char* Name;
    const char* Card;
    QDate Expected;
};

class ImportBirthdayTest : public InterchangeTest,
                           public ::testing::WithParamInterface<TBirthdayCase>
{
};

// No date stays no date, and a day without a year gets none made up.
TEST_P(ImportBirthdayTest, ABirthdayComesAsTheCardGivesIt)
{
    // The property is left out altogether for an empty case, which differs from a card with a
    // birthday that cannot be read.
    TProps ann = {{"FirstName", "Ann"}};
    if (qstrlen(GetParam().Card) > 0)
        ann.insert("Birthday", GetParam().Card);
    Store(ann);
    Import();
    const QVariant birthday = Value("SELECT birthday FROM contacts");
    // A null birthday is turned into an invalid QDate, which equals the QDate() that the cases
    // without a date expect.
    EXPECT_EQ(birthday.isNull() ? QDate() : birthday.toDateTime().date(), GetParam().Expected);

    // Exported again, a person without a birthday leaves the card without one.
    QDir(TOutlookEnvironment::DefaultMailFolder()).removeRecursively();
    // With the folder emptied Ann is not recognised there, so the export has to write a new card
    // from the database alone.
    Export();
    ASSERT_EQ(Folder().size(), 1);
    EXPECT_EQ(Folder()[0].contains("Birthday"), GetParam().Expected.isValid());
}

// The year 4501 stands for "no date" on a card. A day without a year, text that is no date, and
// the years 1804 and 2404 also come out as no birthday, while 1930 is kept.
INSTANTIATE_TEST_SUITE_P(
    Birthdays, ImportBirthdayTest,
    ::testing::Values(TBirthdayCase{"None", "", QDate()},
                      TBirthdayCase{"MailNoDate", "4501-01-01T00:00:00", QDate()},
                      TBirthdayCase{"DayWithoutYear", "--1127", QDate()},
                      TBirthdayCase{"NoDateAtAll", "soon", QDate()},
                      TBirthdayCase{"ADay", "1970-05-06", QDate(1970, 5, 6)},
                      TBirthdayCase{"FarBack", "1804-03-04", QDate()},
                      TBirthdayCase{"FarAhead", "2404-03-04", QDate()},
                      TBirthdayCase{"LongAgoButNear", "1930-03-04", QDate(1930, 3, 4)}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(InterchangeTest, ImportKeepsAStoredBirthdayAndSkipsNumbersWithoutLocalPart)
{
    const int ann = AddPerson("Ann");
    Exec("UPDATE contacts SET birthday = :b WHERE id = :id",
         {{"b", QDate(1980, 2, 3)}, {"id", ann}});
    // The card's "no date" must not erase the stored birthday. "+49 (30)" has nothing after the
    // area code and is skipped without an error. The web address contains % and _, which are
    // wildcards in an SQL LIKE, and has to be stored unchanged.
    Store({{"FirstName", "Ann"},
           {"Birthday", "4501-01-01T00:00:00"},
           {"HomeTelephoneNumber", "+49 (30)"},
           {"OtherTelephoneNumber", "777"},
           {"WebPage", "www.example.org/100%_sure"}});
    Import();
    EXPECT_EQ(Value("SELECT birthday FROM contacts WHERE name = 'Ann'").toDateTime().date(),
              QDate(1980, 2, 3));
    EXPECT_EQ(Column("SELECT number FROM phone_numbers"), QStringList({"777"}));
    EXPECT_EQ(Column("SELECT netitem FROM netstuff"), QStringList({"www.example.org/100%_sure"}));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(InterchangeTest, RefusedRowsAreReportedAndWhatWasStoredStays)
{
    // The triggers make the database refuse one particular person and one particular number, so
    // that both kinds of failure happen in the same import.
    Exec("CREATE TRIGGER refuse_person BEFORE INSERT ON contacts WHEN new.name = 'Bad' "
         "BEGIN SELECT RAISE(ABORT, 'person refused'); END");
    Exec("CREATE TRIGGER refuse_number BEFORE INSERT ON phone_numbers WHEN new.number = '666' "
         "BEGIN SELECT RAISE(ABORT, 'number refused'); END");
    // Four cards for four outcomes: Bad is refused, Ann is stored, Cy is stored but her number is
    // refused, and Dan is not reached.
    Store({{"FirstName", "Bad"}, {"CompanyName", "Acme"}, {"PrimaryTelephoneNumber", "1"}});
    Store({{"FirstName", "Ann"}, {"PrimaryTelephoneNumber", "2"}});
    Store({{"FirstName", "Cy"}, {"PrimaryTelephoneNumber", "666"}});
    Store({{"FirstName", "Dan"}});
    Import();
    // The refused person is skipped with its numbers; its company stays.
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_EQ(Errors[0].Headline, "Required Fileds Are Missing");
    EXPECT_EQ(Count("companies"), 1);
    // Any other failure ends the import; what was stored until then stays.
    EXPECT_EQ(Errors[1].Headline, "Importing Contacts");
    // Cy's row was written before her number failed, and it stays. Dan is missing because the
    // import had ended by then.
    EXPECT_EQ(Column("SELECT name FROM contacts ORDER BY id"), QStringList({"Ann", "Cy"}));
    EXPECT_EQ(Column("SELECT number FROM phone_numbers"), QStringList({"2"}));
    // Even an import that broke off must leave no transaction open, and it must mark the data as
    // changed because rows were stored.
    EXPECT_FALSE(Data().dbZubAbsolute.InTransaction());
    EXPECT_TRUE(Data().DataChanged());
}

TEST_F(InterchangeTest, AClosedDatabaseIsReportedAndTheFolderLeftAlone)
{
    Store({{"FirstName", "Ann"}});
    // Closed only after the card is stored, so that the import fails because of the database and
    // not because of an empty folder.
    ASSERT_TRUE(Data().CloseDatabase());
    Import();
    Export();
    // One error from each call, in the order of the calls: the import names the closed database,
    // and the export finds nothing to export.
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_EQ(Errors[0].Text, "The contacts database is not open!");
    EXPECT_EQ(Errors[1].Title, "Nothing to Export");
    EXPECT_EQ(Folder().size(), 1);
}

TEST_F(InterchangeTest, AnEmptyFolderChangesNothing)
{
    AddPerson("Ann");
    // Asks for the replacing import on purpose: with nothing to bring in, the stored people must
    // not be deleted.
    Import(true);
    EXPECT_EQ(Count("contacts"), 1);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0].Text, "No Contacts in Outlook Application!");
    EXPECT_FALSE(Data().dbZubAbsolute.InTransaction());
}

// ---- export ----

TEST_F(InterchangeTest, ExportWithoutPeopleShowsNothingToExport)
{
    // A card already in the folder shows that an export without people leaves the folder as it
    // was.
    Store({{"FirstName", "Ann"}});
    Export();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0].Title, "Nothing to Export");
    EXPECT_EQ(Errors[0].Headline, "You Have No Contacts");
    EXPECT_EQ(Folder().size(), 1);
}

TEST_F(InterchangeTest, ExportAddsEveryPersonInNameOrderToAnEmptyFolder)
{
    // Zed is added first but is expected last, so the order read back cannot be the order of
    // insertion.
    const int zed = AddPerson("Zed", "Young");
    Exec("UPDATE contacts SET birthday = :b, hobby = 'Golf' WHERE id = :id",
         {{"b", QDate(1980, 2, 3)}, {"id", zed}});
    Exec("INSERT INTO companies(name) VALUES('Acme')");
    // LastId() must be read directly after the company is inserted, since it supplies the id for
    // the link.
    Exec("UPDATE contacts SET company_id = :c WHERE id = :id", {{"c", LastId()}, {"id", zed}});
    AddPerson("Ann", "Smith");
    AddPerson("Bob", "Taylor");
    Export();
    // The folder files them by name: Smith, Taylor, Young.
    const auto items = Folder();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(Prop(items[0], "FirstName"), "Ann");
    EXPECT_EQ(Prop(items[1], "FirstName"), "Bob");
    EXPECT_EQ(Prop(items[2], "FirstName"), "Zed");
    EXPECT_EQ(Prop(items[2], "Hobby"), "Golf");
    EXPECT_EQ(Prop(items[2], "CompanyName"), "Acme");
    EXPECT_EQ(QDateTime::fromString(Prop(items[2], "Birthday"), Qt::ISODate).date(),
              QDate(1980, 2, 3));
    // Without a birthday in the database the item keeps the client's "no date".
    EXPECT_FALSE(items[0].contains("Birthday"));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(InterchangeTest, ExportAddsOnlyPeopleNotRecognised)
{
    AddPerson("Ann", "Smith");
    AddPerson("Bob", "Brown");
    AddPerson("Cy");
    // Blanks around the name and different capitals must not keep Ann from being recognised.
    Store({{"FirstName", " ann "}, {"LastName", "SMITH"}});
    Store({{"FirstName", "Ann"}, {"LastName", "Smith"}});
    Store({{"FirstName", "Bob"}, {"LastName", "Brown"}, {"Hobby", "old"}});
    Export();
    // Two items for Ann do not hide that Cy was not recognised.
    ASSERT_EQ(Folder().size(), 4);
    EXPECT_FALSE(Find("Cy").isEmpty());
    // Recognised items are not saved.
    EXPECT_EQ(Prop(Find("Bob"), "Hobby"), "old");

    // Cy now has a card too, so a further export finds everybody and adds nothing.
    Export();
    EXPECT_EQ(Folder().size(), 4);
}

TEST_F(InterchangeTest, ExportFillsTheFreePropertiesInTheirOrder)
{
    const int ann = AddPerson("Ann");
    const int priv = Data().PrivateID();
    const int business = Data().BusinessID();
    // Comparing with a QString compares the text; two plain char pointers would be compared by
    // address. Only "Home" gets a house number.
    for (const char* street : {"Home", "Second", "Third", "Fourth"})
        AddStreet(ann, street, street == QString("Home") ? "1" : "", priv);
    AddStreet(ann, "Office", "9", business);
    for (int i = 1; i <= 4; ++i)
        AddNetItem(ann, QString("a%1@x.org").arg(i), priv, Data().EmailID());
    AddNetItem(ann, "ftp.x.org", priv, Data().FTPID());
    AddNetItem(ann, "www.x.org", priv, Data().WebsiteID());
    AddNetItem(ann, "me.x.org", priv, Data().WebsiteID());
    AddNetItem(ann, "biz.x.org", business, Data().WebsiteID());
    // The private numbers 101 to 103 fill three properties in turn; 104 is left over, which the
    // loop at the end checks.
    for (int i = 1; i <= 4; ++i)
        AddNumber(ann, QString("10%1").arg(i), priv, Data().FixID());
    AddNumber(ann, "200", business, Data().MobileId());
    // The type -1 is none of the known phone types, and the number is expected under the property
    // for other numbers.
    AddNumber(ann, "300", priv, -1);
    Export();
    const auto items = Folder();
    ASSERT_EQ(items.size(), 1);
    const auto& item = items[0];
    EXPECT_EQ(Prop(item, "HomeAddressStreet"), "Home 1");
    // The third address replaces the second; the fourth and fifth are not written.
    EXPECT_EQ(Prop(item, "MailingAddressStreet"), "Third");
    EXPECT_EQ(Prop(item, "BusinessAddressStreet"), "");
    EXPECT_EQ(Prop(item, "Email1Address"), "a1@x.org");
    EXPECT_EQ(Prop(item, "Email3Address"), "a3@x.org");
    EXPECT_EQ(Prop(item, "FTPSite"), "ftp.x.org");
    // Private websites take WebPage first and PersonalHomePage next; the business one has a
    // property of its own.
    EXPECT_EQ(Prop(item, "WebPage"), "www.x.org");
    EXPECT_EQ(Prop(item, "PersonalHomePage"), "me.x.org");
    EXPECT_EQ(Prop(item, "BusinessHomePage"), "biz.x.org");
    // Each number as the kind the import reads it from, without the blanks
    // that stand for an empty country and area code.
    EXPECT_EQ(Prop(item, "HomeTelephoneNumber"), "101");
    EXPECT_EQ(Prop(item, "Home2TelephoneNumber"), "102");
    EXPECT_EQ(Prop(item, "PrimaryTelephoneNumber"), "103");
    EXPECT_EQ(Prop(item, "PagerNumber"), "200");
    EXPECT_EQ(Prop(item, "OtherTelephoneNumber"), "300");
    // Looks through every property, because the number without a place must not turn up under an
    // unexpected name either.
    for (const auto& [name, value] : item.asKeyValueRange())
        EXPECT_FALSE(value.toString().contains("104")) << name.toStdString();
}

TEST_F(InterchangeTest, ExportWritesFullNumbersWithCountryAndArea)
{
    const int ann = AddPerson("Ann");
    // Picks a country that has a phone code, since the expected text begins with that code.
    const int country = Value("SELECT id FROM countries WHERE phone_code <> '' LIMIT 1").toInt();
    const QString code =
        Value("SELECT phone_code FROM countries WHERE id = " + QString::number(country)).toString();
    Exec("INSERT INTO cities(name, phone_code) VALUES('Town', '30')");
    // The number is stored without its codes; country and city are only linked. The export has to
    // put them together: for a country code of 49 the result would be "+49 (30) 4567 890".
    Exec("INSERT INTO phone_numbers(contact_id, number, country_id, city_id, item_type_id, "
         "phone_type_id) VALUES(:c, '4567 890', :k, :t, :i, :p)",
         {{"c", ann},
          {"k", country},
          {"t", LastId()},
          {"i", Data().BusinessID()},
          {"p", Data().FaxID()}});
    Export();
    ASSERT_EQ(Folder().size(), 1);
    EXPECT_EQ(Prop(Folder()[0], "BusinessFaxNumber"), "+" + code + " (30) 4567 890");
}

TEST_F(InterchangeTest, ExportWalksPastAnItemOfAnotherKindAndCountsIt)
{
    AddPerson("Ann");
    // An entry of another kind lies in the folder before the export, which must neither stop at it
    // nor take it for a person.
    Store({{"Name", "List"}}, "DistList");
    Export();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.value(0).Text.toStdString();
    // Folder() gives back just Ann's card, so the list is not among the items it returns.
    ASSERT_EQ(Folder().size(), 1);
    EXPECT_EQ(Prop(Folder()[0], "FirstName"), "Ann");
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "1 contact exported");
    EXPECT_TRUE(
        Reports[0].Text.contains("1 entry is no contact (a group or list) and was passed over: "))
        << Reports[0].Text.toStdString();
    // The import passes it over alike.
    Import();
    EXPECT_EQ(Count("contacts"), 1);
    // Reads the last report because the export has already added one.
    EXPECT_TRUE(Reports.last().Text.contains("1 entry is no contact"))
        << Reports.last().Text.toStdString();
}
} // namespace

// ---- the vCard folder ----

TEST_F(InterchangeTest, ImportsCardsOtherProgramsWroteAndNamesADamagedOne)
{
    // A phone's export: version 2.1, quoted-printable in its own code page.
    WriteCard("old.vcf",
              "BEGIN:VCARD\r\nVERSION:2.1\r\n"
              "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
              "TEL;CELL:0170 123456\r\n"
              "ADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;Stra=C3=9Fe 5;K=C3=B6ln;;;\r\n"
              "BDAY:19700506\r\nEND:VCARD\r\n");
    // A desktop address book's: version 3.0 with folded lines.
    WriteCard("desk.vcf",
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:desk-1\r\nFN:Ann Smith\r\n"
              "N:Smith;Ann;;;\r\nEMAIL;TYPE=INTERNET,WORK:ann.smith@exam\r\n ple.org\r\n"
              "ORG:Acme\\, Inc.;Sales\r\nNOTE:a long note that the writer folded \r\n"
              " onto a second line\r\nEND:VCARD\r\n");
    // A server's: version 4.0 with typed URIs.
    WriteCard("new.vcard", "BEGIN:VCARD\nVERSION:4.0\nFN:李 伟\nN:李;伟;;;\n"
                           "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+1-555-0100\n"
                           "EMAIL;TYPE=home:wei@example.cn\nBDAY:--0506\nEND:VCARD\n");
    // The card has no END:VCARD, which makes it damaged.
    WriteCard("broken.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Half\n");
    Import();

    EXPECT_EQ(Column("SELECT name || ' ' || lastname FROM contacts ORDER BY lastname"),
              (QStringList{"Jürgen Müller", "Ann Smith", "伟 李"}));
    // "tel:+1-555-0100" loses its scheme and country code, while the number without a plus sign is
    // kept as written.
    EXPECT_EQ(Column("SELECT number FROM phone_numbers ORDER BY number"),
              (QStringList{"0170 123456", "555-0100"}));
    // The first address was folded in the middle of "example"; the line break and the one blank
    // after it must vanish.
    EXPECT_EQ(Column("SELECT netitem FROM netstuff ORDER BY netitem"),
              (QStringList{"ann.smith@example.org", "wei@example.cn"}));
    EXPECT_EQ(Column("SELECT street FROM addresses"), QStringList{"Straße"});
    EXPECT_EQ(Column("SELECT name FROM cities"), QStringList{"Köln"});
    // The backslash before the comma is removed, and the semicolon ends the company name, so
    // "Sales" is not part of it.
    EXPECT_EQ(Column("SELECT name FROM companies"), QStringList{"Acme, Inc."});
    EXPECT_EQ(Value("SELECT birthday FROM contacts WHERE name = 'Jürgen'").toDateTime().date(),
              QDate(1970, 5, 6));
    // The damaged card is named at the end; the others come in all the same.
    EXPECT_TRUE(Errors.isEmpty());
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "3 contacts imported");
    EXPECT_TRUE(Reports[0].Text.contains("1 entry could not be read and was left out:\r\n"
                                         "broken.vcf: line"))
        << Reports[0].Text.toStdString();
    EXPECT_TRUE(Reports[0].Text.contains("The contacts folder: " +
                                         TOutlookEnvironment::DefaultMailFolder()));
}

TEST_F(InterchangeTest, ExportTwiceAddsNothingTheSecondTime)
{
    const int ann = AddPerson("Ann", "Smith");
    AddNumber(ann, "4567 890", Data().PrivateID(), Data().MobileId());
    AddPerson("Bob", "Brown");
    Export();
    ASSERT_EQ(Folder().size(), 2);
    // The names are compared as well as the count, so a card that was replaced under a new file
    // name would be noticed.
    const QStringList files = QDir(TOutlookEnvironment::DefaultMailFolder()).entryList(QDir::Files);
    Export();
    EXPECT_EQ(Folder().size(), 2);
    EXPECT_EQ(QDir(TOutlookEnvironment::DefaultMailFolder()).entryList(QDir::Files), files);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(InterchangeTest, ARoundTripThroughTheFolderBringsEveryFieldBack)
{
    // The description is taken before the export, because the replacing import deletes the person
    // it was made from.
    const QStringList sent = Describe(AddEveryField());
    Export();
    ASSERT_EQ(Folder().size(), 1);
    // Replacing instead of merging ensures that what is compared came from the card and not from
    // rows left in the database.
    Import(true);
    const auto back = DescribeAll();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first(), sent);
    // The person is recognised: a second export adds nothing.
    Export();
    EXPECT_EQ(Folder().size(), 1);
    EXPECT_TRUE(Errors.isEmpty());
    // One report for each of the three calls; the last one counts 0 because the person was
    // recognised.
    ASSERT_EQ(Reports.size(), 3);
    EXPECT_EQ(Reports[0].Headline, "1 contact exported");
    EXPECT_EQ(Reports[1].Headline, "1 contact imported");
    EXPECT_EQ(Reports[2].Headline, "0 contacts exported");
}

TEST_F(InterchangeTest, CardsWithoutAFirstNameAreFoundAgainOnExport)
{
    // None of the four cards has a first name, so the stored name is derived from something else.
    // The export must still recognise the card by it.
    Store({{"CompanyName", "Acme"}, {"BusinessTelephoneNumber", "555 1"}});
    Store({{"Name", "Only A Formatted Name"}, {"HomeTelephoneNumber", "555 2"}});
    Store({{"LastName", "Smith"}});
    Store({{"MobileTelephoneNumber", "555 3"}});
    Import();
    // A formatted name is split into its first and last word, and a last name alone fills both
    // columns.
    EXPECT_EQ(Column("SELECT name || '/' || coalesce(lastname, '') FROM contacts ORDER BY name"),
              (QStringList{"Acme/", "Only/Name", "Smith/Smith", "Unknown/"}));
    Export();
    Export();
    // Still the four original cards after two exports.
    EXPECT_EQ(Folder().size(), 4);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(InterchangeTest, AnEntryWithNothingToMakeAPersonOfIsNamedNotImported)
{
    WriteCard("empty.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:only a note\r\nEND:VCARD\r\n");
    // The length is given explicitly: 2 control bytes, 9 characters of " garbage " and 2 more
    // bytes make 13.
    WriteCard("noise.vcf", QByteArray("\x01\x02 garbage \xff\xfe", 13));
    Store({{"FirstName", "Ann"}});
    Import();
    EXPECT_EQ(Column("SELECT name FROM contacts"), QStringList{"Ann"});
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "1 contact imported");
    const QString& text = Reports[0].Text;
    // Both unusable files are counted together, but each is listed with its own reason.
    EXPECT_TRUE(text.contains("2 entries could not be read")) << text.toStdString();
    EXPECT_TRUE(text.contains("empty.vcf: holds no name, company, number or e-mail address"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("noise.vcf: line 1")) << text.toStdString();
}
