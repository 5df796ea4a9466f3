/*
 * Tests TABSTable as a dataset over one SQLite table: fields, navigation, edits, events, derived
 * fields, master and detail, suspended notifications, transactions and rows read on demand. An
 * edit goes from Append or Edit through the fields to Post or Cancel. Tests then often look at the
 * file a second way, with a fresh table, a query or CountRows, so that memory and file are
 * compared. Another user is played by FDb.Execute or a separate connection, which writes without
 * the open table taking part.
 */
#include "TABSTable.h"
#include "EAbort.h"
#include "EDatabaseError.h"
#include "TABSQuery.h"
#include "TABSTransaction.h"
#include "TTestDatabase.h"
#include "uSqliteHelpers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{
// How many descriptors of this process refer to aFile.
int DescriptorsOf(const QString& aFile)
{
    // Files are compared by device and inode, not by name, so a descriptor counts whatever path it
    // was opened by. A file that cannot be examined counts as not open.
    struct stat wanted;
    if (::stat(QFile::encodeName(aFile).constData(), &wanted) != 0)
        return 0;
    int count = 0;
    // Linux shows the descriptors of a process here, one entry per number. QDir::System is needed
    // because QDir otherwise leaves out entries that are neither files nor folders, such as
    // sockets, and broken links.
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd"))
                                    .entryList(QDir::AllEntries | QDir::System |
                                               QDir::NoDotAndDotDot))
    {
        struct stat opened;
        // An entry may be gone by now, such as the descriptor that the listing itself used; fstat
        // then fails and the entry is skipped.
        if (::fstat(entry.toInt(), &opened) == 0 && opened.st_dev == wanted.st_dev &&
            opened.st_ino == wanted.st_ino)
            ++count;
    }
    return count;
}

class TableTest : public ::testing::Test
{
protected:
    TTestDatabase FDb;

    // The caller owns the open table; as a local of the test it goes before FDb does. With an
    // empty aIndex no index is set.
    std::unique_ptr<TABSTable> OpenTable(const QString& aName, const QString& aIndex = QString())
    {
        auto table = std::make_unique<TABSTable>(&FDb.Database());
        table->SetTableName(aName);
        if (!aIndex.isEmpty())
            table->SetIndexName(aIndex);
        table->Open();
        return table;
    }

    // Leaves the new row current and returns the number that Post gave it.
    qint64 AddContact(TABSTable& aContacts, const QString& aName, const QString& aLastName)
    {
        aContacts.Append();
        aContacts.FieldByName("name").SetAsString(aName);
        aContacts.FieldByName("lastname").SetAsString(aLastName);
        aContacts.Post();
        return aContacts.LastAutoNumber();
    }

    // The contacts by name, read on demand, opened.
    std::unique_ptr<TABSTable> OpenOnDemand()
    {
        auto contacts = std::make_unique<TABSTable>(&FDb.Database());
        contacts->SetTableName("contacts");
        contacts->SetIndexName("IDX_CONTACTS_NAME_LASTNAME");
        contacts->SetRowsOnDemand(true);
        contacts->Open();
        return contacts;
    }

    // Contacts read on demand, with a calculated "full" name and the looked-up
    // "company" name; not opened yet.
    static void SetUpOnDemandContacts(TABSTable& aContacts, TABSTable& aCompanies)
    {
        aContacts.SetTableName("contacts");
        aContacts.SetIndexName("IDX_CONTACTS_NAME_LASTNAME");
        aContacts.SetRowsOnDemand(true);
        aContacts.AddCalculatedField("full", ftString, 40);
        // The lambda captures nothing and works on the dataset it is given, so it can outlive this
        // helper.
        aContacts.OnCalcFields = [](TDataset& aDataset)
        {
            aDataset.FieldByName("full").SetAsString(aDataset.FieldByName("name").AsString() + " " +
                                                     aDataset.FieldByName("lastname").AsString());
        };
        // Finds the row of aCompanies whose id equals the contact's company_id and shows its name.
        aContacts.AddLookupField("company", ftString, 50, "company_id", &aCompanies, "id", "name");
    }

    // Goes through the dataset from the first row to the end and so moves its current row, which a
    // test must allow for afterwards.
    QStringList Names(TDataset& aDataset, const QString& aField = "name")
    {
        QStringList names;
        for (aDataset.First(); !aDataset.Eof(); aDataset.Next())
            names << aDataset.FieldByName(aField).AsString();
        return names;
    }
};
} // namespace

TEST_F(TableTest, FieldsFollowTheDeclaredColumns)
{
    auto contacts = OpenTable("contacts");
    const TField& id = contacts->FieldByName("id");
    // The engine numbers this column, so the field gets a type of its own and refuses to be
    // written.
    EXPECT_EQ(id.DataType(), ftAutoInc);
    EXPECT_TRUE(id.ReadOnly());
    const TField& name = contacts->FieldByName("NAME"); // names match without case
    EXPECT_EQ(name.DataType(), ftWideString);
    EXPECT_EQ(name.Size(), 20);
    EXPECT_TRUE(name.Required());
    EXPECT_FALSE(contacts->FieldByName("lastname").Required());
    EXPECT_EQ(contacts->FieldByName("birthday").DataType(), ftDateTime);
    EXPECT_EQ(contacts->FieldByName("picture").DataType(), ftBlob);
    EXPECT_EQ(contacts->FieldByName("company_id").DataType(), ftInteger);
    auto numbers = OpenTable("phone_numbers");
    // An eight-bit declaration gives ftString, where the Unicode column name gives ftWideString.
    EXPECT_EQ(numbers->FieldByName("number").DataType(), ftString);
    EXPECT_EQ(numbers->FieldByName("number").Size(), 30);
    EXPECT_THROW(contacts->FieldByName("nothing"), EDatabaseError);
}

TEST_F(TableTest, MissingTableOrIndexRaises)
{
    TABSTable table(&FDb.Database());
    table.SetTableName("nothing");
    EXPECT_THROW(table.Open(), EDatabaseError);
    EXPECT_FALSE(table.Exists());
    table.SetTableName("contacts");
    table.SetIndexName("IDX_COMPANIES_NAME"); // an index of another table
    EXPECT_THROW(table.Open(), EDatabaseError);
    // A failed open leaves the table closed. That is also why the same object could be given
    // another name above and tried again.
    EXPECT_FALSE(table.Active());
}

TEST_F(TableTest, PostedRowsGetAutoNumbersAndKeepTheIndexOrder)
{
    auto contacts = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    const qint64 first = AddContact(*contacts, "Mia", "Berg");
    const qint64 second = AddContact(*contacts, "Anna", "Smith");
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(FDb.Database().LastInsertId(), second);
    EXPECT_EQ(contacts->FieldByName("id").AsLargeInt(), second); // the posted row is current
    AddContact(*contacts, "Anna", "Adams");
    // The index sorts by name, then by lastname: Anna Adams, Anna Smith, Mia Berg. The row posted
    // last therefore comes first.
    EXPECT_EQ(Names(*contacts, "lastname"), (QStringList{"Adams", "Smith", "Berg"}));
    // An edit moves the row to its new place.
    ASSERT_TRUE(contacts->Locate("lastname", "Berg"));
    contacts->Edit();
    contacts->FieldByName("name").SetAsString("Aaron");
    contacts->Post();
    // The row of Berg was at position 2. Renamed to Aaron it sorts before both Annas, and the
    // current position goes with it to 0.
    EXPECT_EQ(contacts->CurrentRow(), 0);
    EXPECT_EQ(contacts->FieldByName("lastname").AsString(), "Berg");
    EXPECT_EQ(Names(*contacts), (QStringList{"Aaron", "Anna", "Anna"}));
    // A fresh read gives the same order.
    auto again = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    EXPECT_EQ(Names(*again, "lastname"), (QStringList{"Berg", "Adams", "Smith"}));
    EXPECT_EQ(again->RecordCount(), 3);
}

TEST_F(TableTest, NavigationStopsAtTheEnds)
{
    auto contacts = OpenTable("contacts");
    EXPECT_TRUE(contacts->Eof());
    EXPECT_TRUE(contacts->IsEmpty());
    // -1 stands for no current row.
    EXPECT_EQ(contacts->CurrentRow(), -1);
    AddContact(*contacts, "A", "");
    AddContact(*contacts, "B", "");
    contacts->First();
    EXPECT_TRUE(contacts->Bof());
    EXPECT_FALSE(contacts->Eof());
    contacts->Next();
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "B");
    // There is no row after B, so Next sets Eof and stays on B. That is why the Prior below gives
    // A and not B again.
    contacts->Next();
    EXPECT_TRUE(contacts->Eof());
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "B");
    contacts->Prior();
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "A");
    // Last sets Eof as well, although it stands on a row that can be read.
    contacts->Last();
    EXPECT_TRUE(contacts->Eof());
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "B");
}

TEST_F(TableTest, ValuesRoundTripThroughTheFile)
{
    auto contacts = OpenTable("contacts");
    // The 12 ms are there to show that fractions of a second survive the way through the file.
    const QDateTime birthday(QDate(1980, 2, 3), QTime(9, 5, 7, 12));
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    const QByteArray picture("\x89PNG\0\x01", 6);
    contacts->Append();
    contacts->FieldByName("name").SetAsString(QString::fromUtf8("Jürgen 🙂"));
    contacts->FieldByName("birthday").SetAsDateTime(birthday);
    contacts->FieldByName("picture").SetAsBytes(picture);
    contacts->FieldByName("company_id").SetAsInteger(7);
    // The field ends up null in the file, as the typeof query below confirms.
    contacts->FieldByName("lastname").SetAsString(""); // empty text is stored empty
    contacts->Post();
    auto again = OpenTable("contacts");
    EXPECT_EQ(again->FieldByName("name").AsString(), QString::fromUtf8("Jürgen 🙂"));
    EXPECT_EQ(again->FieldByName("birthday").AsDateTime(), birthday);
    EXPECT_EQ(again->FieldByName("picture").AsBytes(), picture);
    EXPECT_EQ(again->FieldByName("company_id").AsInteger(), 7);
    EXPECT_TRUE(again->FieldByName("lastname").IsNull());
    TABSQuery stored(&FDb.Database());
    stored.SetSQL("SELECT birthday, typeof(lastname) AS t FROM contacts");
    stored.Open();
    EXPECT_EQ(stored.FieldByName("birthday").AsString(), "1980-02-03 09:05:07");
    TABSQuery text(&FDb.Database());
    // The cast takes away the column's declared type, so the stored text comes back as it is, with
    // the T and the milliseconds. The typed field above shows the same moment with a blank and
    // whole seconds.
    text.SetSQL("SELECT CAST(birthday AS TEXT) AS b FROM contacts");
    text.Open();
    EXPECT_EQ(text.FieldByName("b").AsString(), "1980-02-03T09:05:07.012");
    EXPECT_EQ(stored.FieldByName("t").AsString(), "null");
    // The same call is refused twice for different reasons: here because no edit is under way, and
    // after Edit because 'x' is no integer.
    EXPECT_THROW(again->FieldByName("company_id").SetAsString("x"), EDatabaseError); // browse
    again->Edit();
    EXPECT_THROW(again->FieldByName("company_id").SetAsString("x"), EDatabaseError);
    EXPECT_THROW(again->FieldByName("id").SetAsInteger(5), EDatabaseError);
}

TEST_F(TableTest, CancelRestoresTheRowAndDropsAnInsert)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "Anna", "Smith");
    contacts->Edit();
    contacts->FieldByName("name").SetAsString("Changed");
    EXPECT_TRUE(contacts->Modified());
    contacts->Cancel();
    EXPECT_EQ(contacts->State(), dsBrowse);
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "Anna");
    // Insert shows its new row in the table before anything is posted, so the count rises to 2 and
    // Cancel brings it back to 1.
    contacts->Insert();
    EXPECT_EQ(contacts->RecordCount(), 2);
    contacts->Cancel();
    EXPECT_EQ(contacts->RecordCount(), 1);
    EXPECT_EQ(FDb.CountRows("contacts"), 1);
    // Scrolling away from an untouched new row drops it, as Cancel would.
    contacts->Append();
    contacts->First();
    EXPECT_EQ(contacts->RecordCount(), 1);
}

TEST_F(TableTest, DeleteRemovesTheRowAndEmptyTableRemovesAll)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "A", "");
    AddContact(*contacts, "B", "");
    AddContact(*contacts, "C", "");
    contacts->First();
    contacts->Next();
    contacts->Delete();
    // C moves into the place of the deleted B and becomes current, so a loop that deletes must not
    // call Next as well.
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "C");
    EXPECT_EQ(Names(*contacts), (QStringList{"A", "C"}));
    EXPECT_EQ(FDb.CountRows("contacts"), 2);
    contacts->EmptyTable();
    EXPECT_TRUE(contacts->IsEmpty());
    EXPECT_EQ(FDb.CountRows("contacts"), 0);
    // With no current row there is nothing to delete, and that raises. Deleting a listed row that
    // another user has already removed is a different case and passes quietly.
    EXPECT_THROW(contacts->Delete(), EDatabaseError);
    // Numbers go on past the emptied rows, so no old reference meets a new row.
    EXPECT_GT(AddContact(*contacts, "D", ""), 3);
}

namespace
{
// A name that Post must reject, and the message that has to reach OnPostError.
struct TPostErrorCase
{
    const char* Name;
    QString Value;
    const char* Message;
};

class PostErrorTest : public TableTest, public ::testing::WithParamInterface<TPostErrorCase>
{
};
} // namespace

TEST_P(PostErrorTest, ErrorEventCancelsAndAborts)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "Anna", "Smith");
    QString seen;
    contacts->OnPostError =
        [&](TDataset& aDataSet, const EDatabaseError& aError, TDataAction& aAction)
    {
        seen = aError.Message();
        // Cancel ends the edit inside the handler, so the table is back in browse state when
        // daAbort makes Post throw EAbort in place of the original EDatabaseError.
        aDataSet.Cancel();
        aAction = daAbort;
    };
    contacts->Edit();
    contacts->FieldByName("name").SetAsString(GetParam().Value);
    EXPECT_THROW(contacts->Post(), EAbort);
    EXPECT_EQ(seen, QString::fromUtf8(GetParam().Message));
    EXPECT_EQ(contacts->State(), dsBrowse);
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "Anna");
    // The same on a new row: it is dropped and nothing is written.
    contacts->Append();
    contacts->FieldByName("name").SetAsString(GetParam().Value);
    contacts->FieldByName("lastname").SetAsString("New");
    EXPECT_THROW(contacts->Post(), EAbort);
    // For a new row the handler's Cancel removes it, which leaves Anna as the single row in memory
    // and in the file.
    EXPECT_EQ(contacts->RecordCount(), 1);
    EXPECT_EQ(FDb.CountRows("contacts"), 1);
    auto again = OpenTable("contacts");
    EXPECT_EQ(again->FieldByName("name").AsString(), "Anna");
}

// The column takes 20 characters and must have a value. U+00C4 repeated 21 times is one too many,
// and the empty string counts as no value.
INSTANTIATE_TEST_SUITE_P(
    Table, PostErrorTest,
    ::testing::Values(TPostErrorCase{"RequiredEmpty", "", "Field 'name' must have a value"},
                      TPostErrorCase{"WidthExceeded", QString(21, QChar(0xC4)),
                                     "Field 'name' cannot hold more than 20 characters"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(TableTest, WidthCountsCharactersNotBytes)
{
    auto contacts = OpenTable("contacts");
    contacts->Append();
    // 20 characters, 40 bytes of UTF-8; one outside the BMP counts once.
    contacts->FieldByName("name").SetAsString(QString(19, QChar(0xC4)) + QString::fromUtf8("🙂"));
    // QString keeps the last character as two UTF-16 units, so the size() of this name is 21. A
    // check against that number would refuse it; the column's width counts code points.
    EXPECT_NO_THROW(contacts->Post());
}

TEST_F(TableTest, PostErrorWithoutHandlerRaisesAndKeepsTheEdit)
{
    auto contacts = OpenTable("contacts");
    contacts->Append();
    // The required name is still empty. Without a handler the EDatabaseError itself comes out, and
    // the row stays in dsInsert so that it can be completed and posted again.
    EXPECT_THROW(contacts->Post(), EDatabaseError);
    EXPECT_EQ(contacts->State(), dsInsert);
    contacts->FieldByName("name").SetAsString("Now");
    contacts->Post();
    EXPECT_EQ(FDb.CountRows("contacts"), 1);
    // A retry runs the post again after the handler mended the row.
    contacts->OnPostError = [](TDataset& aDataSet, const EDatabaseError&, TDataAction& aAction)
    {
        aDataSet.FieldByName("name").SetAsString("Mended");
        // daRetry makes Post try again. The row has a name by then, so the Post below returns
        // without an exception.
        aAction = daRetry;
    };
    contacts->Append();
    contacts->Post();
    EXPECT_EQ(contacts->FieldByName("name").AsString(), "Mended");
}

TEST_F(TableTest, EditAndDeleteOfARowAnotherUserDeleted)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "Anna", "");
    AddContact(*contacts, "Bert", "");
    // Goes past the open table, which still lists both rows.
    FDb.Execute("DELETE FROM contacts");
    contacts->First();
    bool editError = false;
    contacts->OnEditError = [&](TDataset& aDataSet, const EDatabaseError&, TDataAction& aAction)
    {
        editError = true;
        aDataSet.Cancel();
        aAction = daAbort;
    };
    // Edit looks the row up in the file, finds none and reports it through OnEditError. The
    // handler's daAbort turns that into EAbort, as it does for Post.
    EXPECT_THROW(contacts->Edit(), EAbort);
    EXPECT_TRUE(editError);
    EXPECT_EQ(contacts->RecordCount(), 1); // the stale row is gone
    contacts->Delete();                    // already gone: no error
    EXPECT_TRUE(contacts->IsEmpty());
}

TEST_F(TableTest, EditSeesAndKeepsAnotherUsersChange)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "Anna", "Smith");
    FDb.Execute("UPDATE contacts SET lastname = 'Jones'");
    // Edit fetches the row anew, so it starts from the other user's Jones. Posting nickname then
    // does not put back the Smith that the table had in memory.
    contacts->Edit();
    EXPECT_EQ(contacts->FieldByName("lastname").AsString(), "Jones");
    contacts->FieldByName("nickname").SetAsString("Ann");
    contacts->Post();
    auto again = OpenTable("contacts");
    EXPECT_EQ(again->FieldByName("lastname").AsString(), "Jones");
    EXPECT_EQ(again->FieldByName("nickname").AsString(), "Ann");
}

TEST_F(TableTest, EventsRunInOrder)
{
    auto contacts = OpenTable("contacts");
    QStringList events;
    contacts->OnNewRecord = [&](TDataset& aDataSet)
    {
        // OnNewRecord runs before AfterInsert and is the place for defaults: what it sets does not
        // make the row modified, so an untouched new row can still be dropped on a scroll.
        events << "new";
        aDataSet.FieldByName("nickname").SetAsString("Default");
    };
    contacts->AfterInsert = [&](TDataset&) { events << "afterInsert"; };
    contacts->BeforePost = [&](TDataset&) { events << "beforePost"; };
    contacts->AfterPost = [&](TDataset&) { events << "afterPost"; };
    // Set on one field, so the default given to nickname leaves no entry in events. The handler
    // already sees the new value, here Anna.
    contacts->FieldByName("name").OnChange = [&](TField& aField)
    { events << "change " + aField.AsString(); };
    contacts->Append();
    EXPECT_FALSE(contacts->Modified()); // the defaults alone are no change
    EXPECT_EQ(contacts->FieldByName("nickname").AsString(), "Default");
    contacts->FieldByName("name").SetAsString("Anna");
    contacts->Post();
    EXPECT_EQ(events,
              (QStringList{"new", "afterInsert", "change Anna", "beforePost", "afterPost"}));
}

TEST_F(TableTest, FieldChangeHandlerMayChangeAnotherField)
{
    auto contacts = OpenTable("contacts");
    bool updating = false;
    contacts->FieldByName("name").OnChange = [&](TField& aField)
    {
        // Returns at once when the handler is entered again while it is setting a field itself.
        if (updating)
            return;
        updating = true;
        // The other field is reached through the dataset of the changed one, so the handler needs
        // no reference to the table.
        aField.DataSet().FieldByName("initials").SetAsString(aField.AsString().left(1));
        updating = false;
    };
    contacts->Append();
    contacts->FieldByName("name").SetAsString("Zoe");
    EXPECT_EQ(contacts->FieldByName("initials").AsString(), "Z");
}

TEST_F(TableTest, CalculatedAndLookupFields)
{
    auto companies = OpenTable("companies");
    companies->Append();
    companies->FieldByName("name").SetAsString("Acme");
    companies->Post();
    const qint64 acme = companies->LastAutoNumber();

    TABSTable contacts(&FDb.Database());
    contacts.SetTableName("contacts");
    // Matches company_id with the id of companies and shows the name. The width of 4 is narrower
    // than some names looked up, so 'Beta Ltd' is shown as 'Beta' further down.
    contacts.AddLookupField("look_Company", ftString, 4, "company_id", companies.get(), "id",
                            "name");
    contacts.AddCalculatedField("calc_name", ftWideString, 100);
    contacts.OnCalcFields = [](TDataset& aDataSet)
    {
        // In this state the handler may write calc_name, which refuses a write from outside, as
        // the check further down shows.
        EXPECT_EQ(aDataSet.State(), dsCalcFields);
        QString name = aDataSet.FieldByName("name").AsString();
        // Adds no trailing blank while lastname is null, the state in which the test reads
        // calc_name for the first time.
        if (!aDataSet.FieldByName("lastname").IsNull())
            name += " " + aDataSet.FieldByName("lastname").AsString();
        aDataSet.FieldByName("calc_name").SetAsString(name);
    };
    contacts.Open();
    contacts.Append();
    contacts.FieldByName("name").SetAsString("Anna");
    EXPECT_EQ(contacts.FieldByName("calc_name").AsString(), "Anna"); // while editing too
    contacts.FieldByName("lastname").SetAsString("Smith");
    contacts.FieldByName("company_id").SetAsInteger(int(acme));
    contacts.Post();
    EXPECT_EQ(contacts.FieldByName("calc_name").AsString(), "Anna Smith");
    EXPECT_EQ(contacts.FieldByName("look_Company").AsString(), "Acme"); // cut to 4 characters
    EXPECT_TRUE(contacts.FieldByName("calc_name").ReadOnly());
    EXPECT_THROW(contacts.FieldByName("calc_name").SetAsString("x"), EDatabaseError);

    // A change of the looked-up row shows at once; a dangling reference reads empty.
    companies->First();
    companies->Edit();
    companies->FieldByName("name").SetAsString("Beta Ltd");
    companies->Post();
    // The lookup reads the companies table object, not a copy taken at Post, so the new name is
    // visible without touching contacts.
    EXPECT_EQ(contacts.FieldByName("look_Company").AsString(), "Beta");
    companies->Delete();
    EXPECT_TRUE(contacts.FieldByName("look_Company").IsNull());
    // The stored row holds none of the derived values.
    TABSQuery columns(&FDb.Database());
    columns.SetSQL("SELECT * FROM contacts");
    columns.Open();
    // Derived fields live in the table object alone; a query of the file does not find such a
    // column.
    EXPECT_EQ(columns.FindField("calc_name"), nullptr);
}

TEST_F(TableTest, LookupThroughAnotherLookupField)
{
    FDb.Execute(
        "INSERT INTO states_areas (id, name, phone_code) VALUES (4, 'North', '44');"
        "INSERT INTO cities (id, name, phone_code, state_area_id) VALUES (9, 'Town', NULL, 4);"
        "INSERT INTO phone_numbers (number, city_id) VALUES ('123', 9);");
    auto states = OpenTable("states_areas");
    auto cities = OpenTable("cities");
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    // Goes from city_id 9 to that city's state_area_id, 4.
    numbers.AddLookupField("look_state_id", ftInteger, 0, "city_id", cities.get(), "id",
                           "state_area_id");
    // Uses the lookup field above as its key. The whole chain for number 123 is city 9, area 4,
    // phone code 44; the city's own phone_code is null and plays no part.
    numbers.AddLookupField("look_state_phone_code", ftString, 5, "look_state_id", states.get(),
                           "id", "phone_code");
    numbers.Open();
    EXPECT_EQ(numbers.FieldByName("look_state_id").AsInteger(), 4);
    EXPECT_EQ(numbers.FieldByName("look_state_phone_code").AsString(), "44");
    // A closed lookup dataset gives empty values.
    states->Close();
    EXPECT_TRUE(numbers.FieldByName("look_state_phone_code").IsNull());
}

TEST_F(TableTest, DetailFollowsTheMastersCurrentRow)
{
    auto contacts = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    const qint64 anna = AddContact(*contacts, "Anna", "");
    const qint64 bert = AddContact(*contacts, "Bert", "");
    // %1 is Anna's id and %2 is Bert's. The row 'x' belongs to nobody and must not show up under
    // either.
    FDb.Execute(QStringLiteral("INSERT INTO phone_numbers (number, contact_id) VALUES "
                               "('a1', %1), ('a2', %1), ('b1', %2), ('x', NULL)")
                    .arg(anna)
                    .arg(bert));
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    numbers.SetIndexName("IDX_PHONE_NUMBERS_CONTACT");
    // Names the master's field alone; on the detail side the index set just before leads to
    // contact_id.
    numbers.SetMasterSource(contacts.get(), "id");
    contacts->First();
    numbers.Open();
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"a1", "a2"}));
    contacts->Next();
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"b1"}));
    // A new detail row belongs to the current master row.
    numbers.Append();
    EXPECT_EQ(numbers.FieldByName("contact_id").AsLargeInt(), bert);
    numbers.FieldByName("number").SetAsString("b2");
    numbers.Post();
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"b1", "b2"}));
    // A pending detail change is posted when the master moves on.
    numbers.Edit();
    numbers.FieldByName("number").SetAsString("b3");
    // The test has not posted the change from b2 to b3. Moving the master does so before the
    // detail turns to Anna's rows, and coming back to Bert shows that it was kept.
    contacts->First();
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"a1", "a2"}));
    contacts->Next();
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"b1", "b3"}));
    // A new master row without an id yet has no details.
    contacts->Append();
    EXPECT_TRUE(numbers.IsEmpty());
    contacts->Cancel();
    // A closed master has no row to follow. The detail then becomes empty but stays open.
    contacts->Close();
    EXPECT_TRUE(numbers.IsEmpty());
    EXPECT_TRUE(numbers.Active());
}

TEST_F(TableTest, SuspendedNotificationsNestAndCatchUpOnResume)
{
    auto contacts = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    AddContact(*contacts, "Anna", "");
    AddContact(*contacts, "Bert", "");
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    numbers.SetIndexName("IDX_PHONE_NUMBERS_CONTACT");
    numbers.SetMasterSource(contacts.get(), "id");
    contacts->First();
    numbers.Open();
    numbers.Append();
    numbers.FieldByName("number").SetAsString("a1");
    numbers.Post();

    // The first three signals must stay silent during the suspension; the fourth is the one
    // announcement that replaces them.
    QSignalSpy inserted(contacts.get(), &TDataset::RowsInserted);
    QSignalSpy changed(contacts.get(), &TDataset::RowsChanged);
    QSignalSpy current(contacts.get(), &TDataset::CurrentChanged);
    QSignalSpy reset(contacts.get(), &TDataset::ResetDone);
    int scrolls = 0;
    contacts->AfterScroll = [&](TDataset&) { ++scrolls; };
    contacts->DisableControls();
    // A second level, so that the first EnableControls must not end the suspension.
    contacts->DisableControls();
    EXPECT_TRUE(contacts->ControlsDisabled());
    AddContact(*contacts, "Carl", "");
    // Carl was just added as the last row, so Next stays there. The master has left Anna by now,
    // yet the detail must go on showing her number.
    contacts->Next();
    // The detail does not follow while its master is suspended.
    EXPECT_EQ(Names(numbers, "number"), (QStringList{"a1"}));
    contacts->EnableControls();
    EXPECT_TRUE(contacts->ControlsDisabled());
    EXPECT_EQ(reset.count(), 0);
    // The outer level ends here. One reset is announced in place of the signals held back, and the
    // detail turns to Carl, who has no numbers.
    contacts->EnableControls();
    EXPECT_FALSE(contacts->ControlsDisabled());
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(current.count(), 0);
    EXPECT_GT(scrolls, 0); // the module's own events are never suspended
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(numbers.IsEmpty()); // caught up with the master's new row
    // Suspending and resuming without a change announces nothing.
    contacts->DisableControls();
    contacts->EnableControls();
    EXPECT_EQ(reset.count(), 1);
    contacts->EnableControls(); // one level too many is harmless
}

TEST_F(TableTest, ClosedDatasetRefusesWork)
{
    TABSTable table(&FDb.Database());
    table.SetTableName("contacts");
    // Work on a dataset that is not open raises instead of being ignored.
    EXPECT_THROW(table.Append(), EDatabaseError);
    EXPECT_THROW(table.First(), EDatabaseError);
    table.Open();
    FDb.Database().Close(); // closing the database closes its datasets
    EXPECT_FALSE(table.Active());
    // Opening the dataset does not open its database, so the program has to open that first.
    EXPECT_THROW(table.Open(), EDatabaseError);
}

TEST_F(TableTest, FieldsDeclaredBeforeOpenKeepTheirHandlers)
{
    TABSTable contacts(&FDb.Database());
    contacts.SetTableName("contacts");
    // No type is given here. Open fills in type and width from the column and keeps this very
    // object, so the reference and its handler stay valid.
    TField& name = contacts.AddField("name");
    QStringList changes;
    name.OnChange = [&](TField& aField) { changes << aField.AsString(); };
    contacts.Open();
    EXPECT_EQ(&contacts.FieldByName("name"), &name);
    EXPECT_EQ(name.DataType(), ftWideString);
    EXPECT_EQ(name.Size(), 20);
    contacts.Append();
    name.SetAsString("Anna");
    contacts.Post();
    contacts.Close();
    contacts.Open(); // the same field objects after a reopen
    EXPECT_EQ(&contacts.FieldByName("name"), &name);
    EXPECT_EQ(name.AsString(), "Anna");
    // One entry for one assignment: reading the row again at the reopen does not raise OnChange.
    EXPECT_EQ(changes, QStringList{"Anna"});
}

struct TOwnWidthCase
{
    const char* Name;
    int Declared; // the width AddField gets
    int Expected; // the field's width after the open (the column holds 20)
};

class OwnWidthTest : public TableTest, public ::testing::WithParamInterface<TOwnWidthCase>
{
};

TEST_P(OwnWidthTest, AFieldKeepsItsOwnNarrowerWidthAcrossReopens)
{
    const TOwnWidthCase& c = GetParam();
    TABSTable contacts(&FDb.Database());
    contacts.SetTableName("contacts");
    TField& name = contacts.AddField("name", c.Declared);
    // The second round shows that the first open did not replace the declared width with the
    // column's own.
    for (int open = 0; open < 2; ++open)
    {
        contacts.Open();
        EXPECT_EQ(name.Size(), c.Expected) << "open " << open;
        contacts.Append();
        // One character over the limit is refused at Post, and exactly the limit is taken: with 10
        // declared, 11 characters fail and 10 pass.
        name.SetAsString(QString(c.Expected + 1, 'x'));
        EXPECT_THROW(contacts.Post(), EDatabaseError);
        contacts.Cancel();
        contacts.Append();
        name.SetAsString(QString(c.Expected, 'x'));
        contacts.Post();
        contacts.Close();
    }
}

// The narrower of the declared and the column's width holds, and 0 means that none was declared.
// Against the column's 20, a declared 10 gives 10 and a declared 30 gives 20.
INSTANTIATE_TEST_SUITE_P(Widths, OwnWidthTest,
                         ::testing::Values(TOwnWidthCase{"Narrower", 10, 10},
                                           TOwnWidthCase{"None", 0, 20},
                                           // never wider than the column
                                           TOwnWidthCase{"Wider", 30, 20}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(TableTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Goes out of scope without Commit, and its destructor rolls the insert back.
        TABSTransaction transaction(FDb.Database());
        FDb.Execute("INSERT INTO companies (name) VALUES ('gone')");
    }
    EXPECT_FALSE(FDb.Database().InTransaction());
    EXPECT_EQ(FDb.CountRows("companies"), 0);
    {
        TABSTransaction transaction(FDb.Database());
        FDb.Execute("INSERT INTO companies (name) VALUES ('kept')");
        transaction.Commit();
    }
    EXPECT_EQ(FDb.CountRows("companies"), 1);
}

TEST_F(TableTest, EmptyTableWorksOnAClosedTable)
{
    FDb.Execute("INSERT INTO companies (name) VALUES ('a'), ('b')");
    TABSTable companies(&FDb.Database());
    companies.SetTableName("companies");
    // Removes the rows in the file although the table was not opened, and leaves it closed.
    companies.EmptyTable();
    EXPECT_EQ(FDb.CountRows("companies"), 0);
    EXPECT_FALSE(companies.Active());
}

TEST_F(TableTest, EngineRejectionGoesThroughThePostErrorEvent)
{
    // With this index the second Acme is turned down by SQLite itself during the write, so the
    // error carries an engine code. The messages in PostErrorTest come from the field rules
    // instead.
    FDb.Execute("CREATE UNIQUE INDEX IDX_COMPANIES_UNIQUE ON companies (name)");
    auto companies = OpenTable("companies");
    companies->Append();
    companies->FieldByName("name").SetAsString("Acme");
    companies->Post();
    int engineCode = 0;
    companies->OnPostError =
        [&](TDataset& aDataSet, const EDatabaseError& aError, TDataAction& aAction)
    {
        engineCode = aError.EngineCode();
        aDataSet.Cancel();
        aAction = daAbort;
    };
    bool afterPost = false;
    companies->AfterPost = [&](TDataset&) { afterPost = true; };
    companies->Append();
    companies->FieldByName("name").SetAsString("Acme");
    EXPECT_THROW(companies->Post(), EAbort);
    EXPECT_EQ(engineCode, SQLITE_CONSTRAINT);
    // AfterPost stands for a row that was written, so a rejected one must not raise it.
    EXPECT_FALSE(afterPost);
    EXPECT_EQ(companies->RecordCount(), 1);
    EXPECT_EQ(companies->State(), dsBrowse);
}

TEST_F(TableTest, DestroyedMasterAndLookupSourceAreLetGo)
{
    // Both references use id 1, the number that the first row gets in these new tables.
    FDb.Execute("INSERT INTO companies (name) VALUES ('Acme');"
                "INSERT INTO contacts (name, company_id) VALUES ('Anna', 1);"
                "INSERT INTO phone_numbers (number, contact_id) VALUES ('1', 1)");
    auto companies = OpenTable("companies");
    auto contacts = OpenTable("contacts");
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    numbers.SetIndexName("IDX_PHONE_NUMBERS_CONTACT");
    numbers.SetMasterSource(contacts.get(), "id");
    numbers.Open();
    TABSTable people(&FDb.Database());
    people.SetTableName("contacts");
    people.AddLookupField("look_Company", ftWideString, 50, "company_id", companies.get(), "id",
                          "name");
    people.Open();
    EXPECT_EQ(people.FieldByName("look_Company").AsString(), "Acme");
    EXPECT_EQ(numbers.RecordCount(), 1);
    // The detail and the lookup still refer to these tables when they are destroyed. Both links
    // have to become null by themselves, or the Refresh calls below would use freed objects.
    contacts.reset();
    companies.reset();
    EXPECT_EQ(numbers.MasterSource(), nullptr);
    EXPECT_EQ(people.FieldByName("look_Company").LookupDataSet, nullptr);
    numbers.Refresh(); // the link is gone: every row, as without a master
    EXPECT_EQ(numbers.RecordCount(), 1);
    people.Refresh();
    EXPECT_TRUE(people.FieldByName("look_Company").IsNull());
}

TEST_F(TableTest, PostNeverOverwritesAChangeMadeDuringTheEdit)
{
    auto contacts = OpenTable("contacts");
    AddContact(*contacts, "Anna", "Smith");
    // Another user changes another column: both changes are kept.
    contacts->Edit();
    FDb.Execute("UPDATE contacts SET lastname = 'Jones'");
    contacts->FieldByName("nickname").SetAsString("Ann");
    contacts->Post();
    // The edit began with Smith in memory; after the post the current row shows what the file
    // holds, including the other user's column.
    EXPECT_EQ(contacts->FieldByName("lastname").AsString(), "Jones");
    EXPECT_EQ(contacts->FieldByName("nickname").AsString(), "Ann");
    // Another user changes the same column: the post fails, nothing is lost.
    contacts->Edit();
    FDb.Execute("UPDATE contacts SET nickname = 'Other'");
    contacts->FieldByName("nickname").SetAsString("Mine");
    // nickname was Ann when the edit began and is Other in the file now. Writing Mine would wipe
    // out that change, so Post raises.
    EXPECT_THROW(contacts->Post(), EDatabaseError);
    // The failed post must not leave a transaction open, which could keep a lock on the file.
    EXPECT_FALSE(FDb.Database().InTransaction());
    contacts->Cancel();
    contacts->Refresh();
    EXPECT_EQ(contacts->FieldByName("nickname").AsString(), "Other");
}

TEST_F(TableTest, NestedTransactionUndoesOnlyItsOwnPart)
{
    TABSTransaction outer(FDb.Database());
    FDb.Execute("INSERT INTO companies (name) VALUES ('outer')");
    {
        // Ends without Commit while the outer transaction is open: the row 'inner' goes and
        // 'outer' stays.
        TABSTransaction inner(FDb.Database());
        FDb.Execute("INSERT INTO companies (name) VALUES ('inner')");
    }
    {
        auto companies = OpenTable("companies"); // a post inside the transaction
        companies->Append();
        companies->FieldByName("name").SetAsString("posted");
        companies->Post();
        // Edits a row that so far exists only inside the outer transaction. Neither post may
        // commit that transaction by itself.
        companies->Edit();
        companies->FieldByName("name").SetAsString("edited");
        companies->Post();
    }
    outer.Commit();
    TABSQuery names(&FDb.Database());
    names.SetSQL("SELECT group_concat(name, ',') AS names FROM companies");
    names.Open();
    EXPECT_EQ(names.FieldByName("names").AsString(), "outer,edited");
}

TEST_F(TableTest, PicturesAreReadWhenAskedForAndNeverLost)
{
    const QByteArray picture(3000, '\x7f');
    {
        auto writer = OpenTable("contacts");
        writer->Append();
        writer->FieldByName("name").SetAsString("Anna");
        writer->FieldByName("picture").SetAsBytes(picture);
        writer->Post();
        AddContact(*writer, "Bert", "");
    }
    auto contacts = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    TField& field = contacts->FieldByName("picture");
    // Must be right although the picture's bytes have not been asked for yet.
    EXPECT_FALSE(field.IsNull());
    // An edit of another column leaves the unread picture as it is.
    contacts->Edit();
    contacts->FieldByName("lastname").SetAsString("Smith");
    contacts->Post();
    EXPECT_EQ(field.AsBytes(), picture);
    contacts->Next();
    EXPECT_TRUE(field.IsNull());
    // A lookup reads the picture of the row it finds.
    TABSTable numbers(&FDb.Database());
    numbers.SetTableName("phone_numbers");
    numbers.AddLookupField("look_picture", ftBlob, 0, "contact_id", contacts.get(), "id",
                           "picture");
    numbers.Open();
    numbers.Append();
    numbers.FieldByName("number").SetAsString("1");
    // Id 1 is Anna, while contacts itself stands on Bert. The picture must come from the row the
    // lookup finds, not from the current one.
    numbers.FieldByName("contact_id").SetAsInteger(1);
    numbers.Post();
    EXPECT_EQ(numbers.FieldByName("look_picture").AsBytes(), picture);
    // Changed and cleared through the dataset.
    contacts->First();
    contacts->Edit();
    field.SetAsBytes("new");
    contacts->Post();
    auto again = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    EXPECT_EQ(again->FieldByName("picture").AsBytes(), QByteArray("new"));
    again->Edit();
    again->FieldByName("picture").Clear();
    again->Post();
    // The argument may carry a condition after the table name. The two rows are Anna, whose
    // picture was just cleared, and Bert, who had none.
    EXPECT_EQ(FDb.CountRows("contacts WHERE picture IS NULL"), 2);
    // A row deleted by another user before its picture was read reads empty.
    FDb.Execute("UPDATE contacts SET picture = x'01' WHERE name = 'Bert'");
    auto fresh = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    // fresh was opened while Bert existed and still lists the row. Asking for the picture then
    // finds nothing in the file and gives empty bytes instead of an error.
    FDb.Execute("DELETE FROM contacts WHERE name = 'Bert'");
    fresh->Last();
    EXPECT_TRUE(fresh->FieldByName("picture").AsBytes().isEmpty());
}

namespace
{
struct TDeclarationCase
{
    const char* Name;
    const char* Declared;
    TFieldType Type;
    int Size;
};

class DeclarationTest : public ::testing::TestWithParam<TDeclarationCase>
{
};
} // namespace

TEST_P(DeclarationTest, GivesTypeAndWidth)
{
    // Starts at -1, so the cases that expect 0 show that the function sets the size even when the
    // declaration has none.
    int size = -1;
    EXPECT_EQ(FieldTypeFromDeclaration(GetParam().Declared, &size), GetParam().Type);
    EXPECT_EQ(size, GetParam().Size);
}

// Letter case and blanks do not matter: 'nvarchar ( 50 )' reads like NVARCHAR(50). TEXT is wide
// text without a width, and a column declared without a type gives ftUnknown.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclarationTest,
    ::testing::Values(TDeclarationCase{"UnicodeText", "NVARCHAR(20)", ftWideString, 20},
                      TDeclarationCase{"EightBitText", "VARCHAR(5)", ftString, 5},
                      TDeclarationCase{"Blanks", "nvarchar ( 50 )", ftWideString, 50},
                      TDeclarationCase{"Integer", "INTEGER", ftInteger, 0},
                      TDeclarationCase{"DateTime", "DATETIME", ftDateTime, 0},
                      TDeclarationCase{"Blob", "BLOB", ftBlob, 0},
                      TDeclarationCase{"PlainText", "TEXT", ftWideString, 0},
                      TDeclarationCase{"Real", "REAL", ftFloat, 0},
                      TDeclarationCase{"None", "", ftUnknown, 0}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(TableTest, ResumingShowsWhatStatementsChangedMeanwhile)
{
    auto contacts = OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME");
    AddContact(*contacts, "Anna", "Smith");
    AddContact(*contacts, "Bert", "Jones");
    // Counting the resets tells a resume that announces something from one that stays silent.
    QSignalSpy reset(contacts.get(), &TDataset::ResetDone);
    // Own posts while suspended: the rows are current, one reset catches up.
    contacts->DisableControls();
    AddContact(*contacts, "Carl", "");
    contacts->EnableControls();
    EXPECT_EQ(reset.count(), 1);
    // Statements of the module while suspended: the rows are read again.
    contacts->DisableControls();
    // Runs beside the table object, so the rows it holds are out of date until the resume reads
    // them again.
    FDb.Execute("UPDATE contacts SET lastname = NULL WHERE name = 'Anna';"
                "DELETE FROM contacts WHERE name = 'Carl'");
    contacts->EnableControls();
    // Anna's null lastname reads as empty text, and Carl is gone.
    EXPECT_EQ(Names(*contacts, "lastname"), (QStringList{"", "Jones"}));
    // Another program's commit as well.
    TABSDatabase other;
    // A second connection plays the other program. SQLite counts changes per connection, so such a
    // count on FDb's side would miss this insert and the resume has to notice it another way.
    other.SetFileName(FDb.FileName());
    other.Open();
    TABSQuery insert(&other);
    insert.SetSQL("INSERT INTO contacts (name) VALUES ('Dora')");
    contacts->DisableControls();
    insert.ExecSQL();
    contacts->EnableControls();
    EXPECT_EQ(Names(*contacts), (QStringList{"Anna", "Bert", "Dora"}));
    // Nothing changed: nothing announced.
    const int resets = reset.count();
    contacts->DisableControls();
    contacts->EnableControls();
    EXPECT_EQ(reset.count(), resets);
    // A pending change is never thrown away for a fresh read.
    contacts->First();
    contacts->Edit();
    contacts->FieldByName("nickname").SetAsString("Ann");
    contacts->DisableControls();
    FDb.Execute("UPDATE contacts SET lastname = 'X' WHERE name = 'Bert'");
    // Reading the rows again now would drop the nickname not yet posted, so the resume leaves the
    // table in dsEdit with its value.
    contacts->EnableControls();
    EXPECT_EQ(contacts->State(), dsEdit);
    EXPECT_EQ(contacts->FieldByName("nickname").AsString(), "Ann");
}

// ---- rows read on demand ----

namespace
{
struct TOnDemandCase
{
    const char* Name;
    std::function<void(TABSTable&)> Act; // on a table none of whose rows was read
    QStringList LastNames;               // afterwards, in the table's order
};

class OnDemandTest : public TableTest, public ::testing::WithParamInterface<TOnDemandCase>
{
};
} // namespace

TEST_P(OnDemandTest, WorksOnRowsNotReadYet)
{
    FDb.Execute("INSERT INTO contacts (name, lastname) VALUES ('Mia', 'Berg'), ('Anna', 'Smith'), "
                "('Anna', 'Adams')");
    auto owned = OpenOnDemand();
    TABSTable& contacts = *owned;
    // The number of rows is known before the values of a row have been read.
    ASSERT_EQ(contacts.RecordCount(), 3);
    GetParam().Act(contacts);
    // Compared twice: first as this table shows the rows after the action, then as a table that
    // reads them whole finds them in the file.
    EXPECT_EQ(Names(contacts, "lastname"), GetParam().LastNames);
    // What the file holds, read whole.
    EXPECT_EQ(Names(*OpenTable("contacts", "IDX_CONTACTS_NAME_LASTNAME"), "lastname"),
              GetParam().LastNames);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OnDemandTest,
    ::testing::Values(TOnDemandCase{"ReadInOrder", [](TABSTable&) {}, {"Adams", "Smith", "Berg"}},
                      TOnDemandCase{"EditMovesTheRow",
                                    [](TABSTable& aTable)
                                    {
                                        // The rows start as 0 Adams, 1 Smith, 2 Berg. Mia Berg
                                        // becomes Aaron and sorts before both Annas, so the row
                                        // moves from 2 to 0.
                                        aTable.SetCurrentRow(2);
                                        aTable.Edit();
                                        aTable.FieldByName("name").SetAsString("Aaron");
                                        aTable.Post();
                                        EXPECT_EQ(aTable.CurrentRow(), 0);
                                        EXPECT_EQ(aTable.FieldByName("lastname").AsString(),
                                                  "Berg");
                                    },
                                    {"Berg", "Adams", "Smith"}},
                      TOnDemandCase{"CancelKeepsTheRow",
                                    [](TABSTable& aTable)
                                    {
                                        aTable.SetCurrentRow(1);
                                        aTable.Edit();
                                        aTable.FieldByName("lastname").SetAsString("Zorn");
                                        // Row 1 is Smith. After Cancel the name Zorn may appear
                                        // neither in memory nor in the file.
                                        aTable.Cancel();
                                    },
                                    {"Adams", "Smith", "Berg"}},
                      TOnDemandCase{"Delete",
                                    [](TABSTable& aTable)
                                    {
                                        aTable.SetCurrentRow(1);
                                        aTable.Delete();
                                    },
                                    {"Adams", "Berg"}},
                      TOnDemandCase{"InsertTakesItsPlace",
                                    [](TABSTable& aTable)
                                    {
                                        aTable.Append();
                                        aTable.FieldByName("name").SetAsString("Bea");
                                        aTable.FieldByName("lastname").SetAsString("Cole");
                                        aTable.Post();
                                        // Bea sorts after the two Annas and before Mia, so the new
                                        // row goes in at position 2 and Berg moves to 3.
                                        EXPECT_EQ(aTable.CurrentRow(), 2);
                                    },
                                    {"Adams", "Smith", "Cole", "Berg"}},
                      TOnDemandCase{"Locate",
                                    [](TABSTable& aTable)
                                    {
                                        // The search is for a value in rows not read yet, so it
                                        // cannot rely on what is in memory.
                                        EXPECT_TRUE(aTable.Locate("lastname", "Berg"));
                                        EXPECT_EQ(aTable.CurrentRow(), 2);
                                    },
                                    {"Adams", "Smith", "Berg"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Rows read on demand are held as four-byte ids; a row id past that range
// keeps every row instead, and nothing changes for the user.
TEST_F(TableTest, RowsOnDemandTakeRowIdsOfAnySize)
{
    // 4294967295 is the largest number that four unsigned bytes hold, and 5000000000 lies beyond
    // it. Cut to four bytes the latter would become 705032704, an id that no row has.
    FDb.Execute("INSERT INTO contacts (id, name, lastname) VALUES (7, 'Mia', 'Berg'), "
                "(5000000000, 'Anna', 'Smith'), (4294967295, 'Anna', 'Adams')");
    auto owned = OpenOnDemand();
    TABSTable& contacts = *owned;
    ASSERT_EQ(contacts.RecordCount(), 3);
    EXPECT_EQ(Names(contacts, "lastname"), (QStringList{"Adams", "Smith", "Berg"}));
    ASSERT_TRUE(contacts.Locate("lastname", "Smith"));
    EXPECT_EQ(contacts.FieldByName("id").AsLargeInt(), 5000000000LL);
    contacts.Edit();
    // Editing and moving must work with the large id too: Zoe sorts after Mia, so Smith goes to
    // the end.
    contacts.FieldByName("name").SetAsString("Zoe");
    contacts.Post();
    EXPECT_EQ(Names(contacts, "lastname"), (QStringList{"Adams", "Berg", "Smith"}));
}

// Rows read one by one share one statement per connection: it holds no lock
// between two reads, and the connection still closes whole.
TEST_F(TableTest, RowsReadOnDemandHoldNoLockAndLetTheFileClose)
{
    FDb.Execute("INSERT INTO contacts (name, lastname) VALUES ('Mia', 'Berg'), "
                "('Anna', 'Smith')");
    auto owned = OpenOnDemand();
    TABSTable& contacts = *owned;
    // Reads both rows, so the shared statement has been used just before the other program wants
    // its lock.
    EXPECT_EQ(Names(contacts), (QStringList{"Anna", "Mia"}));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(FDb.FileName().toUtf8().constData(), &other), SQLITE_OK);
    // This connection has no busy timeout, so a read lock left over from the rows would make it
    // fail at once with SQLITE_BUSY.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE contacts SET lastname = 'Grey' "
                                  "WHERE name = 'Mia'; COMMIT",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    // Rows already read are kept in memory, so the other program's value shows after a refresh.
    contacts.Refresh();
    ASSERT_TRUE(contacts.Locate("name", "Mia"));
    EXPECT_EQ(contacts.FieldByName("lastname").AsString(), "Grey");

    FDb.Database().Close();
    // SQLite does not fully close a connection that still has a prepared statement. The file would
    // then stay open and its descriptor would be counted here.
    EXPECT_EQ(DescriptorsOf(FDb.FileName()), 0);
}

TEST_F(TableTest, RowsOnDemandShowWhatTheFileHoldsWhenFirstRead)
{
    FDb.Execute("INSERT INTO companies (name) VALUES ('Acme')");
    FDb.Execute("INSERT INTO contacts (name, lastname, company_id) VALUES ('Anna', 'Smith', 1), "
                "('Bob', 'Brown', 1)");
    TABSTable companies(&FDb.Database());
    companies.SetTableName("companies");
    TABSTable contacts(&FDb.Database());
    // companies is still closed at this point; the lookup has to work once it is opened later.
    SetUpOnDemandContacts(contacts, companies);
    contacts.Open();
    // The looked-up rows change while no row is read.
    companies.Open();
    // Changed and deleted by another user before the rows were read.
    FDb.Execute("UPDATE contacts SET lastname = 'Black' WHERE name = 'Bob'");
    FDb.Execute("DELETE FROM contacts WHERE name = 'Anna'");
    // The number of rows was settled at the open, so the deleted Anna still counts.
    EXPECT_EQ(contacts.RecordCount(), 2);
    // Row 1 is read for the first time here, so its calculated name already uses Black.
    EXPECT_EQ(contacts.RowValue(1, contacts.FieldByName("full").Index()).toString(), "Bob Black");
    EXPECT_EQ(contacts.RowValue(1, contacts.FieldByName("company").Index()).toString(), "Acme");
    // Row 0 has nothing behind it in the file any more and gives null instead of raising.
    EXPECT_TRUE(contacts.RowValue(0, contacts.FieldByName("name").Index()).isNull());
}

// A look at rows not read yet gives their calculated and looked-up values and
// keeps nothing: the row is read again when it is really used.
TEST_F(TableTest, PeekingAtARowNotReadYetKeepsNothing)
{
    FDb.Execute("INSERT INTO companies (name) VALUES ('Acme')");
    FDb.Execute("INSERT INTO contacts (name, lastname, company_id) VALUES ('Anna', 'Smith', 1), "
                "('Bob', 'Brown', NULL)");
    TABSTable companies(&FDb.Database());
    companies.SetTableName("companies");
    companies.Open();
    TABSTable contacts(&FDb.Database());
    SetUpOnDemandContacts(contacts, companies);
    contacts.Open();
    // PeekValues takes field positions and returns the values in the order in which they are asked
    // for.
    const int full = contacts.FieldByName("full").Index();
    const int company = contacts.FieldByName("company").Index();

    EXPECT_EQ(contacts.PeekValues(0, {full, company}), (QVector<QVariant>{"Anna Smith", "Acme"}));
    EXPECT_EQ(contacts.PeekValues(1, {full, company}),
              (QVector<QVariant>{"Bob Brown", QVariant()}));
    // The table has rows 0 and 1, so position 2 gives an empty list and no error.
    EXPECT_TRUE(contacts.PeekValues(2, {full}).isEmpty());
    // Changed after the peek: had the peek kept the row, the RowValue below would still give
    // Brown.
    FDb.Execute("UPDATE contacts SET lastname = 'Black' WHERE name = 'Bob'");
    EXPECT_EQ(contacts.RowValue(1, full).toString(), "Bob Black");
    // A row already read is looked at as it is kept.
    FDb.Execute("UPDATE contacts SET lastname = 'Grey' WHERE name = 'Bob'");
    // RowValue has read and kept the row, so this peek shows Black although the file says Grey by
    // now.
    EXPECT_EQ(contacts.PeekValues(1, {full}), QVector<QVariant>{"Bob Black"});
}
