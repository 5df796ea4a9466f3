/*
 * Builds the error dialog from fixed-size widgets and fills it at the moment it shows. The setters
 * only store strings in the form's fields; showEvent runs FormShow, which copies them into the
 * window title, headline and memo. Texts must therefore be set before the dialog is shown, as
 * ShowErrorDialog does, since a later change stays invisible until the next show.
 */
#include "TfrmShowError.h"

#include "uZubUtilGui.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <cstdio>

namespace
{
QFont TahomaFont(int aPixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    // Pixels, not points, so the text keeps its proportion to the fixed geometry of the form.
    font.setPixelSize(aPixelSize);
    return font;
}

// The memo shows one entry per line; a break after the last line adds none.
QString MemoLines(const QString& aText)
{
    // The pair \r\n comes first in the pattern, so it counts as one break. "a\r\n\r\nb\r\n" splits
    // into "a", "", "b", ""; the last entry is dropped and the blank line in between stays.
    QStringList lines = aText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines.join('\n');
}
} // namespace

TfrmShowError::TfrmShowError(QWidget* aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("frmShowError"));
    setWindowTitle(QStringLiteral("Error!"));
    setFont(TahomaFont(11));
    setFixedSize(415, 172);

    cxButton1 = new QPushButton(QStringLiteral("Close"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(332, 139, 75, 25);
    cxButton1->setDefault(true);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmShowError::cxButton1Click);

    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(8, 2, 73, 67);
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    labTitle = new QLabel(this);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    labTitle->setGeometry(78, 8, 329, 41);
    labTitle->setFont(TahomaFont(21));
    // Stands only until the first show: FormShow puts FErrorTitle here, even when that is empty.
    labTitle->setText(QStringLiteral("General Error"));

    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setGeometry(8, 64, 399, 69);
    memMessage->setReadOnly(true);
    memMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The edit wraps long lines at its width by default, so nothing needs sideways scrolling.
    memMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    FormCreate();
}

void TfrmShowError::FormCreate()
{
    FFormTitle = QStringLiteral("Error") + "!";
    FErrorTitle.clear();
    FErrorMessage.clear();
}

void TfrmShowError::showEvent(QShowEvent* aEvent)
{
    FormShow();
    QDialog::showEvent(aEvent);
}

void TfrmShowError::FormShow()
{
    setWindowTitle(FFormTitle);
    labTitle->setText(FErrorTitle);
    memMessage->clear();
    memMessage->setPlainText(MemoLines(FErrorMessage));
    CenterOnScreen(this);
}

void TfrmShowError::cxButton1Click()
{
    close();
}

void ShowErrorDialog(const QString& FormTitle, const QString& ErrorTitle,
                     const QString& ErrorMessage)
{
    // Widgets need a QApplication; a null instance or a plain QCoreApplication fails the cast and
    // takes this way out.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(FormTitle), qPrintable(ErrorTitle),
                     qPrintable(ErrorMessage));
        return;
    }
    TfrmShowError dialog;
    dialog.SetFormTitle(FormTitle);
    dialog.SetErrorTitle(ErrorTitle);
    dialog.SetErrorMessage(ErrorMessage);
    dialog.exec();
}
