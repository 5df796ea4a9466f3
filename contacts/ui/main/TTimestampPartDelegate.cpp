/*
 * Shows and edits one half of a date-and-time value, read from and written to the model's edit
 * role. createEditor makes a plain time editor or a date editor with calendar buttons,
 * setEditorData fills it, and setModelData joins the edited half to the stored other half with
 * Merge. Clear and Now leave their wish in the editor's Cleared or Chosen before they commit, and
 * setModelData looks at these before the shown date. An editor closed untouched writes nothing.
 */
#include "TTimestampPartDelegate.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTimeEdit>
#include <QToolButton>

namespace
{
// The lowest date of the date editor stands for an empty field.
const QDate EmptyDate(1752, 9, 14);

// A value of another type counts as no date, even text that toDateTime() could parse, so such text
// is displayed as it stands.
QDateTime AsDateTime(const QVariant& aValue)
{
    return aValue.typeId() == QMetaType::QDateTime ? aValue.toDateTime() : QDateTime();
}

// The date editor of a cell, with the calendar's buttons.
class TDateButtonsEdit : public QDateEdit
{
public:
    explicit TDateButtonsEdit(QWidget* aParent) : QDateEdit(aParent)
    {
        // calendarWidget() gives null unless the pop-up is on and the format has a date section,
        // so both are set before it is called.
        setCalendarPopup(true);
        setDisplayFormat(QString::fromLatin1(TTimestampPartDelegate::DateFormat));
        setMinimumDate(EmptyDate);
        // Shown instead of the minimum date. It is a blank because an empty string would switch
        // the special text off.
        setSpecialValueText(QStringLiteral(" "));
        // Below the calendar in its pop-up, which then sizes itself for both.
        QCalendarWidget* calendar = calendarWidget();
        QWidget* popup = calendar->parentWidget() ? calendar->parentWidget() : calendar;
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(2, 2, 2, 2);
        const auto button = [&](const char* aName, const QString& aCaption)
        {
            auto* item = new QToolButton(popup);
            item->setObjectName(QString::fromLatin1(aName));
            item->setText(aCaption);
            buttons->addWidget(item);
            return item;
        };
        Clear = button("btnClear", QStringLiteral("Clear"));
        Now = button("btnNow", QStringLiteral("Now"));
        Today = button("btnToday", QStringLiteral("Today"));
        buttons->addStretch();
        if (auto* layout = qobject_cast<QBoxLayout*>(popup->layout()))
            layout->addLayout(buttons);
    }

    QToolButton* Clear;
    QToolButton* Now;
    QToolButton* Today;
    // Set by Now: the whole value to store.
    QDateTime Chosen;
    // Set by Clear: the field is emptied.
    bool Cleared = false;
};
} // namespace

TTimestampPartDelegate::TTimestampPartDelegate(TPart aPart, QObject* aParent)
    : QStyledItemDelegate(aParent), FPart(aPart)
{
}

// With 2024-03-05 14:30:00 stored, tpTime and a value at 09:15:00 give 2024-03-05 09:15:00. With
// nothing stored, tpDate gives the chosen date at 00:00:00. The other half of aValue is ignored.
QDateTime TTimestampPartDelegate::Merge(TPart aPart, const QVariant& aTimestamp,
                                        const QDateTime& aValue)
{
    const QDateTime old = AsDateTime(aTimestamp);
    if (aPart == tpDate)
        return QDateTime(aValue.date(), old.isValid() ? old.time() : QTime(0, 0));
    return QDateTime(old.isValid() ? old.date() : QDate::currentDate(), aValue.time());
}

QString TTimestampPartDelegate::displayText(const QVariant& aValue, const QLocale& aLocale) const
{
    const QDateTime value = AsDateTime(aValue);
    if (!value.isValid())
        return QStyledItemDelegate::displayText(aValue, aLocale);
    return FPart == tpDate ? value.toString(QString::fromLatin1(DateFormat))
                           : value.toString(QString::fromLatin1(TimeFormat));
}

QSize TTimestampPartDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                       const QModelIndex& aIndex) const
{
    // Room for the editor's buttons beside the text.
    const QSize text = QStyledItemDelegate::sizeHint(aOption, aIndex);
    return QSize(text.width() + 2 * aOption.fontMetrics.height(), text.height());
}

QString TTimestampPartDelegate::CellText(const QModelIndex& aIndex) const
{
    return displayText(aIndex.data(Qt::EditRole), QLocale());
}

void TTimestampPartDelegate::initStyleOption(QStyleOptionViewItem* aOption,
                                             const QModelIndex& aIndex) const
{
    // The base fills the text from the display role, so the replacement must follow it. The base
    // sizeHint also comes through here and so measures the replaced text.
    QStyledItemDelegate::initStyleOption(aOption, aIndex);
    aOption->text = CellText(aIndex);
}

QWidget* TTimestampPartDelegate::createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                                              const QModelIndex&) const
{
    if (FPart == tpTime)
    {
        auto* edit = new QTimeEdit(aParent);
        edit->setDisplayFormat(QString::fromLatin1(TimeFormat));
        return edit;
    }
    auto* edit = new TDateButtonsEdit(aParent);
    // The view calls setModelData while commitData is emitted, so a button must set its flag and
    // date before calling this. Closing comes last, as it gives up the editor the commit still
    // reads.
    const auto finish = [this, edit]
    {
        emit const_cast<TTimestampPartDelegate*>(this)->commitData(edit);
        emit const_cast<TTimestampPartDelegate*>(this)->closeEditor(edit);
    };
    connect(edit->Clear, &QToolButton::clicked, this,
            [edit, finish]
            {
                edit->Cleared = true;
                edit->setDate(EmptyDate);
                finish();
            });
    connect(edit->Now, &QToolButton::clicked, this,
            [edit, finish]
            {
                edit->Chosen = QDateTime::currentDateTime();
                edit->setDate(edit->Chosen.date());
                finish();
            });
    connect(edit->Today, &QToolButton::clicked, this,
            [edit, finish]
            {
                edit->setDate(QDate::currentDate());
                finish();
            });
    return edit;
}

void TTimestampPartDelegate::setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const
{
    // Without a valid date the editors start at midnight or at the blank date; setModelData
    // compares against the same two defaults to tell that nothing was entered.
    const QDateTime value = AsDateTime(aIndex.data(Qt::EditRole));
    if (auto* time = qobject_cast<QTimeEdit*>(aEditor))
        time->setTime(value.isValid() ? value.time() : QTime(0, 0));
    else if (auto* date = dynamic_cast<TDateButtonsEdit*>(aEditor))
        date->setDate(value.isValid() ? value.date() : EmptyDate);
}

void TTimestampPartDelegate::setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                                          const QModelIndex& aIndex) const
{
    const QVariant old = aIndex.data(Qt::EditRole);
    const QDateTime oldValue = AsDateTime(old);
    QVariant value;
    if (auto* time = qobject_cast<QTimeEdit*>(aEditor))
    {
        // The shown time unchanged: the stored value stays as it is (its
        // fraction of a second, or text that is no date).
        const QTime shown = oldValue.isValid() ? oldValue.time() : QTime(0, 0);
        if (shown.toString(QString::fromLatin1(TimeFormat)) ==
            time->time().toString(QString::fromLatin1(TimeFormat)))
            return;
        value = Merge(tpTime, old, QDateTime(QDate::currentDate(), time->time()));
    }
    else if (auto* date = dynamic_cast<TDateButtonsEdit*>(aEditor))
    {
        // Cleared is asked first because the blank date alone means "nothing chosen" further down.
        // The value then stays a null QVariant, which is what empties the field, also when it held
        // text that is no date.
        if (date->Cleared)
        {
            if (old.isNull())
                return;
        }
        else if (date->Chosen.isValid())
            value = date->Chosen;
        else
        {
            // Nothing chosen, or the date it had.
            if (date->date() == EmptyDate ||
                (oldValue.isValid() && oldValue.date() == date->date()))
                return;
            // Merge takes only the date from this, so the start of the day never replaces a stored
            // time.
            value = Merge(tpDate, old, date->date().startOfDay());
        }
    }
    else
        return;
    aModel->setData(aIndex, value, Qt::EditRole);
}
