/*
 * Drives the notes panel of the running program through its grid, toolbar, shortcuts and preview,
 * and checks both the widgets and what reaches the database. NotesPanelTest writes its rows before
 * the program starts, and its helpers find notes by id and press buttons as a user would. An edit
 * first lives in the current row of tblNotesByContact, so most tests that read a stored note first
 * move to the other one, which posts it. The parameterised fixtures build on the same set-up. The
 * last test instead runs a separate process and kills it.
 */
#include "TABSDatabase.h"
#include "TContactViewCards.h"
#include "TContactViewDetails.h"
#include "TContactsStartup.h"
#include "TDBRichViewEdit.h"
#include "TDetailNavigator.h"
#include "TGridColumn.h"
#include "TModalDialogSpy.h"
#include "TNoteNameDelegate.h"
#include "TProgramTest.h"
#include "TRichEditActions.h"
#include "TTempHome.h"
#include "TTestStatements.h"
#include "TTimestampPartDelegate.h"
#include "TdmABSData.h"
#include "TfrmContactView.h"
#include "uNoteDocument.h"
#include "uQorOptionsUtil.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QThread>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The program started on a database with one person and two notes, the
// notes tab shown and the note "First" current.
class NotesPanelTest : public TProgramTest
{
protected:
    // The order matters: the base prepares the folder and database, the rows are written and the
    // database closed, then the program starts and finds them. Tests rely on "First" being current
    // at the end.
    void SetUp() override
    {
        TProgramTest::SetUp();
        // A failed ASSERT inside the base's SetUp or StartProgram leaves just that function, so
        // this has to be asked before going on with a half-made set-up.
        if (HasFatalFailure())
            return;
        {
            // The inner block ends the test's own use of the database before the program opens the
            // same file.
            TABSDatabase database;
            database.SetFileName(DatabaseFile());
            database.Open();
            TTestStatements sql(database);
            const qint64 person = sql.Exec("INSERT INTO contacts (name) VALUES ('Anna')");
            // The fraction of 250 milliseconds is there for the timestamp tests, which check that
            // an unchanged edit keeps it. Neither note gets any text.
            FFirst = sql.Exec("INSERT INTO contact_notes (name, contact_id, timestamp) "
                              "VALUES ('First', :p, '2024-03-05T14:30:15.250')",
                              {{"p", person}});
            // No timestamp is given, so this note also serves as the case of empty Date and Time
            // cells.
            FSecond = sql.Exec("INSERT INTO contact_notes (name, contact_id) VALUES ('Second', :p)",
                               {{"p", person}});
            database.Close();
        }
        StartProgram();
        if (HasFatalFailure())
            return;
        Window().Details().dxTabContAdrNotes->setCurrentWidget(Window().Details().dxDockPanelNotes);
        Window().activateWindow();
        // Key events and shortcuts depend on the active window; this sets it within the
        // application without waiting for the window system to answer.
        QApplication::setActiveWindow(&Window());
        ASSERT_EQ(Model()->rowCount(), 2);
        // Selected by id, as the tests should not depend on the order in which the grid lists the
        // notes.
        SelectNote(FFirst);
        QCoreApplication::processEvents();
    }

    // The stored note of a row as a document; false when there is none.
    static bool StoredNote(qint64 aId, QTextDocument& aDocument)
    {
        // Reads through FileValue and not through the program's tables, so it tells what was
        // stored, not what is being edited.
        const QVariant stored =
            FileValue(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(aId));
        return !stored.isNull() && LoadNoteDocument(aDocument, stored.toByteArray());
    }
    static QVariant StoredTimestamp(qint64 aId)
    {
        return FileValue(
            QStringLiteral("SELECT timestamp FROM contact_notes WHERE id = %1").arg(aId));
    }

    QTableView* Grid() { return Window().Details().tvNotes; }
    QAbstractItemModel* Model() { return Grid()->model(); }
    TDBRichViewEdit* Preview() { return Window().Details().DBRichViewEditNotesByContact; }
    QAction* Action(TRichEditActions::TCommand aCommand)
    {
        return Window().Details().alNotes->Action(aCommand);
    }
    // Looks for the id in the hidden id column, by edit value rather than displayed text. Returns
    // -1 when no row matches, which SelectNote turns into a failure.
    int RowOf(qint64 aId)
    {
        const int column = Window().findChild<TGridColumn*>("tvNotesId")->Index();
        for (int row = 0; row < Model()->rowCount(); ++row)
            if (Model()->index(row, column).data(Qt::EditRole).toLongLong() == aId)
                return row;
        return -1;
    }
    // Moves the grid's current cell and then checks that the data set followed. Leaving a row that
    // is being edited also posts it, which tests use as their way of saving.
    void SelectNote(qint64 aId)
    {
        const int row = RowOf(aId);
        ASSERT_GE(row, 0);
        Grid()->setCurrentIndex(Model()->index(row, 0));
        ASSERT_EQ(DataModule().tblNotesByContact.FieldByName("id").Value().toLongLong(), aId);
    }
    // Text typed into the preview, all of it selected.
    void TypeSelected(const QString& aText)
    {
        // The selection left behind is what the formatting commands act on; tests that need a
        // plain caret must move it themselves.
        Preview()->setFocus();
        QTest::keyClicks(Preview(), aText);
        Preview()->selectAll();
    }
    // A click on the toolbar's button of the command.
    void Click(TRichEditActions::TCommand aCommand)
    {
        // Goes from the action to its real toolbar button, so a command that is missing from the
        // toolbar or not wired to its button fails here.
        auto* button = qobject_cast<QToolButton*>(
            Window().Details().dxBarNotes->widgetForAction(Action(aCommand)));
        ASSERT_NE(button, nullptr) << TRichEditActions::CommandName(aCommand).toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Position 1 is used because a cursor reports the format of the character before it, here the
    // first one.
    QTextCharFormat FirstCharFormat(QTextDocument& aDocument)
    {
        QTextCursor cursor(&aDocument);
        cursor.setPosition(1);
        return cursor.charFormat();
    }

    qint64 FFirst = 0;
    qint64 FSecond = 0;
};

TEST_F(NotesPanelTest, ToolbarHoldsTheCommandsInTheirGroupsAtTheTopOfThePreview)
{
    // Separators become "|", so one text comparison covers the commands, their order and their
    // grouping.
    QStringList shown;
    for (QAction* action : Window().Details().dxBarNotes->actions())
        shown << (action->isSeparator() ? "|" : action->objectName());
    EXPECT_EQ(shown.join(' '),
              "rvActionCut rvActionCopy rvActionPaste | rvActionFontBold rvActionFontItalic "
              "rvActionFontUnderline | rvActionParaBullets rvActionParaNumbering | "
              "rvActionIndentInc rvActionIndentDec | rvActionAlignLeft rvActionAlignCenter "
              "rvActionAlignRight rvActionJustify | rvActionInsertPicture");
    EXPECT_EQ(Window().Details().dxBarNotes->parentWidget(), Window().Details().gbNotePreview);
    EXPECT_LT(Window().Details().dxBarNotes->geometry().bottom(), Preview()->geometry().top());
    for (QAction* action : Window().Details().dxBarNotes->actions())
        if (!action->isSeparator())
        {
            // A button without a picture would still work, so the icon is checked apart from the
            // name.
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            // Every button shows whole: nothing is pushed into an overflow menu.
            QWidget* button = Window().Details().dxBarNotes->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
        }
}

struct TShortcutCase
{
    const char* Name;
    TRichEditActions::TCommand Command;
    const char* Keys;
};

class NotesShortcutTest : public NotesPanelTest, public ::testing::WithParamInterface<TShortcutCase>
{
};

// The keys are common ones such as Ctrl+C, which other fields need too, so each action must be
// limited to the preview box and its children.
TEST_P(NotesShortcutTest, BelongsToThePreviewOnly)
{
    QAction* action = Action(GetParam().Command);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(GetParam().Keys));
    EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context works through the widget its action was added to; if the action
    // were missing from the box, the right keys and context would have no effect there.
    EXPECT_TRUE(Window().Details().gbNotePreview->actions().contains(action));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NotesShortcutTest,
    ::testing::Values(TShortcutCase{"Cut", TRichEditActions::raCut, "Ctrl+X"},
                      TShortcutCase{"Copy", TRichEditActions::raCopy, "Ctrl+C"},
                      TShortcutCase{"Paste", TRichEditActions::raPaste, "Ctrl+V"},
                      TShortcutCase{"Undo", TRichEditActions::raUndo, "Ctrl+Z"},
                      TShortcutCase{"Redo", TRichEditActions::raRedo, "Ctrl+Y"},
                      TShortcutCase{"SelectAll", TRichEditActions::raSelectAll, "Ctrl+A"},
                      TShortcutCase{"CharCase", TRichEditActions::raCharCase, "Shift+F3"},
                      TShortcutCase{"Bold", TRichEditActions::raBold, "Ctrl+B"},
                      TShortcutCase{"Italic", TRichEditActions::raItalic, "Ctrl+I"},
                      TShortcutCase{"Underline", TRichEditActions::raUnderline, "Ctrl+U"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NotesPanelTest, ShortcutsActInThePreviewAndNowhereElse)
{
    TypeSelected("abc");
    // The whole HTML is kept, not just the text, so that a stray Ctrl+B changing the weight alone
    // would be noticed.
    const QString before = Preview()->document()->toHtml();
    // The element type is spelled out because the two pointers have different widget classes and
    // no common type could be deduced.
    for (QWidget* elsewhere : std::initializer_list<QWidget*>{Grid(), Window().Cards().beContacts})
    {
        elsewhere->setFocus();
        QTest::keyClick(elsewhere, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(elsewhere, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(Preview()->document()->toHtml(), before) << elsewhere->objectName().toStdString();
    }
    EXPECT_EQ(Window().Cards().beContacts->text(), "");

    // The counterpart: the same two keys must work once the preview has the focus. Without this
    // part, shortcuts that were dead everywhere would pass the loop above.
    Preview()->setFocus();
    Preview()->selectAll();
    QTest::keyClick(Preview(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(FirstCharFormat(*Preview()->document()).fontWeight(), QFont::Bold);
    // One press of Shift+F3 turns the selected "abc" into "Abc".
    QTest::keyClick(Preview(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Preview()->toPlainText(), "Abc");
}

// A toolbar command clicked a number of times on the selected text, and what
// the stored note must then hold.
struct TToolbarCase
{
    const char* Name;
    TRichEditActions::TCommand Command;
    int Clicks;
    // Asked twice, of the live preview and of the document read back from the database, so it may
    // look at nothing but the document it is given.
    std::function<bool(QTextDocument&)> Done;
};

class NotesToolbarTest : public NotesPanelTest, public ::testing::WithParamInterface<TToolbarCase>
{
};

TEST_P(NotesToolbarTest, ChangesThePreviewAndTheStoredNote)
{
    TypeSelected("abc");
    // The text stays selected between clicks, so a repeated command meets the same three letters
    // each time.
    for (int i = 0; i < GetParam().Clicks; ++i)
        Click(GetParam().Command);
    EXPECT_TRUE(GetParam().Done(*Preview()->document()))
        << Preview()->document()->toHtml().toStdString();
    // Formatting alone must put the row into edit state; otherwise leaving it would have nothing
    // to post and the change would be lost.
    EXPECT_EQ(DataModule().tblNotesByContact.State(), dsEdit);

    // Moving to another note posts the one edited.
    SelectNote(FSecond);
    // From here on the check uses a fresh document, so a format that shows in the preview but is
    // not saved fails now.
    QTextDocument stored;
    ASSERT_TRUE(StoredNote(FFirst, stored));
    EXPECT_EQ(stored.toPlainText(), "abc");
    EXPECT_TRUE(GetParam().Done(stored)) << stored.toHtml().toStdString();
}

// A free function, because the case table below needs it outside the fixture.
bool FirstIsBold(QTextDocument& aDocument)
{
    QTextCursor cursor(&aDocument);
    cursor.setPosition(1);
    return cursor.charFormat().fontWeight() == QFont::Bold;
}

// Each case says how often the button is clicked: two clicks on Bold must cancel out, and twelve
// on the indent must leave the left margin at exactly 200.
INSTANTIATE_TEST_SUITE_P(
    Commands, NotesToolbarTest,
    ::testing::Values(
        TToolbarCase{"Bold", TRichEditActions::raBold, 1, FirstIsBold},
        TToolbarCase{"BoldTwiceIsPlain", TRichEditActions::raBold, 2,
                     [](QTextDocument& d) { return !FirstIsBold(d); }},
        TToolbarCase{"Italic", TRichEditActions::raItalic, 1,
                     [](QTextDocument& d)
                     {
                         // Reads the first character, as FirstIsBold does.
                         QTextCursor c(&d);
                         c.setPosition(1);
                         return c.charFormat().fontItalic();
                     }},
        TToolbarCase{"Numbering", TRichEditActions::raNumbering, 1,
                     [](QTextDocument& d)
                     {
                         // A block outside a list has a null textList, so the pointer is tested
                         // before its style is read.
                         return d.begin().textList() && d.begin().textList()->format().style() ==
                                                            QTextListFormat::ListDecimal;
                     }},
        TToolbarCase{"IndentStopsAt200", TRichEditActions::raIndentInc, 12,
                     [](QTextDocument& d) { return d.begin().blockFormat().leftMargin() == 200; }},
        TToolbarCase{"AlignRight", TRichEditActions::raAlignRight, 1,
                     [](QTextDocument& d)
                     { return bool(d.begin().blockFormat().alignment() & Qt::AlignRight); }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(NotesPanelTest, CommandsFollowTheCaretAndTheEditorState)
{
    TypeSelected("abc");
    // There is a selection to cut and typing to undo at this point, so both commands are
    // available.
    EXPECT_TRUE(Action(TRichEditActions::raCut)->isEnabled());
    EXPECT_TRUE(Action(TRichEditActions::raUndo)->isEnabled());
    Click(TRichEditActions::raBold);
    // textCursor() returns a copy; moving it has no effect on the preview until setTextCursor
    // hands it back. Setting the position also drops the selection, so cut and copy must go off,
    // while the bold letter before the caret keeps Bold checked.
    QTextCursor caret = Preview()->textCursor();
    caret.setPosition(1);
    Preview()->setTextCursor(caret);
    EXPECT_TRUE(Action(TRichEditActions::raBold)->isChecked());
    EXPECT_FALSE(Action(TRichEditActions::raCut)->isEnabled());
    EXPECT_FALSE(Action(TRichEditActions::raCopy)->isEnabled());

    // A contact without notes: the preview has no note to change.
    DataModule().tblNotesByContact.Post();
    // The fixture has two notes and each call removes the current one, so two calls leave the
    // contact with none. The edited row was posted first, so the deletions do not start from a row
    // in edit state.
    Window().Details().navNotes->OnDelete();
    Window().Details().navNotes->OnDelete();
    ASSERT_EQ(Model()->rowCount(), 0);
    EXPECT_TRUE(Preview()->isReadOnly());
    // One command of each kind: character format, clipboard, paragraph and picture. All would need
    // a note to change.
    for (auto command : {TRichEditActions::raBold, TRichEditActions::raPaste,
                         TRichEditActions::raIndentInc, TRichEditActions::raInsertPicture})
        EXPECT_FALSE(Action(command)->isEnabled())
            << TRichEditActions::CommandName(command).toStdString();
}

TEST_F(NotesPanelTest, GridShowsNameDateAndTimeWithoutHeaders)
{
    EXPECT_FALSE(Grid()->horizontalHeader()->isVisible());
    // Hidden columns are listed in brackets by field name, visible ones as object name and field,
    // so one line shows the order, the binding and the visibility together.
    QStringList columns;
    for (auto* column : Grid()->findChildren<TGridColumn*>())
        if (!Grid()->isColumnHidden(column->Index()))
            columns << column->objectName() + "=" + column->FieldName();
        else
            columns << "(" + column->FieldName() + ")";
    EXPECT_EQ(columns.join(' '), "tvNotesName=name tvNotesDate=timestamp tvNotesTime=timestamp "
                                 "(note) (tag) (contact_id) (id)");

    // What each cell of a row shows.
    const auto shown = [this](qint64 aId)
    {
        const int row = RowOf(aId);
        QStringList texts;
        for (int column = 0; column < 3; ++column)
        {
            const QModelIndex index = Model()->index(row, column);
            QAbstractItemDelegate* delegate = Grid()->itemDelegateForIndex(index);
            // The timestamp delegate needs the index to know which part to show, so it has its own
            // CellText; the name goes through the usual displayText.
            if (auto* stamp = dynamic_cast<TTimestampPartDelegate*>(delegate))
                texts << stamp->CellText(index);
            else
                texts << qobject_cast<QStyledItemDelegate*>(delegate)->displayText(
                    index.data(Qt::DisplayRole), QLocale());
        }
        return texts.join('|');
    };
    // The 250 milliseconds are not shown, and the three blanks before the name belong to the
    // display, as the name's editor opens without them.
    EXPECT_EQ(shown(FFirst), "   First|2024-03-05|14:30:15");
    // A note without a timestamp shows two empty cells, hence the two bars with nothing after
    // them.
    EXPECT_EQ(shown(FSecond), "   Second||");
}

TEST_F(NotesPanelTest, NameCellShowsThePictureAtItsTopLeftCorner)
{
    const QImage picture = TNoteNameDelegate::Picture();
    ASSERT_FALSE(picture.isNull());
    // The selection is removed and the repaint let through before the grab. The second note is
    // used because the first is the current one.
    Grid()->clearSelection();
    QCoreApplication::processEvents();
    // visualRect is in viewport coordinates, the same as the grabbed picture, so no conversion is
    // needed.
    const QRect cell = Grid()->visualRect(Model()->index(RowOf(FSecond), 0));
    const QImage shot = Grid()->viewport()->grab().toImage();
    // Pixels of the picture that are fully opaque show exactly.
    int compared = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QRgb pixel = picture.pixel(x, y);
            // Pixels that are partly transparent mix with the cell's background and have no fixed
            // colour to compare.
            if (qAlpha(pixel) != 255)
                continue;
            ++compared;
            // The picture sits one pixel in from the cell's corner: its pixel (0, 0) is expected
            // at left + 1, top + 1. QColor built from a pixel ignores the alpha, so just the
            // colours are compared.
            ASSERT_EQ(QColor(shot.pixel(cell.left() + 1 + x, cell.top() + 1 + y)), QColor(pixel))
                << x << "," << y;
        }
    // Guards against an empty success: a picture without any opaque pixel would skip every
    // comparison above.
    EXPECT_GT(compared, 0);
}

// An edit of the Date or Time cell of the note stamped 2024-03-05 14:30:15.250.
struct TStampCase
{
    const char* Name;
    // The grid column to edit: 1 is the Date cell, 2 the Time cell, as listed in the header test
    // above.
    int Column;
    // Works on the open cell editor and must also finish the edit, because the test expects the
    // editor to be closed afterwards.
    std::function<void(QWidget* aEditor)> Edit;
    // The stored value afterwards; null for an emptied field.
    std::function<QDateTime()> Expected;
    // Within two seconds of Expected ("Now" may pass a second boundary while
    // the test runs); else exactly.
    bool Approximate = false;
};

class NotesStampTest : public NotesPanelTest, public ::testing::WithParamInterface<TStampCase>
{
};

// Both cells write the same field, so each edit must fill in the other part from the stored value
// instead of clearing or rounding it.
TEST_P(NotesStampTest, EditsOnlyItsPartOfTheTimestamp)
{
    const QModelIndex index = Model()->index(RowOf(FFirst), GetParam().Column);
    Grid()->setFocus();
    Grid()->setCurrentIndex(index);
    Grid()->edit(index);
    // Searches for the common base class, so that it finds a QDateEdit as well as a QTimeEdit.
    auto* editor = Grid()->viewport()->findChild<QDateTimeEdit*>();
    ASSERT_NE(editor, nullptr);
    GetParam().Edit(editor);
    QCoreApplication::processEvents();
    // indexWidget also returns an open cell editor, so null here means that the editor has gone.
    EXPECT_EQ(Grid()->indexWidget(index), nullptr) << "the editor is closed";

    const QVariant stored = StoredTimestamp(FFirst);
    // Computed after the edit and not when the cases were built, since the Today and Now cases
    // compare with the clock.
    const QDateTime expected = GetParam().Expected();
    // An invalid date stands for "the field is empty", so the stored value must be null and there
    // is nothing left to compare.
    if (!expected.isValid())
    {
        EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        return;
    }
    // Parsed with milliseconds, as the exact cases depend on the fraction of 250.
    const QDateTime value = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(value.isValid()) << stored.toString().toStdString();
    if (GetParam().Approximate)
        EXPECT_LE(std::abs(value.msecsTo(expected)), 2000)
            << value.toString(Qt::ISODateWithMs).toStdString();
    else
        EXPECT_EQ(value, expected) << value.toString(Qt::ISODateWithMs).toStdString();
}

// Types aDate or aTime into the cell's editor and presses Enter.
std::function<void(QWidget*)> TypeDateTime(const QDate& aDate, const QTime& aTime)
{
    // The values are captured by copy because the function runs long after the case table was
    // built.
    return [aDate, aTime](QWidget* aEditor)
    {
        auto* edit = qobject_cast<QDateTimeEdit*>(aEditor);
        // An invalid date or time means "do not touch this part". TypeDateTime(QDate(), QTime())
        // therefore changes nothing and just presses Enter on the unchanged editor.
        if (aDate.isValid())
            edit->setDate(aDate);
        if (aTime.isValid())
            edit->setTime(aTime);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

std::function<void(QWidget*)> CalendarButton(const char* aName)
{
    return [aName](QWidget* aEditor)
    {
        // The calendar belongs to the Date cell, so using this on the Time cell fails at the next
        // check.
        auto* edit = qobject_cast<QDateEdit*>(aEditor);
        ASSERT_NE(edit, nullptr);
        // Under the calendar, in its pop-up.
        auto* button = edit->findChild<QToolButton*>(aName);
        ASSERT_NE(button, nullptr) << aName;
        // click() triggers the button directly, so the calendar does not have to be open on the
        // screen as it would for a mouse click.
        button->click();
    };
}

// Must stay equal to the timestamp that SetUp inserts for "First"; the expected values below are
// built from it.
const QDateTime Stamp(QDate(2024, 3, 5), QTime(14, 30, 15, 250));

// A new date gives 2025-01-02 14:30:15.250, with the old fraction. A new time of 9:05:07 gives
// 2024-03-05 09:05:07.000, so there the fraction goes. Enter on an unchanged editor must leave
// 14:30:15.250 as it was, although the cell shows whole seconds.
INSTANTIATE_TEST_SUITE_P(
    Parts, NotesStampTest,
    ::testing::Values(TStampCase{"DateKeepsTheTime", 1, TypeDateTime(QDate(2025, 1, 2), QTime()),
                                 [] { return QDateTime(QDate(2025, 1, 2), Stamp.time()); }},
                      TStampCase{"TimeKeepsTheDate", 2, TypeDateTime(QDate(), QTime(9, 5, 7)),
                                 [] { return QDateTime(Stamp.date(), QTime(9, 5, 7)); }},
                      TStampCase{"UnchangedDateStoresNothing", 1, TypeDateTime(QDate(), QTime()),
                                 [] { return Stamp; }},
                      TStampCase{"UnchangedTimeKeepsTheFraction", 2, TypeDateTime(QDate(), QTime()),
                                 [] { return Stamp; }},
                      TStampCase{"TodayKeepsTheTime", 1, CalendarButton("btnToday"),
                                 [] { return QDateTime(QDate::currentDate(), Stamp.time()); }},
                      TStampCase{"NowSetsBoth", 1, CalendarButton("btnNow"),
                                 [] { return QDateTime::currentDateTime(); }, true},
                      TStampCase{"ClearEmptiesTheField", 1, CalendarButton("btnClear"),
                                 [] { return QDateTime(); }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });
} // namespace

namespace
{
TEST_F(NotesPanelTest, NameIsEditedWithoutTheBlanksBeforeIt)
{
    const QModelIndex index = Model()->index(RowOf(FFirst), 0);
    Grid()->setFocus();
    Grid()->setCurrentIndex(index);
    Grid()->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(Grid()->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    // The cell displays "   First"; if the blanks came into the editor, they would be saved with
    // the name.
    EXPECT_EQ(editor->text(), "First");
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // No other note is selected before this read, so finishing the cell's edit has to store the
    // name by itself.
    EXPECT_EQ(FileValue(QStringLiteral("SELECT name FROM contact_notes WHERE id = %1").arg(FFirst))
                  .toString(),
              "Renamed");
}

TEST_F(NotesPanelTest, PictureOffersBitmapsFirstAndIsStoredWithTheNote)
{
    // A small, uneven size makes the picture easy to recognise when it is read back at the end.
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    const QString file = FProgramDir.path() + "/dot.bmp";
    ASSERT_TRUE(picture.save(file));
    TypeSelected("x");
    // TypeSelected leaves the "x" selected, and an insertion would replace it. Moving to the end
    // drops the selection and puts the picture after the letter.
    QTextCursor end = Preview()->textCursor();
    end.movePosition(QTextCursor::End);
    Preview()->setTextCursor(end);
    // The answer has to be set before the click, because the dialog opens during it and is handled
    // from inside.
    FSpy.AnswerWith(
        [file](QWidget* aDialog)
        {
            auto* dialog = qobject_cast<QFileDialog*>(aDialog);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->defaultSuffix(), "bmp");
            EXPECT_EQ(dialog->selectedNameFilter(), "Bitmaps (*.bmp)");
            // The filter and suffix are checked before the file is chosen, so they are the
            // dialog's own starting values.
            dialog->selectFile(file);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
    Click(TRichEditActions::raInsertPicture);
    // Shows that the dialog really appeared once; if it had not, the checks inside the answer
    // would have been skipped unnoticed.
    ASSERT_EQ(FSpy.Count(), 1);

    SelectNote(FSecond);
    QTextDocument stored;
    ASSERT_TRUE(StoredNote(FFirst, stored));
    QTextCursor cursor(&stored);
    // The text is "x" followed by the picture's own character, so position 2 reads the format of
    // the picture.
    cursor.setPosition(2);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    // The name is taken from the stored format and not assumed, as it is the key under which the
    // reloaded document holds the picture.
    const QVariant image = stored.resource(QTextDocument::ImageResource,
                                           QUrl(cursor.charFormat().toImageFormat().name()));
    EXPECT_EQ(image.value<QImage>().size(), QSize(5, 3));
}
} // namespace

// Exit while the typed note is still in its row: it is stored, not dropped
// with the closing tables.
TEST_F(NotesPanelTest, ANoteTypedJustBeforeExitIsStored)
{
    TypeSelected("typed last");
    // Makes sure that the text is still unposted at this point; otherwise the exit would have
    // nothing left to save and the test would prove nothing.
    ASSERT_EQ(DataModule().tblNotesByContact.State(), dsEdit);
    // Ends the program inside the test. Its windows and tables are gone after this, so the result
    // is read through StoredNote, which does not use them.
    FStartup.reset();
    QTextDocument stored;
    ASSERT_TRUE(StoredNote(FFirst, stored));
    EXPECT_EQ(stored.toPlainText(), "typed last");
}

// The program killed two seconds after a note was typed into the preview, as
// by a crash or a power cut: what was typed is in the database.
TEST_F(TProgramTest, ANoteTypedTwoSecondsBeforeTheProgramIsKilledIsStored)
{
    // Uses the base fixture, so no program runs in this process; the rows are written directly for
    // the peer to find.
    const qint64 person = FileExec("INSERT INTO contacts (name) VALUES ('Anna')");
    const qint64 note = FileExec("INSERT INTO contact_notes (name, contact_id) VALUES ('Only', :p)",
                                 {{"p", person}});
    QProcess peer;
    // The peer is a real second process, because killing the program must not take the test down
    // with it.
    peer.start(NOTE_TYPING_PEER, {ProgramDir(), "typed before the crash"});
    QElapsedTimer started;
    started.start();
    // Waits for a complete line, but stops as well when the peer has ended or after 60 seconds, so
    // a peer that fails to start cannot hang the test.
    while (!peer.canReadLine() && peer.state() != QProcess::NotRunning && started.elapsed() < 60000)
        peer.waitForReadyRead(100);
    // If the peer ended or timed out, the line is empty and the failure shows its error output
    // instead.
    ASSERT_EQ(QString::fromUtf8(peer.readLine()).trimmed(), "typed")
        << peer.readAllStandardError().toStdString();
    // The time the program is given to store the text by itself; the peer neither leaves the note
    // nor exits during it.
    QThread::msleep(2000);
    ::kill(peer.processId(), SIGKILL);
    // SIGKILL cannot be caught, so none of the program's closing code runs and the save on exit
    // cannot help. The file is read once the process has really ended.
    ASSERT_TRUE(peer.waitForFinished(10000));

    const QVariant stored =
        FileValue(QStringLiteral("SELECT note FROM contact_notes WHERE id = %1").arg(note));
    ASSERT_FALSE(stored.isNull());
    QTextDocument document;
    ASSERT_TRUE(LoadNoteDocument(document, stored.toByteArray()));
    // The peer reports "typed" after the last key, so the whole text is expected, not a part of
    // it.
    EXPECT_EQ(document.toPlainText(), "typed before the crash");
}
