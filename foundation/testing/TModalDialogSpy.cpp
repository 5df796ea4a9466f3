/*
 * An event filter on the application object notices modal windows as they show and posts a zero
 * timer for each; when that fires, Answer records the window and then deals with it. Queued
 * answers are used up from the front, and with none left the window is dismissed. The application
 * object must exist before the spy and outlive it, because constructor and destructor both go
 * through qApp.
 */
#include "TModalDialogSpy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
QString ButtonText(const QAbstractButton* aButton)
{
    QString text = aButton->text();
    // Drops the mnemonic mark, so a button "&Close" is found as "Close".
    return text.remove('&');
}

QString EditText(QWidget* aWidget)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(aWidget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(aWidget))
        return rich->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(aWidget))
        return label->text();
    return QString();
}
} // namespace

TModalDialogSpy::TModalDialogSpy()
{
    qApp->installEventFilter(this);
}

TModalDialogSpy::~TModalDialogSpy()
{
    qApp->removeEventFilter(this);
}

void TModalDialogSpy::AnswerWithButton(const QString& aButtonText)
{
    AnswerWith(
        [aButtonText](QWidget* aDialog)
        {
            for (QAbstractButton* button : aDialog->findChildren<QAbstractButton*>())
            {
                if (ButtonText(button) == aButtonText && button->isVisible())
                {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button \"" << aButtonText.toStdString() << "\"";
            // Without a matching button the dialog must still end, or the exec() under test would
            // block.
            aDialog->close();
        });
}

void TModalDialogSpy::AnswerWith(TAction aAction)
{
    FAnswers.append(std::move(aAction));
}

TSeenDialog TModalDialogSpy::Describe(QWidget* aDialog)
{
    TSeenDialog seen;
    seen.ClassName = QString::fromLatin1(aDialog->metaObject()->className());
    seen.ObjectName = aDialog->objectName();
    seen.Title = aDialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(aDialog))
    {
        seen.Headline = box->text();
        seen.Text = box->informativeText();
    }
    // The named widget wins over a message box's own text. It is looked up by name because the
    // first label may be something else: in TfrmShowError that is the icon, which has no text.
    if (auto* headline = aDialog->findChild<QWidget*>("labTitle"))
        seen.Headline = EditText(headline);
    else if (seen.Headline.isEmpty())
    {
        if (auto* label = aDialog->findChild<QLabel*>())
            seen.Headline = label->text();
    }
    if (auto* memo = aDialog->findChild<QWidget*>("memMessage"))
        seen.Text = EditText(memo);
    return seen;
}

bool TModalDialogSpy::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::Show && aWatched->isWidgetType())
    {
        auto* widget = static_cast<QWidget*>(aWatched);
        if (widget->isWindow() && widget->isModal() &&
            !FIgnored.contains(QString::fromLatin1(widget->metaObject()->className())))
        {
            // Answer from the dialog's own event loop, after it has shown.
            QPointer<QWidget> dialog(widget);
            // The spy is the timer's context, so destroying it cancels a pending answer. The
            // guarded pointer and the visibility test cover a dialog that was deleted or hidden
            // before the timer fired.
            QTimer::singleShot(0, this,
                               [this, dialog]
                               {
                                   if (dialog && dialog->isVisible())
                                       Answer(dialog);
                               });
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}

void TModalDialogSpy::Answer(QWidget* aDialog)
{
    // Recorded first, since the answer may change or destroy the dialog.
    FSeen.append(Describe(aDialog));
    if (!FAnswers.isEmpty())
    {
        // The answer leaves the queue before it runs, so a second modal window opened by it gets
        // the next answer, not the same one again.
        FAnswers.takeFirst()(aDialog);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(aDialog))
        dialog->reject();
    else
        aDialog->close();
}
