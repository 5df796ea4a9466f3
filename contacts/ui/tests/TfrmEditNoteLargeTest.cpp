#include "TNoteEditorFixture.h"
#include "uDocumentLimits.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTimer>
#include <functional>

namespace
{
// A note of many short lines, as stored by the editor; about 13 stored bytes
// per character of text.
QByteArray ManyLines(int aTextBytes)
{
    QString text;
    for (int i = 0; text.size() < aTextBytes; ++i)
        text += QStringLiteral("line %1 of the note\n").arg(i);
    QTextDocument document;
    document.setPlainText(text);
    return SaveNoteDocument(document);
}

// The longest time the event loop went without serving a timer, from now
// until aDone returns true.
qint64 LongestStallUntil(const std::function<void()>& aStart, const std::function<bool()>& aDone)
{
    qint64 longest = 0;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout,
                     [&]
                     {
                         longest = std::max(longest, gap.elapsed());
                         gap.restart();
                     });
    tick.start();
    gap.start();
    aStart();
    QElapsedTimer total;
    total.start();
    while (!aDone() && total.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return std::max(longest, gap.elapsed());
}

class LargeNoteTest : public NoteEditorTest
{
protected:
    void Store(qint64 aId, const QByteArray& aNote)
    {
        Exec("UPDATE contact_notes SET note = :n WHERE id = :id", {{"n", aNote}, {"id", aId}});
        Notes().Refresh();
    }
    void WaitUntilShown()
    {
        QElapsedTimer total;
        total.start();
        while (Editor()->Loading() && total.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Editor()->Loading());
    }
    QString Pasted(int aLines)
    {
        QString text;
        for (int i = 0; i < aLines; ++i)
            text += QStringLiteral("pasted line %1\n").arg(i);
        return text;
    }
};

TEST_F(LargeNoteTest, ALargeNoteOpensWithoutHoldingUpTheWindow)
{
    // Shown on the window's own thread, a note like this took a second here
    // and many seconds on a slower machine.
    const QByteArray stored = ManyLines(500 * 1024);
    ASSERT_LT(stored.size(), TDBRichViewEdit::MaxNoteBytes);
    Store(FSecond, stored);
    FForm->resize(600, 400);
    const qint64 stall = LongestStallUntil([&] { ASSERT_TRUE(Notes().Locate("id", FSecond)); },
                                           [&] { return !Editor()->Loading(); });
    EXPECT_LT(stall, 500);
    EXPECT_FALSE(Editor()->Loading());
    QTextDocument expected;
    ASSERT_TRUE(LoadNoteDocument(expected, stored));
    EXPECT_EQ(Document()->toPlainText(), expected.toPlainText());
    EXPECT_FALSE(Editor()->isReadOnly());

    // Edits of the large note reach the row as any other.
    Editor()->moveCursor(QTextCursor::Start);
    Type("Top ");
    EXPECT_EQ(Notes().State(), dsEdit);
    Notes().Post();
    EXPECT_TRUE(StoredText(FSecond).startsWith("Top line 0 of the note"));
}

// Typing in a large note is written when it pauses, not at every key
// (storing the note again took 65-150 ms a key near the limit); whatever
// happens to the row first finds it there.
TEST_F(LargeNoteTest, TypingInALargeNoteReachesTheRowWhenItPausesOrTheRowMovesOn)
{
    const QByteArray stored = ManyLines(300 * 1024);
    Store(FSecond, stored);
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    WaitUntilShown();
    auto rowText = [&]
    {
        QTextDocument document;
        EXPECT_TRUE(LoadNoteDocument(document, Notes().FieldByName("note").AsBytes()));
        return document.toPlainText();
    };

    Editor()->moveCursor(QTextCursor::Start);
    Type("Paused ");
    EXPECT_EQ(Notes().State(), dsEdit);
    EXPECT_TRUE(Notes().Modified());
    EXPECT_EQ(Notes().FieldByName("note").AsBytes(), stored);
    QTest::qWait(600);
    EXPECT_TRUE(rowText().startsWith("Paused line 0 of the note"));

    // Posting at once, moving on at once.
    Type("posted ");
    Notes().Post();
    EXPECT_TRUE(StoredText(FSecond).startsWith("Paused posted line 0"));
    Type("left ");
    ASSERT_TRUE(Notes().Locate("id", FFirst));
    EXPECT_TRUE(StoredText(FSecond).startsWith("Paused posted left line 0"));

    // A cancel drops what was typed, in the editor too.
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    WaitUntilShown();
    Editor()->moveCursor(QTextCursor::Start);
    Type("dropped ");
    Notes().Cancel();
    WaitUntilShown();
    QTest::qWait(600);
    EXPECT_EQ(Notes().State(), dsBrowse);
    EXPECT_TRUE(Document()->toPlainText().startsWith("Paused posted left line 0"));
    EXPECT_TRUE(StoredText(FSecond).startsWith("Paused posted left line 0"));

    // Closing the editor hands over what it held.
    Editor()->moveCursor(QTextCursor::Start);
    Type("closed ");
    FForm.reset();
    Notes().Post();
    EXPECT_TRUE(StoredText(FSecond).startsWith("closed Paused"));
}

// What is typed goes into the database once the typing pauses, so that a
// crash loses little of it, and typing that goes on without such a pause is
// posted a few pauses after its first key. A large note may wait a little
// longer, its post taking longer.
struct TPostCase
{
    const char* Name;
    int TextBytes; // of the stored note; 0: an empty note
};

class PostTypingTest : public LargeNoteTest, public ::testing::WithParamInterface<TPostCase>
{
protected:
    // Serves the events until aDone returns true or aMs have passed.
    static bool WaitUntil(const std::function<bool()>& aDone, int aMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!aDone() && waited.elapsed() < aMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return aDone();
    }
};

TEST_P(PostTypingTest, TypingIsPostedWhenItPausesAndAtTheLatestAFewPausesAfterItsFirstKey)
{
    qint64 id = FFirst;
    if (GetParam().TextBytes > 0)
    {
        id = FSecond;
        Store(id, ManyLines(GetParam().TextBytes));
        ASSERT_TRUE(Notes().Locate("id", id));
        WaitUntilShown();
    }
    const int pause = TDBRichViewEdit::PostPauseFor(Notes().FieldByName("note").AsBytes().size());
    EXPECT_LE(pause, 3 * TDBRichViewEdit::PostPauseMs);
    Editor()->moveCursor(QTextCursor::Start);
    Type("Paused ");
    EXPECT_EQ(Notes().State(), dsEdit);
    EXPECT_TRUE(Notes().Modified());
    EXPECT_FALSE(StoredText(id).startsWith("Paused"));
    EXPECT_TRUE(WaitUntil([&] { return Notes().State() == dsBrowse; }, 10 * pause));
    EXPECT_TRUE(StoredText(id).startsWith("Paused "));

    // A key every fifth of a pause: the typing never pauses long enough.
    bool posted = false;
    QElapsedTimer typing;
    typing.start();
    while (!posted && typing.elapsed() < 10 * pause)
    {
        Type("x");
        QTest::qWait(pause / 5);
        posted = Notes().State() == dsBrowse;
    }
    EXPECT_TRUE(posted);
    EXPECT_TRUE(StoredText(id).startsWith("Paused x"));

    // What was typed after the last post still goes with a cancel.
    Type("dropped");
    Notes().Cancel();
    WaitUntilShown();
    EXPECT_FALSE(Document()->toPlainText().contains("dropped"));
    QTest::qWait(pause + 200);
    EXPECT_FALSE(StoredText(id).contains("dropped"));
}

INSTANTIATE_TEST_SUITE_P(Notes, PostTypingTest,
                         ::testing::Values(TPostCase{"Small", 0}, TPostCase{"Large", 300 * 1024}),
                         [](const ::testing::TestParamInfo<TPostCase>& aInfo)
                         { return std::string(aInfo.param.Name); });

TEST_F(LargeNoteTest, MovingOnWhileANoteIsReadShowsTheRowReachedLast)
{
    Store(FSecond, ManyLines(400 * 1024));
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    EXPECT_TRUE(Editor()->Loading());
    EXPECT_TRUE(Editor()->isReadOnly());
    Type("lost");
    ASSERT_TRUE(Notes().Locate("id", FFirst));
    Type("First");
    WaitUntilShown();
    EXPECT_EQ(Document()->toPlainText(), "First");
    EXPECT_EQ(Notes().State(), dsEdit);
}

TEST_F(LargeNoteTest, APasteThatMakesTheNoteTooLargeIsRefusedWithAMessage)
{
    Type("Kept");
    Notes().Post();
    auto* mime = new QMimeData;
    mime->setText(Pasted(60000));
    QGuiApplication::clipboard()->setMimeData(mime);
    Run("rvActionPaste");
    QCoreApplication::processEvents();
    ASSERT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(FSpy.Last().Headline, "Note Too Large");
    EXPECT_TRUE(FSpy.Last().Text.startsWith("A note can hold at most 8.0 MB; this change would "
                                            "make it "))
        << FSpy.Last().Text.toStdString();
    EXPECT_EQ(Document()->toPlainText(), "Kept");
    EXPECT_EQ(Notes().State(), dsBrowse);
    EXPECT_EQ(StoredText(FFirst), "Kept");

    // A smaller paste goes in.
    mime = new QMimeData;
    mime->setText(Pasted(100));
    QGuiApplication::clipboard()->setMimeData(mime);
    Run("rvActionPaste");
    QCoreApplication::processEvents();
    EXPECT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(Notes().State(), dsEdit);
}

TEST_F(LargeNoteTest, ANoteStoredLargerThanTheLimitMayShrinkButNotGrow)
{
    const QByteArray stored = ManyLines(700 * 1024);
    ASSERT_GT(stored.size(), TDBRichViewEdit::MaxNoteBytes);
    Store(FSecond, stored);
    ASSERT_TRUE(Notes().Locate("id", FSecond));
    WaitUntilShown();
    EXPECT_FALSE(Editor()->isReadOnly());
    Editor()->moveCursor(QTextCursor::End);
    auto* mime = new QMimeData;
    mime->setText(Pasted(2000));
    QGuiApplication::clipboard()->setMimeData(mime);
    Run("rvActionPaste");
    QCoreApplication::processEvents();
    EXPECT_EQ(FSpy.Count(), 1);
    EXPECT_EQ(Notes().State(), dsBrowse);

    QTextCursor cursor(Document());
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 10);
    Editor()->setTextCursor(cursor);
    QTest::keyClick(Editor(), Qt::Key_Delete);
    EXPECT_EQ(Notes().State(), dsEdit);
    Notes().Post();
    EXPECT_TRUE(StoredText(FSecond).startsWith("line 10 of the note"));
    EXPECT_EQ(FSpy.Count(), 1);
}
} // namespace
