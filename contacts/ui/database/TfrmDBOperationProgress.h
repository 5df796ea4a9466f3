#pragma once

#include "uZubConsts.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class TProgressPanel;

// The non-modal window shown beside the disabled main window while the
// database is backed up, restored, repaired or compacted.
class TfrmDBOperationProgress : public QWidget
{
    Q_OBJECT

public:
    TfrmDBOperationProgress(const QString& aMessageText, TDBOperation aDBOperation,
                            bool aShowCancel);
    ~TfrmDBOperationProgress() override;

    QString MessageText() const { return FMessageText; }
    QString TitleText() const { return FTitleText; }
    bool Cancelled() const { return FCanceled; }
    void SetCancelled(bool aValue) { FCanceled = aValue; }
    const std::function<void()>& OnCanceled() const { return FOnCancel; }
    void SetOnCanceled(std::function<void()> aValue) { FOnCancel = std::move(aValue); }
    TDBOperation DBOperation() const { return FDBOperation; }

    void SetLimits(int Min, int Max);
    void StepTo(int Current);
    void UpdateMessage(const QString& aMessage);
    // Posts a close request; closing hides the window.
    void DoCancel();

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormShow();
    void HideAllImages();
    void cxBtnCancelClick();
    QLabel* AddImage(const char* aName, TDBOperation aOperation);

    // aclTitle, AdvWiiProgressBar2, cxLabMessage, cxProgress, cxBtnCancel.
    std::unique_ptr<TProgressPanel> FPanel;
    QLabel* cxImgRepair;
    QLabel* cxImgCompact;
    QLabel* cxImgBackup;
    QLabel* cxImgRestore;
    QLabel* cxImgCopyTable;
    QLabel* cxImgRestoreEmpty;

    QString FMessageText;
    QString FTitleText;
    bool FCanceled = false;
    bool FShowCancel = false;
    std::function<void()> FOnCancel;
    TDBOperation FDBOperation;
};

// Shows the window without waiting. The caller keeps it while the operation
// runs and frees it afterwards.
std::unique_ptr<TfrmDBOperationProgress>
ShowDBOperationProgress(const QString& aMessageText, TDBOperation aDBOperation, bool aShowCancel);
