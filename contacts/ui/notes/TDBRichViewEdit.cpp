#include "TDBRichViewEdit.h"

#include "TDataset.h"
#include "TField.h"
#include "TFieldDataLink.h"
#include "TfrmShowError.h"
#include "uNoteDocument.h"

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

// A note being read on a thread of its own. The thread writes Document and
// Readable; the editor reads them once the thread has finished.
struct TDBRichViewEdit::TReading
{
    QByteArray Bytes;
    std::unique_ptr<QTextDocument> Document;
    bool Readable = false;
    std::unique_ptr<QThread> Thread;
};

namespace
{
// Typing pauses this long before a held change is written.
constexpr int kHoldMs = 400;
// A change of more characters (a paste, a drop, a cut) is written, and
// checked against the size limit, at once.
constexpr int kHoldCharacters = 1000;
// Posting a note near the size limit takes a good part of a second: the
// pause before it grows with the note, to this much more at the limit.
constexpr int kLargePostExtraMs = 2000;
// The post comes at the latest this many pauses after the first change.
constexpr int kPostPausesAtMost = 3;
} // namespace

int TDBRichViewEdit::PostPauseFor(qsizetype aBytes)
{
    if (aBytes <= MaxInlineBytes)
        return PostPauseMs;
    return PostPauseMs +
           int(std::min<qint64>(aBytes, MaxNoteBytes) * kLargePostExtraMs / MaxNoteBytes);
}

TDBRichViewEdit::TDBRichViewEdit(QWidget* aParent)
    : QTextEdit(aParent), FDataLink(new TFieldDataLink(this, [this] { DataChange(); })),
      FHoldTimer(new QTimer(this)), FPostTimer(new QTimer(this))
{
    // The editor's own signal: it follows the document that is shown.
    connect(this, &QTextEdit::textChanged, this, &TDBRichViewEdit::DocumentChanged);
    FHoldTimer->setSingleShot(true);
    FHoldTimer->setInterval(kHoldMs);
    connect(FHoldTimer, &QTimer::timeout, this, &TDBRichViewEdit::WriteHeldChange);
    FPostTimer->setSingleShot(true);
    connect(FPostTimer, &QTimer::timeout, this, &TDBRichViewEdit::PostTyping);
    setReadOnly(true);
}

TDBRichViewEdit::~TDBRichViewEdit()
{
    // What was typed reaches the row, as it would have at the next pause.
    WriteHeldChange();
    // The document outlives this part of the editor.
    disconnect(this, &QTextEdit::textChanged, this, nullptr);
    if (FReader)
        FReader->Thread->wait();
}

void TDBRichViewEdit::SetDataBinding(TDataset* aDataSet, const QString& aFieldName)
{
    WriteHeldChange();
    FHasShown = false;
    FDataLink->SetDataSource(aDataSet, aFieldName);
    DataChange();
}

void TDBRichViewEdit::DataChange()
{
    if (FHolding)
    {
        // The row still waits for what is held: the editor keeps showing it.
        if (RowInEdit())
            return;
        // The edit was cancelled or the data closed: the held change goes with it.
        DropHeldChange();
        FHasShown = false;
    }
    const TField* field = FDataLink->Field();
    const QByteArray bytes = field ? field->Value().toByteArray() : QByteArray();
    // The row took what the editor wrote: nothing to read back.
    if (FHasShown && bytes == FShown && FHadField == (field != nullptr))
        return;
    FShown = bytes;
    FHasShown = true;
    FHadField = field != nullptr;
    FUnreadable = false;
    FLoading = true;
    // A document of another row starts with its own undo history.
    document()->setUndoRedoEnabled(false);
    if (bytes.size() > MaxInlineBytes)
    {
        // Laying out a large note took the window away for seconds: it is
        // read meanwhile, and shown when ready.
        document()->clear();
        FAwaiting = true;
        if (!FReader)
            StartReading();
    }
    else
    {
        FAwaiting = false;
        FUnreadable = !LoadNoteDocument(*document(), bytes);
    }
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    FWrittenCharacters = document()->characterCount();
    FLoading = false;
    UpdateReadOnly();
}

void TDBRichViewEdit::UpdateReadOnly()
{
    const TField* field = FDataLink->Field();
    setReadOnly(!field || field->ReadOnly() || FUnreadable || FAwaiting);
}

void TDBRichViewEdit::StartReading()
{
    FReader = std::make_unique<TReading>();
    FReader->Bytes = FShown;
    TReading* reading = FReader.get();
    QThread* home = thread();
    FReader->Thread.reset(QThread::create(
        [reading, home]
        {
            auto document = std::make_unique<QTextDocument>();
            document->setUndoRedoEnabled(false);
            reading->Readable = LoadNoteDocument(*document, reading->Bytes);
            document->moveToThread(home);
            reading->Document = std::move(document);
        }));
    connect(FReader->Thread.get(), &QThread::finished, this, &TDBRichViewEdit::ReadingDone);
    FReader->Thread->start(QThread::LowPriority);
}

void TDBRichViewEdit::ReadingDone()
{
    const std::unique_ptr<TReading> done = std::move(FReader);
    done->Thread->wait();
    if (!FAwaiting)
        return;
    // The row moved on to another large note meanwhile.
    if (done->Bytes != FShown)
    {
        StartReading();
        return;
    }
    FLoading = true;
    // The editor's first document goes with setDocument; those read here stay ours.
    const QPointer<QTextDocument> previous = document();
    QTextDocument* loaded = done->Document.release();
    loaded->setParent(this);
    setDocument(loaded);
    if (previous && previous->parent() == this)
        previous->deleteLater();
    loaded->setUndoRedoEnabled(true);
    loaded->setModified(false);
    FWrittenCharacters = loaded->characterCount();
    FLoading = false;
    FAwaiting = false;
    FUnreadable = !done->Readable;
    UpdateReadOnly();
}

void TDBRichViewEdit::DocumentChanged()
{
    if (FLoading || isReadOnly() || !FDataLink->Field())
        return;
    // Storing a large note again takes long enough to slow down typing.
    if (FShown.size() > MaxInlineBytes &&
        std::abs(document()->characterCount() - FWrittenCharacters) < kHoldCharacters)
        HoldChange();
    else
        WriteDocument();
    SchedulePost();
}

void TDBRichViewEdit::SchedulePost()
{
    if (!RowInEdit())
        return;
    const int pause = PostPauseFor(FShown.size());
    // No post waiting: this change is the first that was not posted.
    if (!FPostTimer->isActive())
        FUnposted.start();
    const qint64 latest = qint64(pause) * kPostPausesAtMost - FUnposted.elapsed();
    FPostTimer->start(int(std::clamp<qint64>(latest, 0, pause)));
}

void TDBRichViewEdit::PostTyping()
{
    // Posted or cancelled meanwhile by whoever else.
    if (!RowInEdit())
        return;
    // Not in the middle of a change of many rows, nor under a dialog that
    // waits for an answer about this row: a little later.
    TDataset* dataSet = FDataLink->DataSet();
    if (dataSet->ControlsDisabled() || QApplication::activeModalWidget())
    {
        FPostTimer->start(PostPauseFor(FShown.size()));
        return;
    }
    try
    {
        // Writes what is held first.
        dataSet->Post();
    }
    catch (const std::exception&)
    {
        // The dataset's post-error handler has told the user, as for any post.
    }
}

void TDBRichViewEdit::HoldChange()
{
    if (!FHolding)
    {
        if (!FDataLink->BeginEdit())
            return;
        FHolding = true;
        FDataLink->DataSet()->HoldEdit(this, [this] { WriteHeldChange(); });
    }
    FHoldTimer->start();
}

void TDBRichViewEdit::DropHeldChange()
{
    if (!FHolding)
        return;
    FHolding = false;
    FHoldTimer->stop();
    if (TDataset* dataSet = FDataLink->DataSet())
        dataSet->HoldEdit(this, {});
}

bool TDBRichViewEdit::RowInEdit() const
{
    const TDataset* dataSet = FDataLink->DataSet();
    return dataSet && FDataLink->Field() &&
           (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

void TDBRichViewEdit::WriteHeldChange()
{
    if (!FHolding)
        return;
    DropHeldChange();
    // A row whose edit ended meanwhile keeps what it holds.
    if (RowInEdit())
        WriteDocument();
}

void TDBRichViewEdit::WriteDocument()
{
    DropHeldChange();
    FWrittenCharacters = document()->characterCount();
    const QByteArray bytes = SaveNoteDocument(*document());
    if (bytes == FShown)
        return;
    // A note stored larger than the limit may still shrink.
    if (bytes.size() > MaxNoteBytes && bytes.size() > FShown.size())
    {
        RefuseLastChange(bytes.size());
        return;
    }
    FShown = bytes;
    if (!FDataLink->WriteValue(bytes))
    {
        // Refused: show the row's document again.
        FHasShown = false;
        DataChange();
    }
}

void TDBRichViewEdit::RefuseLastChange(qsizetype aBytes)
{
    if (FRefusing)
        return;
    FRefusing = true;
    // Not from inside the document's own change notification.
    QTimer::singleShot(0, this,
                       [this, aBytes]
                       {
                           if (document()->isUndoAvailable())
                           {
                               document()->undo();
                           }
                           else
                           {
                               FHasShown = false;
                               DataChange();
                           }
                           FRefusing = false;
                           auto megabytes = [](qsizetype aSize)
                           { return QString::number(aSize / 1048576.0, 'f', 1); };
                           ShowErrorDialog(QStringLiteral("Error"),
                                           QStringLiteral("Note Too Large"),
                                           QStringLiteral("A note can hold at most %1 MB; this "
                                                          "change would make it %2 MB. It was "
                                                          "not made.")
                                               .arg(megabytes(MaxNoteBytes), megabytes(aBytes)));
                       });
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
