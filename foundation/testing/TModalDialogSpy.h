#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What a test saw of one modal window.
struct TSeenDialog
{
    QString ClassName;
    QString ObjectName;
    QString Title;    // window caption
    QString Headline; // "labTitle", else a message box's text, else the first label
    QString Text;     // "memMessage", else a message box's informative text
};

// Watches the application for modal windows while it lives. Each one is
// recorded and then answered from the event loop that shows it, so a test can
// call code that runs exec() without blocking. By default a dialog is
// rejected (closed); a queued answer clicks a button by its text or runs an
// action of the test's own.
class TModalDialogSpy : public QObject
{
public:
    using TAction = std::function<void(QWidget* aDialog)>;

    TModalDialogSpy();
    ~TModalDialogSpy() override;

    // The next modal window gets this answer; answers are used in order.
    void AnswerWithButton(const QString& aButtonText);
    void AnswerWith(TAction aAction);

    // Windows of this class are left alone (e.g. a progress window under test).
    void IgnoreClass(const QString& aClassName) { FIgnored << aClassName; }

    const QList<TSeenDialog>& Seen() const { return FSeen; }
    int Count() const { return FSeen.size(); }
    // The last window seen; empty when none was.
    TSeenDialog Last() const { return FSeen.isEmpty() ? TSeenDialog() : FSeen.last(); }

    static TSeenDialog Describe(QWidget* aDialog);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Answer(QWidget* aDialog);

    QList<TSeenDialog> FSeen;
    QList<TAction> FAnswers;
    QStringList FIgnored;
};
