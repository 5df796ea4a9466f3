/*
 * Runs the interchange against a real system address book and looks at that book with a second
 * client, so both directions are checked by something other than the interchange itself. SetUp()
 * empties the book and sets Factory, after which Import() and Export() work on the book in place
 * of the card folder. An import test first fills the book and then reads the database; an export
 * test goes the other way, often with a second export to see that people are recognised. The tests
 * are skipped where the private bus is missing.
 */
#include "TCardMailApplication.h"
#include "TClashingAddressBook.h"
#include "TInterchangeFixture.h"
#include "TSystemAddressBook.h"
#include "TTestAddressBook.h"

namespace
{
// The interchange with the desktop's system address book on a private bus,
// the book filled and read through libebook as another program would.
class SystemBookInterchangeTest : public InterchangeTest
{
protected:
    // The bus is checked before anything else, so that a skipped test does not touch a book; FBook
    // is then still null. The book is emptied because cards left in it would be counted by the
    // next test.
    void SetUp() override
    {
        if (!TTestAddressBook::PrivateBus())
            GTEST_SKIP() << "needs the private session bus of with-private-bus.sh";
        InterchangeTest::SetUp();
        FBook = std::make_unique<TTestAddressBook>();
        FBook->RemoveAll();
        Factory =
            TCardMailApplication::Factory([] { return std::make_shared<TSystemAddressBook>(); });
    }

    std::unique_ptr<TTestAddressBook> FBook;
};
} // namespace

TEST_F(SystemBookInterchangeTest, ImportsWhatAnotherProgramStored)
{
    // The address is five parts divided by bars, here the street with its house number and the
    // city. The import splits the first part, so the database holds "Main Street" without the 12.
    FBook->Add({{"given_name", "Ann"},
                {"family_name", "Smith"},
                {"org", "Acme"},
                {"mobile_phone", "0170 123456"},
                {"business_fax", "555 1"},
                {"email_1", "ann@example.org"},
                {"email_2", "ann@work.example"},
                {"address_home", "Main Street 12|Springfield|||"},
                {"birth_date", "1970-05-06"}});
    // Names outside ASCII check the text encoding on the way, and the car phone is a number kind
    // the other card lacks.
    FBook->Add({{"given_name", "Жанна"}, {"family_name", "Иванова"}, {"car_phone", "333"}});
    Import();
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Column("SELECT name || ' ' || lastname FROM contacts ORDER BY name"),
              (QStringList{"Ann Smith", "Жанна Иванова"}));
    EXPECT_EQ(Column("SELECT number FROM phone_numbers ORDER BY number"),
              (QStringList{"0170 123456", "333", "555 1"}));
    EXPECT_EQ(Column("SELECT netitem FROM netstuff ORDER BY netitem"),
              (QStringList{"ann@example.org", "ann@work.example"}));
    EXPECT_EQ(Column("SELECT street FROM addresses"), QStringList{"Main Street"});
    EXPECT_EQ(Column("SELECT name FROM cities"), QStringList{"Springfield"});
    EXPECT_EQ(Column("SELECT name FROM companies"), QStringList{"Acme"});
    EXPECT_EQ(Value("SELECT birthday FROM contacts WHERE name = 'Ann'").toDateTime().date(),
              QDate(1970, 5, 6));
}

TEST_F(SystemBookInterchangeTest, ExportsWhatAnotherProgramReadsAndOnlyOnce)
{
    const int ann = AddPerson("Ann", "Smith");
    Exec("UPDATE contacts SET birthday = :b WHERE id = :id",
         {{"b", QDate(1980, 2, 3)}, {"id", ann}});
    AddNumber(ann, "4567 890", Data().PrivateID(), Data().MobileId());
    AddNumber(ann, "555 1", Data().BusinessID(), Data().FaxID());
    AddNetItem(ann, "ann@example.org", Data().PrivateID(), Data().EmailID());
    AddStreet(ann, "Main Street", "12", Data().PrivateID());
    AddPerson("Bob", "Brown");
    Export();
    EXPECT_TRUE(Errors.isEmpty());
    auto contacts = FBook->Contacts();
    ASSERT_EQ(contacts.size(), 2);
    const auto fields = contacts.value("Ann");
    EXPECT_EQ(fields.value("family_name"), "Smith");
    EXPECT_EQ(fields.value("full_name"), "Ann Smith");
    // The number as the program shows it, without the blanks that stand for
    // an empty country and area code.
    const auto full = [this](const QString& aNumber)
    { return Data().GetFullPhoneNumber(aNumber, -1, -1).trimmed(); };
    EXPECT_EQ(fields.value("mobile_phone"), full("4567 890"));
    EXPECT_EQ(fields.value("business_fax"), full("555 1"));
    EXPECT_EQ(fields.value("email_1"), "ann@example.org");
    // Street and house number are joined again in the first part; the other four are empty because
    // AddStreet() sets no city.
    EXPECT_EQ(fields.value("address_home"), "Main Street 12||||");
    EXPECT_EQ(fields.value("birth_date"), "1980-02-03");
    EXPECT_EQ(contacts.value("Bob").value("family_name"), "Brown");

    // The second export recognises both and adds nothing.
    Export();
    EXPECT_EQ(FBook->Contacts().size(), 2);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(SystemBookInterchangeTest, ARoundTripThroughTheBookBringsEveryFieldBack)
{
    // Taken before the export, since Import(true) deletes the rows it is read from.
    const QStringList sent = Describe(AddEveryField());
    Export();
    // Stops here if the card did not arrive, before the import could empty the tables and hide the
    // reason.
    ASSERT_EQ(FBook->Contacts().size(), 1);
    Import(true);
    const auto back = DescribeAll();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first(), sent);
    // The person is recognised: a second export adds nothing.
    Export();
    EXPECT_EQ(FBook->Contacts().size(), 1);
    EXPECT_TRUE(Errors.isEmpty());
    // The book has no folder of its own to name.
    ASSERT_FALSE(Reports.isEmpty());
    EXPECT_FALSE(Reports[0].Text.contains("The contacts folder"));
}

TEST_F(SystemBookInterchangeTest, WhatTheBooksLenientReaderTookIsNamedNotMadeAPerson)
{
    // libebook takes random bytes, and a card without END, as contacts.
    const QString noise = FBook->AddVCard("\x01\x02 random bytes \x7f");
    FBook->AddVCard("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nothing else\r\n");
    // The one entry with a name; the headline counts it alone, and the other two appear only in
    // the text.
    FBook->Add({{"given_name", "Ann"}});
    Import();
    EXPECT_EQ(Column("SELECT name FROM contacts"), QStringList{"Ann"});
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "1 contact imported");
    EXPECT_TRUE(Reports[0].Text.contains("2 entries could not be read"))
        << Reports[0].Text.toStdString();
    EXPECT_TRUE(Reports[0].Text.contains(noise + ": holds no name"))
        << Reports[0].Text.toStdString();
}

TEST_F(SystemBookInterchangeTest, AnExportOfMoreThanABatchArrivesWhole)
{
    // One full batch and a rest of three, so a lost last part or a lost full batch would both
    // change the count.
    const int count = TSystemAddressBook::BatchSize + 3;
    for (int i = 0; i < count; ++i)
        AddPerson(QString("P%1").arg(i), "Smith");
    Export();
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(FBook->Contacts().size(), count);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, QString("%1 contacts exported").arg(count));
}

TEST_F(SystemBookInterchangeTest, AContactTheBookRefusesEndsTheExportWithItsName)
{
    // Its id is handed to the clashing book so that the second of the three new contacts is
    // refused: one is stored before the failure, and one is left behind it.
    const QString taken = FBook->Add({{"given_name", "Old"}});
    Factory = TCardMailApplication::Factory(
        [taken] {
            return std::make_shared<TClashingAddressBook>(QStringList{"", taken});
        });
    for (const char* name : {"Ann", "Bea", "Cid"})
        AddPerson(name, "Smith");
    Export();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0].Headline, "Error preforming Outlook Operation");
    EXPECT_TRUE(Errors[0].Text.contains("Cannot add the contact Smith, Bea"))
        << Errors[0].Text.toStdString();
    EXPECT_TRUE(Errors[0].Text.contains("not added either: Smith, Cid"))
        << Errors[0].Text.toStdString();
    // A failed export gives the error alone, with no report of a partial success.
    EXPECT_TRUE(Reports.isEmpty());
    // What was stored before it stays.
    EXPECT_EQ(FBook->Contacts().keys(), (QStringList{"Ann", "Old"}));
}

TEST_F(SystemBookInterchangeTest, NamesakesKeepWhatIsTheirsThroughTheBook)
{
    const int luisa = AddPerson("Maria", "Fernandez");
    const int elena = AddPerson("Maria", "Fernandez");
    Exec("UPDATE contacts SET middlename = 'Luisa', birthday = '1987-11-24' WHERE id = :id",
         {{"id", luisa}});
    Exec("UPDATE contacts SET middlename = 'Elena', birthday = '1961-03-08' WHERE id = :id",
         {{"id", elena}});
    AddNumber(luisa, "5550101", Data().PrivateID(), Data().MobileId());
    AddNumber(elena, "5550202", Data().PrivateID(), Data().MobileId());
    // Both are described before the export. The import keeps the tables, so the ids stay valid and
    // each person can be compared with their own lines; a card merged into the wrong Maria would
    // give her a second number.
    const QStringList luisaBefore = Describe(luisa);
    const QStringList elenaBefore = Describe(elena);
    Export();
    Import();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.value(0).Text.toStdString();
    EXPECT_EQ(Count("contacts"), 2);
    EXPECT_EQ(Describe(luisa), luisaBefore);
    EXPECT_EQ(Describe(elena), elenaBefore);
    Export();
    EXPECT_EQ(Column("SELECT count(*) FROM contacts"), QStringList{"2"});
    // Export, import and export have reported once each, so the last is at index 2; its zero means
    // both people were matched with their cards.
    ASSERT_EQ(Reports.size(), 3);
    EXPECT_EQ(Reports[2].Headline, "0 contacts exported");
}

TEST_F(SystemBookInterchangeTest, TheExportWalksPastAContactList)
{
    // The list has a name like a person, so it is the list property that keeps it from being
    // counted as one.
    FBook->AddVCard("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Team\r\nN:Team;;;;\r\n"
                    "X-EVOLUTION-LIST:TRUE\r\nEND:VCARD\r\n");
    AddPerson("Ann", "Smith");
    Export();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.value(0).Text.toStdString();
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, "1 contact exported");
    EXPECT_TRUE(Reports[0].Text.contains("1 entry is no contact (a group or list)"))
        << Reports[0].Text.toStdString();
    EXPECT_TRUE(FBook->Contacts().contains("Ann"));
}
