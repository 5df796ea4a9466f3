/*
 * Runs a caller's work routine inside a modal progress dialog, on the dialog's own thread. Showing
 * the dialog fills the panel and posts a private event; the routine starts when that event is
 * dispatched and reports back through the public progress methods. FWorking spans the routine's
 * run and keeps Cancel, Escape and close requests from ending the dialog under it. If the wait
 * image is asked for, a separate wait window stands in for the bar until StepTo, UpdateMessage or
 * StepIt is first called, or until the routine returns.
 */
#include "TfrmSetGetDB.h"

#include "TBusyIndicator.h"
#include "TProgressPanel.h"
#include "TQorApplication.h"
#include "TfrmWaitForMe.h"

#include "uZubUtilGui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace
{
// Posted to itself once shown: the work starts from the modal loop.
const QEvent::Type kStartWork = static_cast<QEvent::Type>(QEvent::User + 333);
} // namespace

TfrmSetGetDB::TfrmSetGetDB(const QString& aMessageText, const QString& aTitleText,
                           const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                           bool aShowWaitImage, TfrmWaitForMe* aWaitWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FMessageText(aMessageText), FTitleText(aTitleText), FFormCaption(aFormCaption),
      FShowWaitImage(aShowWaitImage), FWaitWindow(aWaitWindow),
      FCallbackProc(std::move(aCallbackProc))
{
    setObjectName(QStringLiteral("frmSetGetDB"));
    setWindowTitle(QStringLiteral("Set/Get Data from database"));
    setFixedSize(282, 139);

    TProgressPanel::TPlaces places;
    places.Busy = QRect(8, 8, 60, 60);
    places.Title = QRect(88, 8, 190, 22);
    places.TitlePixelSize = 13;
    places.Message = QRect(88, 35, 186, 33);
    places.Bar = QRect(8, 80, 266, 17);
    places.Cancel = QRect(199, 105, 75, 25);
    FPanel = std::make_unique<TProgressPanel>(this, places, "circProgress", "cxLabTitle",
                                              QStringLiteral("Connecting to Database... "));
    connect(FPanel->Cancel, &QPushButton::clicked, this, &TfrmSetGetDB::cxBtnCancelClick);
}

TfrmSetGetDB::~TfrmSetGetDB()
{
    FPanel->Busy->SetActive(false);
    FCallbackProc = nullptr;
}

void TfrmSetGetDB::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    FormShow();
}

void TfrmSetGetDB::FormShow()
{
    FPanel->Title->setText(FTitleText);
    setWindowTitle(FFormCaption);
    FPanel->Start(FMessageText, FShowCancel);
    CenterOnScreen(this);
    // Calling RunWork here would run the whole routine inside the show call, before exec() has
    // entered its loop.
    QCoreApplication::postEvent(this, new QEvent(kStartWork));
}

bool TfrmSetGetDB::event(QEvent* aEvent)
{
    if (aEvent->type() == kStartWork)
    {
        RunWork();
        return true;
    }
    return QDialog::event(aEvent);
}

void TfrmSetGetDB::RunWork()
{
    if (FCallbackProc)
    {
        if (FShowWaitImage)
            BeginWaitImage();
        FWorking = true;
        try
        {
            FCallbackProc(this);
        }
        catch (...)
        {
            // The window stays open until Cancel; the caller never sees it.
            FWorking = false;
            // FWorking is already false at this point, so the user can close the window from now
            // on.
            TQorApplication::HandleException(QStringLiteral("TfrmSetGetDB work routine"),
                                             std::current_exception());
            return;
        }
        FWorking = false;
    }
    // A routine that never reported leaves the wait window up. It may belong to the caller and
    // outlive this dialog, so it is taken down here.
    EndWaitImage();
    PostClose();
}

void TfrmSetGetDB::PostClose()
{
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // first. The result is Accepted even after a cancel; only Cancelled() tells the two apart.
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

void TfrmSetGetDB::cxBtnCancelClick()
{
    FCancelled = true;
    // The work routine decides when to stop; the window closes once it has.
    if (!FWorking)
        done(QDialog::Rejected);
}

// QDialog sends Escape here. Going through the Cancel handler keeps Escape from closing the window
// while the routine runs.
void TfrmSetGetDB::reject()
{
    cxBtnCancelClick();
}

// A close request during the work is dropped without setting FCancelled. Otherwise the base class
// turns it into reject(), which counts as a cancel.
void TfrmSetGetDB::closeEvent(QCloseEvent* aEvent)
{
    if (FWorking)
        aEvent->ignore();
    else
        QDialog::closeEvent(aEvent);
}

void TfrmSetGetDB::SetLimits(int Min, int Max)
{
    FPanel->SetLimits(Min, Max);
}

void TfrmSetGetDB::StepTo(int Current)
{
    EndWaitImage();
    FPanel->StepTo(Current);
}

void TfrmSetGetDB::UpdateMessage(const QString& aMessage)
{
    EndWaitImage();
    FPanel->UpdateMessage(aMessage);
}

void TfrmSetGetDB::Step(int Current, int Total)
{
    // QProgressBar ignores values outside its range, so the new maximum goes in before the
    // position.
    FPanel->Bar->setMaximum(Total);
    FPanel->StepTo(Current);
}

void TfrmSetGetDB::StepIt()
{
    EndWaitImage();
    FPanel->StepTo(FPanel->Bar->value() + 1);
}

void TfrmSetGetDB::DoCancel()
{
    TProgressPanel::PostClose(this);
}

TfrmWaitForMe* TfrmSetGetDB::WaitWindow()
{
    // FWaitWindow is a QPointer and turns null when the caller's window is destroyed, in which
    // case a window owned by this dialog replaces it.
    if (!FWaitWindow)
    {
        FOwnWaitWindow = std::make_unique<TfrmWaitForMe>();
        FWaitWindow = FOwnWaitWindow.get();
    }
    return FWaitWindow;
}

void TfrmSetGetDB::BeginWaitImage()
{
    WaitWindow()->ShowWaitForMe(x() + 80, y() + 25, QString());
    FPanel->Bar->hide();
    FPanel->Cancel->hide();
    FPanel->Title->hide();
    // Lets the changed windows repaint before the routine occupies the thread.
    QCoreApplication::processEvents();
}

void TfrmSetGetDB::EndWaitImage()
{
    // Makes repeated reports cheap: once the wait window is down, later calls return here.
    if (!FWaitWindow || !FWaitWindow->isVisible())
        return;
    FWaitWindow->HideWaitForMe();
    FPanel->Cancel->setVisible(FShowCancel);
    FPanel->Bar->show();
    FPanel->Title->show();
    QCoreApplication::processEvents();
}

void RunWithProgress(const QString& aMessageText, const QString& aTitleText,
                     const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                     bool aShowWaitImage, TfrmWaitForMe* aWaitWindow)
{
    TfrmSetGetDB form(aMessageText, aTitleText, aFormCaption, std::move(aCallbackProc),
                      aShowWaitImage, aWaitWindow);
    form.exec();
}
