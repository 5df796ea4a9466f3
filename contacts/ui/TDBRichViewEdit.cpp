/*
 * Keeps a text editor and a blob field in step. DataChange loads the field's bytes into the
 * document, and DocumentChanged writes the document back after an edit. FShown holds the bytes
 * last loaded or written; both directions compare against it, which stops a write from causing a
 * reload and a reload from causing a write.
 */
#include "TDBRichViewEdit.h"

#include "TField.h"
#include "TFieldDataLink.h"
#include "uNoteDocument.h"

#include <QMimeData>
#include <QTextCursor>
#include <QUrl>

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
    // Forces the next DataChange to load, even if the new field holds the same bytes as the old
    // one.
    FHasShown = false;
    FDataLink->SetDataSource(aDataSet, aFieldName);
    DataChange();
}

void TDBRichViewEdit::DataChange()
{
    const TField* field = FDataLink->Field();
    // No field and an empty field both give empty bytes. FHadField tells them apart, so that the
    // read-only state is still brought up to date.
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
    // The document can report a change that leaves the saved form the same; the row is then not
    // put into edit state.
    if (bytes == FShown)
        return;
    // Set before the write: should the write call DataChange, it finds equal bytes and leaves the
    // document, cursor and undo history alone.
    FShown = bytes;
    if (!FDataLink->WriteValue(bytes))
    {
        // Refused: show the row's document again.
        FHasShown = false;
        DataChange();
    }
}

QTextCharFormat TDBRichViewEdit::LinkFormat(const QString& aTarget)
{
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QUrl::fromUserInput(aTarget).toString(QUrl::FullyEncoded));
    link.setForeground(QColor(Qt::blue));
    link.setFontUnderline(true);
    return link;
}

void TDBRichViewEdit::insertFromMimeData(const QMimeData* aSource)
{
    if (!aSource || !aSource->hasUrls() || aSource->hasHtml() || aSource->hasImage())
    {
        QTextEdit::insertFromMimeData(aSource);
        return;
    }
    QTextCursor cursor = textCursor();
    // Makes the whole insertion one undo step, however many addresses it holds.
    cursor.beginEditBlock();
    bool first = true;
    for (const QUrl& url : aSource->urls())
    {
        if (!first)
            cursor.insertText(" ", QTextCharFormat());
        first = false;
        const QString text = url.toDisplayString();
        cursor.insertText(text, LinkFormat(url.toString()));
    }
    // Typing goes on as plain text.
    cursor.insertText(" ", QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}
