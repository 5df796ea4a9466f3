#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Tells the user how to fill an address book that holds no contacts.
class TfrmEmptyDBWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEmptyDBWizard(QWidget* aParent = nullptr);

    void reject() override;

protected:
    // FormShow runs before the window shows, so it shows its texts at once.
    void setVisible(bool aVisible) override;

private:
    void FormShow();

    QLabel* aslTitle;
    QPushButton* cxBtnOK;
};

// Shows the notice modally, frees it and returns its modal result.
int ShowEmptyDBWizard();
