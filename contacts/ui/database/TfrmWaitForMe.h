#pragma once

#include <QWidget>

class QLabel;

// The small borderless "Please Wait..." window; one instance, made at
// start-up, is shown and hidden many times.
class TfrmWaitForMe : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmWaitForMe(QWidget* aParent = nullptr);

    QString WaitCaption() const { return FWaitCaption; }
    void SetWaitCaption(const QString& aValue) { FWaitCaption = aValue; }

    // Shows the window at aLeft, aTop with aCaption ("Please Wait..." when
    // empty); a showing window only takes the new caption and position.
    void ShowWaitForMe(int aLeft, int aTop, const QString& aCaption);
    void HideWaitForMe();

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormCreate();
    void FormShow();

    QLabel* cxWaitImage;
    QLabel* asl;
    QString FWaitCaption;
};
