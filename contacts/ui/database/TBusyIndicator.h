#pragma once

#include <QTimer>
#include <QWidget>

// A turning arc that shows work going on; it turns only while enabled and
// visible, so a hidden window costs no timer ticks.
class TBusyIndicator : public QWidget
{
public:
    explicit TBusyIndicator(QWidget* aParent = nullptr);

    void SetActive(bool aActive);
    bool Active() const { return FActive; }
    int Angle() const { return FAngle; }

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;

private:
    void UpdateTimer();

    QTimer FTimer;
    bool FActive = false;
    int FAngle = 0;
};
