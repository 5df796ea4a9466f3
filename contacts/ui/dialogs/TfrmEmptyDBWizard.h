#pragma once

#include "TModalForm.h"

class QLabel;
class QPushButton;

// Tells the user how to fill an address book that holds no contacts.
class TfrmEmptyDBWizard : public TModalForm
{
    Q_OBJECT

public:
    explicit TfrmEmptyDBWizard(QWidget* aParent = nullptr);

private:
    void FormShow() override;

    QLabel* aslTitle;
    QPushButton* cxBtnOK;
};

// Shows the notice modally, frees it and returns its modal result.
int ShowEmptyDBWizard();
