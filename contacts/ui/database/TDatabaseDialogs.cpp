/*
 * Shows the progress of one database operation at a time: Begin opens the window, SetLimits,
 * StepTo and Finish update it, and End closes it. With no window open these updates do nothing and
 * Cancelled gives false, so callers need not check.
 */
#include "TDatabaseDialogs.h"

#include "TQorApplication.h"
#include "TfrmDBOperationProgress.h"
#include "TfrmShowError.h"

#include <QCoreApplication>
#include <QProgressBar>

TDatabaseDialogs::TDatabaseDialogs() = default;

TDatabaseDialogs::~TDatabaseDialogs()
{
    End();
}

void TDatabaseDialogs::Begin(const QString& aMessage, TDBOperation aOperation, bool aShowCancel)
{
    // Closes a window still open from an earlier operation before FWindow is replaced.
    End();
    FWindow = ShowDBOperationProgress(aMessage, aOperation, aShowCancel);
}

void TDatabaseDialogs::SetLimits(int aMin, int aMax)
{
    if (FWindow)
        FWindow->SetLimits(aMin, aMax);
}

void TDatabaseDialogs::StepTo(int aCurrent)
{
    if (FWindow)
        FWindow->StepTo(aCurrent);
}

void TDatabaseDialogs::Finish(const QString& aMessage)
{
    if (!FWindow)
        return;
    auto* bar = FWindow->findChild<QProgressBar*>(QStringLiteral("cxProgress"));
    // Fills the bar whatever limits were set; 100 serves when no bar is found.
    FWindow->StepTo(bar ? bar->maximum() : 100);
    FWindow->UpdateMessage(aMessage);
}

bool TDatabaseDialogs::Cancelled() const
{
    return FWindow && FWindow->Cancelled();
}

void TDatabaseDialogs::End()
{
    if (!FWindow)
        return;
    FWindow->DoCancel();
    FWindow->hide();
    FWindow.reset();
}

void TDatabaseDialogs::KeepResponsive()
{
    // Pending clicks and timers run their handlers before this returns.
    QCoreApplication::processEvents();
}

void TDatabaseDialogs::ShowError(const QString& aCaption, const QString& aHeadline,
                                 const QString& aText)
{
    ShowErrorDialog(aCaption, aHeadline, aText);
}

void TDatabaseDialogs::Terminate()
{
    TQorApplication::Terminate();
}
