/*
 * Drives the note editor form through its widgets and named actions, on a database holding one
 * person with two notes. SetUp inserts the rows, positions the tables on the first note and only
 * then creates the form. The form's callbacks for beeps, colours and links are replaced by
 * recorders, so tests run without dialogs or a browser. StoredText reads the database with its own
 * query, which lets a test compare what is saved with what the editor shows.
 */
#pragma once

#include "TDBRichViewEdit.h"
#include "TdmABSDataFixture.h"
#include "TfrmEditNote.h"
#include "uNoteDocument.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// A person with two notes and the note editor on the notes of that person.
class NoteEditorTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        ABSDataTest::SetUp();
        OpenAll();
        Exec("INSERT INTO contacts (name, lastname) VALUES ('Anna', 'Smith')");
        const qint64 person = LastId();
        Exec("INSERT INTO contact_notes (name, contact_id) VALUES ('First', :p)", {{"p", person}});
        FFirst = LastId();
        Exec("INSERT INTO contact_notes (name, contact_id) VALUES ('Second', :p)", {{"p", person}});
        FSecond = LastId();
        // The person was inserted by a statement and not through this table, so it is refreshed
        // before the search.
        Data().tblContacts.Refresh();
        ASSERT_TRUE(Data().tblContacts.Locate("id", person));
        ASSERT_EQ(Notes().RecordCount(), 2);
        ASSERT_TRUE(Notes().Locate("id", FFirst));

        FForm = std::make_unique<TfrmEditNote>();
        FForm->OnBeep = [this] { ++FBeeps; };
        FForm->OnSelectColor = [this](TColor aColor)
        {
            // Keeps the colour the form offered; the answer must be put in FDialogAnswer before
            // the action runs.
            FDialogStart = aColor;
            return FDialogAnswer;
        };
        FForm->OnOpenLink = [this](const QUrl& aUrl) { FOpened << aUrl; };
        FForm->ShowEditNoteEx(&Notes(), "note");
        Editor()->setFocus();
    }
    void TearDown() override
    {
        // The form works on a table of the data module, so it has to go first.
        FForm.reset();
        ABSDataTest::TearDown();
    }

    TABSTable& Notes() { return Data().tblNotesByContact; }
    TDBRichViewEdit* Editor() const { return FForm->dbRVNote; }
    QTextDocument* Document() const { return Editor()->document(); }
    void Type(const QString& aText) { QTest::keyClicks(Editor(), aText); }
    // A failed assertion leaves only this helper; the calling test goes on.
    void Run(const QString& aAction)
    {
        QAction* action = FForm->Action(aAction);
        ASSERT_NE(action, nullptr) << aAction.toStdString();
        action->trigger();
    }
    void SelectAll() { Editor()->selectAll(); }
    QTextCharFormat FormatAt(int aPosition) const
    {
        // A cursor reports the format of the character before it, so position 1 describes the
        // first character.
        QTextCursor cursor(Document());
        cursor.setPosition(aPosition);
        return cursor.charFormat();
    }
    // The stored note of a row, read back as a document.
    QString StoredText(qint64 aId)
    {
        const QVariant stored =
            Value(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(aId));
        // A marker keeps a NULL note distinct from a stored note without text.
        if (stored.isNull())
            return "<null>";
        QTextDocument document;
        EXPECT_TRUE(LoadNoteDocument(document, stored.toByteArray()));
        return document.toPlainText();
    }
    void EnterSize(const QString& aText)
    {
        QLineEdit* edit = FForm->dxBarComboFontSize->lineEdit();
        edit->setFocus();
        // Without this the typed size would be added to the old one; Return then commits it.
        edit->clear();
        QTest::keyClicks(edit, aText);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<TfrmEditNote> FForm;
    qint64 FFirst = 0;
    qint64 FSecond = 0;
    int FBeeps = 0;
    TColor FDialogStart = -1;
    TColor FDialogAnswer = clNone;
    QList<QUrl> FOpened;
};
