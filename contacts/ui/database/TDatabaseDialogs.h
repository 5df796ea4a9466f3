#pragma once

#include "TDatabaseFeedback.h"

#include <memory>

class TfrmDBOperationProgress;

// The program's face of the database module: its failures in the error
// dialog, the progress of a maintenance operation in TfrmDBOperationProgress,
// the event loop turned while the operation runs, and an end of the program
// through TQorApplication.
class TDatabaseDialogs : public TDatabaseFeedback
{
public:
    TDatabaseDialogs();
    ~TDatabaseDialogs() override;

    void Begin(const QString& aMessage, TDBOperation aOperation, bool aShowCancel) override;
    bool Showing() const override { return FWindow != nullptr; }
    void SetLimits(int aMin, int aMax) override;
    void StepTo(int aCurrent) override;
    void Finish(const QString& aMessage) override;
    bool Cancelled() const override;
    void End() override;
    void KeepResponsive() override;
    void ShowError(const QString& aCaption, const QString& aHeadline,
                   const QString& aText) override;
    void Terminate() override;

    // The progress window of the running operation; null otherwise.
    TfrmDBOperationProgress* ProgressWindow() const { return FWindow.get(); }

private:
    std::unique_ptr<TfrmDBOperationProgress> FWindow;
};
