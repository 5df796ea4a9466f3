#include "uNoteDocument.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Each paragraph of aDocument: its text, "li:" before a list item, "hr" for a
// line, and "@large" for an empty line in a large font (its height).
QStringList Paragraphs(const QTextDocument& aDocument)
{
    QStringList paragraphs;
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
    {
        QString text = block.text();
        if (block.textList())
            text.prepend("li:");
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            text.prepend("hr");
        if (block.length() == 1 && block.charFormat().fontPointSize() > 15)
            text += "@large";
        paragraphs << text;
    }
    return paragraphs;
}

// The document after aRounds saves and loads as a note is stored and shown.
void Rounds(const QTextDocument& aSource, QTextDocument& aTarget, int aRounds)
{
    QByteArray bytes = SaveNoteDocument(aSource);
    for (int round = 1; round <= aRounds; ++round)
    {
        ASSERT_TRUE(LoadNoteDocument(aTarget, bytes));
        bytes = SaveNoteDocument(aTarget);
    }
}

void Line(QTextCursor& aCursor)
{
    QTextBlockFormat line;
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    aCursor.setBlockFormat(line);
    aCursor.insertBlock(QTextBlockFormat());
}

struct TOpening
{
    const char* Name;
    // Fills a cell or frame from its first position.
    std::function<void(QTextCursor&)> Fill;
};

const TOpening Openings[] = {
    {"EmptyLineAboveText", [](QTextCursor& c) { c.insertText("\nA"); }},
    {"TwoEmptyLinesAboveText", [](QTextCursor& c) { c.insertText("\n\nA"); }},
    {"OnlyAnEmptyLine", [](QTextCursor&) {}},
    {"OnlyEmptyLines", [](QTextCursor& c) { c.insertText("\n\n"); }},
    {"EmptyLineAboveAList",
     [](QTextCursor& c)
     {
         c.insertBlock();
         c.createList(QTextListFormat::ListDisc);
         c.insertText("A");
     }},
    {"EmptyLineAboveAnEmptyListItem",
     [](QTextCursor& c)
     {
         c.insertBlock();
         c.createList(QTextListFormat::ListDisc);
     }},
    {"EmptyListItemAboveText",
     [](QTextCursor& c)
     {
         c.createList(QTextListFormat::ListDisc);
         c.insertBlock(QTextBlockFormat());
         c.insertText("A");
     }},
    {"EmptyLineAboveALine",
     [](QTextCursor& c)
     {
         c.insertBlock();
         Line(c);
         c.insertText("B");
     }},
    {"LineAboveText",
     [](QTextCursor& c)
     {
         Line(c);
         c.insertText("B");
     }},
    {"EmptyLineAboveATable",
     [](QTextCursor& c) { c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText("X"); }},
    {"NestedCellWithEmptyLineAboveText",
     [](QTextCursor& c)
     {
         c.insertText("outer");
         c.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText("\nX");
     }},
    {"LargeEmptyLineAboveText",
     [](QTextCursor& c)
     {
         QTextCharFormat large;
         large.setFontPointSize(20);
         c.setBlockCharFormat(large);
         c.insertBlock(QTextBlockFormat(), QTextCharFormat());
         c.insertText("A");
     }},
};

class NoteDocumentCells : public testing::TestWithParam<TOpening>
{
};

// A cell beside one with text, and a frame in the cell below, each filled
// alike.
void FillNote(QTextDocument& aDocument, const TOpening& aOpening)
{
    QTextCursor cursor(&aDocument);
    cursor.insertText("Before");
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("Left");
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    aOpening.Fill(cell);
    QTextCursor below = table->cellAt(1, 0).firstCursorPosition();
    below.insertText("Framed");
    QTextCursor frame = below.insertFrame(QTextFrameFormat())->firstCursorPosition();
    aOpening.Fill(frame);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("After");
}

TEST_P(NoteDocumentCells, KeepTheirOpeningLinesOverSavesWithoutGrowing)
{
    QTextDocument note;
    FillNote(note, GetParam());

    QTextDocument once;
    Rounds(note, once, 1);
    EXPECT_EQ(Paragraphs(once), Paragraphs(note));
    QTextDocument thrice;
    Rounds(note, thrice, 3);
    EXPECT_EQ(Paragraphs(thrice), Paragraphs(note));
    EXPECT_EQ(SaveNoteDocument(thrice), SaveNoteDocument(once));
}

INSTANTIATE_TEST_SUITE_P(Openings, NoteDocumentCells, testing::ValuesIn(Openings),
                         [](const testing::TestParamInfo<TOpening>& aInfo)
                         { return std::string(aInfo.param.Name); });

TEST(NoteDocumentCellsStore, SavingLeavesTheEditedDocumentAsItIs)
{
    QTextDocument note;
    FillNote(note, Openings[0]);
    note.setModified(false);
    note.clearUndoRedoStacks();
    const QString before = note.toHtml();
    const int blocks = note.blockCount();

    const QByteArray bytes = SaveNoteDocument(note);

    EXPECT_FALSE(note.isModified());
    EXPECT_FALSE(note.isUndoAvailable());
    EXPECT_EQ(note.blockCount(), blocks);
    EXPECT_EQ(note.toHtml(), before);
    // Each kept line costs what any empty line costs: one paragraph, here
    // with a mark in its style.
    QByteArray plain("QORNOTE\x1A", 8);
    QDataStream out(&plain, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(1) << before << quint32(0);
    EXPECT_LT(bytes.size() - plain.size(), 2 * 400);
}

// The HTML stored for a note, as an older reader takes it.
QString StoredHtml(const QByteArray& aBytes)
{
    QDataStream in(aBytes.mid(8));
    in.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    QString html;
    in >> version >> html;
    return html;
}

TEST(NoteDocumentCellsStore, OlderReadersLoseNoLine)
{
    QTextDocument note;
    FillNote(note, Openings[0]);
    QTextDocument older;
    older.setHtml(StoredHtml(SaveNoteDocument(note)));
    // They show the kept line and its twin: one line too many, none lost.
    EXPECT_EQ(Paragraphs(older),
              (QStringList{"Before", "Left", "", "", "A", "Framed", "", "", "A", "", "", "After"}));
}

TEST(NoteDocumentCellsStore, NotesStoredBeforeReadAsTheyWere)
{
    // Written by Qt's writer alone: two empty lines above text came back whole.
    QTextDocument note;
    FillNote(note, Openings[1]);
    QByteArray bytes("QORNOTE\x1A", 8);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(1) << note.toHtml() << quint32(0);

    QTextDocument loaded;
    ASSERT_TRUE(LoadNoteDocument(loaded, bytes));
    EXPECT_EQ(Paragraphs(loaded), Paragraphs(note));
}
} // namespace
