#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <memory>

class TDataset;
class TFieldDataLink;
class QTimer;

// A rich-text editor of a blob field of the current row that holds a note
// document. The row's document shows whenever the row moves or changes; the
// first change of the document puts the row into edit state and every change
// is written into the field, so whoever posts the row stores the note. A
// field that holds a damaged document shows empty and read-only, so an edit
// never overwrites what could not be read.
//
// A large note is read on a thread of its own, the editor showing it empty
// and read-only meanwhile, so the window never waits for it. Typing in a
// large note is written when it pauses, or when the row is posted or left
// (TDataset::HoldEdit), not at every key: writing it takes a while. A change that
// would make the stored note larger than MaxNoteBytes is undone with a
// message; a note stored larger than that may still shrink.
//
// What was typed is posted to the database once the typing pauses (PostPauseMs,
// somewhat longer for a large note, whose post takes a while), and at the
// latest a few pauses after the first change that was not posted, so that a
// crash loses little typing. Until then the row stays in edit, and a cancel
// of the row drops what was typed since the last post.
class TDBRichViewEdit : public QTextEdit
{
    Q_OBJECT

public:
    // The most a stored note may take.
    static constexpr qsizetype MaxNoteBytes = 8 << 20;
    // Stored notes up to this size are read at once; larger ones on a thread.
    static constexpr qsizetype MaxInlineBytes = 64 << 10;
    // The pause in typing after which the row is posted, for a small note.
    static constexpr int PostPauseMs = 1000;
    // The pause for a note of aBytes; the post follows the first change that
    // was not posted within three such pauses, also while the typing goes on.
    static int PostPauseFor(qsizetype aBytes);

    explicit TDBRichViewEdit(QWidget* aParent = nullptr);
    ~TDBRichViewEdit() override;

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }
    // Whether the field's content could not be read as a document.
    bool Unreadable() const { return FUnreadable; }
    // Whether the row's note is still being read.
    bool Loading() const { return FAwaiting; }
    // The look and target of a link; the target as the user wrote it, encoded.
    static QTextCharFormat LinkFormat(const QString& aTarget);

protected:
    // Dropped or pasted addresses without rich text of their own become links.
    void insertFromMimeData(const QMimeData* aSource) override;

private:
    struct TReading;

    void DataChange();
    void DocumentChanged();
    // The document into the field, if it changed and is not too large.
    void WriteDocument();
    // Puts the row into edit state and leaves the writing for later.
    void HoldChange();
    void WriteHeldChange();
    // Forgets a held change without writing it.
    void DropHeldChange();
    // Posts the row once the typing pauses: called at every change the user made.
    void SchedulePost();
    void PostTyping();
    // Whether the row is in edit state, so a held change may still go into it.
    bool RowInEdit() const;
    void StartReading();
    void ReadingDone();
    // Editable unless there is no row, the field is read-only or its note unreadable.
    void UpdateReadOnly();
    void RefuseLastChange(qsizetype aBytes);

    TFieldDataLink* FDataLink;
    std::unique_ptr<TReading> FReader;
    QByteArray FShown;
    bool FHasShown = false;
    bool FHadField = false;
    bool FLoading = false;
    bool FUnreadable = false;
    bool FRefusing = false;
    bool FAwaiting = false;
    bool FHolding = false;
    // The document's size in characters when last written or shown.
    int FWrittenCharacters = 0;
    QTimer* FHoldTimer;
    QTimer* FPostTimer;
    // Runs from the first change that the waiting post will store.
    QElapsedTimer FUnposted;
};
