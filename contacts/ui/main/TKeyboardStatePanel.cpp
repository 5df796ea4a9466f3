/*
 * Polls the lock keys and the focused editor and shows the result in four labels side by side.
 * showEvent fills the labels and starts the timer, each timeout runs UpdateState again, and
 * hideEvent stops the timer, so a hidden panel does no polling.
 */
#include "TKeyboardStatePanel.h"

#include "uKeyboardIndicators.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace
{
// "OVR" or "INS" for a text editor, empty for any other widget.
QString InsertState(const QWidget* aFocus)
{
    // A null pointer casts to null, so with no focused widget all three tests fail and the text is
    // empty.
    if (auto* text = qobject_cast<const QTextEdit*>(aFocus))
        return text->isReadOnly() ? QString()
                                  : QString::fromLatin1(text->overwriteMode() ? "OVR" : "INS");
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(aFocus))
        return plain->isReadOnly() ? QString()
                                   : QString::fromLatin1(plain->overwriteMode() ? "OVR" : "INS");
    // QLineEdit has no overwrite mode, so an editable one is simply INS.
    if (auto* line = qobject_cast<const QLineEdit*>(aFocus))
        return line->isReadOnly() ? QString() : QStringLiteral("INS");
    return {};
}

QLabel* StateLabel(const char* aName, QHBoxLayout* aLayout)
{
    // Made without a parent: the layout is already set on the panel, so addWidget makes the panel
    // its owner.
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(Qt::AlignCenter);
    // Holds the label's place while its text is empty. Four labels of 28, three gaps of 2 and two
    // margins of 2 take 122 of the panel's 127 pixels.
    label->setMinimumWidth(28);
    aLayout->addWidget(label);
    return label;
}
} // namespace

TKeyboardStatePanel::TKeyboardStatePanel(QWidget* aParent) : QWidget(aParent)
{
    setFixedWidth(DesignWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    lblCaps = StateLabel("lblCaps", layout);
    lblNum = StateLabel("lblNum", layout);
    lblScroll = StateLabel("lblScroll", layout);
    lblInsert = StateLabel("lblInsert", layout);
    // The lights change outside the program, so nothing tells us: look often.
    FPoll.setInterval(300);
    connect(&FPoll, &QTimer::timeout, this, &TKeyboardStatePanel::UpdateState);
}

void TKeyboardStatePanel::UpdateState()
{
    TKeyboardIndicators indicators;
    ReadKeyboardIndicators(indicators);
    lblCaps->setText(indicators.CapsLock ? QStringLiteral("CAPS") : QString());
    lblNum->setText(indicators.NumLock ? QStringLiteral("NUM") : QString());
    lblScroll->setText(indicators.ScrollLock ? QStringLiteral("SCRL") : QString());
    lblInsert->setText(InsertState(QApplication::focusWidget()));
}

void TKeyboardStatePanel::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    // The first timeout comes only after a full interval, so the labels are filled at once.
    UpdateState();
    FPoll.start();
}

void TKeyboardStatePanel::hideEvent(QHideEvent* aEvent)
{
    FPoll.stop();
    QWidget::hideEvent(aEvent);
}
