/*
 * Shows a field's text and writes the user's typing back at each change. The data link calls
 * DataChange for the first way, and textEdited, which setText does not emit, starts the second.
 */
#include "TDBTextEdit.h"

#include "TField.h"
#include "TFieldDataLink.h"

TDBTextEdit::TDBTextEdit(QWidget* aParent)
    : QLineEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    connect(this, &QLineEdit::textEdited, this, &TDBTextEdit::UserEdited);
}

void TDBTextEdit::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBTextEdit::DataChange()
{
    const TField* field = FDataLink->Field();
    setReadOnly(!field || field->ReadOnly());
    // A field without a size gets 32767, QLineEdit's own default.
    setMaxLength(field && field->Size() > 0 ? field->Size() : 32767);
    const QString value = field ? field->AsString() : QString();
    // Equal text is left alone, which keeps the cursor in place while the user types.
    if (value == text())
        return;
    setText(value);
    emit PropertiesChange();
}

void TDBTextEdit::UserEdited(const QString& aText)
{
    // A refused edit puts the row's text back (DataChange), which tells too.
    if (FDataLink->WriteValue(aText))
        emit PropertiesChange();
}
