#include "TDBRichViewEdit.h"

#include "TField.h"
#include "TFieldDataLink.h"
#include "uNoteDocument.h"

TDBRichViewEdit::TDBRichViewEdit(QWidget* aParent)
    : QTextEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); }))
{
    connect(document(), &QTextDocument::contentsChanged, this, &TDBRichViewEdit::DocumentChanged);
    setReadOnly(true);
}

TDBRichViewEdit::~TDBRichViewEdit()
{
    // The document outlives this part of the editor.
    disconnect(document(), nullptr, this, nullptr);
}

void TDBRichViewEdit::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    FHasShown = false;
    FDataLink->SetDataSource(aDataSet, aFieldName);
    DataChange();
}

void TDBRichViewEdit::DataChange()
{
    const TField* field = FDataLink->Field();
    const QByteArray bytes = field ? field->Value().toByteArray() : QByteArray();
    // The row took what the editor wrote: nothing to read back.
    if (FHasShown && bytes == FShown && FHadField == (field != nullptr))
        return;
    FLoading = true;
    // A document of another row starts with its own undo history.
    document()->setUndoRedoEnabled(false);
    FUnreadable = !LoadNoteDocument(*document(), bytes);
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    FLoading = false;
    FShown = bytes;
    FHasShown = true;
    FHadField = field != nullptr;
    setReadOnly(!field || field->ReadOnly() || FUnreadable);
}

void TDBRichViewEdit::DocumentChanged()
{
    if (FLoading || isReadOnly() || !FDataLink->Field())
        return;
    const QByteArray bytes = SaveNoteDocument(*document());
    if (bytes == FShown)
        return;
    FShown = bytes;
    if (!FDataLink->WriteValue(bytes))
    {
        // Refused: show the row's document again.
        FHasShown = false;
        DataChange();
    }
}
