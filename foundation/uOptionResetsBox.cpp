#include "uOptionResetsBox.h"

#include "TQorApplication.h"

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

QString OptionResetsText(const QList<TOptionResets::TReset>& aResets)
{
    QStringList lines{QStringLiteral("These options held a value of the wrong type and were "
                                     "reset to their defaults:")};
    for (const TOptionResets::TReset& reset : aResets)
    {
        const QString now = reset.Default.isEmpty() ? QStringLiteral("empty") : reset.Default;
        lines << QStringLiteral("%1 (was %2, now %3)").arg(reset.Name, reset.Found, now);
    }
    return lines.join('\n');
}

void ShowOptionResets(QWidget* aWindow)
{
    if (TQorApplication::Terminated())
        return;
    const QList<TOptionResets::TReset> resets = TOptionResets::Take();
    if (resets.isEmpty())
        return;
    // On the heap: the window may go while the box is open.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Options Reset"),
                                OptionResetsText(resets), QMessageBox::Ok, aWindow);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("dlgOptionsReset"));
    // Names and values are shown as they are stored.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        QStringLiteral("They are stored with the right type at the next save."));
    box->exec();
}

void ShowOptionResetsOnceShown(QWidget* aWindow)
{
    // The window as context: a window gone by then shows nothing.
    QTimer::singleShot(0, aWindow, [aWindow] { ShowOptionResets(aWindow); });
}
