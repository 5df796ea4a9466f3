#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The one dialog through which both programs report the errors they handle:
// window title, headline and a read-only, scrollable message text.
class TfrmShowError : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmShowError(QWidget* aParent = nullptr);

    QString FormTitle() const { return FFormTitle; }
    void SetFormTitle(const QString& aValue) { FFormTitle = aValue; }
    QString ErrorTitle() const { return FErrorTitle; }
    void SetErrorTitle(const QString& aValue) { FErrorTitle = aValue; }
    QString ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString& aValue) { FErrorMessage = aValue; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormCreate();
    void FormShow();
    void cxButton1Click();

    QPushButton* cxButton1;
    QLabel* cxImage1;
    QLabel* labTitle;
    QPlainTextEdit* memMessage;

    QString FFormTitle;
    QString FErrorTitle;
    QString FErrorMessage;
};

// Shows the dialog modally and frees it; usable before the program's own event
// loop runs. Without a GUI application the texts go to standard error.
void ShowErrorDialog(const QString& FormTitle, const QString& ErrorTitle,
                     const QString& ErrorMessage);
