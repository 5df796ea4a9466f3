#pragma once

#include <QDialog>

// The common behaviour of the small modal dialogs: FormShow runs just
// before the window shows (so its texts are there at once), the window is
// centred on the screen, and closing it by its frame gives mrCancel, as the
// Cancel buttons do. With ConfirmWithEnter, Enter closes it with mrOk from
// any control.
class TModalForm : public QDialog
{
    Q_OBJECT

public:
    explicit TModalForm(QWidget* aParent = nullptr);

    void setVisible(bool aVisible) override;
    void reject() override;

protected:
    virtual void FormShow() {}
    // Call once every control exists.
    void ConfirmWithEnter();
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    bool FConfirmWithEnter = false;
};
