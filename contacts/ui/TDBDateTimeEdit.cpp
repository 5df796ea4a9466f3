/*
 * Carries a date field's value into the editor and the user's choice back into the field. The data
 * link calls DataChange to show the row; a changed editor value runs UserChanged, which
 * FShowingRow keeps quiet while DataChange itself sets the value.
 */
#include "TDBDateTimeEdit.h"

#include "TField.h"
#include "TFieldDataLink.h"

TDBDateTimeEdit::TDBDateTimeEdit(QWidget* aParent)
    : QDateTimeEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    setMinimumDateTime(QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
    // Qt shows this text in place of the lowest date. It is a blank because an empty text would
    // switch the feature off.
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateTimeEdit::UserChanged);
}

void TDBDateTimeEdit::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBDateTimeEdit::DataChange()
{
    const TField* field = FDataLink->Field();
    setReadOnly(!field || field->ReadOnly());
    const QDateTime value = field && !field->IsNull() ? field->AsDateTime() : minimumDateTime();
    if (value == dateTime())
        return;
    FShowingRow = true;
    setDateTime(value.isValid() ? value : minimumDateTime());
    FShowingRow = false;
}

void TDBDateTimeEdit::UserChanged(const QDateTime& aValue)
{
    if (FShowingRow || isReadOnly())
        return;
    FDataLink->WriteValue(aValue == minimumDateTime() ? QVariant() : QVariant(aValue));
}
