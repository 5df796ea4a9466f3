#pragma once

#include "uZubConsts.h"

#include "TfrmWaitForMe.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class TProgressPanel;

// The modal progress window: once shown it runs its work routine, which
// reports through SetLimits, StepTo and UpdateMessage and lets the event loop
// turn; it closes when the routine returns. Cancel only sets a flag.
class TfrmSetGetDB : public QDialog
{
    Q_OBJECT

public:
    TfrmSetGetDB(const QString& aMessageText, const QString& aTitleText,
                 const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                 bool aShowWaitImage, TfrmWaitForMe* aWaitWindow = nullptr);
    ~TfrmSetGetDB() override;

    QString MessageText() const { return FMessageText; }
    QString TitleText() const { return FTitleText; }
    QString FormCaption() const { return FFormCaption; }
    bool Cancelled() const { return FCancelled; }
    void SetCancelled(bool aValue) { FCancelled = aValue; }
    bool ShowWaitImage() const { return FShowWaitImage; }
    const TDefinedProgressCallback& CallbackProc() const { return FCallbackProc; }
    bool ShowCancel() const { return FShowCancel; }
    void SetShowCancel(bool aValue) { FShowCancel = aValue; }

    // For the work routine.
    void SetLimits(int Min, int Max);
    void StepTo(int Current);
    void UpdateMessage(const QString& aMessage);
    void Step(int Current, int Total);
    void StepIt();
    void DoCancel();

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool event(QEvent* aEvent) override;
    void reject() override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void FormShow();
    void cxBtnCancelClick();
    void RunWork();
    // The program's wait window, or one of its own where the caller has none.
    TfrmWaitForMe* WaitWindow();
    void BeginWaitImage();
    void EndWaitImage();
    void PostClose();

    // circProgress, cxLabTitle, cxLabMessage, cxProgress, cxBtnCancel.
    std::unique_ptr<TProgressPanel> FPanel;

    QString FMessageText;
    QString FTitleText;
    QString FFormCaption;
    bool FCancelled = false;
    bool FShowWaitImage = false;
    QPointer<TfrmWaitForMe> FWaitWindow;
    std::unique_ptr<TfrmWaitForMe> FOwnWaitWindow;
    TDefinedProgressCallback FCallbackProc;
    bool FShowCancel = true;
    // True while the work routine runs: closing must wait for it.
    bool FWorking = false;
};

// Runs aCallbackProc inside a modal TfrmSetGetDB and returns when the routine
// has returned and the window has closed. An error of the routine is reported
// as unhandled and the window stays until Cancel; it never reaches the caller.
void RunWithProgress(const QString& aMessageText, const QString& aTitleText,
                     const QString& aFormCaption, TDefinedProgressCallback aCallbackProc,
                     bool aShowWaitImage, TfrmWaitForMe* aWaitWindow = nullptr);
