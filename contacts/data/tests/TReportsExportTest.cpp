/*
 * Runs TReportsExport between two real SQLite databases in one throwaway folder and checks which
 * rows reach the reports side. The fixture fills the contacts database by statement, Run opens the
 * reports database and its tables and starts ExportContacts, and the tests then read the result
 * through FReports, a connection of their own to the same file. Reports rows have their own ids
 * and keep the contacts-side id in qor_id; that link is what lets a repeated export update rows
 * instead of adding them. Some tests call the export's steps one by one to see their separate
 * results.
 */
#include "TReportsExport.h"
#include "TABSQuery.h"
#include "TContactsTestDatabase.h"
#include "TReportsTestDatabase.h"
#include "uPhoneText.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// What the export told the progress window.
class TRecordedProgress : public TReportsExport::TProgress
{
public:
    void SetLimits(int aMin, int aMax) override { Limits << QPair<int, int>(aMin, aMax); }
    void StepTo(int aCurrent) override { Positions << aCurrent; }
    void UpdateMessage(const QString& aMessage) override { Messages << aMessage; }

    // One pair for each SetLimits call, so the length of the list is the number of phases
    // announced.
    QList<QPair<int, int>> Limits;
    QList<int> Positions;
    QStringList Messages;
};

// A contacts database copied from the template and a reports database beside
// it in the same throwaway folder, which is the export's data folder.
class ReportsExportTest : public ::testing::Test
{
protected:
    // The path comes from FContacts, so this works only because FContacts is declared before
    // FReports and is therefore already built.
    ReportsExportTest() : FReports(ReportsFile())
    {
        // The codes 999 and 30 of this country and city are what turn "123 456" into "+999 (30)
        // 123 456" in the tests below.
        FCountryID = int(FContacts.Exec("INSERT INTO countries (name, phone_code, short_code) "
                                        "VALUES ('Testland', '999', 'TL')"));
        FCityID = int(FContacts.Exec(
            "INSERT INTO cities (name, phone_code, country_id) VALUES ('Testville', '30', :c)",
            {{"c", FCountryID}}));
    }

    // The trailing slash is needed because the file name is appended directly.
    QString DataDir() const { return QFileInfo(FContacts.FileName()).path() + "/"; }
    QString ReportsFile() const { return DataDir() + "QORCDR.ABS"; }

    // The source holds plain pointers to the fixture's queries and the callbacks capture the
    // fixture, so the exporter must not outlive the test.
    std::unique_ptr<TReportsExport> MakeExport()
    {
        TReportsExport::TSource source;
        source.Contacts = &qryContacts;
        source.Companies = &qryCompanies;
        source.Numbers = &qryNumbers;
        // The codes are looked up by id in the contacts database at each call, so a number takes
        // the codes stored there at the time of the export.
        source.FullPhoneNumber = [this](const QString& aNumber, int aCountryID, int aCityID)
        {
            return FormatFullPhoneNumber(
                aNumber,
                FContacts
                    .Value("SELECT phone_code FROM countries WHERE id = :id", {{"id", aCountryID}})
                    .toString(),
                FContacts.Value("SELECT phone_code FROM cities WHERE id = :id", {{"id", aCityID}})
                    .toString());
        };
        auto result = std::make_unique<TReportsExport>(source, DataDir());
        result->OnError = [this](const QString& aHeadline, const QString& aMessage)
        { Errors << aHeadline + "|" + aMessage; };
        return result;
    }

    // One export as the data module runs it: open, tables, export.
    bool Run(TReportsExport::TProgress* aProgress = nullptr)
    {
        // Each call uses a new exporter, so a second Run can rely on nothing but what the
        // databases hold. When opening fails the tables are skipped but ExportContacts still runs,
        // and its result alone is returned.
        auto exporter = MakeExport();
        if (exporter->OpenReportsDatabase())
            exporter->OpenTables();
        return exporter->ExportContacts(aProgress);
    }

    int AddContact(const QString& aName, const QString& aLastName, int aCompanyID = -1,
                   const QString& aJobTitle = QString())
    {
        // A negative company id and empty texts are stored as NULL, while the first name is stored
        // as given.
        return int(FContacts.Exec("INSERT INTO contacts (name, lastname, company_id, job_title) "
                                  "VALUES (:n, :l, :c, :j)",
                                  {{"n", aName},
                                   {"l", aLastName.isEmpty() ? QVariant() : aLastName},
                                   {"c", aCompanyID < 0 ? QVariant() : aCompanyID},
                                   {"j", aJobTitle.isEmpty() ? QVariant() : aJobTitle}}));
    }
    int AddCompany(const QString& aName)
    {
        return int(FContacts.Exec("INSERT INTO companies (name) VALUES (:n)", {{"n", aName}}));
    }
    int AddNumber(int aContactID, const QString& aNumber, bool aWithCodes = true,
                  const QString& aExtension = QString())
    {
        // Item type 3 and phone type 4 are fixed here and expected again in the reports row.
        // Without codes both the city and the country are NULL.
        return int(FContacts.Exec(
            "INSERT INTO phone_numbers (number, extension, contact_id, city_id, country_id, "
            "item_type_id, phone_type_id) VALUES (:n, :e, :c, :city, :country, 3, 4)",
            {{"n", aNumber},
             {"e", aExtension.isEmpty() ? QVariant() : aExtension},
             {"c", aContactID},
             {"city", aWithCodes ? QVariant(FCityID) : QVariant()},
             {"country", aWithCodes ? QVariant(FCountryID) : QVariant()}}));
    }
    QVariant ReportValue(const QString& aSQL, const QVariantMap& aParams = {})
    {
        return FReports.Value(aSQL, aParams);
    }

    // The order of these members matters: FReports takes its folder from FContacts, and the
    // queries, declared after the database they point to, are destroyed before it.
    TContactsTestDatabase FContacts;
    TReportsTestDatabase FReports;
    TABSQuery qryContacts{&FContacts.Database()};
    TABSQuery qryCompanies{&FContacts.Database()};
    TABSQuery qryNumbers{&FContacts.Database()};
    int FCountryID = -1;
    int FCityID = -1;
    QStringList Errors;
};

TEST_F(ReportsExportTest, FirstRunCopiesContactsWithCompanyAndNumbers)
{
    const int acme = AddCompany("Acme");
    const int ann = AddContact("Ann", "Lee", acme, "Engineer");
    const int bob = AddContact("Bob", QString());
    const int annNumber = AddNumber(ann, "123 456", true, "12");
    AddNumber(bob, "555", false);

    ASSERT_TRUE(Run());

    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(FReports.Count("contacts"), 2);
    EXPECT_EQ(FReports.Count("companies"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers"), 2);
    // The two databases number their rows independently, so the reports id has to be looked up
    // through qor_id before links between reports rows can be checked.
    const QVariant annRow =
        ReportValue("SELECT id FROM contacts WHERE qor_id = :id", {{"id", ann}});
    const QVariant companyRow = ReportValue(
        "SELECT id FROM companies WHERE qor_id = :id AND name = 'Acme'", {{"id", acme}});
    ASSERT_FALSE(companyRow.isNull());
    // A contact carries two company links: company_id is the id of the reports row and
    // qor_company_id the id in the contacts database. Putting all columns into one condition makes
    // sure that they belong to the same row.
    EXPECT_EQ(FReports.Count("contacts",
                             "id = :r AND name = 'Ann' AND lastname = 'Lee' AND job_title = "
                             "'Engineer' AND company_id = :c AND qor_company_id = :qc",
                             {{"r", annRow}, {"c", companyRow}, {"qc", acme}}),
              1);
    EXPECT_EQ(
        FReports.Count("phone_numbers",
                       "qor_id = :q AND contact_id = :r AND qor_contact_id = :qc AND number = "
                       "'+999 (30) 123 456' AND extension = '12' AND item_type_id = 3 AND "
                       "phone_type_id = 4",
                       {{"q", annNumber}, {"r", annRow}, {"qc", ann}}),
        1);
    // Without country and city the full number still carries both blanks.
    EXPECT_EQ(FReports.Count("phone_numbers", "number = '  555'"), 1);
    EXPECT_TRUE(
        ReportValue("SELECT company_id FROM contacts WHERE qor_id = :id", {{"id", bob}}).isNull());
}

TEST_F(ReportsExportTest, SecondRunUpdatesEveryRowInPlace)
{
    const int acme = AddCompany("Acme");
    const int ann = AddContact("Ann", "Lee", acme);
    const int gone = AddContact("Gone", "Away");
    AddNumber(ann, "123");
    AddNumber(ann, "123");
    AddNumber(gone, "777");
    ASSERT_TRUE(Run());
    // The id is kept from the first run. Finding the new last name under it later proves that the
    // row was updated and not deleted and added again, since AUTOINCREMENT does not give an id out
    // twice.
    const QVariant annRow =
        ReportValue("SELECT id FROM contacts WHERE qor_id = :id", {{"id", ann}});

    FContacts.Exec("UPDATE contacts SET lastname = 'Lee-Smith' WHERE id = :id", {{"id", ann}});
    FContacts.Exec("UPDATE companies SET name = 'Acme Ltd' WHERE id = :id", {{"id", acme}});
    FContacts.Exec("DELETE FROM phone_numbers WHERE contact_id = :id", {{"id", gone}});
    FContacts.Exec("DELETE FROM contacts WHERE id = :id", {{"id", gone}});
    ASSERT_TRUE(Run());

    // Still two contacts: Ann, updated, and the one deleted from the contacts database.
    EXPECT_EQ(FReports.Count("contacts"), 2);
    EXPECT_EQ(FReports.Count("companies"), 1);
    // Two equal numbers of one person keep a row each.
    EXPECT_EQ(FReports.Count("phone_numbers"), 3);
    EXPECT_EQ(ReportValue("SELECT lastname FROM contacts WHERE id = :r", {{"r", annRow}}),
              QVariant("Lee-Smith"));
    EXPECT_EQ(ReportValue("SELECT name FROM companies"), QVariant("Acme Ltd"));
    // What the contacts database lost stays in the reports database.
    EXPECT_EQ(FReports.Count("contacts", "qor_id = :id", {{"id", gone}}), 1);
    EXPECT_EQ(FReports.Count("phone_numbers", "number LIKE '%777'"), 1);
}

TEST_F(ReportsExportTest, UnlinkedRowsOfTheReportsDatabaseAreAdopted)
{
    // These rows have no qor_id, so they can be found by their texts alone, and the different case
    // of the letters shows that the match ignores it.
    const qint64 own = FReports.Exec("INSERT INTO contacts (name, lastname) VALUES ('ANN', 'lee')");
    const qint64 ownCompany = FReports.Exec("INSERT INTO companies (name) VALUES ('ACME')");
    FReports.Exec("INSERT INTO phone_numbers (contact_id, number) VALUES (:c, '123 456')",
                  {{"c", own}});
    // Bob has no last name on either side, so this pair tests that a missing last name matches a
    // missing one.
    const qint64 ownBob = FReports.Exec("INSERT INTO contacts (name) VALUES ('Bob')");
    const int ann = AddContact("Ann", "Lee", AddCompany("Acme"));
    const int number = AddNumber(ann, "123 456");
    const int bob = AddContact("bob", QString());

    ASSERT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts"), 2);
    EXPECT_EQ(ReportValue("SELECT qor_id FROM contacts WHERE id = :id", {{"id", ownBob}}),
              QVariant(qlonglong(bob)));
    EXPECT_EQ(ReportValue("SELECT qor_id FROM contacts WHERE id = :id", {{"id", own}}),
              QVariant(qlonglong(ann)));
    // Once adopted, the row takes the spelling of the contacts database: "ANN" becomes "Ann".
    EXPECT_EQ(ReportValue("SELECT name FROM contacts WHERE id = :id", {{"id", own}}),
              QVariant("Ann"));
    EXPECT_EQ(FReports.Count("companies"), 1);
    EXPECT_EQ(ReportValue("SELECT company_id FROM contacts WHERE id = :id", {{"id", own}}),
              QVariant(ownCompany));
    // The number kept in local form is found and written in full form.
    EXPECT_EQ(FReports.Count("phone_numbers"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers", "qor_id = :q AND number = '+999 (30) 123 456'",
                             {{"q", number}}),
              1);
}

TEST_F(ReportsExportTest, RowAddedByAnotherProgramMeanwhileIsAdopted)
{
    const int ann = AddContact("Ann", "Lee");
    auto exporter = MakeExport();
    ASSERT_TRUE(exporter->OpenReportsDatabase());
    ASSERT_TRUE(exporter->OpenTables());
    // The row is added after the export has opened its tables, so anything it gathered while
    // opening does not include it. ExportContact has to find the row at the moment of writing, or
    // Ann would get a second one.
    const qint64 own = FReports.Exec("INSERT INTO contacts (name, lastname) VALUES ('Ann', 'Lee')");

    // The returned value is the id of the reports row, here the one the other connection has just
    // made.
    EXPECT_EQ(exporter->ExportContact("Ann", "Lee", QString(), ann, -1), own);

    EXPECT_EQ(FReports.Count("contacts"), 1);
    EXPECT_EQ(FReports.Count("contacts", "qor_id = :q", {{"q", ann}}), 1);
}

TEST_F(ReportsExportTest, PeopleOfTheSameNameKeepTheirOwnRows)
{
    const int first = AddContact("John", "Smith");
    // The names are equal when case is ignored, so a match by name alone would give both people
    // one row. A row already linked to one contact must not be adopted for another.
    const int second = AddContact("john", "SMITH");
    AddNumber(first, "111");
    AddNumber(second, "222");

    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts"), 2);
    // Joining the numbers to their contacts checks that 111 and 222 hang on the right person,
    // which the row counts alone would not show.
    for (const auto& [contact, number] : {std::pair{first, "111"}, std::pair{second, "222"}})
        EXPECT_EQ(FReports.Count("phone_numbers p JOIN contacts c ON c.id = p.contact_id",
                                 "c.qor_id = :q AND p.number LIKE :n",
                                 {{"q", contact}, {"n", QString("%") + number}}),
                  1)
            << number;
}

TEST_F(ReportsExportTest, ContactWithoutCompanyKeepsWhatItsRowHeld)
{
    const int ann = AddContact("Ann", "Lee");
    // The row is already linked to Ann and names company 7, while Ann has no company in the
    // contacts database. The export leaves both company columns as they are instead of clearing
    // them.
    FReports.Exec(
        "INSERT INTO contacts (qor_id, name, company_id, qor_company_id) VALUES (:q, 'Ann', 7, 8)",
        {{"q", ann}});

    ASSERT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts", "company_id = 7 AND qor_company_id = 8"), 1);
    EXPECT_EQ(FReports.Count("contacts"), 1);
}

TEST_F(ReportsExportTest, PeopleWithoutAFirstNameGoUnderTheNameTheWindowShows)
{
    // The columns of each person besides the first name, which is empty, and
    // the first name the reports row gets.
    struct TCase
    {
        QVariantMap Columns;
        const char* Expected;
    };
    // A last name or title does not help: both give "Unknown". A middle name is used as it is, a
    // nickname goes before initials, and a spouse gives "Ann' spouse". A job title follows
    // "Unknown" and goes before the profession, which loses its plural ending, so "Professionals"
    // gives "Unknown Professional".
    const TCase cases[] = {
        {{}, "Unknown"},
        {{{"lastname", "Smith"}}, "Unknown"},
        {{{"middlename", "Lee"}, {"lastname", "Smith"}}, "Lee"},
        {{{"nickname", "Bobby"}, {"initials", "B.B."}}, "Bobby"},
        {{{"spouse", "Ann"}}, "Ann' spouse"},
        {{{"job_title", "Clerk"}, {"proffesion", "Sales"}}, "Unknown Clerk"},
        {{{"proffesion", "Professionals"}}, "Unknown Professional"},
        {{{"title", "Dr."}, {"lastname", "No"}}, "Unknown"},
    };
    QList<int> people;
    for (const TCase& test : cases)
    {
        QVariantMap columns = test.Columns;
        columns["name"] = QString("");
        // Column list and parameter list are built from the same list of keys, so each column
        // meets its own value whatever a case contains.
        const QStringList names = columns.keys();
        QStringList params;
        for (const QString& name : names)
            params << ':' + name;
        people << int(FContacts.Exec(
            QString("INSERT INTO contacts (%1) VALUES (%2)").arg(names.join(','), params.join(',')),
            columns));
        // The size is taken after the append, so the people get 1001, 1002 and so on, and no two
        // share a number.
        AddNumber(people.last(), "100" + QString::number(people.size()));
    }
    const int ann = AddContact("Ann", "Lee");

    ASSERT_TRUE(Run());
    // Several people are now called "Unknown". The second run shows that they keep their separate
    // rows and that the made-up name does not lead to new ones.
    ASSERT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts"), int(std::size(cases)) + 1);
    EXPECT_EQ(FReports.Count("phone_numbers"), int(std::size(cases)));
    for (int i = 0; i < people.size(); ++i)
    {
        EXPECT_EQ(ReportValue("SELECT name FROM contacts WHERE qor_id = :q", {{"q", people[i]}}),
                  QVariant(cases[i].Expected))
            << i;
        // coalesce turns a NULL last name into an empty text, which is also what a case without
        // that column supplies.
        EXPECT_EQ(ReportValue("SELECT coalesce(lastname, '') FROM contacts WHERE qor_id = :q",
                              {{"q", people[i]}}),
                  QVariant(cases[i].Columns.value("lastname", "").toString()))
            << i;
    }
    EXPECT_EQ(ReportValue("SELECT name FROM contacts WHERE qor_id = :q", {{"q", ann}}),
              QVariant("Ann"));
}

TEST_F(ReportsExportTest, TextsAreCutToTheReportsColumns)
{
    // The two names fill the reports columns exactly, 20 and 30 characters, and have to pass
    // whole.
    const int ann = AddContact(QString(20, 'n'), QString(30, 'l'));
    // A number of 30 characters becomes 39 with its codes.
    AddNumber(ann, QString(30, '9'));

    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());

    EXPECT_EQ(FReports.Count("phone_numbers"), 1);
    // The codes take ten characters, which leaves room for twenty of the nines in a column of 30.
    // SQLite does not enforce declared lengths, so the cut has to come from the export.
    EXPECT_EQ(ReportValue("SELECT number FROM phone_numbers"),
              QVariant(QString("+999 (30) " + QString(20, '9'))));
    EXPECT_EQ(FReports.Count("contacts"), 1);
}

TEST_F(ReportsExportTest, ContactThatCannotBeWrittenGetsNoNumbers)
{
    FReports.RefuseRowsWith("contacts", "name", "Broken");
    AddNumber(AddContact("Broken", "Row"), "111");
    AddNumber(AddContact("Ann", "Lee"), "222");

    // A refused contact does not make the whole export fail. Its number has no reports row to
    // belong to and is left out, while the next contact and its number are written as usual.
    EXPECT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers", "number LIKE '%222'"), 1);
}

TEST_F(ReportsExportTest, NumberThatCannotBeWrittenIsSkipped)
{
    // The refused text is the full form, because that is what the export writes and the engine
    // compares.
    FReports.RefuseRowsWith("phone_numbers", "number", "+999 (30) 111");
    const int ann = AddContact("Ann", "Lee");
    AddNumber(ann, "111");
    AddNumber(ann, "222");
    auto exporter = MakeExport();
    ASSERT_TRUE(exporter->OpenReportsDatabase());
    ASSERT_TRUE(exporter->OpenTables());
    // The steps are called directly because ExportPhoneNumbers needs the id of the reports row and
    // its own result would not show through Run.
    const int row = exporter->ExportContact("Ann", "Lee", QString(), ann, -1);
    ASSERT_GE(row, 0);

    // The result is false because one number failed, yet the loop goes on: the number after it is
    // still written.
    EXPECT_FALSE(exporter->ExportPhoneNumbers(row, ann));

    EXPECT_EQ(FReports.Count("phone_numbers"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers", "number = '+999 (30) 222'"), 1);
}

TEST_F(ReportsExportTest, NumbersTableOfAnotherMakeIsLeftAlone)
{
    // A reports file of another make: its numbers carry no link column.
    FReports.Exec("DROP INDEX IDX_PHONE_NUMBERS_QOR_ID");
    // SQLite refuses to drop a column that an index uses, so the index has to go first.
    FReports.Exec("ALTER TABLE phone_numbers DROP COLUMN qor_id");
    AddNumber(AddContact("Ann", "Lee"), "111");

    // The contacts are exported and the result stays true although the numbers cannot be linked.
    // The second run checks that no rows appear later either.
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Run());

    EXPECT_EQ(FReports.Count("contacts"), 1);
    EXPECT_EQ(FReports.Count("phone_numbers"), 0);
}

TEST_F(ReportsExportTest, NoDataFolderOpensNothing)
{
    TReportsExport exporter{TReportsExport::TSource(), QString()};
    QStringList errors;
    exporter.OnError = [&errors](const QString& aHeadline, const QString& aMessage)
    { errors << aHeadline + "|" + aMessage; };

    EXPECT_FALSE(exporter.OpenReportsDatabase());
    EXPECT_FALSE(exporter.ExportContacts(nullptr));

    // With no folder the message names the bare file. It appears once, so the failed
    // ExportContacts adds no message of its own.
    EXPECT_EQ(errors, QStringList{"Opening Database|Cannot open database: QORCDR.ABS!"});
}

TEST_F(ReportsExportTest, MissingFileIsReportedNeverMadeAndNothingWritten)
{
    // The test's own connection is closed first, since Windows does not normally delete a file
    // that is still open.
    FReports.Database().Close();
    ASSERT_TRUE(QFile::remove(ReportsFile()));
    AddNumber(AddContact("Ann", "Lee"), "111");
    auto exporter = MakeExport();

    EXPECT_FALSE(exporter->OpenReportsDatabase());
    // The contacts can be read, so the result is true even though there is nowhere to write them.
    EXPECT_TRUE(exporter->ExportContacts(nullptr));

    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors.first(), "Opening Database|Cannot open database: " + ReportsFile() + "!");
    // Opening a path with SQLite can create the file, so its absence is checked explicitly.
    EXPECT_FALSE(QFile::exists(ReportsFile()));
    EXPECT_EQ(exporter->GetReportsDBFullName(), ReportsFile());
}

TEST_F(ReportsExportTest, ProgressRestartsForEachPhase)
{
    const int ann = AddContact("Ann", "Lee", AddCompany("Acme"));
    AddNumber(ann, "123");
    AddNumber(ann, "456");
    AddContact("Bob", "Roe");
    TRecordedProgress progress;

    ASSERT_TRUE(Run(&progress));

    // The contacts 1..2; Ann's company 1..1; her numbers 1..2. Bob has no
    // company and no numbers: no phase of his own. Each step is the row's
    // position plus one.
    EXPECT_EQ(progress.Limits, (QList<QPair<int, int>>{{1, 2}, {1, 1}, {1, 2}}));
    // In order: Ann's company 2, her numbers 2 and 3, then Ann 2 and Bob 3. The contacts phase
    // sets its limits first, but a contact's own step comes after those of its company and
    // numbers.
    EXPECT_EQ(progress.Positions, (QList<int>{2, 2, 3, 2, 3}));
    EXPECT_EQ(progress.Messages,
              (QStringList{"Updating companies\nAcme", "Updating phone numbers\n+999 (30) 123",
                           "Updating phone numbers\n+999 (30) 456", "Updating contacts\nAnn : Lee",
                           "Updating contacts\nBob : Roe"}));
}

TEST_F(ReportsExportTest, EmptyContactsDatabaseIsDoneAtOnce)
{
    TRecordedProgress progress;
    EXPECT_TRUE(Run(&progress));
    // With no contacts no phase begins, so the progress window is never given limits.
    EXPECT_TRUE(progress.Limits.isEmpty());
    EXPECT_EQ(FReports.Count("contacts"), 0);
}

TEST_F(ReportsExportTest, UnreadableContactsEndTheExport)
{
    auto exporter = MakeExport();
    ASSERT_TRUE(exporter->OpenReportsDatabase());
    // The reports database is already open at this point, so the failure can come only from
    // reading the contacts.
    FContacts.Database().Close();
    EXPECT_FALSE(exporter->ExportContacts(nullptr));
    // The failed query must not be left open.
    EXPECT_FALSE(qryContacts.Active());
}

TEST_F(ReportsExportTest, OpenAndCloseAreRepeatable)
{
    auto exporter = MakeExport();
    ASSERT_TRUE(exporter->OpenReportsDatabase());
    // Opening again while open succeeds, as does closing twice below, so callers need not track
    // the state.
    EXPECT_TRUE(exporter->OpenReportsDatabase());
    EXPECT_TRUE(exporter->OpenTables());
    EXPECT_TRUE(exporter->tblPhoneNumbers.Active());
    EXPECT_TRUE(exporter->CloseTables());
    EXPECT_TRUE(exporter->CloseReportsDatabase());
    EXPECT_TRUE(exporter->CloseReportsDatabase());
    EXPECT_FALSE(exporter->absDBReports.Connected());
    EXPECT_TRUE(Errors.isEmpty());
}
} // namespace
