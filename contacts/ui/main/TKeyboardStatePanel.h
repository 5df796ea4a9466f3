#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The keyboard-state panel of a status bar: CAPS, NUM and SCRL while those
// locks are on (known only on an X display), and OVR or INS for the editor
// that has the focus (empty when the focus is on no text editor).
class TKeyboardStatePanel : public QWidget
{
public:
    explicit TKeyboardStatePanel(QWidget* aParent = nullptr);

    // Reads the state now; also runs on a short timer while the panel shows.
    void UpdateState();

    QLabel* lblCaps;
    QLabel* lblNum;
    QLabel* lblScroll;
    QLabel* lblInsert;

    static constexpr int DesignWidth = 127;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void hideEvent(QHideEvent* aEvent) override;

private:
    QTimer FPoll;
};
