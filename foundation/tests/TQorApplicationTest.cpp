/*
 * Checks that an exception leaving an event handler or slot is caught by the application, shown in
 * a dialog and written to a zipped report, after which events are still delivered. The tests throw
 * from inside the event loop or call HandleException() directly, then read the spy and the report
 * back. They share the one TQorApplication that main() builds, while the tests that handle errors
 * each use a temporary home of their own.
 */
#include "TModalDialogSpy.h"
#include "TQorApplication.h"
#include "TTempHome.h"
#include "uQorOptionsUtil.h"

#include <QDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <stdexcept>

namespace
{
// A widget whose event handler raises, as a faulty window would.
class TFaultyWidget : public QWidget
{
protected:
    bool event(QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::User)
            throw std::runtime_error("broken handler");
        return QWidget::event(aEvent);
    }
};

// Gives the text of report.txt inside the zip, or an empty string if the archive or the entry
// cannot be opened, so a missing report fails the checks on its content.
QString ReportText(const QString& aZip)
{
    unzFile zip = unzOpen64(QFile::encodeName(aZip).constData());
    if (!zip)
        return QString();
    QByteArray text;
    if (unzLocateFile(zip, "report.txt", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK)
    {
        char buffer[4096];
        int read;
        // The read returns 0 at the end of the entry and a negative number on an error; both end
        // the loop.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            text.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return QString::fromUtf8(text);
}
} // namespace

TEST(QorApplicationTest, AnErrorLeavingAnEventHandlerIsShownAndReported)
{
    TTempHome home;
    TModalDialogSpy spy;
    TFaultyWidget widget;
    widget.setObjectName("faulty");
    // Posted, not called directly, so that the event travels through the application's own
    // delivery, where the exception is caught. Qt takes ownership of the event.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().Title, "Error");
    EXPECT_EQ(spy.Last().Headline, "Unexpected Error");
    EXPECT_TRUE(spy.Last().Text.startsWith("broken handler"));

    const QStringList reports = QDir(GetDataDir() + "Reports").entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    const QString text = ReportText(GetDataDir() + "Reports/" + reports.first());
    EXPECT_TRUE(text.contains("Message: broken handler"));
    EXPECT_TRUE(text.contains("Error class: std::runtime_error"));
    EXPECT_TRUE(text.contains("Where: TFaultyWidget faulty") || text.contains("faulty"));
    // The dialog names the report file, so the user can find it.
    EXPECT_TRUE(spy.Last().Text.contains(reports.first()));

    // The program goes on: the next event is delivered normally.
    bool delivered = false;
    QTimer::singleShot(0, &widget, [&] { delivered = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

TEST(QorApplicationTest, ASlotThatRaisesIsCaughtToo)
{
    TTempHome home;
    TModalDialogSpy spy;
    QObject context;
    QTimer::singleShot(0, &context, [] { throw std::logic_error("slot failed"); });
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_TRUE(spy.Last().Text.startsWith("slot failed"));
}

TEST(QorApplicationTest, AReportThatCannotBeWrittenStillShowsTheError)
{
    TTempHome home;
    // A file where the reports folder should be.
    QDir().mkpath(GetDataDir());
    // The closed file stays on disk under the folder's name, so the folder cannot be created and
    // writing the report fails.
    QFile blocker(GetDataDir() + "Reports");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TModalDialogSpy spy;
    const QString file = TQorApplication::HandleException(
        "start", std::make_exception_ptr(std::runtime_error("no disk")));
    EXPECT_EQ(file, "");
    ASSERT_EQ(spy.Count(), 1);
    // The text is the bare message, as there is no report to name; the empty file name returned
    // above tells the caller the same.
    EXPECT_EQ(spy.Last().Text, "no disk");
}

TEST(QorApplicationTest, TerminateBeforeTheLoopEndsItAtOnce)
{
    ASSERT_NE(QorApp(), nullptr);
    // Holds only if no earlier test has called Terminate() on the shared application.
    EXPECT_FALSE(QorApp()->Terminated());
    QorApp()->Terminate();
    EXPECT_TRUE(QorApp()->Terminated());
    // Run() must notice the earlier request and return 0 at once; otherwise the test would wait in
    // the event loop.
    EXPECT_EQ(QorApp()->Run(), 0);
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first. It lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the application and destroyed after it, so the application starts and ends
    // within a temporary home.
    TTempHome home;
    TQorApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
