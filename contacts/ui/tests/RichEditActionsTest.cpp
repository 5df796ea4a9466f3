/*
 * Drives the formatting actions of a rich-text editor through their QAction objects and checks the
 * text, character formats, selection and enabled states that result. The fixture builds an editor
 * inside a plain scope widget and creates the actions on top of it. Tests set the text first, then
 * the selection, then trigger an action, since the result depends on what is selected at that
 * moment. The case-changing command has a table of inputs; the other tests cover undo, read-only
 * mode and the indent limits.
 */
#include "TDBRichViewEdit.h"
#include "TRichEditActions.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{
// An editor without a dataset, with every command.
class RichEditActionsTest : public ::testing::Test
{
protected:
    // Adding the editor to the layout makes FScope its parent, so FScope deletes it and the
    // fixture needs no destructor for it. The editor has to exist before the actions, which take
    // it in their constructor.
    RichEditActionsTest()
    {
        auto* layout = new QVBoxLayout(&FScope);
        FEditor = new TDBRichViewEdit;
        layout->addWidget(FEditor);
        FEditor->setReadOnly(false);
        QList<TRichEditActions::TCommand> all;
        // The list is built from the enum values 0 to raCharCase, so a command numbered after
        // raCharCase would get no action here.
        for (int command = 0; command <= TRichEditActions::raCharCase; ++command)
            all << TRichEditActions::TCommand(command);
        FActions = new TRichEditActions(FEditor, all, &FScope, Qt::WidgetWithChildrenShortcut);
    }

    QAction* Action(TRichEditActions::TCommand aCommand) { return FActions->Action(aCommand); }
    // Sets the text with the part from aStart to aEnd bold.
    void SetText(const QString& aText, int aBoldStart = -1, int aBoldEnd = -1)
    {
        FEditor->setPlainText(aText);
        if (aBoldStart < 0)
            return;
        // The format goes in through a separate cursor, so the editor's own selection is not
        // touched. Merging changes the weight and leaves the other character properties as they
        // are.
        QTextCursor cursor(FEditor->document());
        cursor.setPosition(aBoldStart);
        cursor.setPosition(aBoldEnd, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
    }
    void Select(int aStart, int aEnd)
    {
        QTextCursor cursor(FEditor->document());
        cursor.setPosition(aStart);
        cursor.setPosition(aEnd, QTextCursor::KeepAnchor);
        FEditor->setTextCursor(cursor);
    }
    // A cursor reports the format of the character before its position, except at the start of a
    // block. With the range 4 to 7 bold, positions 5, 6 and 7 therefore answer true, while 4 still
    // answers false.
    bool BoldAt(int aPosition)
    {
        QTextCursor cursor(FEditor->document());
        cursor.setPosition(aPosition);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }

    QWidget FScope;
    TDBRichViewEdit* FEditor;
    TRichEditActions* FActions;
};

struct TCaseCase
{
    const char* Name;
    QString Text;
    int Start; // selection; -1: the caret at End only
    int End;
    QString Expected;
};

class CharCaseTest : public RichEditActionsTest, public ::testing::WithParamInterface<TCaseCase>
{
};

// One trigger is one step of the cycle, and the step depends on the text found: mixed case goes to
// upper, upper to lower, lower to title.
TEST_P(CharCaseTest, CyclesUpperLowerTitle)
{
    SetText(GetParam().Text);
    // Without a selection the command works on the word around the caret: position 5 in "abc def
    // ghi" lies inside "def", which becomes "Def".
    if (GetParam().Start < 0)
    {
        QTextCursor caret(FEditor->document());
        caret.setPosition(GetParam().End);
        FEditor->setTextCursor(caret);
    }
    else
        Select(GetParam().Start, GetParam().End);
    Action(TRichEditActions::raCharCase)->trigger();
    EXPECT_EQ(FEditor->toPlainText(), GetParam().Expected);
}

// The last argument turns Name into the test's suffix, so names must be unique and hold only
// characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Texts, CharCaseTest,
    ::testing::Values(TCaseCase{"MixedBecomesUpper", "hello World", 0, 11, "HELLO WORLD"},
                      TCaseCase{"UpperBecomesLower", "HELLO WORLD", 0, 11, "hello world"},
                      TCaseCase{"LowerBecomesTitle", "hello wide world", 0, 16, "Hello Wide World"},
                      TCaseCase{"OnlyTheSelection", "abc dEf", 4, 7, "abc DEF"},
                      TCaseCase{"WordAtTheCaret", "abc def ghi", -1, 5, "abc Def ghi"},
                      TCaseCase{"NonAsciiLetters", "ÉMILE ÖBERG", 0, 11, "émile öberg"},
                      TCaseCase{"ApostropheInsideAWord", "don't stop", 0, 10, "Don't Stop"},
                      // No single upper-case letter: the text keeps its length.
                      TCaseCase{"SharpSKeepsItsLength", "straße", 0, 6, "Straße"},
                      TCaseCase{"NoLettersStay", "12 - 34", 0, 7, "12 - 34"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(RichEditActionsTest, CharCaseKeepsEachPiecesFormatAndTheSelection)
{
    // Only "two" is bold, so the selection of all 13 characters spans three pieces with different
    // formats. Replacing it as one string would spread a single format over everything.
    SetText("one two three", 4, 7);
    Select(0, 13);
    Action(TRichEditActions::raCharCase)->trigger();
    EXPECT_EQ(FEditor->toPlainText(), "One Two Three");
    EXPECT_FALSE(BoldAt(2));
    EXPECT_TRUE(BoldAt(5));
    EXPECT_TRUE(BoldAt(7));
    EXPECT_FALSE(BoldAt(9));
    EXPECT_EQ(FEditor->textCursor().selectionStart(), 0);
    EXPECT_EQ(FEditor->textCursor().selectionEnd(), 13);
    // One step to take back.
    Action(TRichEditActions::raUndo)->trigger();
    EXPECT_EQ(FEditor->toPlainText(), "one two three");
}

TEST_F(RichEditActionsTest, ReadOnlyEditorOffersOnlyWhatLeavesTheTextAlone)
{
    SetText("abc");
    // Cut and Copy depend on a selection, so one must be present for the loop below to find Copy
    // enabled.
    Select(0, 3);
    EXPECT_TRUE(Action(TRichEditActions::raCut)->isEnabled());
    EXPECT_TRUE(Action(TRichEditActions::raBold)->isEnabled());

    FEditor->setReadOnly(true);
    for (QAction* action : FActions->Actions())
    {
        const bool expected = action == Action(TRichEditActions::raCopy) ||
                              action == Action(TRichEditActions::raSelectAll) ||
                              action == Action(TRichEditActions::raShowSpecialCharacters);
        EXPECT_EQ(action->isEnabled(), expected) << action->objectName().toStdString();
    }
    // Triggering a disabled QAction does nothing. "abc" is still selected, so a command that ran
    // anyway would show up as bold text.
    Action(TRichEditActions::raBold)->trigger();
    EXPECT_FALSE(BoldAt(1));

    FEditor->setReadOnly(false);
    EXPECT_TRUE(Action(TRichEditActions::raBold)->isEnabled());
    // Equal start and end give an empty selection, which leaves nothing to copy even though the
    // editor is writable again.
    Select(1, 1);
    EXPECT_FALSE(Action(TRichEditActions::raCopy)->isEnabled());
}

TEST_F(RichEditActionsTest, IndentStaysBetweenZeroAndTheMaximum)
{
    // Twenty steps must be enough to reach IndentMax, as the margin is compared for equality; a
    // larger maximum or a smaller step may need more. The same number of steps back must stop at 0
    // and not go negative.
    SetText("abc");
    for (int i = 0; i < 20; ++i)
        Action(TRichEditActions::raIndentInc)->trigger();
    EXPECT_EQ(FEditor->document()->begin().blockFormat().leftMargin(), TRichEditActions::IndentMax);
    for (int i = 0; i < 20; ++i)
        Action(TRichEditActions::raIndentDec)->trigger();
    EXPECT_EQ(FEditor->document()->begin().blockFormat().leftMargin(), 0);
}
} // namespace
