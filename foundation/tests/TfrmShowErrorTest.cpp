/*
 * Checks the error dialog, both through ShowErrorDialog(), where a spy records the texts and
 * answers, and as a form built directly, where its child widgets are looked up by object name.
 * Renaming those children breaks the lookups.
 */
#include "TModalDialogSpy.h"
#include "TfrmShowError.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(ShowErrorDialogTest, ShowsTheThreeTexts)
{
    TModalDialogSpy spy;
    // The CRLF pairs come back as single line feeds, and the line end after the last line is
    // dropped.
    ShowErrorDialog("Database Error", "Cannot post", "line one\r\nline two\r\n");
    ASSERT_EQ(spy.Count(), 1);
    EXPECT_EQ(spy.Last().ClassName, "TfrmShowError");
    EXPECT_EQ(spy.Last().Title, "Database Error");
    EXPECT_EQ(spy.Last().Headline, "Cannot post");
    EXPECT_EQ(spy.Last().Text, "line one\nline two");
}

TEST(ShowErrorDialogTest, EmptyTextsStayEmpty)
{
    TModalDialogSpy spy;
    ShowErrorDialog("Error", "", "");
    ASSERT_EQ(spy.Count(), 1);
    // An empty headline is shown as empty; no default text takes its place.
    EXPECT_EQ(spy.Last().Headline, "");
    EXPECT_EQ(spy.Last().Text, "");
}

TEST(ShowErrorDialogTest, TheCloseButtonEndsTheDialog)
{
    TModalDialogSpy spy;
    // The dialog is modal, so the call below returns only if the button really closes it.
    spy.AnswerWithButton("Close");
    ShowErrorDialog("Error", "Headline", "Text");
    EXPECT_EQ(spy.Count(), 1);
}

TEST(TfrmShowErrorTest, ComponentsAndDefaults)
{
    TfrmShowError form;
    EXPECT_EQ(form.FormTitle(), "Error!");
    EXPECT_EQ(form.ErrorTitle(), "");
    EXPECT_EQ(form.size(), QSize(415, 172));
    auto* button = form.findChild<QPushButton*>("cxButton1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Close");
    EXPECT_NE(form.findChild<QLabel*>("cxImage1"), nullptr);
    EXPECT_NE(form.findChild<QLabel*>("labTitle"), nullptr);
    // Never given a title: the caption is the default one.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Error!");
    form.close();
}

TEST(TfrmShowErrorTest, LongTextScrollsAndCannotBeEdited)
{
    TfrmShowError form;
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QString("%1: item\r\n").arg(i);
    form.SetErrorMessage(text);
    form.show();
    // The scroll bar's visibility is checked below, and it depends on the window being laid out
    // and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* memo = form.findChild<QPlainTextEdit*>("memMessage");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    // Thirty lines that each end in a break give 30 blocks, not 31: the last break must not add an
    // empty line.
    EXPECT_EQ(memo->document()->blockCount(), 30);
    // With the focus in the memo, the typed keys are refused because it is read-only, not because
    // they went elsewhere.
    memo->setFocus();
    QTest::keyClicks(memo, "typed");
    EXPECT_FALSE(memo->toPlainText().contains("typed"));
    form.close();
}
