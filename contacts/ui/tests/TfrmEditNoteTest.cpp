/*
 * Drives the Edit Note window through typed text, ribbon commands, clicks and clipboard, and
 * checks the outcome in three places: the shown document, the state of the notes dataset, and the
 * bytes in contact_notes. Typing puts the current row in dsEdit, and a Post or a move to another
 * row carries the document to the table. Tests that need a reload from storage move between the
 * rows FFirst and FSecond with Locate. Modal dialogs are answered by FSpy, so an answer has to be
 * queued before the command that opens the dialog. Opened links, beeps and colour dialogs are
 * observed through the fixture's fields.
 */
#include "TNoteEditorFixture.h"
#include "TdmZubContactsMain.h"
#include "uDocumentLimits.h"
#include "uNoteDocument.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontInfo>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <functional>

namespace
{
TEST_F(NoteEditorTest, ShowsAsTheNoteWindow)
{
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FForm->windowTitle(), "Edit Note");
    EXPECT_GE(FForm->minimumWidth(), 328);
    EXPECT_EQ(FForm->DataSource(), &Notes());
    EXPECT_EQ(FForm->FieldName(), "note");
    EXPECT_FALSE(Editor()->isReadOnly());
    for (const char* name :
         {"dxBtnCut", "dxBtnUndo", "dxBtnFontBold", "dxBtnAlignCenter", "dxBtnIndentInc",
          "dxBtnInsertPicture", "dxBtnQuickPrint", "dxBtnExportPDF"})
        EXPECT_NE(FForm->findChild<QToolButton*>(name), nullptr) << name;
    // Shortcuts are read from the actions, which the tests look up by name, so renaming an action
    // breaks the lookups here and in the command tables further down.
    EXPECT_EQ(FForm->Action("rvActionFontBold")->shortcut(), QKeySequence("Ctrl+B"));
    EXPECT_EQ(FForm->Action("rvActionFindNext")->shortcut(), QKeySequence("F3"));
    EXPECT_EQ(FForm->dxBarComboFontSize->count(), 16);
}

// At its first size every item of the ribbon shows whole, none squeezed
// below the size it asks for.
TEST_F(NoteEditorTest, TheFirstSizeShowsTheWholeRibbon)
{
    // The fixture's window is put away and a new one made, so that the size measured is the one a
    // fresh window opens with and not one an earlier step gave it.
    FForm->hide();
    auto form = std::make_unique<TfrmEditNote>();
    form->ShowEditNoteEx(&Notes(), "note");
    QCoreApplication::processEvents();
    auto* ribbon = form->findChild<QTabWidget*>("dxRibbon");
    ASSERT_NE(ribbon, nullptr);
    for (int tab = 0; tab < ribbon->count(); ++tab)
    {
        // A tab widget shows only its current page, so each page is brought to the front and the
        // events are run to let its layout settle before anything is measured.
        ribbon->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QWidget* item : ribbon->currentWidget()->findChildren<QWidget*>())
        {
            // findChildren also returns the inner parts of compound widgets and items that are
            // hidden; only visible buttons and combo boxes count as ribbon items.
            if (!item->isVisible() ||
                (!qobject_cast<QToolButton*>(item) && !qobject_cast<QComboBox*>(item)))
                continue;
            // Boxes of a fixed width keep it.
            EXPECT_GE(item->width(),
                      std::min(item->minimumSizeHint().width(), item->maximumWidth()))
                << item->objectName().toStdString();
            // The item's corner is translated into the window's coordinates, since its own
            // position is relative to its parent. The whole rectangle must lie in the window, so
            // an item cut off at the right edge fails even when it is wide enough.
            const QRect shown(item->mapTo(form.get(), QPoint(0, 0)), item->size());
            EXPECT_TRUE(form->rect().contains(shown)) << item->objectName().toStdString();
        }
    }
}

// The bold command is part of the same edit as the typing, so one Post has to store both the text
// and its format.
TEST_F(NoteEditorTest, TypingEditsTheRowAndThePostStoresTheDocument)
{
    EXPECT_EQ(Notes().State(), dsBrowse);
    Type("Hello");
    EXPECT_EQ(Notes().State(), dsEdit);
    SelectAll();
    Run("rvActionFontBold");
    Notes().Post();
    EXPECT_EQ(StoredText(FFirst), "Hello");

    // Read back from the table into the editor.
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    // The second row has no note, so the editor must be emptied on the way. That shows that the
    // text seen after the return was loaded from the table and is not left over from the typing.
    EXPECT_TRUE(Document()->toPlainText().isEmpty());
    ASSERT_TRUE(Notes().Locate("id", FFirst));
    EXPECT_EQ(Document()->toPlainText(), "Hello");
    // Position 2 stands behind the second character, and a cursor reports the format of the
    // character before it, so this reads the first \"e\" of \"Hello\".
    EXPECT_EQ(FormatAt(2).fontWeight(), QFont::Bold);
    // Loading a note fills the document, which must not be taken for the user's typing; otherwise
    // a mere look at a row would put it in dsEdit.
    EXPECT_EQ(Notes().State(), dsBrowse);
}

TEST_F(NoteEditorTest, OkDoesNotPostButMovingToAnotherNoteDoes)
{
    Type("Draft");
    // The button only hides the window. The text stays in the row as a pending edit, which is why
    // the state is still dsEdit and the table still holds null.
    FForm->cxButton1->click();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(Notes().State(), dsEdit);
    EXPECT_EQ(StoredText(FFirst), "<null>");

    // Leaving a row with a pending edit posts it first. Only the row that was edited may change,
    // so the second note has to stay null.
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    EXPECT_EQ(StoredText(FFirst), "Draft");
    EXPECT_EQ(StoredText(FSecond), "<null>");
}

TEST_F(NoteEditorTest, CancelOfTheRowBringsBackTheStoredNote)
{
    // The first Post makes \"Kept\" the stored note, which gives Cancel something other than an
    // empty document to go back to.
    Type("Kept");
    Notes().Post();
    Type(" and more");
    Notes().Cancel();
    EXPECT_EQ(Document()->toPlainText(), "Kept");
}

TEST_F(NoteEditorTest, UnreadableNoteIsShownReadOnlyAndNeverOverwritten)
{
    QByteArray damaged = SaveNoteDocument(QTextDocument("whatever"));
    // Cutting the last bytes off a valid document gives a note that begins properly but cannot be
    // read to its end.
    damaged.chop(6);
    // The bytes are written by SQL behind the dataset's back, so Refresh is needed before Locate
    // can show them.
    Exec("UPDATE contact_notes SET note = :n WHERE id = :id", {{"n", damaged}, {"id", FSecond}});
    Notes().Refresh();
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    EXPECT_TRUE(Editor()->Unreadable());
    EXPECT_TRUE(Editor()->isReadOnly());
    // The key must be swallowed by the read-only editor. If it started an edit, the next move to
    // another row would post the little that is shown over bytes that might still be recovered.
    Type("x");
    EXPECT_EQ(Notes().State(), dsBrowse);
    // The column is read straight from the database and compared byte for byte, so even a rewrite
    // of the same text in another form would fail.
    EXPECT_EQ(Value(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(FSecond))
                  .toByteArray(),
              damaged);
}

TEST_F(NoteEditorTest, NoteWithHugeCellSpacingShowsClampedAndStaysAsStored)
{
    // Laying this out as stored kept the window busy for minutes.
    QTextDocument hostile;
    hostile.setHtml("<table cellspacing=\"1000000000\" cellpadding=\"1000000000\" border=\"1\">"
                    "<tr><td>a</td><td>b</td></tr></table>");
    // The bytes are kept for the last check: the limit applies to what is shown, and the stored
    // note has to keep its spacing of 1000000000.
    const QByteArray stored = SaveNoteDocument(hostile);
    Exec("UPDATE contact_notes SET note = :n WHERE id = :id", {{"n", stored}, {"id", FSecond}});
    Notes().Refresh();
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    // A change of width forces the table to be laid out again, with the clamped distances in
    // place.
    FForm->resize(600, 400);
    QCoreApplication::processEvents();

    // A note with excessive distances is still a readable one: it is shown with its text and not
    // treated like a damaged note.
    EXPECT_FALSE(Editor()->Unreadable());
    EXPECT_TRUE(Document()->toPlainText().contains("a"));
    QTextTable* table = nullptr;
    // The assignment inside the condition leaves table null when a frame is not a table, so a
    // document without a table ends the loop with null and the check below stops the test before
    // table is used.
    for (QTextFrame* frame : Document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    EXPECT_LE(table->format().cellSpacing(), MaxLayoutDistance);
    EXPECT_LE(table->format().cellPadding(), MaxLayoutDistance);
    // Clamping changes the shown document, but that change must not count as an edit, or the next
    // move would store the clamped values.
    EXPECT_EQ(Notes().State(), dsBrowse);
    EXPECT_EQ(Value(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(FSecond))
                  .toByteArray(),
              stored);
}

// The texts of the paragraphs in the first cell of the first table of aDocument.
QStringList FirstCellLines(const QTextDocument& aDocument)
{
    // Stays empty when the document has no table. An empty cell still has one paragraph and gives
    // a list with one empty string.
    QStringList lines;
    for (QTextFrame* frame : aDocument.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
        {
            // The cell is given by its first and last positions in the whole document, so the loop
            // walks the document's blocks and stops at the first that begins behind the cell.
            const QTextTableCell cell = table->cellAt(0, 0);
            for (QTextBlock block = aDocument.findBlock(cell.firstPosition());
                 block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
                lines << block.text();
            break;
        }
    return lines;
}

TEST_F(NoteEditorTest, CellOpeningWithAnEmptyLineKeepsItThroughEditsAndSaves)
{
    QTextDocument note;
    QTextCursor cursor(&note);
    cursor.insertText("Calls");
    // The line break at the start opens a second paragraph, so the cell holds an empty one and
    // then \"Monday\". The empty one is what a load could easily lose.
    cursor.insertTable(1, 2)->cellAt(0, 0).firstCursorPosition().insertText("\nMonday");
    Exec("UPDATE contact_notes SET note = :n WHERE id = :id",
         {{"n", SaveNoteDocument(note)}, {"id", FSecond}});
    Notes().Refresh();
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    EXPECT_EQ(FirstCellLines(*Document()), (QStringList{"", "Monday"}));
    // Showing the note neither edits the row nor counts as a change.
    EXPECT_FALSE(Document()->isModified());
    // The state is checked apart from isModified, because the row could be put in edit by a signal
    // even though the document counts as unmodified.
    EXPECT_EQ(Notes().State(), dsBrowse);

    // A document always has a paragraph after a table, so the end lies outside the cells and the
    // typing leaves the cell under test alone.
    QTextCursor end(Document());
    end.movePosition(QTextCursor::End);
    Editor()->setTextCursor(end);
    Type(" done");
    Notes().Post();
    // Going to the first note and back replaces the shown document with one read from the table,
    // so the checks below judge a full round of save and load.
    ASSERT_TRUE(Notes().Locate("id", FFirst));
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    EXPECT_EQ(FirstCellLines(*Document()), (QStringList{"", "Monday"}));
    EXPECT_TRUE(Document()->toPlainText().endsWith(" done"));
    EXPECT_FALSE(Document()->isModified());
    // Saving what is shown again gives the bytes stored.
    EXPECT_EQ(SaveNoteDocument(*Document()),
              Value(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(FSecond))
                  .toByteArray());
}

TEST_F(NoteEditorTest, TypedWebAddressBecomesALinkAndTheBlankStaysPlain)
{
    Type("see www.example.com next");
    // The address has 15 characters and takes the indexes 4 to 18. A cursor reports the character
    // before it, so position 5 reads the first \"w\", position 19 the last \"m\", position 20 the
    // blank and position 22 the \"e\" of \"next\". Position 3 reads the end of \"see\".
    const int start = 4;
    EXPECT_TRUE(FormatAt(start + 1).isAnchor());
    EXPECT_EQ(FormatAt(start + 1).anchorHref(), "http://www.example.com");
    EXPECT_TRUE(FormatAt(start + 15).isAnchor());  // the last character of the address
    EXPECT_FALSE(FormatAt(start + 16).isAnchor()); // the blank
    EXPECT_FALSE(FormatAt(start + 18).isAnchor());
    EXPECT_FALSE(FormatAt(3).isAnchor());

    // Words typed later must not be caught by the link. The text is now 35 characters long and
    // characterCount is 36 with the closing paragraph mark, so position 34 reads the \"d\" of
    // \"plainword\".
    Type(" plainword;");
    EXPECT_FALSE(FormatAt(Document()->characterCount() - 2).isAnchor());
}

TEST_F(NoteEditorTest, ClickingALinkShowsItsTargetAndOpensItWhenAsked)
{
    Type("go https://example.org/x ");
    QTextCursor cursor(Document());
    // The link begins at index 3, so position 8 lies well inside it, between \"https\" and the
    // colon.
    cursor.setPosition(8);
    // The caret rectangle marks the gap between two characters; two pixels to the right put the
    // click on the character itself.
    const QPoint point = Editor()->cursorRect(cursor).center() + QPoint(2, 0);
    // Cancelled: nothing opens.
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Title, "Open Link");
    // The question must show the real target, as the text of a link can differ from where it
    // leads.
    EXPECT_TRUE(FSpy.Last().Headline.endsWith("\n\nhttps://example.org/x"))
        << FSpy.Last().Headline.toStdString();
    EXPECT_TRUE(FOpened.isEmpty());

    FSpy.AnswerWithButton("Open");
    // The same point is clicked again, so the only difference from the first click is the queued
    // answer.
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(FOpened.size(), 1);
    EXPECT_EQ(FOpened.first(), QUrl("https://example.org/x"));
}

struct TNoteLinkCase
{
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* Name;
    QString Target;
    QByteArray Opened; // empty: refused with an error, nothing asked
};

// Combines the editor fixture with a parameter, so each case gets a window and database rows of
// its own.
class NoteLinkTest : public NoteEditorTest, public ::testing::WithParamInterface<TNoteLinkCase>
{
};

TEST_P(NoteLinkTest, OpensOnlyWhatANetItemMay)
{
    QTextCursor cursor(Document());
    // The link is inserted with a ready-made format rather than typed, so that the target is
    // exactly the string of the case and does not depend on what typing recognises as an address.
    cursor.insertText("link", TDBRichViewEdit::LinkFormat(GetParam().Target));
    cursor.setPosition(2);
    const QPoint point = Editor()->cursorRect(cursor).center();
    // A refused target brings up no question, so no button is queued for it; the one dialog
    // counted below is then the error message.
    if (!GetParam().Opened.isEmpty())
        FSpy.AnswerWithButton("Open");
    QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(FSpy.Count(), 1);
    if (GetParam().Opened.isEmpty())
    {
        // The error carries \"Open Link\" as its headline and names the target in its text,
        // whereas the question carries the same words as its title. This tells the two dialogs
        // apart.
        EXPECT_EQ(FSpy.Last().Headline, "Open Link");
        EXPECT_TRUE(FSpy.Last().Text.contains(GetParam().Target)) << FSpy.Last().Text.toStdString();
        EXPECT_TRUE(FOpened.isEmpty());
    }
    else
    {
        EXPECT_EQ(FSpy.Last().Title, "Open Link");
        ASSERT_EQ(FOpened.size(), 1);
        // The encoded form is compared because it keeps the escapes: %3F and a plain question mark
        // would otherwise be easy to mix up.
        EXPECT_EQ(FOpened.first().toEncoded(), GetParam().Opened);
    }
}

// The first four cases have schemes that are refused, the others are opened after the question. In
// the mail case the question mark comes out as %3F, which makes \"attach\" part of the address and
// no longer a parameter for the mail program.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteLinkTest,
    ::testing::Values(
        TNoteLinkCase{"File", "file:///etc/passwd", {}},
        TNoteLinkCase{"WindowsShare", "smb://server/share/setup.exe", {}},
        TNoteLinkCase{"ProgramsOwnScheme", "steam://run/10", {}},
        TNoteLinkCase{"Script", "javascript:alert(1)", {}},
        TNoteLinkCase{"Web", "https://example.org/a?b=c", "https://example.org/a?b=c"},
        TNoteLinkCase{"Ftp", "ftp://files.example.org/x", "ftp://files.example.org/x"},
        TNoteLinkCase{"MailWithAttachment", "mailto:a@example.org?attach=/etc/passwd",
                      "mailto:a@example.org%3Fattach=/etc/passwd"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NoteEditorTest, TypedSizeOutsideTheListAppliesAndNonsenseBeeps)
{
    Type("abc");
    SelectAll();
    // 13 is entered as text, so the size has to be taken from what is typed and not from the
    // chosen list entry.
    EnterSize("13");
    EXPECT_EQ(FormatAt(2).fontPointSize(), 13);
    EXPECT_EQ(FBeeps, 0);

    SelectAll();
    // The HTML of the whole document is the measure for \"nothing changed\", as it covers the
    // formats as well as the text.
    const QString before = Document()->toHtml();
    EnterSize("x");
    // At least one beep is asked for, not exactly one, so the test does not depend on how many
    // times the box reports the same bad entry.
    EXPECT_GE(FBeeps, 1);
    EXPECT_EQ(Document()->toHtml(), before);
    EXPECT_EQ(FormatAt(2).fontPointSize(), 13);
}

TEST_F(NoteEditorTest, RibbonFollowsTheCaretWithoutChangingTheText)
{
    QTextCursor cursor(Document());
    cursor.insertText("plain ");
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    format.setFontPointSize(12);
    cursor.insertText("sup", format);
    // Posting returns the row to dsBrowse. Without it the state check after the caret moves would
    // say nothing, as the row would still be in edit from the inserts.
    Notes().Post();
    const QString before = Document()->toHtml();

    QTextCursor caret(Document());
    // \"plain \" takes the indexes 0 to 5 and \"sup\" 6 to 8, so position 8 reads the \"u\" and
    // position 2, used further down, the \"l\".
    caret.setPosition(8);
    Editor()->setTextCursor(caret);
    EXPECT_EQ(FForm->dxBarComboFontSize->currentText(), "12");
    EXPECT_TRUE(FForm->Action("rvActionFontBold")->isChecked());
    EXPECT_TRUE(FForm->Action("rvActionSuperscript")->isChecked());
    EXPECT_FALSE(FForm->Action("rvActionSubscript")->isChecked());
    // Setting the size box and the checked buttons raises signals like those of a user's choice.
    // They must not be applied to the text again, or a moved caret would edit the note.
    EXPECT_EQ(Document()->toHtml(), before);
    EXPECT_EQ(Notes().State(), dsBrowse);

    caret.setPosition(2);
    Editor()->setTextCursor(caret);
    EXPECT_FALSE(FForm->Action("rvActionFontBold")->isChecked());
    EXPECT_EQ(FForm->dxBarComboFontSize->currentText(), "10");
    // Arial, or where the desktop lacks it the font drawn in its place.
    const QString drawn = QFontInfo(QFont("Arial")).family();
    // The font box can only show families the desktop has, so the expected name depends on the
    // machine that runs the test.
    EXPECT_EQ(FForm->dxBarFontNames->currentText(),
              FForm->dxBarFontNames->findText("Arial") >= 0 ? QString("Arial") : drawn);
    EXPECT_FALSE(FForm->dxBarFontNames->currentText().isEmpty());
}

TEST_F(NoteEditorTest, FontColourBoxAppliesAndCustomColoursJoinTheList)
{
    Type("abc");
    SelectAll();
    QComboBox* box = FForm->cxBarFontColor;
    // Entries are found by the colour kept as their data, so the test does not depend on their
    // order or captions.
    box->setCurrentIndex(box->findData(clRed));
    EXPECT_EQ(FormatAt(2).foreground().color(), QColor(Qt::red));

    const int count = box->count();
    // A colour already in the list must be selected again and not added a second time.
    // FDialogStart shows that the dialog began with the box's current colour.
    FDialogAnswer = clRed; // the colour it already has
    FForm->cxBarFontColorCustom->click();
    EXPECT_EQ(FDialogStart, clRed);
    EXPECT_EQ(box->count(), count);

    // An unknown colour adds one entry, which also becomes the current one and is applied to the
    // selected text.
    FDialogAnswer = RGBToColor(1, 2, 3);
    FForm->cxBarFontColorCustom->click();
    EXPECT_EQ(box->count(), count + 1);
    EXPECT_EQ(box->currentData().toInt(), RGBToColor(1, 2, 3));
    EXPECT_EQ(FormatAt(2).foreground().color(), QColor(1, 2, 3));

    // clNone stands for a cancelled dialog and must not be added as if it were a colour.
    FDialogAnswer = clNone; // cancelled
    FForm->cxBarFontColorCustom->click();
    EXPECT_EQ(box->count(), count + 1);
}

TEST_F(NoteEditorTest, EmptyParagraphColourBoxStartsTheDialogWithWhite)
{
    Type("abc");
    // Index -1 means that the paragraph has no colour of its own, so there is no current colour to
    // hand to the dialog and white is used.
    ASSERT_EQ(FForm->cxBarParaColor->currentIndex(), -1);
    FDialogAnswer = clNone;
    FForm->cxBarParaColorCustom->click();
    EXPECT_EQ(FDialogStart, clWhite);

    FDialogAnswer = RGBToColor(200, 210, 220);
    FForm->cxBarParaColorCustom->click();
    // Nothing is selected here: a paragraph colour belongs to the block format and reaches the
    // paragraph that holds the caret.
    EXPECT_EQ(Editor()->textCursor().blockFormat().background().color(), QColor(200, 210, 220));
}

// A formatting command run on the whole text, and what it must have done.
struct TCommandCase
{
    const char* Name;
    const char* Action;
    // How many times the command is run in a row; 2 shows that a toggle switches back, and 12
    // drives the indent to its limit.
    int Runs;
    // Looks at the finished document and returns true when the command had its effect.
    std::function<bool(QTextDocument&)> Done;
};

QTextCharFormat FirstCharFormat(QTextDocument& aDocument)
{
    QTextCursor cursor(&aDocument);
    // Position 1 stands behind the first character and so reports that character's format. The
    // document is not const because a cursor needs one it could write to.
    cursor.setPosition(1);
    return cursor.charFormat();
}

class NoteCommandTest : public NoteEditorTest, public ::testing::WithParamInterface<TCommandCase>
{
};

TEST_P(NoteCommandTest, ChangesTheDocument)
{
    Type("abc");
    SelectAll();
    // The selection made before the loop has to survive each run, since a second run must act on
    // the same text to undo the first.
    for (int i = 0; i < GetParam().Runs; ++i)
        Run(GetParam().Action);
    EXPECT_TRUE(GetParam().Done(*Document())) << Document()->toHtml().toStdString();
    EXPECT_EQ(Notes().State(), dsEdit);
}

// Some cases rest on numbers. One indent step gives a left margin of 24, so twelve steps would
// give 288 and must stop at 200. The text starts at 10 points, and two runs of the grow command
// bring it to 12.
INSTANTIATE_TEST_SUITE_P(
    Commands, NoteCommandTest,
    ::testing::Values(
        TCommandCase{"Bold", "rvActionFontBold", 1,
                     [](QTextDocument& d)
                     { return FirstCharFormat(d).fontWeight() == QFont::Bold; }},
        TCommandCase{"Italic", "rvActionFontItalic", 1,
                     [](QTextDocument& d) { return FirstCharFormat(d).fontItalic(); }},
        TCommandCase{"Underline", "rvActionFontUnderline", 1,
                     [](QTextDocument& d) { return FirstCharFormat(d).fontUnderline(); }},
        TCommandCase{"StrikeOut", "rvActionFontStrikeOut", 1,
                     [](QTextDocument& d) { return FirstCharFormat(d).fontStrikeOut(); }},
        TCommandCase{"Overline", "rvActionFontOverline", 1,
                     [](QTextDocument& d) { return FirstCharFormat(d).fontOverline(); }},
        TCommandCase{"Superscript", "rvActionSuperscript", 1,
                     [](QTextDocument& d) {
                         return FirstCharFormat(d).verticalAlignment() ==
                                QTextCharFormat::AlignSuperScript;
                     }},
        TCommandCase{"Subscript", "rvActionSubscript", 1,
                     [](QTextDocument& d) {
                         return FirstCharFormat(d).verticalAlignment() ==
                                QTextCharFormat::AlignSubScript;
                     }},
        TCommandCase{"BoldTwiceIsPlain", "rvActionFontBold", 2,
                     [](QTextDocument& d)
                     { return FirstCharFormat(d).fontWeight() != QFont::Bold; }},
        TCommandCase{"AlignRight", "rvActionAlignRight", 1,
                     [](QTextDocument& d)
                     { return bool(d.begin().blockFormat().alignment() & Qt::AlignRight); }},
        TCommandCase{"AlignCenter", "rvActionAlignCenter", 1,
                     [](QTextDocument& d)
                     { return bool(d.begin().blockFormat().alignment() & Qt::AlignHCenter); }},
        TCommandCase{"Justify", "rvActionJustify", 1,
                     [](QTextDocument& d)
                     { return bool(d.begin().blockFormat().alignment() & Qt::AlignJustify); }},
        TCommandCase{"Bullets", "rvActionParaBullets", 1,
                     [](QTextDocument& d)
                     {
                         // textList is null for a paragraph outside a list, so it is tested before
                         // the style is read; a command without effect then fails the check and
                         // does not crash.
                         return d.begin().textList() &&
                                d.begin().textList()->format().style() == QTextListFormat::ListDisc;
                     }},
        TCommandCase{"Numbering", "rvActionParaNumbering", 1,
                     [](QTextDocument& d)
                     {
                         return d.begin().textList() && d.begin().textList()->format().style() ==
                                                            QTextListFormat::ListDecimal;
                     }},
        TCommandCase{"BulletsOffAgain", "rvActionParaBullets", 2,
                     [](QTextDocument& d) { return d.begin().textList() == nullptr; }},
        TCommandCase{"IndentOnce", "rvActionIndentInc", 1,
                     [](QTextDocument& d) { return d.begin().blockFormat().leftMargin() == 24; }},
        TCommandCase{"IndentStopsAt200", "rvActionIndentInc", 12,
                     [](QTextDocument& d) { return d.begin().blockFormat().leftMargin() == 200; }},
        TCommandCase{"FontGrow", "rvActionFontGrow", 2,
                     [](QTextDocument& d) { return FirstCharFormat(d).fontPointSize() == 12; }},
        TCommandCase{"HorizontalLine", "rvActionInsertHLine", 1,
                     [](QTextDocument& d)
                     {
                         // The ruler is a property of a block and not a character in the text. The
                         // search goes through all blocks, so it does not matter which paragraph
                         // the command gives it to.
                         for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
                             if (b.blockFormat().hasProperty(
                                     QTextFormat::BlockTrailingHorizontalRulerWidth))
                                 return true;
                         return false;
                     }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NoteEditorTest, IndentDecreaseStopsAtZero)
{
    Type("abc");
    // One step in and two steps out: the margin goes from 24 to 0, and the second decrease must
    // leave it at 0 and not at -24.
    Run("rvActionIndentInc");
    Run("rvActionIndentDec");
    Run("rvActionIndentDec");
    EXPECT_EQ(Document()->begin().blockFormat().leftMargin(), 0);
}

TEST_F(NoteEditorTest, UndoTakesBackTheTyping)
{
    Type("abc");
    // A single undo has to take back all three characters, and a single redo has to bring them all
    // back.
    Run("rvActionUndo");
    EXPECT_TRUE(Document()->toPlainText().isEmpty());
    Run("rvActionRedo");
    EXPECT_EQ(Document()->toPlainText(), "abc");
}

TEST_F(NoteEditorTest, ExportWritesTheNoteAsShown)
{
    Type("Exported note");
    QTemporaryDir dir;
    const QString file = dir.path() + "/note.htm";
    // The dialog is modal and holds up the command until it closes, so the code that fills it in
    // has to be handed over beforehand.
    FSpy.AnswerWith(
        [file](QWidget* aDialog)
        {
            auto* dialog = qobject_cast<QFileDialog*>(aDialog);
            // A failed ASSERT leaves only this function, not the test. The file is then missing
            // and the open further down fails as well.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters().join(";"),
                      "Extended HyperText Markup Language (*.htm)");
            // The file is selected and the button clicked on the widgets themselves, which works
            // only with Qt's own file dialog and not with a native one.
            dialog->selectFile(file);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
    Run("rvActionExportHTML");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains("Exported note"));
    // The export must leave the edited note as it was, while RVHNotes ends up with the same text.
    EXPECT_EQ(Document()->toPlainText(), "Exported note");
    EXPECT_EQ(FForm->RVHNotes.toPlainText(), "Exported note");
}

TEST_F(NoteEditorTest, QuickPrintPrintsTheNoteOnThePrinter)
{
    Type("Printed note");
    QTemporaryDir dir;
    const QString file = dir.path() + "/printed.pdf";
    // Output to a PDF file needs no printer on the machine, and the file can be checked
    // afterwards: a PDF starts with the characters %PDF.
    FForm->Printer().setOutputFormat(QPrinter::PdfFormat);
    FForm->Printer().setOutputFileName(file);
    Run("rvActionQuickPrint");
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
}

TEST_F(NoteEditorTest, QuickPrintWithoutAPrinterSaysSo)
{
    Type("Printed note");
    FForm->Printer().setPrinterName("No Such Printer 25");
    // Dialogs are counted from here, so the check is for exactly one more and does not rest on how
    // many came before.
    const int seen = FSpy.Count();
    Run("rvActionQuickPrint");
    ASSERT_EQ(FSpy.Count(), seen + 1);
    EXPECT_EQ(FSpy.Last().Headline, "Print");
    // The message depends on the machine: with no printer at all it says so, otherwise it names
    // the one that is not there.
    EXPECT_EQ(FSpy.Last().Text,
              QPrinterInfo::availablePrinterNames().isEmpty()
                  ? QString("No printer is installed")
                  : QString("The printer \"No Such Printer 25\" is not available"));
}

TEST_F(NoteEditorTest, ClosingTheFormLetsGoOfTheDataset)
{
    Type("abc");
    // The window is destroyed while the row is still in edit. It must have detached itself from
    // the dataset by then, or the Post below would reach a deleted editor. The typed text is
    // already held by the dataset.
    FForm.reset();
    // The row still takes further changes and posts without the window.
    Notes().Post();
    EXPECT_EQ(StoredText(FFirst), "abc");
}

// Answers the next modal window, an input dialog, with aText.
TModalDialogSpy::TAction TypeInto(const QString& aText)
{
    // The text is captured by value, because the function runs later, when the dialog is up and
    // the caller's string may be gone.
    return [aText](QWidget* aDialog)
    {
        auto* input = qobject_cast<QInputDialog*>(aDialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue(aText);
        input->accept();
    };
}

TEST_F(NoteEditorTest, ReplaceChangesEveryOccurrence)
{
    Type("abcabc");
    // Answers are used in the order they are queued: first the text to look for, then its
    // replacement.
    FSpy.AnswerWith(TypeInto("b"));
    FSpy.AnswerWith(TypeInto("XY"));
    Run("rvActionReplace");
    // Both places are replaced in one run: each \"b\" of \"abcabc\" turns into \"XY\" and the
    // letters around it stay.
    EXPECT_EQ(Document()->toPlainText(), "aXYcaXYc");
}

TEST_F(NoteEditorTest, FindSelectsAndFindNextGoesOnOrBeeps)
{
    Type("one two one");
    // Typing leaves the caret at the end, where a forward search would find nothing, so it is
    // moved to the start first.
    Editor()->moveCursor(QTextCursor::Start);
    FSpy.AnswerWith(TypeInto("one"));
    Run("rvActionFind");
    EXPECT_EQ(Editor()->textCursor().selectionStart(), 0);
    Run("rvActionFindNext");
    // \"one two one\" has its second \"one\" at index 8. The third search finds no more, beeps
    // once and does not start again from the top.
    EXPECT_EQ(Editor()->textCursor().selectionStart(), 8);
    Run("rvActionFindNext");
    EXPECT_EQ(FBeeps, 1);
}

TEST_F(NoteEditorTest, InsertedPictureIsStoredWithTheNote)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/dot.png";
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 250));
    ASSERT_TRUE(picture.save(file));
    // Puts one character before the picture, so the picture has index 1 and position 2 reads its
    // format.
    Type("x");
    FSpy.AnswerWith(
        [file](QWidget* aDialog)
        {
            auto* dialog = qobject_cast<QFileDialog*>(aDialog);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(file);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
    Run("rvActionInsertPicture");
    Notes().Post();

    QTextDocument stored;
    // The stored bytes are loaded into a new document, so the pictures held by the editor's own
    // document play no part in the result.
    ASSERT_TRUE(LoadNoteDocument(
        stored, Value(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(FFirst))
                    .toByteArray()));
    QTextCursor cursor(&stored);
    cursor.setPosition(2);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    // In the text a picture is one character whose format gives only a name; the pixels are kept
    // as a resource under that name, and both parts have to be stored.
    const QVariant image = stored.resource(QTextDocument::ImageResource,
                                           QUrl(cursor.charFormat().toImageFormat().name()));
    EXPECT_EQ(image.value<QImage>().size(), QSize(6, 4));
}

struct TDialogCase
{
    const char* Name;
    const char* Action;
    // The class of the expected window, as its meta-object names it.
    const char* DialogClass;
};

class NoteDialogCommandTest : public NoteEditorTest,
                              public ::testing::WithParamInterface<TDialogCase>
{
};

// Cancelled, these commands leave the note and the row as they were.
TEST_P(NoteDialogCommandTest, CancelledChangesNothing)
{
    const QString before = Document()->toHtml();
    // No answer is queued, so the spy cancels the dialog.
    Run(GetParam().Action);
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().ClassName, GetParam().DialogClass);
    EXPECT_EQ(Document()->toHtml(), before);
    EXPECT_EQ(Notes().State(), dsBrowse);
}

// Picture, Export and Save all expect a QFileDialog, so for these the class name proves that a
// file dialog came up, but not which one.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, NoteDialogCommandTest,
    ::testing::Values(TDialogCase{"PageSetup", "rvActionPageSetup", "QPageSetupDialog"},
                      TDialogCase{"PrintPreview", "rvActionPrintPreview", "QPrintPreviewDialog"},
                      TDialogCase{"Print", "rvActionPrint", "QPrintDialog"},
                      TDialogCase{"Picture", "rvActionInsertPicture", "QFileDialog"},
                      TDialogCase{"Hyperlink", "rvActionInsertHyperlink", "QInputDialog"},
                      TDialogCase{"Export", "rvActionExportPDF", "QFileDialog"},
                      TDialogCase{"Save", "rvActionSave", "QFileDialog"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NoteEditorTest, InsertedHyperlinkKeepsItsTarget)
{
    FSpy.AnswerWith(TypeInto("example.net/page"));
    Run("rvActionInsertHyperlink");
    EXPECT_EQ(FormatAt(2).anchorHref(), "http://example.net/page");
    // characterCount includes the closing paragraph mark, so this position reads the last
    // character, which must lie outside the link.
    EXPECT_FALSE(FormatAt(Document()->characterCount() - 1).isAnchor());
}

TEST_F(NoteEditorTest, ShortcutsWorkInTheEditor)
{
    FForm->activateWindow();
    // Qt delivers shortcuts only to the active window, and a test run may not get the focus from
    // the desktop, so the window is made active by hand.
    QApplication::setActiveWindow(FForm.get());
    Type("abc");
    SelectAll();
    QTest::keyClick(Editor(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(FormatAt(2).fontWeight(), QFont::Bold);
}

TEST_F(NoteEditorTest, CommandsShowTheApplicationModulesScreenTips)
{
    QFile secman(ProgramDir() + "secman.dll");
    ASSERT_TRUE(secman.open(QIODevice::WriteOnly));
    secman.close();
    TdmZubContactsMain module(ProgramDir(), FOptions.get(), &Data());
    // The form points to the module's repository, so the module is made first; locals are
    // destroyed in reverse order and the module outlives the form.
    TfrmEditNote form(&module.dxBarScreenTipRepositoryNote);
    const QString overline = form.Action("rvActionFontOverline")->toolTip();
    EXPECT_TRUE(overline.contains("Strike") && overline.contains("Strike Over Text"))
        << overline.toStdString();
    EXPECT_TRUE(form.Action("rvActionQuickPrint")
                    ->toolTip()
                    .contains("Quick Print the selected note on a default printer"));
    EXPECT_TRUE(form.Action("rvActionUndo")->toolTip().contains("Undu Last Action"));
}

TEST_F(NoteEditorTest, PastedAddressBecomesALink)
{
    Type("at ");
    // The clipboard takes ownership of this object, so it is created with new and not deleted
    // here.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl("https://example.com/some path")});
    QGuiApplication::clipboard()->setMimeData(mime);
    Run("rvActionPaste");
    // \"at \" takes the indexes 0 to 2, so position 5 reads the second character of the pasted
    // address. The blank in the address must appear as %20 in the target.
    EXPECT_TRUE(FormatAt(5).isAnchor());
    EXPECT_EQ(FormatAt(5).anchorHref(), "https://example.com/some%20path");
    // Text typed behind a character normally takes over its format, so the editor has to drop the
    // link format here or the \"x\" would become part of the link.
    Type("x");
    EXPECT_FALSE(FormatAt(Document()->characterCount() - 1).isAnchor());
}
} // namespace
