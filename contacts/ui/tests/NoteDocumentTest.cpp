#include "uNoteDocument.h"
#include "uTextDocuments.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
QTextCharFormat FormatAt(const QTextDocument& aDocument, int aPosition)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&aDocument));
    cursor.setPosition(aPosition);
    return cursor.charFormat();
}

TEST(NoteDocument, KeepsTextFormatsLinksAndPictures)
{
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    cursor.insertText("Bold", bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://example.com/a%20b");
    cursor.insertText(" link", link);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    source.addResource(QTextDocument::ImageResource, QUrl("pic1"), picture);
    QTextImageFormat image;
    image.setName("pic1");
    cursor.insertImage(image);

    QTextDocument copy;
    ASSERT_TRUE(LoadNoteDocument(copy, SaveNoteDocument(source)));
    EXPECT_EQ(copy.toPlainText().left(9), "Bold link");
    EXPECT_EQ(FormatAt(copy, 2).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(copy, 2).fontPointSize(), 14);
    EXPECT_EQ(FormatAt(copy, 7).anchorHref(), "http://example.com/a%20b");
    const QImage back = DocumentImage(copy, "pic1");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(7, 5));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(10, 200, 30));
}

struct TForeignCase
{
    const char* Name;
    QByteArray Bytes;
    QString Text;
    bool Bold;
};

class NoteDocumentForeign : public ::testing::TestWithParam<TForeignCase>
{
};

TEST_P(NoteDocumentForeign, ReadsWhatTheFieldHolds)
{
    QTextDocument document;
    document.setPlainText("left over");
    ASSERT_TRUE(LoadNoteDocument(document, GetParam().Bytes));
    EXPECT_EQ(document.toPlainText(), GetParam().Text);
    if (GetParam().Bold)
    {
        EXPECT_EQ(FormatAt(document, 1).fontWeight(), QFont::Bold);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NoteDocumentForeign,
    ::testing::Values(TForeignCase{"Empty", QByteArray(), QString(), false},
                      TForeignCase{"PlainText", QByteArray("one <two>\nthree"),
                                   QString("one <two>\nthree"), false},
                      TForeignCase{"Utf8",
                                   QByteArray("Gr\xC3\xBC\xC3\x9F"
                                              "e"),
                                   QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                     "e"),
                                   false},
                      TForeignCase{"Html", QByteArray("<html><body><b>Hi</b></body></html>"),
                                   QString("Hi"), true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(NoteDocument, DamagedContainerIsRefused)
{
    QTextDocument source;
    source.setPlainText("Some longer note text");
    const QByteArray bytes = SaveNoteDocument(source);
    for (const QByteArray& damaged : {bytes.left(12), bytes.left(bytes.size() - 5)})
    {
        QTextDocument document;
        document.setPlainText("left over");
        EXPECT_FALSE(LoadNoteDocument(document, damaged));
        EXPECT_TRUE(document.isEmpty());
    }
}
} // namespace
