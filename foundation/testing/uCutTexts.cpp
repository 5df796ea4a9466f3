/*
 * Walks the child widgets of a window and collects the captions that get less width than they
 * need. Each widget is tried as a label, then as a button, then as a group box, and each kind has
 * its own measure of the needed width. Describe turns a hit into one line of the result.
 */
#include "uCutTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace
{
QString Describe(const QWidget* aWidget, const QString& aText)
{
    const QString name = aWidget->objectName().isEmpty()
                             ? QString::fromLatin1(aWidget->metaObject()->className())
                             : aWidget->objectName();
    return name + QStringLiteral(": ") + aText;
}
} // namespace

QStringList CutTexts(QWidget& aWindow)
{
    QStringList cut;
    for (QWidget* widget : aWindow.findChildren<QWidget*>())
    {
        // Asks whether the widget would show once aWindow is shown, so the window itself may still
        // be hidden.
        if (!widget->isVisibleTo(&aWindow))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
        {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            if (label->width() < label->minimumSizeHint().width())
                cut << Describe(label, label->text());
        }
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        {
            if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
                cut << Describe(button, button->text());
        }
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
        {
            // The style lays out the title, so the room for it comes from the style's label
            // rectangle and not from the width of the group box.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            option.textAlignment = group->alignment();
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            if (!group->title().isEmpty() &&
                title.width() < group->fontMetrics().horizontalAdvance(group->title()))
                cut << Describe(group, group->title());
        }
    }
    return cut;
}
