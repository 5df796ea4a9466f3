/*
 * Hooks the points where a QDialog is shown, rejected and sent keys, so that derived dialogs only
 * supply FormShow and, if wanted, call ConfirmWithEnter.
 */
#include "TModalForm.h"

#include "uModalResult.h"
#include "uZubUtilGui.h"

#include <QKeyEvent>

TModalForm::TModalForm(QWidget* aParent) : QDialog(aParent) {}

void TModalForm::setVisible(bool aVisible)
{
    // A repeated show of a visible window must not run FormShow again.
    if (aVisible && !isVisible())
    {
        FormShow();
        CenterOnScreen(this);
    }
    QDialog::setVisible(aVisible);
}

void TModalForm::reject()
{
    done(mrCancel);
}

void TModalForm::ConfirmWithEnter()
{
    // Controls created after this call get no filter.
    FConfirmWithEnter = true;
    // The form sees every key first, whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TModalForm::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (FConfirmWithEnter && aEvent->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            done(mrOk);
            // Consuming the key keeps a focused Cancel button from reacting to it.
            return true;
        }
    }
    return QDialog::eventFilter(aWatched, aEvent);
}
