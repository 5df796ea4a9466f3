#pragma once

#include "TModalForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new tag. Enter confirms from any control.
class TfrmNewTag : public TModalForm
{
    Q_OBJECT

public:
    explicit TfrmNewTag(QWidget* aParent = nullptr);

    // The text of the name edit as last typed; empty at creation.
    QString TagName() const { return FTagName; }
    void SetTagName(const QString& aValue) { FTagName = aValue; }

private:
    void FormCreate();
    void FormShow() override;
    void cxTENamePropertiesChange();

    QGroupBox* dxLCGroup;
    QLabel* cxImgTag;
    QLineEdit* cxTEName;
    QPushButton* cxBtnOK;
    QPushButton* cxBtnCancel;

    QString FTagName;
};

// The name typed when the dialog was confirmed; empty when cancelled or
// nothing was typed.
QString ShowNewTagDialog();
