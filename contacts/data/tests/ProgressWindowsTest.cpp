/*
 * Runs routines inside the modal progress window and checks what the user sees while they work,
 * when they fail and after they end. RunWithProgress gets a lambda that receives the progress
 * window as a plain QWidget, so checks inside the lambda see the state during the work, and checks
 * after the call see the state once the modal loop is over. Whatever is learnt inside is carried
 * out in locals captured by reference. A second, parameterised suite opens the window for database
 * operations, which stays open while the test goes on, and compares it with a table of expected
 * looks.
 */
#include "TModalDialogSpy.h"
#include "TTempHome.h"
#include "TfrmDBOperationProgress.h"
#include "TfrmSetGetDB.h"
#include "TfrmWaitForMe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
class ProgressTest : public ::testing::Test
{
protected:
    // The progress window is run as a modal dialog too. With its class left out, Count() speaks
    // only of other dialogs, such as an error box.
    void SetUp() override { FSpy.IgnoreClass("TfrmSetGetDB"); }

    // Members are built in the order they stand here and destroyed in reverse, so the temporary
    // home is there before the spy and the wait window and outlives both.
    TTempHome FHome;
    TModalDialogSpy FSpy;
    // The program's one wait window, as the start-up makes it.
    TfrmWaitForMe FWait;
};

// A sender of another class gives a recorded failure and a null result. EXPECT_NE is used because
// the ASSERT macros cannot stand in a function that returns a value.
TfrmSetGetDB* Form(QWidget* aSender)
{
    auto* form = qobject_cast<TfrmSetGetDB*>(aSender);
    EXPECT_NE(form, nullptr);
    return form;
}
} // namespace

TEST_F(ProgressTest, TheWaitWindowStaysUntilAQuietRoutineReturns)
{
    bool waitShownDuringWork = false;
    // A QPointer turns null when its widget is destroyed, so the window can be asked about after
    // the call without touching freed memory.
    QPointer<QWidget> window;
    RunWithProgress(
        "Outlook Contacts", "Loading Outlook Contacts", "Loading...",
        [&](QWidget* aSender)
        {
            window = aSender;
            // Lets pending window events run before the visibility is read.
            QCoreApplication::processEvents();
            waitShownDuringWork = FWait.isVisible();
            EXPECT_EQ(aSender->windowTitle(), "Loading...");
            EXPECT_EQ(aSender->findChild<QLabel*>("cxLabTitle")->text(),
                      "Loading Outlook Contacts");
            // The bar stays hidden as long as the routine reports no progress;
            // ReportingProgressEndsTheWaitPicture shows the other half.
            EXPECT_FALSE(aSender->findChild<QProgressBar*>("cxProgress")->isVisible());
        },
        true, &FWait);
    EXPECT_TRUE(waitShownDuringWork);
    EXPECT_FALSE(FWait.isVisible());
    EXPECT_TRUE(window.isNull()); // freed once the modal loop ended
    EXPECT_EQ(FSpy.Count(), 0);
}

TEST_F(ProgressTest, ACallerWithoutTheWaitWindowGetsOneForTheRun)
{
    // Searches all top-level windows, because the test holds no pointer to a wait window made for
    // the run. FWait is of the same class, but it stays hidden here and so cannot make the answer
    // true.
    auto waitShowing = []
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmWaitForMe*>(window) && window->isVisible())
                return true;
        return false;
    };
    bool shownDuringWork = false;
    RunWithProgress(
        "m", "t", "c",
        [&](QWidget*)
        {
            QCoreApplication::processEvents();
            shownDuringWork = waitShowing();
        },
        true);
    EXPECT_TRUE(shownDuringWork);
    EXPECT_FALSE(FWait.isVisible());
    EXPECT_FALSE(waitShowing());
}

TEST_F(ProgressTest, ReportingProgressEndsTheWaitPicture)
{
    RunWithProgress(
        "msg", "title", "caption",
        [&](QWidget* aSender)
        {
            TfrmSetGetDB* form = Form(aSender);
            // A failed ASSERT leaves only the lambda, not the test body; RunWithProgress then ends
            // as after a normal return.
            ASSERT_TRUE(FWait.isVisible());
            form->SetLimits(0, 10);
            form->StepTo(4);
            // Read after both calls, with no event processing in between: by now the wait window
            // must be hidden already. The test does not tell which of the two calls hid it.
            EXPECT_FALSE(FWait.isVisible());
            auto* bar = aSender->findChild<QProgressBar*>("cxProgress");
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->maximum(), 10);
            EXPECT_EQ(bar->value(), 4);
            form->UpdateMessage("Half way");
            EXPECT_EQ(aSender->findChild<QLabel*>("cxLabMessage")->text(), "Half way");
        },
        true, &FWait);
}

TEST_F(ProgressTest, WithoutTheWaitPictureTheWaitWindowNeverShows)
{
    bool everShown = false;
    RunWithProgress(
        "Exporting...", "Exporting Contacts to Qor Reports", "Exporting...",
        [&](QWidget* aSender)
        {
            QCoreApplication::processEvents();
            everShown = FWait.isVisible();
            EXPECT_TRUE(aSender->findChild<QPushButton*>("cxBtnCancel")->isVisible());
        },
        false, &FWait);
    EXPECT_FALSE(everShown);
}

TEST_F(ProgressTest, CancelOnlySetsTheFlagWhileTheRoutineRuns)
{
    bool stillOpenAfterCancel = false;
    bool sawCancel = false;
    RunWithProgress(
        "m", "t", "c",
        [&](QWidget* aSender)
        {
            TfrmSetGetDB* form = Form(aSender);
            // click() runs the connected slots at once, and processEvents then gives a queued
            // close its chance. A window still visible after both has really stayed open.
            aSender->findChild<QPushButton*>("cxBtnCancel")->click();
            QCoreApplication::processEvents();
            sawCancel = form->Cancelled();
            stillOpenAfterCancel = aSender->isVisible();
        },
        false);
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(stillOpenAfterCancel);
}

TEST_F(ProgressTest, AnErrorOfTheRoutineIsReportedAndTheWindowWaitsForCancel)
{
    QPointer<QWidget> window;
    // Set up before the run, as the answer is needed while RunWithProgress is still busy. It
    // closes the error dialog and queues a click on Cancel; the zero timer fires only when control
    // is back in an event loop. Without that click the progress window's modal loop would not end
    // and the test would hang.
    FSpy.AnswerWith(
        [&](QWidget* aDialog)
        {
            aDialog->close();
            // The progress window is still open: only Cancel ends it.
            QTimer::singleShot(0,
                               [&]
                               {
                                   ASSERT_FALSE(window.isNull());
                                   EXPECT_TRUE(window->isVisible());
                                   window->findChild<QPushButton*>("cxBtnCancel")->click();
                               });
        });
    // The exception must end inside RunWithProgress: it comes out as the text of a dialog and not
    // through the call.
    EXPECT_NO_THROW(RunWithProgress(
        "m", "t", "c",
        [&](QWidget* aSender)
        {
            // Stored before the throw, since the queued lambda finds the Cancel button through
            // this pointer.
            window = aSender;
            throw std::runtime_error("lost the contacts folder");
        },
        false));
    ASSERT_EQ(FSpy.Count(), 1);
    // Only the beginning is compared, so the dialog may add text after the exception's own
    // message.
    EXPECT_TRUE(FSpy.Last().Text.startsWith("lost the contacts folder"));
    EXPECT_TRUE(window.isNull());
}

TEST_F(ProgressTest, TheWaitWindowTakesItsCaption)
{
    EXPECT_EQ(FWait.WaitCaption(), "Please Wait...");
    FWait.ShowWaitForMe(10, 20, "Reading");
    EXPECT_EQ(FWait.findChild<QLabel*>("asl")->text(), "Reading");
    // An empty caption brings back the default one, not the "Reading" of the call before.
    FWait.ShowWaitForMe(30, 40, "");
    EXPECT_EQ(FWait.findChild<QLabel*>("asl")->text(), "Please Wait...");
    EXPECT_EQ(FWait.pos(), QPoint(30, 40));
    FWait.HideWaitForMe();
    EXPECT_FALSE(FWait.isVisible());
}

namespace
{
struct TOperationCase
{
    // Becomes the last part of the test's name, for which gtest takes letters, digits and
    // underscores.
    const char* Name;
    TDBOperation Operation;
    bool ShowCancel;
    // Object name of the one picture label that has to be visible for this operation.
    const char* Picture;
    QString Title;
    int Height;
};

class DBOperationWindowTest : public ::testing::TestWithParam<TOperationCase>
{
};
} // namespace

TEST_P(DBOperationWindowTest, ShowsThePictureTitleAndHeightOfTheOperation)
{
    const TOperationCase& c = GetParam();
    auto window = ShowDBOperationProgress("Working on qor.ABS", c.Operation, c.ShowCancel);
    EXPECT_EQ(window->windowTitle(), "Database Operation in Progress");
    EXPECT_EQ(window->height(), c.Height);
    EXPECT_EQ(window->findChild<QLabel*>("aclTitle")->text(), c.Title);
    EXPECT_EQ(window->findChild<QLabel*>("cxLabMessage")->text(), "Working on qor.ABS");
    // The right side is true for one name of the list only, so the loop checks that the wanted
    // picture shows and also that the five others are hidden.
    for (const char* name : {"cxImgRepair", "cxImgCompact", "cxImgBackup", "cxImgRestore",
                             "cxImgCopyTable", "cxImgRestoreEmpty"})
        EXPECT_EQ(window->findChild<QLabel*>(name)->isVisible(), qstrcmp(name, c.Picture) == 0)
            << name;
    auto* cancel = window->findChild<QPushButton*>("cxBtnCancel");
    EXPECT_EQ(cancel->isVisible(), c.ShowCancel);
    if (c.ShowCancel)
    {
        cancel->click();
        EXPECT_TRUE(window->Cancelled());
        EXPECT_TRUE(window->isVisible());
    }
    window->SetLimits(0, 200);
    window->StepTo(150);
    EXPECT_EQ(window->findChild<QProgressBar*>("cxProgress")->value(), 150);
    // A click on Cancel only set the flag above, while DoCancel takes the window away. Events are
    // processed first in case the closing is queued.
    window->DoCancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// The two operations with a Cancel button expect a height of 212 and the four without it 187, so
// in this table the height goes with ShowCancel.
INSTANTIATE_TEST_SUITE_P(
    Operations, DBOperationWindowTest,
    ::testing::Values(
        TOperationCase{"Repair", dboRepair, true, "cxImgRepair", "Reparing", 212},
        TOperationCase{"Compact", dboCompact, true, "cxImgCompact", "Compacting", 212},
        TOperationCase{"Backup", dboBackup, false, "cxImgBackup", "Backingup", 187},
        TOperationCase{"Restore", dboRestore, false, "cxImgRestore", "Restoring", 187},
        TOperationCase{"RestoreEmpty", dboRestoreEmpty, false, "cxImgRestoreEmpty", "Empty DB",
                       187},
        TOperationCase{"CopyTable", dboCopyTable, false, "cxImgCopyTable", "Copying...", 187}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
