/*
 * Runs the contact export on a real database and checks what the user sees and what lands in the
 * reports database. The watcher listens to application events to read the progress window as it
 * opens and as it hides, because the window belongs to the export call and the test holds no
 * pointer to it. The first test sets up a reports database beforehand; the second leaves it out,
 * so that opening it fails.
 */
#include "TdmReportContacts.h"
#include "TReportsTestDatabase.h"
#include "TdmABSDataFixture.h"
#include "TfrmSetGetDB.h"

#include <QLabel>
#include <QProgressBar>

namespace
{
// Records the progress window's opening message and what it showed when the
// work routine had run.
class TProgressWindowWatcher : public QObject
{
public:
    // A filter on qApp sees the events of the main thread's objects, so the watcher must exist
    // before the export starts.
    TProgressWindowWatcher() { qApp->installEventFilter(this); }
    ~TProgressWindowWatcher() override { qApp->removeEventFilter(this); }

    QString Caption;
    QString Title;
    QString FirstMessage;
    QString LastMessage;
    int Maximum = -1;
    int Shown = 0;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        auto* window = qobject_cast<TfrmSetGetDB*>(aWatched);
        if (!window)
            return false;
        if (aEvent->type() == QEvent::Show)
        {
            ++Shown;
            FirstMessage = window->MessageText();
        }
        else if (aEvent->type() == QEvent::Hide)
        {
            // By the time of the Hide event the work has run and the child widgets still exist, so
            // the final texts and the bar's range can be read here.
            Caption = window->windowTitle();
            Title = window->findChild<QLabel*>("cxLabTitle")->text();
            LastMessage = window->findChild<QLabel*>("cxLabMessage")->text();
            Maximum = window->findChild<QProgressBar*>("cxProgress")->maximum();
        }
        // Returning true would swallow the event, and the window would not react to being shown or
        // hidden.
        return false;
    }
};

// The database module open on a copy of the template, as the program runs it.
class ReportContactsTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        FSpy.IgnoreClass("TfrmSetGetDB");
        OpenAll();
    }
    static QString ReportsFile() { return GetDataDir() + "QORCDR.ABS"; }
};

TEST_F(ReportContactsTest, ExportRunsUnderTheProgressWindowWithFullNumbers)
{
    TReportsTestDatabase reports(ReportsFile());
    Exec("INSERT INTO countries (name, phone_code, short_code) VALUES ('Testland', '999', 'TL')");
    // Read before the next insert, because the rows below refer to this id.
    const qint64 country = LastId();
    Exec("INSERT INTO states_areas (name, phone_code, country_id) VALUES ('North', '71', :c)",
         {{"c", country}});
    const qint64 state = LastId();
    // The city has no code of its own: the state's code stands in.
    Exec("INSERT INTO cities (name, country_id, state_area_id) VALUES ('Northtown', :c, :s)",
         {{"c", country}, {"s", state}});
    const qint64 city = LastId();
    Exec("INSERT INTO contacts (name, lastname) VALUES ('Ann', 'Lee')");
    const qint64 ann = LastId();
    Exec("INSERT INTO phone_numbers (number, contact_id, city_id, country_id) "
         "VALUES ('4567', :a, :city, :c)",
         {{"a", ann}, {"city", city}, {"c", country}});
    TProgressWindowWatcher watcher;

    EXPECT_TRUE(TdmReportContacts::ExportToQorReports(&Data(), FOptions.get()));

    EXPECT_EQ(watcher.Shown, 1);
    EXPECT_EQ(watcher.Caption, "Exporting...");
    EXPECT_EQ(watcher.Title, "Exporting Contacts to Qor Reports");
    EXPECT_EQ(watcher.FirstMessage, "Exporting...");
    EXPECT_EQ(watcher.LastMessage, "Updating contacts\nAnn : Lee");
    // The bar's range follows the number of contacts, here Ann alone.
    EXPECT_EQ(watcher.Maximum, 1);
    EXPECT_EQ(FSpy.Count(), 0);
    EXPECT_EQ(reports.Count("contacts", "qor_id = :a", {{"a", ann}}), 1);
    // Country 999 gives "+999", the state's 71 gives "(71)", and the stored 4567 ends the number.
    EXPECT_EQ(reports.Value("SELECT number FROM phone_numbers"), QVariant("+999 (71) 4567"));
}

TEST_F(ReportContactsTest, MissingReportsFileShowsTheErrorOnceAndWritesNothing)
{
    Exec("INSERT INTO contacts (name, lastname) VALUES ('Ann', 'Lee')");
    {
        TdmReportContacts module(&Data(), FOptions.get());
        // The constructor itself tries to open the reports database, so the error is there before
        // any export is asked for.
        ASSERT_EQ(FSpy.Count(), 1);
        EXPECT_EQ(FSpy.Last().Title, "Error");
        EXPECT_EQ(FSpy.Last().Headline, "Opening Database");
        EXPECT_EQ(FSpy.Last().Text, "Cannot open database: " + ReportsFile() + "!");
        EXPECT_EQ(module.GetReportsDBFullName(), ReportsFile());

        // The contacts are still walked; nothing can be written.
        EXPECT_TRUE(module.ExportContactsToReportsDB());
    }
    // Counted after the module is destroyed: neither the export nor the destructor repeated the
    // error.
    EXPECT_EQ(FSpy.Count(), 1);
    // The failed opening must not leave a new file behind either.
    EXPECT_FALSE(QFile::exists(ReportsFile()));
}
} // namespace
