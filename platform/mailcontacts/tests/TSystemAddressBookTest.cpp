/*
 * Runs TSystemAddressBook, behind TCardMailApplication, against a real address book service on a
 * private session bus. Two sides look at the same book: the application with its items, and FBook,
 * which reaches it through libebook as another program would. Tests write on one side and check on
 * the other, so a mistake in the card mapping cannot cancel itself out. Saved contacts may wait in
 * the application for their batch, and Flush on the contacts folder has to be called before FBook
 * is sure to see them.
 */
#include "TSystemAddressBook.h"
#include "TCardMailApplication.h"
#include "TClashingAddressBook.h"
#include "TTestAddressBook.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// A contact item property, the libebook field that holds it and a value.
struct TFieldCase
{
    // The name used on the item side, as in GetProperty.
    const char* Property;
    // The name used on the FBook side, as TTestAddressBook takes and returns it.
    const char* Field;
    const char* Value;
};

// clang-format off
const TFieldCase FieldCases[] = {
    {"FirstName", "given_name", "Jürgen"}, {"LastName", "family_name", "Müller"},
    {"NickName", "nickname", "Jü"}, {"CompanyName", "org", "Acme"},
    {"JobTitle", "title", "Clerk"}, {"Profession", "role", "Baker"},
    {"Spouse", "spouse", "Anna"},
    {"PrimaryTelephoneNumber", "primary_phone", "+1 1"},
    {"HomeTelephoneNumber", "home_phone", "+1 2"}, {"Home2TelephoneNumber", "home_phone_2", "+1 3"},
    {"CompanyMainTelephoneNumber", "company_phone", "+1 4"},
    {"BusinessTelephoneNumber", "business_phone", "+1 5"},
    {"Business2TelephoneNumber", "business_phone_2", "+1 6"},
    {"OtherTelephoneNumber", "other_phone", "+1 7"},
    {"AssistantTelephoneNumber", "assistant_phone", "+1 8"},
    {"CallbackTelephoneNumber", "callback_phone", "+1 9"},
    {"MobileTelephoneNumber", "mobile_phone", "+1 10"}, {"CarTelephoneNumber", "car_phone", "+1 11"},
    {"PagerNumber", "pager", "+1 12"}, {"HomeFaxNumber", "home_fax", "+1 13"},
    {"BusinessFaxNumber", "business_fax", "+1 14"}, {"OtherFaxNumber", "other_fax", "+1 15"},
    {"ISDNNumber", "isdn_phone", "+1 16"},
    {"Email1Address", "email_1", "a@example.com"}, {"Email2Address", "email_2", "b@example.com"},
    {"Email3Address", "email_3", "c@example.com"},
    {"WebPage", "homepage_url", "https://example.com"},
};
// clang-format on

// The addresses: item property prefix, libebook field.
const std::pair<const char*, const char*> AddressCases[] = {{"HomeAddress", "address_home"},
                                                            {"BusinessAddress", "address_work"},
                                                            {"MailingAddress", "address_other"}};

// Empties the book before each test, so counts and orders start from nothing.
class TSystemAddressBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the book is opened: RemoveAll below deletes the contacts of whatever
        // book the session bus leads to, which without a private bus would be the user's own. The
        // skip leaves SetUp at once and the test body does not run, so FBook is not used while it
        // is null.
        if (!TTestAddressBook::PrivateBus())
            GTEST_SKIP() << "needs the private session bus of with-private-bus.sh";
        FBook = std::make_unique<TTestAddressBook>();
        FBook->RemoveAll();
    }

    // Each call builds a new TSystemAddressBook, which reads the book afresh and orders it by
    // name. Tests use a second Open() to see what is stored, apart from what the first application
    // remembers.
    static std::unique_ptr<TMailApplication> Open()
    {
        return std::make_unique<TCardMailApplication>(std::make_shared<TSystemAddressBook>());
    }
    static std::unique_ptr<TMailFolder> OpenFolder(TMailApplication& aApplication)
    {
        return aApplication.GetNameSpace("MAPI")->GetDefaultFolder(olFolderContacts);
    }
    static std::unique_ptr<TMailItems> OpenItems(TMailApplication& aApplication)
    {
        return OpenFolder(aApplication)->Items();
    }
    // Adds and saves one item by first name, as the export's adding stage does.
    static void AddPerson(TMailFolder& aFolder, const QString& aFirstName)
    {
        // The item is not flushed here; it may still be waiting for its batch when this returns.
        auto item = aFolder.Items()->Add();
        item->SetProperty("FirstName", aFirstName);
        item->SetProperty("LastName", "Smith");
        item->Save();
    }
    static QStringList FirstNames(TMailApplication& aApplication)
    {
        QStringList names;
        auto items = OpenItems(aApplication);
        // Items are numbered from 1, and the names come in the order the application gives its
        // items.
        for (int i = 1; i <= items->Count(); ++i)
            names << items->Item(i)->GetProperty("FirstName").toString();
        return names;
    }

    std::unique_ptr<TTestAddressBook> FBook;
};
} // namespace

// From libebook to items: FBook fills the fields of one contact, and the item must show each value
// under its property name.
TEST_F(TSystemAddressBookTest, ReadsWhatLibebookWrote)
{
    QMap<QString, QString> fields;
    for (const TFieldCase& row : FieldCases)
        fields.insert(row.Field, row.Value);
    // The prefix is part of each value, so a mix-up shows: the home address becomes "HomeAddress
    // Street|HomeAddress City|..." and cannot pass for the business one.
    for (const auto& [prefix, field] : AddressCases)
        fields.insert(field, QString("%1 Street|%1 City|%1 State|%1 Code|%1 Country").arg(prefix));
    fields.insert("birth_date", "1970-05-06");
    FBook->Add(fields);

    auto application = Open();
    auto items = OpenItems(*application);
    ASSERT_EQ(items->Count(), 1);
    auto item = items->Item(1);
    for (const TFieldCase& row : FieldCases)
        EXPECT_EQ(item->GetProperty(row.Property).toString(), row.Value) << row.Property;
    for (const auto& [prefix, field] : AddressCases)
    {
        EXPECT_EQ(item->GetProperty(QString(prefix) + "Street").toString(),
                  QString(prefix) + " Street");
        EXPECT_EQ(item->GetProperty(QString(prefix) + "City").toString(),
                  QString(prefix) + " City");
        EXPECT_EQ(item->GetProperty(QString(prefix) + "State").toString(),
                  QString(prefix) + " State");
        EXPECT_EQ(item->GetProperty(QString(prefix) + "PostalCode").toString(),
                  QString(prefix) + " Code");
        EXPECT_EQ(item->GetProperty(QString(prefix) + "Country").toString(),
                  QString(prefix) + " Country");
    }
    EXPECT_EQ(item->GetProperty("Birthday").toDateTime(),
              QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
}

// The opposite direction: one item is filled through its properties and the contact is read
// through libebook's fields.
TEST_F(TSystemAddressBookTest, WritesWhatLibebookReads)
{
    {
        auto application = Open();
        auto item = OpenItems(*application)->Add();
        for (const TFieldCase& row : FieldCases)
            item->SetProperty(row.Property, QString(row.Value));
        for (const auto& [prefix, field] : AddressCases)
            for (const char* part : {"Street", "City", "State", "PostalCode", "Country"})
                item->SetProperty(QString(prefix) + part, QString(prefix) + " " + part);
        // The hobby is not in FieldCases, so it is checked at the end by reading it back through
        // an item.
        item->SetProperty("Hobby", "Chess");
        item->SetProperty("Birthday", QDate(1970, 5, 6));
        // Not in the book until saved.
        EXPECT_EQ(FBook->Contacts().size(), 0);
        item->Save();
    }
    const auto contacts = FBook->Contacts();
    ASSERT_EQ(contacts.size(), 1);
    const auto fields = contacts.first();
    for (const TFieldCase& row : FieldCases)
        EXPECT_EQ(fields.value(row.Field), row.Value) << row.Field;
    for (const auto& [prefix, field] : AddressCases)
        EXPECT_EQ(fields.value(field),
                  QString("%1 Street|%1 City|%1 State|%1 PostalCode|%1 Country").arg(prefix));
    EXPECT_EQ(fields.value("birth_date"), "1970-05-06");
    // No property set this name; it is put together from the first and the last name.
    EXPECT_EQ(fields.value("full_name"), "Jürgen Müller");

    // Read back by a new application, the hobby is still there.
    auto application = Open();
    EXPECT_EQ(OpenItems(*application)->Item(1)->GetProperty("Hobby").toString(), "Chess");
}

// Saves one open item twice. The contact must change in place, so the first save has to leave the
// item fit for the second without being opened again.
TEST_F(TSystemAddressBookTest, SavingChangesTheContactInPlace)
{
    FBook->Add({{"given_name", "Ann"},
                {"family_name", "Smith"},
                {"birth_date", "1970-05-06"},
                {"email_1", "a@x"},
                {"email_2", "b@x"}});
    auto application = Open();
    auto item = OpenItems(*application)->Item(1);
    item->SetProperty("Email1Address", "A@x");
    // Setting the no-date value removes the birthday, which is why the field is missing at the
    // end, not empty.
    item->SetProperty("Birthday", MailNoDate());
    item->Save();
    item->SetProperty("MobileTelephoneNumber", "555");
    item->Save();
    const auto contacts = FBook->Contacts();
    ASSERT_EQ(contacts.size(), 1);
    const auto ann = contacts.value("Ann");
    EXPECT_EQ(ann.value("email_1"), "A@x");
    // The second address was not touched and must survive the rewriting of the first.
    EXPECT_EQ(ann.value("email_2"), "b@x");
    EXPECT_EQ(ann.value("mobile_phone"), "555");
    EXPECT_FALSE(ann.contains("birth_date"));
}

TEST_F(TSystemAddressBookTest, TheOrderIsByNameAndStaysWhileContactsCome)
{
    FBook->Add({{"given_name", "Cid"}, {"family_name", "Cole"}});
    FBook->Add({{"given_name", "Ann"}, {"family_name", "Adams"}});
    auto application = Open();
    // Adams comes before Cole, although Cole was added first.
    EXPECT_EQ(FirstNames(*application), (QStringList{"Ann", "Cid"}));
    // Another program adds one during the walk: it comes last.
    FBook->Add({{"given_name", "Bob"}, {"family_name", "Brown"}});
    // Positions already given do not move, so a walk by number neither skips nor repeats a contact
    // when one is added meanwhile. Brown would belong between the two, as the new application on
    // the next line shows.
    EXPECT_EQ(FirstNames(*application), (QStringList{"Ann", "Cid", "Bob"}));
    EXPECT_EQ(FirstNames(*Open()), (QStringList{"Ann", "Bob", "Cid"}));
}

TEST_F(TSystemAddressBookTest, AnotherBookThatDoesNotExistIsRefused)
{
    EXPECT_THROW(TSystemAddressBook("no-such-book"), EMailClientError);
}

TEST_F(TSystemAddressBookTest, ContactsSavedAreItemsAtOnceAndReachTheBookWhole)
{
    // Ten more than one batch holds, so the contacts cannot all go to the book together.
    const int count = TSystemAddressBook::BatchSize + 10;
    // The book's revision counts from 0 again when the service opens it anew
    // within the same second: a contact first lets it count on.
    FBook->Add({{"given_name", "First"}});
    auto application = Open();
    const auto folder = OpenFolder(*application);
    QStringList saved{"First"};
    for (int i = 0; i < count; ++i)
    {
        // Pads the number to four digits: i = 7 gives P0007.
        saved << QString("P%1").arg(i, 4, 10, QChar('0'));
        AddPerson(*folder, saved.last());
        if (i == 3)
        {
            // Another program's contact comes after those saved before it.
            FBook->Add({{"given_name", "Other"}});
            saved << "Other";
        }
    }
    // Every saved item is counted, in the order saved, sent or not.
    EXPECT_EQ(FirstNames(*application), saved);
    folder->Flush();
    // The two extra contacts are First and Other, which FBook added itself.
    EXPECT_EQ(FBook->Contacts().size(), count + 2);
    EXPECT_EQ(FirstNames(*Open()).size(), count + 2);
}

// Four contacts wait together and the second is refused. The first must reach the book although
// the book turns down a batch as a whole, and the error has to name the refused one and those
// after it.
TEST_F(TSystemAddressBookTest, AContactTheBookRefusesIsNamedAndThoseBeforeItStay)
{
    const QString taken = FBook->Add({{"given_name", "Old"}});
    // The UIDs go out in the order of adding: Ann gets a fresh one for the empty text, Bea the one
    // Old already has, Cid and Dan fresh ones because the list is used up.
    auto application = std::make_unique<TCardMailApplication>(
        std::make_shared<TClashingAddressBook>(QStringList{"", taken}));
    const auto folder = OpenFolder(*application);
    for (const char* name : {"Ann", "Bea", "Cid", "Dan"})
        AddPerson(*folder, name);
    try
    {
        folder->Flush();
        // FAIL returns from the test and throws nothing, so the handler below sees just the error
        // raised by Flush.
        FAIL() << "the refused contact was not reported";
    }
    catch (const EMailClientError& problem)
    {
        const QString message = QString::fromUtf8(problem.what());
        // The contact is named last name first, as AddPerson gives everyone the last name Smith.
        EXPECT_TRUE(message.contains("Cannot add the contact Smith, Bea")) << message.toStdString();
        EXPECT_TRUE(message.contains("The 2 contacts saved after it were not added either"))
            << message.toStdString();
        EXPECT_TRUE(message.contains("Cid") && message.contains("Dan")) << message.toStdString();
    }
    // Neither the book nor the items hold what was refused.
    EXPECT_EQ(FBook->Contacts().keys(), (QStringList{"Ann", "Old"}));
    EXPECT_EQ(FirstNames(*application), (QStringList{"Ann", "Old"}));
    // Nothing is left to send.
    EXPECT_NO_THROW(folder->Flush());
}
