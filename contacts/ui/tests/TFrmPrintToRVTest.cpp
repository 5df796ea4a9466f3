/*
 * Drives the report window the way a user would and compares what it shows, prints and writes.
 * Tests open it for one contact or a list, trigger its actions by object name and read the result
 * from a dump of the document, the recorded print jobs or the files written. Dialogs run modally,
 * so the answer must be handed to the spy before the action that opens them; a dialog without an
 * answer is cancelled. The window uses both the application module and the database, and so must
 * be destroyed before them.
 */
#include "TFrmPrintToRV.h"
#include "TContactReportFixture.h"
#include "TSkinDLL.h"
#include "TdmZubContactsMain.h"
#include "TfrmSetGetDB.h"
#include "uCutTexts.h"
#include "uDocumentLimits.h"
#include "uHtmlTables.h"
#include "uReportBytes.h"
#include "uReportFile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QToolBar>
#include <gtest/gtest.h>

namespace
{
// One printing as the window handed it over.
struct TPrintJob
{
    // The page defaults of -1 cannot be taken for a real result, because 0 is what QPrinter
    // reports when no page range is set.
    int Copies = 0;
    bool Collate = true;
    int FromPage = -1;
    int ToPage = -1;
    QString Title;
    QString Text;
};

// Records the list report's progress windows; presses Cancel once the bar
// reaches CancelAt (-1: never).
class TListProgressWatcher : public QObject
{
public:
    // A filter on the application sees the events of its widgets, which is how a progress window
    // created inside the report code is found without a pointer to it.
    TListProgressWatcher() { qApp->installEventFilter(this); }
    ~TListProgressWatcher() override { qApp->removeEventFilter(this); }
    int CancelAt = -1;
    QStringList Captions; // window caption, title, message of each window shown
    QStringList Messages; // the message at each step

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        auto* window = qobject_cast<TfrmSetGetDB*>(aWatched);
        // Other objects and events pass through untouched. Returning false, here and at the end,
        // lets the event go on to its receiver.
        if (!window || aEvent->type() != QEvent::Show)
            return false;
        // Taken at the moment of showing, so the texts must have been set before the window
        // appears.
        Captions << window->FormCaption() << window->TitleText() << window->MessageText();
        auto* cancel = window->findChild<QPushButton*>("cxBtnCancel");
        auto* bar = window->findChild<QProgressBar*>();
        auto* message = window->findChild<QLabel*>("cxLabMessage");
        // The window is the connection's context, so the connection ends with it. The lambda also
        // uses the watcher, which therefore has to outlive the report run.
        connect(bar, &QProgressBar::valueChanged, window,
                [this, cancel, message](int aValue)
                {
                    // Reads the label when the bar moves, so the report must set the message
                    // before the value. In the other order each entry would hold the previous
                    // step's text.
                    Messages << message->text();
                    if (aValue == CancelAt)
                        cancel->click();
                });
        return false;
    }
};

// The report window on a copy of the empty template, with the application
// module for its screen tips and printing watched through its hooks.
class PrintWindowTest : public ContactReportTest
{
protected:
    void SetUp() override
    {
        ContactReportTest::SetUp();
        // An empty secman.dll is put in place before the application module is made on the same
        // program directory.
        QFile secman(ProgramDir() + "secman.dll");
        ASSERT_TRUE(secman.open(QIODevice::WriteOnly));
        secman.close();
        FMain = std::make_unique<TdmZubContactsMain>(ProgramDir(), FOptions.get(), &Data());
        // The progress window has to run by itself or under TListProgressWatcher. The spy would
        // otherwise treat it as one more dialog to answer and count.
        FSpy.IgnoreClass("TfrmSetGetDB");

        // This contact gives the tests their heading, "Dr. John Smith", and with its one number a
        // "Phone Numbers" section.
        Person = AddContact(
            {{"name", "John"}, {"lastname", "Smith"}, {"title", "Dr."}, {"job_title", "Clerk"}});
        AddNumber(Person, "456", Data().BusinessID(), Data().FixID());
    }
    void TearDown() override
    {
        // The form holds the screen tips of FMain and the data module, so it goes first, then
        // FMain, and the database last.
        FForm.reset();
        FMain.reset();
        ContactReportTest::TearDown();
    }

    TFrmPrintToRV& Form()
    {
        // Made on first use. After FForm.reset() the next call builds a new window with the print
        // hook in place again, so tests should reach the window through here.
        if (!FForm)
        {
            FForm = std::make_unique<TFrmPrintToRV>(Data(), &FMain->dxBarScreenTipRepositoryNote);
            FForm->OnPrintDocument = [this](const QTextDocument& aDocument, QPrinter& aPrinter)
            {
                // Copies the settings and the text, since the printer and the document are only
                // lent for the call. Nothing reaches a real printer.
                Jobs.push_back({aPrinter.copyCount(), aPrinter.collateCopies(), aPrinter.fromPage(),
                                aPrinter.toPage(), aPrinter.docName(), aDocument.toPlainText()});
            };
        }
        return *FForm;
    }
    TFrmPrintToRV& Open(int aContactID, const TIntArray& aList = {})
    {
        // The contact and the list are set before the window shows. A list that is not empty takes
        // precedence over aContactID, so list tests can pass -1.
        Form().SetContactID(aContactID);
        Form().SetContactIDS(aList);
        Form().show();
        return Form();
    }
    // Gives null for a name that no action has. Most callers use the result directly, so a renamed
    // action must be renamed in the tests too.
    QAction* Action(const char* aName) { return Form().findChild<QAction*>(aName); }
    QStringList Report() { return DumpReport(*Form().findChild<QTextEdit*>("rvOne")->document()); }
    QStringList Headings()
    {
        // The dump marks top headings with "H1 ", which mid(3) cuts off: "H1 Dr. John Smith"
        // becomes "Dr. John Smith".
        QStringList headings;
        for (const QString& line : Report())
            if (line.startsWith("H1 "))
                headings << line.mid(3);
        return headings;
    }

    // The next file dialog gets aName typed in and is confirmed.
    void AnswerFileDialog(const QString& aName, QDialogButtonBox::StandardButton aButton)
    {
        FSpy.AnswerWith(
            [this, aName, aButton](QWidget* aDialog)
            {
                auto* dialog = qobject_cast<QFileDialog*>(aDialog);
                ASSERT_NE(dialog, nullptr);
                SeenFilters = dialog->nameFilters();
                // Given the full path, the dialog changes to that folder. The bare name is then
                // enough for the edit field.
                dialog->selectFile(aName);
                // Typed as a user would: the name, not what the list last selected.
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    edit->setText(QFileInfo(aName).fileName());
                // aButton must fit the kind of dialog, Save for saving and Open for loading,
                // because the box has no other accepting button to return.
                dialog->findChild<QDialogButtonBox*>()->button(aButton)->click();
            });
    }
    void AnswerQuickPrint(const QString& aText)
    {
        FSpy.AnswerWith(
            [this, aText](QWidget* aDialog)
            {
                auto* input = qobject_cast<QInputDialog*>(aDialog);
                ASSERT_NE(input, nullptr);
                // Recorded before the answer is typed in, so the third entry is the value that the
                // window itself proposed.
                SeenInput = {input->windowTitle(), input->labelText(), input->textValue()};
                input->setTextValue(aText);
                input->accept();
            });
    }
    // Adds people until the report runs over several pages.
    TIntArray ManyPeople(int aCount)
    {
        // Adds exactly aCount people with the numbers 100, 101 and 102 each. The 40 of the paging
        // test make 120 numbers, enough for more than two pages.
        TIntArray people;
        for (int i = 0; i < aCount; ++i)
        {
            const int person = AddContact({{"name", QStringLiteral("Person%1").arg(i)}});
            for (int n = 0; n < 3; ++n)
                AddNumber(person, QString::number(100 + n), Data().PrivateID(), Data().FixID());
            people << person;
        }
        return people;
    }
    QString File(const QString& aName) const { return FDir.path() + '/' + aName; }

    std::unique_ptr<TdmZubContactsMain> FMain;
    std::unique_ptr<TFrmPrintToRV> FForm;
    QTemporaryDir FDir;
    int Person = -1;
    QList<TPrintJob> Jobs;
    QStringList SeenFilters;
    QStringList SeenInput;
};

TEST_F(PrintWindowTest, CommandsCarryTheirCaptionsAndScreenTips)
{
    // Caption and tip header are separate columns because they can differ, as with "To PDF" and
    // "Export To PDF".
    const struct
    {
        const char* Name;
        const char* Caption;
        const char* TipHeader;
    } commands[] = {{"actDetails", "Contact Details", "Contact Details"},
                    {"actNumbers", "Phone Numbers", "Phone Numbers"},
                    {"actNetstuff", "Net Links", "Net Links"},
                    {"actAddresses", "Addresses", "Addresses"},
                    {"actReport", "Report View", "Report"},
                    {"actPreview", "Preview", "Preview"},
                    {"actPrint", "Print", "Print"},
                    {"actQuickPrint", "Quick Print", "Quick Print"},
                    {"actExportPDF", "To PDF", "Export To PDF"},
                    {"actExportHTML", "To HTML", "Export To HTML"},
                    {"actExportRTF", "To RTF", "Export To RTF"},
                    {"actSave", "Save Report", "Save"},
                    {"actFileLoad", "Load Report", "Load Report"},
                    {"actClose", "Close", "Close"},
                    {"actPageFirst", "First Page", "First Page"},
                    {"actPageLast", "Last page", "Last page"}};
    for (const auto& command : commands)
    {
        QAction* action = Action(command.Name);
        ASSERT_NE(action, nullptr) << command.Name;
        EXPECT_EQ(action->text(), command.Caption);
        // The tip starts with its header in bold, for example "<b>Export To PDF</b>", and the
        // descriptive text follows.
        EXPECT_TRUE(
            action->toolTip().startsWith(QStringLiteral("<b>%1</b>").arg(command.TipHeader)))
            << command.Name << " " << action->toolTip().toStdString();
    }
    EXPECT_TRUE(
        Action("actQuickPrint")->toolTip().contains("Quick Print The Report on a Default Printer"));
    // Without a text of its own the icon text would be derived from the caption and read
    // "Preview".
    EXPECT_EQ(Action("actPreview")->iconText(), "Preview Report");
    // The four sections start switched on, so the first trigger of a section action in the other
    // tests switches it off.
    for (const char* name :
         {"actDetails", "actNumbers", "actNetstuff", "actAddresses", "actReport"})
        EXPECT_TRUE(Action(name)->isChecked()) << name;
    EXPECT_EQ(Form().windowTitle(), "Print Contacts");
    auto* pages = Form().findChild<QTabWidget*>("pcMainView");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    EXPECT_EQ(pages->tabText(0), "Report");
    EXPECT_EQ(pages->tabText(1), "Print Preview");
    auto* zoom = Form().findChild<QSlider*>("cxTrBPercent");
    ASSERT_NE(zoom, nullptr);
    // The slider counts in percent: 10 to 300 stands for zoom factors of 0.1 to 3.
    EXPECT_EQ(zoom->minimum(), 10);
    EXPECT_EQ(zoom->maximum(), 300);
}

TEST_F(PrintWindowTest, SectionButtonsRebuildTheReport)
{
    Open(Person);
    EXPECT_EQ(Headings(), QStringList{"Dr. John Smith"});
    EXPECT_TRUE(Report().contains("H2 Phone Numbers"));

    Action("actNumbers")->trigger();
    // Only the section goes. The contact's heading stays as long as another section is selected.
    EXPECT_FALSE(Report().contains("H2 Phone Numbers"));
    EXPECT_EQ(Headings(), QStringList{"Dr. John Smith"});

    // With the numbers already off, these three switch off the last sections, and the report
    // becomes empty, heading included.
    for (const char* name : {"actDetails", "actNetstuff", "actAddresses"})
        Action(name)->trigger();
    EXPECT_FALSE(Form().SomeSelected());
    EXPECT_EQ(Report(), QStringList());
    // An empty report cannot be saved or exported, while both print commands stay available.
    for (const char* name : {"actSave", "actExportPDF", "actExportHTML", "actExportRTF"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("actPrint")->isEnabled());
    EXPECT_TRUE(Action("actQuickPrint")->isEnabled());

    Action("actNumbers")->trigger();
    EXPECT_TRUE(Report().contains("H2 Phone Numbers"));
    EXPECT_TRUE(Action("actSave")->isEnabled());
}

TEST_F(PrintWindowTest, ListReportRunsUnderTheProgressWindow)
{
    const int second = AddContact({{"name", "Ann"}});
    const int third = AddContact({{"name", "Bob"}});
    {
        // Has to exist before Open(), since the progress window shows and closes within that call.
        TListProgressWatcher watcher;
        // A list wins over the single contact.
        Open(second, {Person, second, third});
        EXPECT_EQ(Headings(), (QStringList{"Dr. John Smith", "Ann", "Bob"}));
        EXPECT_EQ(watcher.Captions, (QStringList{"Report", "Generating Report",
                                                 "Generating Report For All Selected Contacts"}));
        // The messages count from 0, so three contacts give 0, 1 and 2.
        EXPECT_EQ(watcher.Messages,
                  (QStringList{"Adding Contact: 0", "Adding Contact: 1", "Adding Contact: 2"}));
    }
    // The cancelled run starts from a new window, so no heading from the complete report can be
    // left over.
    FForm.reset();
    {
        TListProgressWatcher watcher;
        // Cancelling when the bar reaches 2 leaves the first two of the three contacts in the
        // report; what was already built is kept.
        watcher.CancelAt = 2;
        Open(-1, {Person, second, third});
        EXPECT_EQ(Headings(), (QStringList{"Dr. John Smith", "Ann"}));
        // The preview follows what was built.
        EXPECT_GE(Form().RVPrintPreview1->pageCount(), 1);
    }
}

TEST_F(PrintWindowTest, ViewsFollowTheTabsAndTheCommands)
{
    Open(Person);
    auto* pages = Form().findChild<QTabWidget*>("pcMainView");
    auto* bar = Form().findChild<QToolBar*>("tbrPreview");
    // isHidden() tells whether the bar itself was hidden. isVisible() would also depend on the
    // windows around it.
    EXPECT_TRUE(bar->isHidden());

    Action("actPreview")->trigger();
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsPrintPreview");
    EXPECT_FALSE(bar->isHidden());

    // The other direction: here the tab is changed directly, and the action and the toolbar have
    // to follow it.
    pages->setCurrentIndex(0);
    EXPECT_TRUE(Action("actReport")->isChecked());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(PrintWindowTest, PagingKeepsWithinThePages)
{
    Open(-1, ManyPeople(40));
    auto* preview = Form().findChild<QPrintPreviewWidget*>("RVPrintPreview1");
    auto* pageNo = Form().findChild<QLineEdit*>("dxBEdPageNo");
    auto* total = Form().findChild<QLabel*>("dxBSPagesTotal");
    const int count = preview->pageCount();
    ASSERT_GT(count, 2);
    EXPECT_EQ(total->text(), QString::number(count));
    EXPECT_EQ(preview->currentPage(), 1);
    EXPECT_FALSE(Action("actPagePrev")->isEnabled());
    EXPECT_TRUE(Action("actPageNext")->isEnabled());

    Action("actPageLast")->trigger();
    EXPECT_EQ(preview->currentPage(), count);
    EXPECT_EQ(pageNo->text(), QString::number(count));
    EXPECT_FALSE(Action("actPageNext")->isEnabled());
    Action("actPagePrev")->trigger();
    EXPECT_EQ(preview->currentPage(), count - 1);

    // The field acts on each change of its text, without Enter. "0" is raised to page 1, "2" is
    // taken as it is, "abc" leaves page 2 in place, and "999" is lowered to the last page.
    pageNo->setText("0");
    EXPECT_EQ(preview->currentPage(), 1);
    pageNo->setText("2");
    EXPECT_EQ(preview->currentPage(), 2);
    pageNo->setText("abc");
    EXPECT_EQ(preview->currentPage(), 2);
    pageNo->setText("999");
    EXPECT_EQ(preview->currentPage(), count);

    auto* zoom = Form().findChild<QSlider*>("cxTrBPercent");
    zoom->setValue(150);
    // 150 percent becomes a factor of 1.5; the tolerance allows for floating-point rounding.
    EXPECT_NEAR(preview->zoomFactor(), 1.5, 0.001);
}

TEST_F(PrintWindowTest, PrintFollowsTheDialogsRange)
{
    Open(Person);
    QPrinter::PrintRange range = QPrinter::AllPages;
    bool confirm = true;
    // The hook takes the place of the system's print dialog. It holds range and confirm by
    // reference, so changing them below changes the next answer without setting the hook again.
    Form().OnPrintDialog = [&](QPrinter& aPrinter)
    {
        aPrinter.setPrintRange(range);
        // Set for every kind of range on purpose: when all pages are chosen, the pages 2 to 3 left
        // in the printer must not limit the job, which has to report 0.
        aPrinter.setFromTo(2, 3);
        aPrinter.setCopyCount(2);
        aPrinter.setCollateCopies(true);
        return confirm;
    };

    Action("actPrint")->trigger();
    ASSERT_EQ(Jobs.size(), 1);
    EXPECT_EQ(Jobs[0].FromPage, 0); // the whole document
    EXPECT_EQ(Jobs[0].Copies, 2);
    EXPECT_TRUE(Jobs[0].Collate);
    EXPECT_EQ(Jobs[0].Title, "");
    EXPECT_TRUE(Jobs[0].Text.contains("Dr. John Smith"));

    range = QPrinter::PageRange;
    Action("actPrint")->trigger();
    ASSERT_EQ(Jobs.size(), 2);
    EXPECT_EQ(Jobs[1].FromPage, 2);
    EXPECT_EQ(Jobs[1].ToPage, 3);

    // Neither a selection nor a declined dialog prints anything, so the number of jobs stays at 2.
    range = QPrinter::Selection;
    Action("actPrint")->trigger();
    confirm = false;
    range = QPrinter::AllPages;
    Action("actPrint")->trigger();
    EXPECT_EQ(Jobs.size(), 2);
}

TEST_F(PrintWindowTest, QuickPrintNeedsAPositiveNumberOfCopies)
{
    Open(Person);
    // Zero, a negative number and text that is no number at all are each refused, without a print
    // job.
    for (const char* answer : {"0", "-2", "x"})
    {
        AnswerQuickPrint(answer);
        Action("actQuickPrint")->trigger();
        EXPECT_TRUE(Jobs.isEmpty()) << answer;
    }
    // The window proposes "0", so confirming the untouched prompt prints nothing.
    EXPECT_EQ(SeenInput, (QStringList{"Print", "Number Of Copies", "0"}));
    Action("actQuickPrint")->trigger(); // the spy cancels
    EXPECT_TRUE(Jobs.isEmpty());

    AnswerQuickPrint("3");
    Action("actQuickPrint")->trigger();
    ASSERT_EQ(Jobs.size(), 1);
    EXPECT_EQ(Jobs[0].Copies, 3);
    // Quick print does not collate its copies, unlike the job above, where the dialog asked for
    // it.
    EXPECT_FALSE(Jobs[0].Collate);
    EXPECT_EQ(Jobs[0].FromPage, 0);
}

TEST_F(PrintWindowTest, QuickPrintWithoutAPrinterSaysSo)
{
    // The window's own printing, not the test's recorder.
    TFrmPrintToRV form(Data(), &FMain->dxBarScreenTipRepositoryNote);
    form.SetContactID(Person);
    form.show();
    // Names a printer that does not exist, so the window must stop with a message before anything
    // is printed.
    form.RVPrintRep->setPrinterName("No Such Printer 25");
    const int seen = FSpy.Count();
    AnswerQuickPrint("1");
    form.actQuickPrint.trigger();
    // Two dialogs are expected: the question for the number of copies, then the message.
    ASSERT_EQ(FSpy.Count(), seen + 2);
    EXPECT_EQ(FSpy.Last().Headline, "Print");
    // The expected text depends on the machine. Without any printer the general message comes,
    // otherwise the one naming the missing printer.
    EXPECT_EQ(FSpy.Last().Text,
              QPrinterInfo::availablePrinterNames().isEmpty()
                  ? QString("No printer is installed")
                  : QString("The printer \"No Such Printer 25\" is not available"));
}

TEST_F(PrintWindowTest, SaveAlwaysAppendsTheExtensionAndLoadReadsItBack)
{
    Open(Person);
    AnswerFileDialog(File("report"), QDialogButtonBox::Save);
    Action("actSave")->trigger();
    EXPECT_EQ(SeenFilters, QStringList{"Rich View Format (*.rvf)"});
    EXPECT_TRUE(QFile::exists(File("report.rvf")));
    // The extension is added even when it was typed: "report" was saved as "report.rvf", and
    // "report.rvf" now becomes "report.rvf.rvf".
    AnswerFileDialog(File("report.rvf"), QDialogButtonBox::Save);
    Action("actSave")->trigger();
    EXPECT_TRUE(QFile::exists(File("report.rvf.rvf")));

    const QString shown = Form().rvOne->toPlainText();
    // Changes the shown report first, because otherwise a load that did nothing would pass the
    // comparison below.
    Action("actDetails")->trigger();
    ASSERT_NE(Form().rvOne->toPlainText(), shown);
    AnswerFileDialog(File("report.rvf"), QDialogButtonBox::Open);
    Action("actFileLoad")->trigger();
    EXPECT_EQ(Form().rvOne->toPlainText(), shown);
    // Two save dialogs and one open dialog. Any message or question besides them would raise the
    // count.
    EXPECT_EQ(FSpy.Count(), 3);
}

TEST_F(PrintWindowTest, FileErrorsAreReportedAndKeepTheReport)
{
    Open(Person);
    const QString shown = Form().rvOne->toPlainText();

    // A folder stands where the file should go.
    ASSERT_TRUE(QDir().mkpath(File("blocked.rvf")));
    // The window turns "blocked" into "blocked.rvf", which is the folder made above, so writing
    // fails. The message gives the full path with the extension added.
    AnswerFileDialog(File("blocked"), QDialogButtonBox::Save);
    Action("actSave")->trigger();
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Cannot Save Report!");
    EXPECT_EQ(FSpy.Last().Text, File("blocked.rvf"));

    QFile bad(File("bad.rvf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a report");
    bad.close();
    AnswerFileDialog(File("bad.rvf"), QDialogButtonBox::Open);
    Action("actFileLoad")->trigger();
    EXPECT_EQ(FSpy.Last().Headline, "Cannot Load Report!");
    EXPECT_EQ(FSpy.Last().Text, File("bad.rvf"));
    // A file that cannot be read as a report must leave the shown one in place.
    EXPECT_EQ(Form().rvOne->toPlainText(), shown);

    const int seen = FSpy.Count();
    Action("actFileLoad")->trigger(); // cancelled
    // Only the file dialog itself is counted: cancelling is not an error and brings no message.
    EXPECT_EQ(FSpy.Count(), seen + 1);
    EXPECT_EQ(Form().rvOne->toPlainText(), shown);
}

TEST_F(PrintWindowTest, HostileReportFilesShowTheirErrorOrLoadClamped)
{
    Open(Person);
    const QString shown = Form().rvOne->toPlainText();
    // The file closes when the lambda ends, so the bytes are on disk before the window opens it.
    auto write = [this](const QString& aName, const QByteArray& aBytes)
    {
        QFile file(File(aName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    };
    auto read = [this](const QString& aName)
    {
        QFile file(File(aName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // One changed byte of a genuine report once crashed the program here.
    const QByteArray damaged = ReportWithTableOfBlockFormat();
    write("damaged.rvf", damaged);
    AnswerFileDialog(File("damaged.rvf"), QDialogButtonBox::Open);
    Action("actFileLoad")->trigger();
    EXPECT_EQ(FSpy.Last().Title, "Error");
    EXPECT_EQ(FSpy.Last().Headline, "Cannot Load Report!");
    EXPECT_EQ(FSpy.Last().Text, File("damaged.rvf"));
    EXPECT_EQ(Form().rvOne->toPlainText(), shown);
    // A failed load must not alter the file either.
    EXPECT_EQ(read("damaged.rvf"), damaged);

    // A cell spacing that kept the layout busy for minutes loads clamped.
    QTextDocument spaced;
    QTextTableFormat format;
    format.setCellSpacing(1e154);
    // Builds a table of two rows and two columns with a word in its first cell, by which the
    // loaded report is recognised below.
    QTextCursor(&spaced)
        .insertTable(2, 2, format)
        ->cellAt(0, 0)
        .firstCursorPosition()
        .insertText("spaced");
    SaveReportDocument(spaced, File("spaced.rvf"));
    const QByteArray saved = read("spaced.rvf");
    const int errors = FSpy.Count();
    AnswerFileDialog(File("spaced.rvf"), QDialogButtonBox::Open);
    Action("actFileLoad")->trigger();
    EXPECT_EQ(FSpy.Count(), errors + 1); // the open dialog only
    EXPECT_TRUE(Form().rvOne->toPlainText().contains("spaced"));
    QTextTable* table = nullptr;
    // Stops at the first table among the top frames. If there is none, the last cast leaves table
    // null and the ASSERT below ends the test.
    for (QTextFrame* frame : Form().rvOne->document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    // The limit applies to the document in memory; the file keeps its original spacing, as the
    // last check shows.
    EXPECT_LE(table->format().cellSpacing(), MaxLayoutDistance);
    EXPECT_EQ(read("spaced.rvf"), saved);
}

TEST_F(PrintWindowTest, ExportWritesTheShownReport)
{
    Open(Person);
    AnswerFileDialog(File("report.pdf"), QDialogButtonBox::Save);
    Action("actExportPDF")->trigger();
    EXPECT_EQ(SeenFilters, QStringList{"Adobe PDF Files (*.pdf)"});
    QFile pdf(File("report.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF", which is enough to tell that the export wrote that format.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    AnswerFileDialog(File("report.htm"), QDialogButtonBox::Save);
    Action("actExportHTML")->trigger();
    EXPECT_EQ(SeenFilters, QStringList{"Extended HyperText Markup Language (*.htm)"});
    QFile html(File("report.htm"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains("Dr. John Smith"));

    AnswerFileDialog(File("report.rtf"), QDialogButtonBox::Save);
    Action("actExportRTF")->trigger();
    EXPECT_EQ(SeenFilters, QStringList{"Rich Text Format (*.rtf)"});
    EXPECT_TRUE(QFile::exists(File("report.rtf")));
}

TEST_F(PrintWindowTest, TheHtmlFileShowsEachLineOppositeItsLineOnTheScreen)
{
    // Uses a contact with entries in all the tables, since a section without entries would give
    // nothing to compare.
    Open(AddFullContact());
    AnswerFileDialog(File("report.htm"), QDialogButtonBox::Save);
    Action("actExportHTML")->trigger();
    QFile html(File("report.htm"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QStringList page = HtmlTables(QString::fromUtf8(html.readAll()));

    // Both sides are reduced to table lines, so the order and the pairing of the cells are
    // compared and not the markup.
    EXPECT_EQ(page, TableLines(Report()));
    // Numbers, net links and addresses, each with both groups.
    EXPECT_EQ(page.count("Business  | "), 3);
    EXPECT_EQ(page.count("Private  | "), 3);
}

TEST_F(PrintWindowTest, ShowPrintContactsRunsModallyUntilClose)
{
    QStringList seenHeadings;
    // Must be set before ShowPrintContacts(), which returns only after the window has closed. The
    // handler reads the report and then closes the window through its own action.
    FSpy.AnswerWith(
        [&seenHeadings](QWidget* aDialog)
        {
            auto* form = qobject_cast<TFrmPrintToRV*>(aDialog);
            ASSERT_NE(form, nullptr);
            for (const QString& line : DumpReport(*form->rvOne->document()))
                if (line.startsWith("H1 "))
                    seenHeadings << line.mid(3);
            form->findChild<QAction*>("actClose")->trigger();
        });
    EXPECT_EQ(ShowPrintContacts(Data(), &FMain->dxBarScreenTipRepositoryNote, Person, {}), 1);
    EXPECT_EQ(seenHeadings, QStringList{"Dr. John Smith"});
}
} // namespace

// Last in this file: it leaves a skin applied. The whole ribbon shows on a
// 1280 by 720 screen with the fonts of the machine, with and without a skin,
// and the report shows black on white as on paper.
TEST_F(PrintWindowTest, TheRibbonFitsA1280PixelWideScreenAndTheReportLooksAsOnPaper)
{
    // The pass without a skin has to come first, because a skin stays applied once it is loaded.
    for (const char* skin : {"", "Blue"})
    {
        if (*skin)
            SkinDLL()->DoLoadSkin(skin, QString::fromLatin1(skin).toUpper());
        TFrmPrintToRV& form = Open(Person);
        // Lets pending layout and style work finish, so that the sizes read next are the final
        // ones.
        QApplication::processEvents();
        // Room for the window frame of a window manager.
        EXPECT_LE(form.minimumSizeHint().width(), 1260) << skin;
        // Leaves 20 pixels of the width and 40 of the height of a 1280 by 720 screen for the
        // window frame.
        form.resize(1260, 680);
        QApplication::processEvents();
        EXPECT_EQ(CutTexts(form), QStringList()) << skin;
        const QPalette paper = form.findChild<QTextEdit*>("rvOne")->palette();
        EXPECT_EQ(paper.color(QPalette::Base), QColor(Qt::white)) << skin;
        EXPECT_EQ(paper.color(QPalette::Text), QColor(Qt::black)) << skin;
        // The next pass needs a window built under its own skin. The form reference is dead from
        // here on.
        FForm.reset();
    }
}
