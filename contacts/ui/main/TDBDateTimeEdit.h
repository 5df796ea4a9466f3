#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;
class QLocale;
class TDataset;
class TFieldDataLink;

// A date editor bound to a date field of a dataset's current row. It shows
// the date alone, in the desktop's short date format with the full year;
// typed text is taken in that format, in the desktop's own short format or
// in ISO form (1985-03-14), and anything else is refused with the stored
// value shown again. Empty text empties the field. Its drop-down button
// opens a calendar at the stored date, or at today without one.
class TDBDateTimeEdit : public QLineEdit
{
public:
    explicit TDBDateTimeEdit(QWidget* aParent = nullptr);

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }

    // The format dates are shown in.
    static QString DisplayFormat(const QLocale& aLocale);
    // The date aText stands for; invalid when it is none.
    static QDate ParseDate(const QString& aText, const QLocale& aLocale);

    void ShowCalendar();
    QFrame* CalendarPopup() const { return FPopup; }
    QCalendarWidget* Calendar() const { return FCalendar; }

private:
    QDate StoredDate() const;
    void DataChange();
    void ShowStored();
    void UserEdited(const QString& aText);
    void EditingFinished();
    void Write(const QDate& aDate);
    void CalendarChosen(const QDate& aDate);

    TFieldDataLink* FDataLink;
    QFrame* FPopup;
    QCalendarWidget* FCalendar;
};
