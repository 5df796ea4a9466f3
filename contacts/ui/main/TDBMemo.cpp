/*
 * Shows a field's text and writes edits back as they are typed, with FShowingRow keeping text set
 * by DataChange from being taken for an edit.
 */
#include "TDBMemo.h"

#include "TField.h"
#include "TFieldDataLink.h"

TDBMemo::TDBMemo(QWidget* aParent)
    : QPlainTextEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::UserEdited);
}

void TDBMemo::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FDataLink->SetDataSource(aDataSet, aFieldName);
}

void TDBMemo::DataChange()
{
    const TField* field = FDataLink->Field();
    setReadOnly(!field || field->ReadOnly());
    const QString value = field ? field->AsString() : QString();
    // Setting equal text again would reset the cursor and the undo history during typing.
    if (value == toPlainText())
        return;
    FShowingRow = true;
    setPlainText(value);
    FShowingRow = false;
}

void TDBMemo::UserEdited()
{
    if (FShowingRow || isReadOnly())
        return;
    const TField* field = FDataLink->Field();
    QString text = toPlainText();
    // The column's width is the limit; what is longer is refused as typed.
    if (field && field->Size() > 0 && text.size() > field->Size())
    {
        // With a Size of 5, a sixth character brings the field's value back.
        DataChange();
        return;
    }
    FDataLink->WriteValue(text);
}
