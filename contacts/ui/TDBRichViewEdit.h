#pragma once

#include <QByteArray>
#include <QTextCharFormat>
#include <QTextEdit>

class TDataset;
class TFieldDataLink;

// A rich-text editor of a blob field of the current row that holds a note
// document. The row's document shows whenever the row moves or changes; the
// first change of the document puts the row into edit state and every change
// is written into the field, so whoever posts the row stores the note. A
// field that holds a damaged document shows empty and read-only, so an edit
// never overwrites what could not be read.
class TDBRichViewEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TDBRichViewEdit(QWidget* aParent = nullptr);
    ~TDBRichViewEdit() override;

    void SetDataBinding(TDataset* aDataSet, const QString& aFieldName);
    TFieldDataLink* DataLink() const { return FDataLink; }
    // Whether the field's content could not be read as a document.
    bool Unreadable() const { return FUnreadable; }
    // The look and target of a link; the target as the user wrote it, encoded.
    static QTextCharFormat LinkFormat(const QString& aTarget);

protected:
    // Dropped or pasted addresses without rich text of their own become links.
    void insertFromMimeData(const QMimeData* aSource) override;

private:
    void DataChange();
    void DocumentChanged();

    TFieldDataLink* FDataLink;
    QByteArray FShown;
    bool FHasShown = false;
    bool FHadField = false;
    bool FLoading = false;
    bool FUnreadable = false;
};
