/*
 * Keeps a line of text, a calendar popup and one dataset field on the same date through FDataLink.
 * DataChange brings the field's value into the text; typing arrives in UserEdited, the end of
 * editing in EditingFinished and a calendar pick in CalendarChosen, and a date is written only
 * when it differs from the stored one. Text and field are compared as dates, so two spellings of
 * one day count as equal.
 */
#include "TDBDateTimeEdit.h"

#include "TField.h"
#include "TFieldDataLink.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TDBDateTimeEdit::TDBDateTimeEdit(QWidget* aParent)
    : QLineEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    setPlaceholderText(DisplayFormat(QLocale::system()));
    QAction* dropDown =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("actCalendar"));
    connect(dropDown, &QAction::triggered, this, &TDBDateTimeEdit::ShowCalendar);
    // textEdited reports the user's typing but not setText, so showing a stored date does not
    // write it back.
    connect(this, &QLineEdit::textEdited, this, &TDBDateTimeEdit::UserEdited);
    connect(this, &QLineEdit::editingFinished, this, &TDBDateTimeEdit::EditingFinished);

    // The popup flag makes a click outside close the calendar.
    FPopup = new QFrame(this, Qt::Popup);
    FPopup->setObjectName(QStringLiteral("pnlCalendar"));
    FPopup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(FPopup);
    layout->setContentsMargins(1, 1, 1, 1);
    FCalendar = new QCalendarWidget(FPopup);
    FCalendar->setObjectName(QStringLiteral("calBirthday"));
    layout->addWidget(FCalendar);
    // One choice can raise both signals; once the first has stored the date, the second finds it
    // equal and writes nothing.
    connect(FCalendar, &QCalendarWidget::clicked, this, &TDBDateTimeEdit::CalendarChosen);
    connect(FCalendar, &QCalendarWidget::activated, this, &TDBDateTimeEdit::CalendarChosen);
}

void TDBDateTimeEdit::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

QString TDBDateTimeEdit::DisplayFormat(const QLocale& aLocale)
{
    // A two-digit year is no birthday: the year is shown in full.
    QString format = aLocale.dateFormat(QLocale::ShortFormat);
    // dd.MM.yy becomes dd.MM.yyyy. A format with yyyy is left alone, as each of its two yy pairs
    // would be doubled to give eight.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QDate TDBDateTimeEdit::ParseDate(const QString& aText, const QLocale& aLocale)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return QDate();
    // With dd.MM.yy as the short format, 14.03.1985 matches the first pattern and 14.03.85 only
    // the second.
    for (const QString& format : {DisplayFormat(aLocale), aLocale.dateFormat(QLocale::ShortFormat)})
    {
        const QDate date = aLocale.toDate(text, format);
        if (date.isValid())
            return date;
    }
    return QDate::fromString(text, Qt::ISODate);
}

QDate TDBDateTimeEdit::StoredDate() const
{
    // A missing field and a null one both give an invalid date, and any time of day is dropped.
    const TField* field = FDataLink->Field();
    return field && !field->IsNull() ? field->AsDateTime().date() : QDate();
}

void TDBDateTimeEdit::DataChange()
{
    const TField* field = FDataLink->Field();
    setReadOnly(!field || field->ReadOnly());
    // What is being typed stays as typed while it means the stored date.
    if (hasFocus() && !text().trimmed().isEmpty() &&
        ParseDate(text(), QLocale::system()) == StoredDate())
        return;
    ShowStored();
}

void TDBDateTimeEdit::ShowStored()
{
    const QDate stored = StoredDate();
    const QString shown = stored.isValid()
                              ? QLocale::system().toString(stored, DisplayFormat(QLocale::system()))
                              : QString();
    // setText moves the cursor to the end, so equal text is left alone.
    if (shown != text())
        setText(shown);
}

void TDBDateTimeEdit::UserEdited(const QString& aText)
{
    // A complete date goes into the row at once, as the other editors' text
    // does, so a command that leaves the row keeps it.
    const QDate date = ParseDate(aText, QLocale::system());
    // Half-typed or empty text writes nothing here; emptying the field waits for EditingFinished.
    if (date.isValid() && date != StoredDate())
        Write(date);
}

void TDBDateTimeEdit::EditingFinished()
{
    if (isReadOnly() || !FDataLink->Field())
        return;
    if (text().trimmed().isEmpty())
    {
        // A null value empties the field, and a field that is already empty is not written again.
        if (StoredDate().isValid())
            FDataLink->WriteValue(QVariant());
        return;
    }
    const QDate date = ParseDate(text(), QLocale::system());
    if (!date.isValid())
    {
        // Refused: the stored date comes back.
        QApplication::beep();
        ShowStored();
        return;
    }
    if (date != StoredDate())
        Write(date);
    // Accepted text is put into the display format: with dd.MM.yyyy, 1985-03-14 becomes
    // 14.03.1985.
    const QString shown = QLocale::system().toString(date, DisplayFormat(QLocale::system()));
    if (shown != text())
        setText(shown);
}

void TDBDateTimeEdit::Write(const QDate& aDate)
{
    FDataLink->WriteValue(QDateTime(aDate, QTime(0, 0)));
}

void TDBDateTimeEdit::ShowCalendar()
{
    if (isReadOnly())
        return;
    const QDate stored = StoredDate();
    const QDate shown = stored.isValid() ? stored : QDate::currentDate();
    FCalendar->setSelectedDate(shown);
    // The calendar may have been paged to another month earlier, so the page is set as well as the
    // date.
    FCalendar->setCurrentPage(shown.year(), shown.month());
    // The popup needs its final size before its height and width are used below.
    FPopup->adjustSize();
    QPoint place = mapToGlobal(rect().bottomLeft());
    if (const QScreen* where = screen())
    {
        const QRect room = where->availableGeometry();
        // With the room ending at 1000, a popup 200 high placed at 900 would reach 1100, so it
        // goes above the editor instead.
        if (place.y() + FPopup->height() > room.bottom())
            place.setY(mapToGlobal(QPoint(0, 0)).y() - FPopup->height());
        // std::clamp needs its upper bound no lower than the first; for a popup wider than the
        // room, the max makes the left edge win.
        place.setX(std::clamp(place.x(), room.left(),
                              std::max(room.left(), room.right() - FPopup->width())));
    }
    FPopup->move(place);
    FPopup->show();
    FCalendar->setFocus();
}

void TDBDateTimeEdit::CalendarChosen(const QDate& aDate)
{
    FPopup->hide();
    if (!aDate.isValid() || isReadOnly())
        return;
    if (aDate != StoredDate())
        Write(aDate);
    // Set here too, so the text takes the display format even when the date was already stored.
    setText(QLocale::system().toString(aDate, DisplayFormat(QLocale::system())));
}
